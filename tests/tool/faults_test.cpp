// SPDX-License-Identifier: MIT
// Faults from outside, and nothing lost: a full disk, a file system that cannot reserve space,
// ulimit -f, bind mounts over a sequence member, every termination signal at random points of a
// batch and of a rewrite in place, long names, a closed standard input, NO_COLOR and TERM=dumb.
// Each case that may lose a file compares its bytes before and after. The file systems are
// small tmpfs and ramfs mounts inside a temporary folder; the bind mounts bind files of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tool_expect.h"

namespace {

constexpr int Nobody = 65534;

// A file system of its own on a new folder, unmounted when the object goes.
struct Mount {
    Mount(const std::string& path, const char* type, const char* options) : path(path)
    {
        mounted =
            mkdir(path.c_str(), 0755) == 0 && mount(type, path.c_str(), type, 0, options) == 0;
    }
    ~Mount()
    {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    std::string path;
    bool mounted = false;
};

// One file bound over another (mount --bind), undone when the object goes.
struct Bind {
    Bind(const std::string& source, const std::string& target) : target(target)
    {
        bound = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~Bind()
    {
        if (bound) umount2(target.c_str(), MNT_DETACH);
    }
    Bind(const Bind&) = delete;
    Bind& operator=(const Bind&) = delete;
    std::string target;
    bool bound = false;
};

std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Names that start with a dot: the tool's temporaries and kept files.
std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const std::string& name : ListFolder(folder)) {
        if (name[0] == '.') hidden.push_back(name);
    }
    return hidden;
}

// 3000 digits in 144x144 at 60 pixels a module: a PNG of about 160 KB, slow enough to be
// caught in the middle.
const std::string Digits(3000, '7');
const std::vector<std::string> BigPng = {"-s", "144x144", "--scale", "60"};

bool CanMount()
{
    TempDir probe;
    Mount mount(probe.File("fs"), "tmpfs", "size=64k");
    return mount.mounted;
}

}  // namespace

// Each case builds a folder (on a file system of its own where it needs one) with an original
// file, runs the tool on it and checks the exit code, the message, and that the original's
// bytes are exactly as before, or that the new symbol is there whole.
struct OriginalCase {
    const char* why;
    const char* fileSystem;  // "tmpfs" or "ramfs" mounted on fs/ with these options, or nullptr
    const char* options;
    bool closed;     // the folder takes no new files: the tool (run as nobody) writes in place
    long filler;     // bytes of another file on the file system, to fill it
    long fileLimit;  // ulimit -f in bytes; 0: none
    std::vector<std::string> args;  // before -o
    int exitCode;
    std::string message;  // a part of standard error; empty: nothing on it
    std::string decoded;  // the new symbol's content, when it replaced the original
};

