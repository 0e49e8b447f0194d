// SPDX-License-Identifier: MIT
// Bounded resources: endless or huge input is refused after reading just past what a symbol
// holds, huge images before they are drawn, and threads that cannot start are done without.
// Each run has a time cap (and, where the build has no sanitizer, a memory cap): a tool that
// reads without bound is killed by the cap and fails the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tool_expect.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#  else
constexpr bool Sanitized = false;
#  endif
#else
constexpr bool Sanitized = false;
#endif

// Sanitizers reserve terabytes of address space, so only plain builds get a memory cap.
RunSetup Capped(long megabytes)
{
    RunSetup setup;
    setup.timeoutSeconds = 30;
    if (!Sanitized) setup.memoryLimit = megabytes * 1024 * 1024;
    return setup;
}

// Writes zeros into a FIFO until the reader goes away.
struct EndlessFifo {
    explicit EndlessFifo(const std::string& path) : path(path)
    {
        if (mkfifo(path.c_str(), 0600) != 0) {
            done.store(true);
            return;
        }
        writer = std::thread([this] {
            int fd = open(this->path.c_str(), O_WRONLY);
            std::vector<char> zeros(65536, 0);
            while (fd >= 0 && !stop.load() && write(fd, zeros.data(), zeros.size()) > 0) {
            }
            if (fd >= 0) close(fd);
            done.store(true);
        });
    }
    ~EndlessFifo()
    {
        stop.store(true);
        // Opening the other end lets a writer still waiting in open() go on; reading makes
        // room for its last write, after which it sees stop and ends.
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[65536];
        while (!done.load()) {
            if (fd < 0 || read(fd, buffer, sizeof buffer) <= 0) usleep(1000);
        }
        if (writer.joinable()) writer.join();
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    std::string path;
    std::thread writer;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
};

}  // namespace

struct EndlessCase {
    const char* why;
    std::vector<std::string> args;  // "FIFO" and "ZERO" stand for the prepared paths
    bool zerosOnStandardInput;
    int exitCode;
    std::string message;
};

TEST(ToolLimits, EndlessInputStopsJustPastTheLargestSymbol)
{
    TempDir dir;
    signal(SIGPIPE, SIG_IGN);
    // Reading stops one byte past what could ever fit (3116 digits fill 144x144, two digits
    // per codeword); the message gives the most of this data: a zero byte is one ASCII
    // codeword, so 144x144 holds 1558 of them, and 16 symbols 16 x (1558 - 4) behind their
    // headers.
    const std::string zeros(32 * 1024 * 1024, '\0');
    const std::string brackets(3 * 1024 * 1024, '(');
    const EndlessCase cases[] = {
        {"a stream of zeros on standard input",
         {"-o", "OUT"},
         true,
         1,
         "data longer than any symbol holds (at most 1558 bytes of this data)"},
        {"-i - the same",
         {"-i", "-", "-o", "OUT"},
         true,
         1,
         "data longer than any symbol holds (at most 1558 bytes of this data)"},
        {"-i of an endless FIFO",
         {"-i", "FIFO", "-o", "OUT"},
         false,
         1,
         "data longer than any symbol holds (at most 1558 bytes of this data)"},
        {"a sequence may hold 16 symbols' worth",
         {"--sequence", "3", "-i", "FIFO", "-o", "OUT"},
         false,
         1,
         "data longer than 16 symbols of 144x144 hold (at most 24864 bytes of this data)"},
        {"escapes shrink up to 6 to 1, read that far",
         {"--esc", "-i", "FIFO", "-o", "OUT"},
         false,
         1,
         "data longer than any symbol holds (at most 1558 bytes of this data)"},
        {"a batch line without end",
         {"--batch", "-", "-o", "OUT%d.png"},
         true,
         1,
         "line 1: data longer than any symbol holds ("},
    };
    for (const EndlessCase& c : cases) {
        SCOPED_TRACE(c.why);
        EndlessFifo fifo(dir.File("fifo"));
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            args.push_back(arg == "FIFO"        ? fifo.path
                           : arg == "OUT"       ? dir.File("out.png")
                           : arg == "OUT%d.png" ? dir.File("out%d.png")
                                                : arg);
        }
        RunSetup setup = Capped(256);
        if (c.zerosOnStandardInput) setup.input = zeros;
        ToolRun run = RunToolWith(args, setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"fifo"}) << "no output left";
    }
}

