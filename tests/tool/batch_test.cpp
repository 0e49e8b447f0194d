// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line, named by the pattern, bad lines reported and skipped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "tool_expect.h"

// Runs the tool in batch mode, then checks its exit code, its messages and the exact set of files
// it left, and decodes written symbols to compare them with the input lines. Each test builds its
// own input below a fresh TempDir, so no test depends on another or on the order they run in.
// BatchErrorCase and NamingCase hold the rows of two table-driven tests, and ListTree flattens an
// output folder for the second. Setup steps use ASSERT, because the checks after them mean nothing
// without the input; results mostly use EXPECT, so that one run shows every mismatch.
TEST(ToolBatch, GoodLinesAreWrittenAndBadOnesReported)
{
    TempDir dir;
    // Line 2 is empty (skipped), line 4 has a bad escape, line 5 does not fit 12x12, line 6
    // ends with CR LF.
    const std::string lines = "first\n\n3rd\\x41\nbad\\q\n"
                              "0123456789012\n"
                              "sixth\r\nseven";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    // The literal's doubled backslashes put a real backslash into the file, so it is --esc in the
    // tool, not the C++ compiler, that turns \x41 into A.
    ToolRun run = RunTool(
        {"--batch", dir.File("lines.txt"), "--esc", "-s", "12x12", "-o", dir.File("out/%03d.png")});
    // A bad escape is a usage error and outranks data that does not fit.
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    // The whole listing is compared, so a file for a bad line fails the test as surely as a
    // missing one. Names carry the number of the input line: 2, 4 and 5 stay as gaps and are not
    // closed up.
    EXPECT_EQ(ListFolder(dir.File("out")),
              (std::vector<std::string>{"001.png", "003.png", "006.png", "007.png"}));
    ExpectContent(ReadToolFile(dir.File("out/001.png")), "first");
    ExpectContent(ReadToolFile(dir.File("out/003.png")), "3rdA");
    // The CR before the LF belongs to the line break. Were it kept as data, the symbol would read
    // "sixth\r".
    ExpectContent(ReadToolFile(dir.File("out/006.png")), "sixth");
    // The last line has no line break after it and still counts as a line.
    ExpectContent(ReadToolFile(dir.File("out/007.png")), "seven");
    EXPECT_NE(run.err.find("line 4: unknown escape \\q"), std::string::npos) << run.err;
    // Thirteen digits take 7 codewords, six pairs and a single digit, which is more than 12x12
    // holds.
    EXPECT_NE(run.err.find("line 5: data does not fit 12x12"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("4 of 6 symbols written; 2 failed"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("line 1:"), std::string::npos);
}

// The same 60 lines are written once by one thread and once by eight, into separate folders, and
// the results must match byte for byte. A race over a name or over shared encoder state would show
// up as a different listing or different bytes.
TEST(ToolBatch, ThreadsChangeNothingButSpeed)
{
    TempDir dir;
    std::string lines;
    // Every third line gets a suffix, so neighbouring lines differ in length and in the kind of
    // characters. Line i + 1 holds item i * 7919.
    for (int i = 0; i < 60; ++i)
        lines += "item " + std::to_string(i * 7919) + (i % 3 == 0 ? " mixed Case" : "") + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ASSERT_EQ(mkdir(dir.File("one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("many").c_str(), 0755), 0);
    ToolRun one =
        RunTool({"--batch", dir.File("lines.txt"), "-j", "1", "-o", dir.File("one/%d.svg")});
    ToolRun many =
        RunTool({"--batch", dir.File("lines.txt"), "-j", "8", "-o", dir.File("many/%d.svg")});
    // Both runs must succeed before the folders are compared; two runs that failed alike would
    // leave equal listings and prove nothing.
    ASSERT_EQ(one.exitCode, 0) << Describe(one);
    ASSERT_EQ(many.exitCode, 0) << Describe(many);
    std::vector<std::string> names = ListFolder(dir.File("one"));
    // The loop below opens each name in both folders, so the listings have to agree first.
    ASSERT_EQ(names, ListFolder(dir.File("many")));
    for (const std::string& name : names) {
        std::string a;
        std::string b;
        ASSERT_TRUE(ReadFileBytes(dir.File("one/" + name), a));
        ASSERT_TRUE(ReadFileBytes(dir.File("many/" + name), b));
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two whole
        // SVG files.
        EXPECT_TRUE(a == b) << name << " differs between 1 and 8 threads";
    }
    // Spot checks through the decoder: the first and the last line.
    ExpectContent(ReadToolFile(dir.File("many/01.svg")), "item 0 mixed Case");
    // The last line is i = 59. 59 % 3 is 2, so it has no suffix, and the text is "item 467221".
    ExpectContent(ReadToolFile(dir.File("many/60.svg")), "item " + std::to_string(59 * 7919));
}

TEST(ToolBatch, Gs1PerLine)
{
    TempDir dir;
    const std::string lines =
        "(01)09501101530003(10)LOT1\n(01)09501101530008(10)LOT2\n(00)106141411234567897\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("gs1.txt"), lines));
    // Three lines need only one digit, yet the names are g01 to g03: a plain %d pads to two digits
    // at least.
    ToolRun run = RunTool({"--batch", dir.File("gs1.txt"), "--gs1", "-o", dir.File("g%d.png")});
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_NE(run.err.find("line 2: GS1 element (01)09501101530008: check digit"),
              std::string::npos)
        << run.err;
    Reading first = ReadToolFile(dir.File("g01.png"));
    // The parentheses only mark the element identifiers and are not encoded, while the
    // identifiers' digits are: (01) and (10) become plain 01 and 10 in the data.
    ExpectContent(first, "010950110153000310LOT1");
    EXPECT_TRUE(first.gs1);
    EXPECT_FALSE(FileExists(dir.File("g02.png")));
    ExpectContent(ReadToolFile(dir.File("g03.png")), "00106141411234567897");
}

TEST(ToolBatch, ProgressBarOnATerminal)
{
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += std::to_string(i) + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    // What the terminal received is looked for in run.out, the bar and the summary alike.
    ToolRun run = RunToolOnTerminal({"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png")});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("20/20"), std::string::npos)
        << "the bar shows the count done: " << run.out;
    EXPECT_NE(run.out.find("20 of 20 symbols written"), std::string::npos) << run.out;

    // Not on a terminal: no bar, only the summary.
    run = RunTool({"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png")});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    // A bar redraws its line with carriage returns, so the absence of any in standard error shows
    // that none was drawn. This run writes over the files of the first one, which is no error.
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
}

// One command line that has to be refused. The message is a fragment to be found in standard
// error, so the wording around it may change.
struct BatchErrorCase {
    const char* why;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

// Every row runs in the same temporary folder, which lets the one listing at the end cover all of
// them.
TEST(ToolBatch, BatchMisuse)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), "a\nb\n"));
    const BatchErrorCase cases[] = {
        {"a missing batch file",
         {"--batch", dir.File("missing.txt"), "-o", dir.File("%d.png")},
         3,
         "cannot read"},
        {"a pattern without a number",
         {"--batch", dir.File("lines.txt"), "-o", dir.File("same.png")},
         2,
         "number"},
        {"a pattern with two numbers",
         {"--batch", dir.File("lines.txt"), "-o", dir.File("%d-%d.png")},
         2,
         "number"},
        {"no -o at all", {"--batch", dir.File("lines.txt")}, 2, "-o"},
        {"data besides the batch",
         {"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png"), "extra"},
         2,
         "--batch"},
        {"-j without a batch", {"-j", "4", "x"}, 2, "-j"},
    };
    for (const BatchErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Only the input is there, so no refused run had written a symbol before it gave up.
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"lines.txt"});
}