TEST(ToolFaults, TheOriginalIsNeverLost)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as nobody";
    const bool canMount = CanMount();
    std::vector<std::string> big = BigPng;
    big.push_back(Digits);
    const OriginalCase cases[] = {
        {"in place on a full disk: refused before a byte changes", "tmpfs", "size=64k,mode=0755",
         true, 36 * 1024, 0, big, 3, "No space left on device; the file is left as it was", ""},
        {"a temporary on a full disk: removed, the original stays", "tmpfs", "size=64k,mode=0755",
         false, 36 * 1024, 0, big, 3, "No space left on device", ""},
        {"in place past ulimit -f: an error, not a kill, and the file stays", nullptr, nullptr,
         true, 0, 16384, big, 3, "File too large; the file is left as it was", ""},
        {"a temporary past ulimit -f: the same", nullptr, nullptr, false, 0, 16384, big, 3,
         "File too large", ""},
        {"in place where no space can be reserved: refused, saying why",
         "ramfs",
         "mode=0755",
         true,
         0,
         0,
         {"in place"},
         3,
         "its file system cannot reserve the space first",
         ""},
        {"in place with room to spare: the new symbol, whole",
         "tmpfs",
         "size=1m,mode=0755",
         true,
         0,
         0,
         {"--scale", "3", "in place"},
         0,
         "",
         "in place"},
        {"in place, shorter than the original: cut to its length",
         nullptr,
         nullptr,
         true,
         0,
         0,
         {"--scale", "2", "short"},
         0,
         "",
         "short"},
    };
    std::string notMounted;
    for (const OriginalCase& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.fileSystem != nullptr && !canMount) {
            notMounted += std::string(notMounted.empty() ? "" : "; ") + c.why;
            continue;
        }
        TempDir dir;
        ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
        std::string base = dir.path;
        std::unique_ptr<Mount> mount;
        if (c.fileSystem != nullptr) {
            mount.reset(new Mount(dir.File("fs"), c.fileSystem, c.options));
            ASSERT_TRUE(mount->mounted);
            base = mount->path;
        }
        const std::string folder = base + "/folder";
        const std::string file = folder + "/label.png";
        const std::string original = RandomBytes(20000, 7);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        ASSERT_TRUE(WriteFileBytes(file, original));
        if (c.filler > 0) {
            ASSERT_TRUE(WriteFileBytes(base + "/filler", std::string(c.filler, 'f')));
        }
        ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.closed ? 0555 : 0777), 0);
        RunSetup setup;
        setup.user = Nobody;
        setup.fileSizeLimit = c.fileLimit;
        std::vector<std::string> args = c.args;
        args.insert(args.end() - 1, {"-o", file});
        ToolRun run = RunToolWith(args, setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        if (c.message.empty()) {
            EXPECT_TRUE(run.err.empty()) << run.err;
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
        std::string after;
        ASSERT_TRUE(ReadFileBytes(file, after));
        if (c.decoded.empty()) {
            EXPECT_TRUE(after == original) << "the original was changed";
        } else {
            ExpectContent(ReadToolFile(file), c.decoded);
            // Nothing of the original after the PNG's last chunk.
            const std::string end("IEND\xae\x42\x60\x82", 8);
            EXPECT_EQ(after.compare(after.size() - end.size(), end.size(), end), 0);
        }
        EXPECT_EQ(HiddenFiles(folder), std::vector<std::string>{}) << "a temporary was left";
    }
    if (!notMounted.empty()) GTEST_SKIP() << "no file system could be mounted for: " << notMounted;
}

TEST(ToolFaults, SignalDuringARewriteInPlace)
{
    // A signal at a random point of a rewrite in place leaves the original or the new file,
    // each whole, and the line on standard error says which.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as nobody";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    std::vector<std::string> args = BigPng;
    args.insert(args.end(), {"-o", dir.File("reference.png"), Digits});
    // The signals fall anywhere from the start to a little past the end of an undisturbed run.
    ToolRun undisturbed = RunTool(args);
    ASSERT_EQ(undisturbed.exitCode, 0) << Describe(undisturbed);
    // A run that ends as soon as the tool is up: signals before then find it not yet watching.
    ToolRun startup = RunTool({"--version"});
    ASSERT_EQ(startup.exitCode, 0) << Describe(startup);
    const int firstMs = static_cast<int>(startup.seconds * 1000);
    const int spanMs = std::max(1, static_cast<int>(undisturbed.seconds * 1300) - firstMs);
    std::string reference;
    ASSERT_TRUE(ReadFileBytes(dir.File("reference.png"), reference));
    const std::string folder = dir.File("closed");
    const std::string file = folder + "/label.png";
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    const std::string original = RandomBytes(50000, 11);
    std::mt19937 random(2027);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};
    int interrupted = 0;
    for (int trial = 0; trial < 12; ++trial) {
        const int signal = signals[trial % 6];
        const int delayMs = firstMs + static_cast<int>(random() % spanMs);
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delayMs) +
                     " ms");
        ASSERT_TRUE(WriteFileBytes(file, original));
        ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), 0);
        RunSetup setup;
        setup.user = Nobody;
        setup.signal = signal;
        // Timed from the first poll, which comes right after the tool is started.
        bool started = false;
        std::chrono::steady_clock::time_point start;
        setup.signalWhen = [&] {
            if (!started) start = std::chrono::steady_clock::now();
            started = true;
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(delayMs);
        };
        args = BigPng;
        args.insert(args.end(), {"-o", file, Digits});
        ToolRun run = RunToolWith(args, setup);
        std::string after;
        ASSERT_TRUE(ReadFileBytes(file, after));
        if (run.exitCode == 0) {
            EXPECT_TRUE(after == reference) << "finished before the signal, but not whole";
            continue;
        }
        if (run.exitCode == -1) {
            // Killed by the signal itself, before the tool had started to watch for it.
            EXPECT_TRUE(after == original) << "the original was changed";
            continue;
        }
        ++interrupted;
        EXPECT_EQ(run.exitCode, 128 + signal) << Describe(run);
        if (run.err == "ecc200: interrupted; 0 symbols written\n") {
            EXPECT_TRUE(after == original) << "the original was changed";
        } else {
            EXPECT_EQ(run.err, "ecc200: interrupted; 1 symbol written\n");
            EXPECT_TRUE(after == reference) << "the new file is not whole";
        }
    }
    EXPECT_GT(interrupted, 0) << "no signal came in time to test anything";
}