TEST(ToolLimits, GeneratedDeviceOfZeros)
{
    // /dev/zero's twin, made by its device numbers in the temporary folder.
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    TempDir dir;
    ASSERT_EQ(mknod(dir.File("zero").c_str(), S_IFCHR | 0444, makedev(1, 5)), 0);
    ToolRun run = RunToolWith({"-i", dir.File("zero"), "-o", dir.File("z.png")}, Capped(256));
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_EQ(run.err,
              "ecc200: data longer than any symbol holds (at most 1558 bytes of this data)\n");
    ToolRun batch =
        RunToolWith({"--batch", dir.File("zero"), "-o", dir.File("%d.png")}, Capped(256));
    EXPECT_EQ(batch.exitCode, 1) << Describe(batch);
    EXPECT_NE(batch.err.find("line 1: data longer"), std::string::npos) << batch.err;
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"zero"});
}

TEST(ToolLimits, ParsersRunAfterTheLengthCheckAndAreLinear)
{
    RunSetup setup = Capped(256);
    // 3 MB of '(' is refused by its length before GS1 parsing (which once took 43 s on it).
    setup.input = std::string(3 * 1024 * 1024, '(');
    ToolRun run = RunToolWith({"--gs1", "-f", "txt"}, setup);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_EQ(run.err.find("ecc200: data longer than any symbol holds ("), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // Just under the limit, the parser itself meets thousands of brackets: refused by syntax.
    setup.input = std::string(6232, '(');
    run = RunToolWith({"--gs1", "-f", "txt"}, setup);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_NE(run.err.find("expected an AI in brackets"), std::string::npos) << run.err;
    // Escapes at the limit.
    setup.input = std::string(18696 / 2, '\\');
    run = RunToolWith({"--esc", "-f", "txt"}, setup);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    // Backslashes are EDIFACT values, four to three codewords: 519 groups in 1557 codewords
    // behind the latch, 2076 of them.
    EXPECT_NE(run.err.find("at most 2076 bytes"), std::string::npos) << run.err;
}

struct ImageCase {
    const char* why;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
};

TEST(ToolLimits, HugeImagesAreRefusedBeforeDrawing)
{
    TempDir dir;
    const ImageCase cases[] = {
        {"scale and margin at their most: refused, not a libpng error",
         {"--scale", "1000", "--margin", "1000", "-o", "x.png", "x"},
         2,
         "the image would be 2010000 x 2010000 pixels, more than the limit of 100 million"},
        {"a fixed size is checked before any data is read",
         {"-s", "144x144", "--scale", "1000", "-o", "x.pbm", "-i", "missing"},
         2,
         "the image would be 148000 x 148000 pixels"},
        // (64 + 4) x 300 by (26 + 4) x 300: 184 million pixels.
        {"a fixed DMRE size too",
         {"-s", "26x64", "--scale", "300", "-o", "x.png", "-i", "missing"},
         2,
         "the image would be 20400 x 9000 pixels"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.why);
        RunSetup setup = Capped(256);
        setup.workDir = dir.path;
        ToolRun run = RunToolWith(c.args, setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_TRUE(ListFolder(dir.path).empty());
}

TEST(ToolLimits, LargeImagesStreamInLittleMemory)
{
    // 144x144 at 60 pixels per module: 8880 x 8880 pixels, 79 million, under the limit. As
    // 8-bit grey it is 79 MB of pixels; a writer that held the image would not fit the cap.
    TempDir dir;
    const std::string digits(3000, '7');
    RunSetup setup = Capped(64);
    ToolRun run = RunToolWith(
        {"-s", "144x144", "--scale", "60", "--fg", "#222222", "-o", dir.File("big.png"), digits},
        setup);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string png;
    ASSERT_TRUE(ReadFileBytes(dir.File("big.png"), png));
    PngFacts facts = ReadPngFacts(png);
    EXPECT_EQ(facts.width, 8880u);
    EXPECT_EQ(facts.bitDepth, 8);
    run = RunToolWith({"-s", "144x144", "--scale", "60", "-o", dir.File("big.pbm"), digits}, setup);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string pbm;
    ASSERT_TRUE(ReadFileBytes(dir.File("big.pbm"), pbm));
    EXPECT_EQ(pbm.size(), std::string("P4\n8880 8880\n").size() + 8880u / 8 * 8880u);
}

TEST(ToolThreads, ThreadsThatCannotStartAreDoneWithout)
{
    // 1024 threads of 512 KB stacks do not fit 160 MB: some fail to start, the rest do the work.
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    RunSetup setup = Capped(160);
    ToolRun run = RunToolWith(
        {"--batch", dir.File("lines.txt"), "-j", "1024", "-o", dir.File("out/%d.txt")}, setup);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err, "ecc200: 300 of 300 symbols written\n");
    EXPECT_EQ(ListFolder(dir.File("out")).size(), 300u);
    GreyImage image;
    std::string text;
    ASSERT_TRUE(ReadFileBytes(dir.File("out/300.txt"), text));
    std::string why;
    ASSERT_TRUE(LoadModuleRows(text, 4, image, why)) << why;
    ExpectContent(ReadWithZxing(image), "line 299");
}