// Names from the -o pattern: every width honoured or refused before any work, zero-padded by
// default, folders made, and never two lines into one file.
struct NamingCase {
    const char* why;
    std::string pattern;  // under the temporary folder
    std::string lines;    // the batch file
    // Feeds the lines through "--batch -" instead of a named file. The tool then cannot count them
    // beforehand, which changes the padding of %d.
    bool fromStandardInput;
    int exitCode;
    std::string message;             // a part of standard error
    // An entry that ends in a slash names a folder. It documents the layout only; the test drops
    // it before comparing.
    std::vector<std::string> files;  // every file then under the folder, sorted, folders as a/b
};

namespace {

// Files under folder, with their paths below it.
void ListTree(const std::string& folder, const std::string& prefix, std::vector<std::string>& files)
{
    for (const std::string& name : ListFolder(folder)) {
        struct stat info;
        std::string path = folder + "/" + name;
        // Folders are entered and not listed themselves, so an empty one leaves no trace in the
        // result. A name whose stat fails is listed like a file rather than passed over.
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListTree(path, prefix + name + "/", files);
        else files.push_back(prefix + name);
    }
}

}  // namespace

// Runs one pattern after another and compares the whole tree below out/ with the expected names. A
// temporary left behind fails the comparison too, since ListFolder also returns names that start
// with a dot.
TEST(ToolBatch, NamesFromThePattern)
{
    const std::string twelve = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n";
    // The first 31 of these zeros and one digit make a number of exactly 32 characters.
    const std::string wide(32, '0');
    // The rows sit on both sides of the 255-byte limit for a name: 249 letters and "01.txt" make
    // exactly 255 and pass, while %300d.txt makes 304 and is refused.
    const NamingCase cases[] = {
        {"%032d: a width over 31 is honoured, each line its own file",
         "w/%032d.txt",
         "a\nb\nc\n",
         false,
         0,
         "3 of 3 symbols written",
         {"w/" + wide.substr(0, 31) + "1.txt", "w/" + wide.substr(0, 31) + "2.txt",
          "w/" + wide.substr(0, 31) + "3.txt"}},
        {"a width that makes names too long is refused up front",
         "%300d.txt",
         "a\n",
         false,
         2,
         "the file names would be longer than 255 bytes",
         {}},
        {"a name that fits with its number: its temporaries get short names",
         std::string(249, 'n') + "%d.txt",
         "a\n",
         false,
         0,
         "1 of 1",
         {std::string(249, 'n') + "01.txt"}},
        {"a path longer than any path: refused before the batch starts",
         [] {
             std::string deep;
             // 17 folders of 250 letters and a slash make 4267 bytes, past the 4096 that Linux
             // allows for a path. Each name alone stays below 255, so it is the path as a whole
             // that gets refused.
             for (int i = 0; i < 17; ++i) deep += std::string(250, 'd') + "/";
             return deep + "%d.txt";
         }(),
         "a\n",
         false,
         2,
         "no valid name for line 1: File name too long",
         {}},
        {"another conversion is refused up front",
         "%x.txt",
         "a\n",
         false,
         2,
         "only %d, %Nd and %0Nd",
         {}},
        {"a flag printf has but names do not need",
         "%-3d.txt",
         "a\n",
         false,
         2,
         "only %d, %Nd and %0Nd",
         {}},
        {"%5d pads with spaces, as printf does",
         "%5d.txt",
         "a\n",
         false,
         0,
         "1 of 1",
         {"    1.txt"}},
        {"%d is zero-padded to the width of the last line number",
         "%d.txt",
         twelve,
         false,
         0,
         "12 of 12",
         {"01.txt", "02.txt", "03.txt", "04.txt", "05.txt", "06.txt", "07.txt", "08.txt", "09.txt",
          "10.txt", "11.txt", "12.txt"}},
        {"from a pipe the count is unknown: six digits",
         "%d.txt",
         "a\nb\n",
         true,
         0,
         "2 of 2",
         {"000001.txt", "000002.txt"}},
        {"missing folders are made",
         "deep/er/%d.txt",
         "a\n",
         false,
         0,
         "1 of 1",
         {"deep/er/01.txt"}},
        {"a folder per line",
         "%d/label.txt",
         "a\nb\n",
         false,
         0,
         "2 of 2",
         {"01/label.txt", "02/label.txt"}},
        {"two lines that would meet in one file: the second is refused",
         "x/%d/../same.txt",
         "first\nsecond\n",
         false,
         2,
         "line 2: another line already wrote",
         {"x/01/", "x/02/", "x/same.txt"}},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        // Output goes to a subfolder so that the batch file beside it does not turn up in the
        // listing.
        ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
        ASSERT_TRUE(WriteFileBytes(dir.File("lines"), c.lines));
        // One thread, so that "the second line" is the one that meets the first.
        ToolRun run =
            c.fromStandardInput
                ? RunTool({"--batch", "-", "-j", "1", "-o", dir.File("out/" + c.pattern)}, c.lines)
                : RunTool({"--batch", dir.File("lines"), "-j", "1", "-o",
                           dir.File("out/" + c.pattern)});
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        std::vector<std::string> files;
        ListTree(dir.File("out"), "", files);
        std::vector<std::string> expected;
        for (const std::string& file : c.files) {
            // For the row with x/%d/../same.txt this leaves just x/same.txt of the three entries.
            if (file.back() != '/') expected.push_back(file);
        }
        EXPECT_EQ(files, expected);
        // Refused patterns expect no files, so there is no symbol to decode.
        if (!expected.empty()) {
            // The first file holds the first line.
            std::string rows;
            ASSERT_TRUE(ReadFileBytes(dir.File("out/" + expected[0]), rows));
            GreyImage image;
            std::string why;
            ASSERT_TRUE(LoadModuleRows(rows, 4, image, why)) << why;
            // Compares with the text up to the first line break. For the row where two lines meet
            // in one file this is "first", which proves that the refused second line did not
            // overwrite it.
            ExpectContent(ReadWithZxing(image), c.lines.substr(0, c.lines.find('\n')));
        }
    }
}