TEST(ToolFaults, EveryTerminationSignalMidBatch)
{
    // Each signal at a random point of a large batch on four threads, over a folder that holds
    // old files for some of its lines: the temporaries in flight are removed, the exit code is
    // 128 + the signal, each old file is as it was or replaced whole, and the count on standard
    // error is exactly the files written.
    std::mt19937 random(16022);
    for (int signal :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ}) {
        const size_t after = 1 + random() % 300;
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(after) +
                     " files");
        TempDir dir;
        std::string lines;
        for (int i = 0; i < 20000; ++i) lines += "signalled line " + std::to_string(i) + "\n";
        ASSERT_TRUE(WriteFileBytes(dir.File("lines"), lines));
        const std::string out = dir.File("out");
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        // Old files for lines 5, 42, 79, ... 1000 (names of five digits: 20000 lines).
        std::vector<std::pair<std::string, std::string>> old;
        for (int line = 5; line <= 1000; line += 37) {
            std::string name = std::to_string(line);
            name.insert(0, 5 - name.size(), '0');
            old.emplace_back(name + ".png", RandomBytes(100, static_cast<unsigned>(line)));
            ASSERT_TRUE(WriteFileBytes(out + "/" + old.back().first, old.back().second));
        }
        RunSetup setup;
        setup.signal = signal;
        setup.signalWhen = [&] { return ListFolder(out).size() >= old.size() + after; };
        ToolRun run = RunToolWith(
            {"--batch", dir.File("lines"), "-j", "4", "--scale", "3", "-o", out + "/%d.png"},
            setup);
        EXPECT_EQ(run.exitCode, 128 + signal) << Describe(run);
        std::vector<std::string> names = ListFolder(out);
        EXPECT_EQ(HiddenFiles(out), std::vector<std::string>{}) << "temporaries left behind";
        EXPECT_LT(names.size(), 20000u) << "the signal came too late to test anything";
        size_t replaced = 0;
        for (const auto& file : old) {
            SCOPED_TRACE(file.first);
            std::string bytes;
            ASSERT_TRUE(ReadFileBytes(out + "/" + file.first, bytes));
            if (bytes == file.second) continue;
            ++replaced;
            ExpectContent(ReadToolFile(out + "/" + file.first),
                          "signalled line " + std::to_string(std::stoi(file.first) - 1));
        }
        const size_t written = names.size() - old.size() + replaced;
        EXPECT_EQ(run.err, "ecc200: interrupted; " + std::to_string(written) + " symbol" +
                               (written == 1 ? "" : "s") + " written\n");
        for (size_t i = 0; i < names.size(); i += names.size() / 3 + 1) {
            SCOPED_TRACE(names[i]);
            std::string bytes;
            ASSERT_TRUE(ReadFileBytes(out + "/" + names[i], bytes));
            if (bytes.size() == 100) continue;  // an old file left as it was
            ExpectContent(ReadToolFile(out + "/" + names[i]),
                          "signalled line " + std::to_string(std::stoi(names[i]) - 1));
        }
    }
}