TEST(ToolThreads, InterruptMidBatchLeavesNoTemporaries)
{
    // SIGINT and SIGTERM while four threads write: the temporaries in flight are removed, and
    // the line on standard error counts exactly the files that are there.
    struct SignalCase {
        int signal;
        // 128 plus the signal's number, as shells report it: SIGINT is 2 and gives 130, SIGTERM is
        // 15 and gives 143.
        int exitCode;
    };
    for (SignalCase c : {SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}}) {
        SCOPED_TRACE(c.signal);
        TempDir dir;
        std::string lines;
        // Enough lines that the batch is still running when the signal arrives; the check against
        // 20000 below confirms it.
        for (int i = 0; i < 20000; ++i)
            lines += "interrupted batch line " + std::to_string(i) + "\n";
        ASSERT_TRUE(WriteFileBytes(dir.File("lines"), lines));
        const std::string out = dir.File("out");
        RunSetup setup;
        setup.signal = c.signal;
        // Polled while the tool runs. The tool makes the folder itself, so early polls may come
        // before it exists. The 40 entries may include temporaries in flight.
        setup.signalWhen = [&] { return ListFolder(out).size() >= 40; };
        ToolRun run = RunToolWith(
            {"--batch", dir.File("lines"), "-j", "4", "--scale", "4", "-o", out + "/%d.png"},
            setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        std::vector<std::string> names = ListFolder(out);
        size_t hidden = 0;
        for (const std::string& name : names) hidden += name[0] == '.' ? 1 : 0;
        EXPECT_EQ(hidden, 0u) << "temporaries left behind";
        EXPECT_LT(names.size(), 20000u) << "the signal came too late to test anything";
        // The number comes from the folder as found after the run, so a file written but not
        // counted, or counted but not there, fails here.
        EXPECT_NE(run.err.find("ecc200: interrupted; " + std::to_string(names.size()) +
                               " symbols written\n"),
                  std::string::npos)
            << run.err;
        // Every file there is whole.
        for (size_t i = 0; i < names.size(); i += names.size() / 5 + 1) {
            SCOPED_TRACE(names[i]);
            // stoi stops at the dot, so "00012.png" gives 12. Lines count from 1 and the texts
            // from 0, hence line - 1 below.
            int line = std::stoi(names[i]);
            ExpectContent(ReadToolFile(out + "/" + names[i]),
                          "interrupted batch line " + std::to_string(line - 1));
        }
    }
}