TEST(ToolFaults, WritesThatRaiseSignalsAreWriteErrors)
{
    // A reader that goes away: the write fails with EPIPE (exit 3), the tool is not killed.
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread reader([&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        if (fd >= 0) close(fd);
    });
    // 1480 x 1480 pixels of PBM: more than a pipe holds, so the write meets the closed end.
    ToolRun run = RunTool({"-s", "144x144", "-o", fifo, "-f", "pbm", Digits});
    reader.join();
    EXPECT_EQ(run.exitCode, 3) << Describe(run);
    EXPECT_EQ(run.err, "ecc200: cannot write " + fifo + ": Broken pipe\n");

    // Past ulimit -f on standard output: EFBIG, not SIGXFSZ.
    ASSERT_TRUE(WriteFileBytes(dir.File("stdout"), ""));
    RunSetup setup;
    setup.stdoutPath = dir.File("stdout");
    setup.fileSizeLimit = 1000;
    run = RunToolWith({"--sizes"}, setup);
    EXPECT_EQ(run.exitCode, 3) << Describe(run);
    EXPECT_EQ(run.err, "ecc200: cannot write standard output: File too large\n");
}

TEST(ToolFaults, SequenceIsAllOrNothing)
{
    // A member that cannot be replaced (a file bound over its name) leaves every member as it
    // was, the ones before it included; once it can be, all three are written.
    if (geteuid() != 0 || !CanMount()) GTEST_SKIP() << "needs root to bind mount";
    TempDir dir;
    const std::string first = RandomBytes(3000, 1);
    const std::string bound = RandomBytes(3000, 2);
    const std::string third = RandomBytes(3000, 3);
    ASSERT_TRUE(WriteFileBytes(dir.File("p-01.png"), first));
    ASSERT_TRUE(WriteFileBytes(dir.File("source"), bound));
    ASSERT_TRUE(WriteFileBytes(dir.File("p-02.png"), ""));
    ASSERT_TRUE(WriteFileBytes(dir.File("p-03.png"), third));
    const std::vector<std::string> args = {
        "--sequence", "3", "-s", "16x16", "-o", dir.File("p.png"), "abcdefghijklmnopqr"};
    {
        Bind bind(dir.File("source"), dir.File("p-02.png"));
        ASSERT_TRUE(bind.bound);
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 3) << Describe(run);
        EXPECT_EQ(run.err, "ecc200: cannot write " + dir.File("p-02.png") +
                               ": Device or resource busy; none of the 3 files was changed\n");
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(dir.File("p-01.png"), bytes));
        EXPECT_TRUE(bytes == first) << "p-01.png was replaced";
        ASSERT_TRUE(ReadFileBytes(dir.File("p-02.png"), bytes));
        EXPECT_TRUE(bytes == bound) << "the bound file was changed";
        ASSERT_TRUE(ReadFileBytes(dir.File("p-03.png"), bytes));
        EXPECT_TRUE(bytes == third) << "p-03.png was replaced";
        EXPECT_EQ(HiddenFiles(dir.path), std::vector<std::string>{}) << "a kept file was left";
    }
    // Run by nobody, whom protected_hardlinks forbids a link to root's p-01.png: that file is
    // renamed aside instead, and renamed back.
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
    struct stat before;
    ASSERT_EQ(stat(dir.File("p-01.png").c_str(), &before), 0);
    RunSetup nobody;
    nobody.user = Nobody;
    {
        Bind bind(dir.File("source"), dir.File("p-02.png"));
        ASSERT_TRUE(bind.bound);
        ToolRun run = RunToolWith(args, nobody);
        EXPECT_EQ(run.exitCode, 3) << Describe(run);
        EXPECT_NE(run.err.find("none of the 3 files was changed"), std::string::npos) << run.err;
        struct stat after;
        ASSERT_EQ(stat(dir.File("p-01.png").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "p-01.png is not the file it was";
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(HiddenFiles(dir.path), std::vector<std::string>{}) << "a kept file was left";
    }
    ToolRun run = RunToolWith(args, nobody);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string joined;
    for (const char* name : {"p-01.png", "p-02.png", "p-03.png"}) {
        Reading reading = ReadToolFile(dir.File(name));
        ASSERT_TRUE(reading.ok) << name << ": " << reading.error;
        joined += reading.bytes;
    }
    EXPECT_EQ(joined, "abcdefghijklmnopqr");
    EXPECT_EQ(HiddenFiles(dir.path), std::vector<std::string>{}) << "a kept file was left";
}

TEST(ToolFaults, LongNames)
{
    // 254 bytes of name: the temporary's own would be 262, so it gets a short one; the file is
    // replaced and nothing else is left.
    TempDir dir;
    const std::string name = std::string(250, 'n') + ".png";
    const std::string original = RandomBytes(500, 5);
    ASSERT_TRUE(WriteFileBytes(dir.File(name), original));
    ToolRun run = RunTool({"-o", dir.File(name), "long name"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(dir.File(name)), "long name");
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{name});

    // A sequence of such names, over its old members.
    const std::string stem = std::string(245, 's');
    ASSERT_TRUE(WriteFileBytes(dir.File(stem + "-01.png"), original));
    run = RunTool({"--sequence", "2", "-s", "18x18", "-o", dir.File(stem + ".png"), "long names"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(ListFolder(dir.path),
              (std::vector<std::string>{name, stem + "-01.png", stem + "-02.png"}));
}

struct MessageCase {
    const char* why;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    bool escapes;  // ANSI escapes expected on the terminal
};

TEST(ToolFaults, MessagesAndColour)
{
    // A closed standard input says so, in one line.
    RunSetup closed;
    closed.closeStdin = true;
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", dir.File("x.png")},
          std::vector<std::string>{"-i", "-", "-o", dir.File("x.png")},
          std::vector<std::string>{"--batch", "-", "-o", dir.File("%d.png")}}) {
        SCOPED_TRACE(args[0]);
        ToolRun run = RunToolWith(args, closed);
        EXPECT_EQ(run.exitCode, 3) << Describe(run);
        EXPECT_EQ(run.err, "ecc200: cannot read standard input: it is closed\n");
    }
    EXPECT_TRUE(ListFolder(dir.path).empty());

    // Colour on a terminal follows no-color.org and TERM; the symbol reads either way.
    const MessageCase cases[] = {
        {"a terminal gets colour", {"coloured"}, {}, true},
        {"NO_COLOR with any value turns it off", {"plain"}, {"NO_COLOR=1"}, false},
        {"NO_COLOR set but empty counts as not set", {"coloured"}, {"NO_COLOR="}, true},
        {"TERM=dumb turns it off", {"plain"}, {"TERM=dumb"}, false},
        {"--color always wins over NO_COLOR",
         {"--color", "always", "forced"},
         {"NO_COLOR=1"},
         true},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunToolOnTerminal(c.args, "", c.environment);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.escapes) << run.out;
        ExpectContent(ReadTerminal(run.out), c.args.back());
    }

    // TERM=dumb: the batch's progress bar is cleared without escapes.
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += std::to_string(i) + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ToolRun run = RunToolOnTerminal({"--batch", dir.File("lines.txt"), "-o", dir.File("%d.txt")},
                                    "", {"TERM=dumb"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("20 of 20 symbols written"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
}