TEST(ToolBatch, BatchFromAFifo)
{
    // A FIFO is read once: its lines cannot be counted first, so names get six digits.
    TempDir dir;
    const std::string fifo = dir.File("lines");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own beside the tool.
    std::thread writer([&] { WriteFileBytes(fifo, "one\ntwo\n"); });
    ToolRun run = RunTool({"--batch", fifo, "-o", dir.File("out/%d.txt")});
    // Joined before any check, because destroying a std::thread that is still joinable ends the
    // whole test program.
    writer.join();
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(ListFolder(dir.File("out")), (std::vector<std::string>{"000001.txt", "000002.txt"}));
    ExpectContent(ReadToolFile(dir.File("out/000002.txt")), "two");
}

TEST(ToolBatch, LinesTooLongForAnySymbolAreSkipped)
{
    // Lines 4, 6 and 8 are too long for any symbol: each is reported with its number, and the
    // batch goes on with the next line, exit 1 with the count. Line 6 runs past 16 MiB: a
    // regular file ends, so it is passed over too; from a pipe, which may never end a line,
    // the batch stops there and says so.
    TempDir dir;
    const std::string lines = "one\ntwo\nthree\n" + std::string(5000, 'x') + "\nfive\n" +
                              std::string(17 * 1024 * 1024, 'y') + "\nseven\n" +
                              std::string(4000, 'z');
    ASSERT_TRUE(WriteFileBytes(dir.File("lines"), lines));
    ToolRun run = RunTool({"--batch", dir.File("lines"), "-o", dir.File("file/%d.txt")});
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_EQ(ListFolder(dir.File("file")),
              (std::vector<std::string>{"01.txt", "02.txt", "03.txt", "05.txt", "07.txt"}));
    EXPECT_EQ(run.err, "ecc200: line 4: data longer than any symbol holds (over 3125 bytes)\n"
                       "ecc200: line 6: data longer than any symbol holds (over 3125 bytes)\n"
                       "ecc200: line 8: data longer than any symbol holds (over 3125 bytes)\n"
                       "ecc200: 5 of 8 symbols written; 3 failed\n");
    ExpectContent(ReadToolFile(dir.File("file/05.txt")), "five");
    ExpectContent(ReadToolFile(dir.File("file/07.txt")), "seven");

    run = RunTool({"--batch", "-", "-o", dir.File("pipe/%d.txt")}, lines);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_EQ(ListFolder(dir.File("pipe")),
              (std::vector<std::string>{"000001.txt", "000002.txt", "000003.txt", "000005.txt"}));
    EXPECT_NE(run.err.find("ecc200: line 4: data longer than any symbol holds"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ecc200: line 6: data longer than any symbol holds (over 3125 bytes); "
                           "the batch stops there (no line break in 16 MiB of a stream)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ecc200: 4 of 5 symbols written; 1 failed"), std::string::npos)
        << run.err;
}
