// SPDX-License-Identifier: MIT
// Failures: one line on standard error in the user's terms, and an exit code per cause
// (1 data, 2 usage, 3 files); --help and --version.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tool_expect.h"

// Drives the tool into one failure after another from a table and checks that each gives its exit
// code, a single clean-cut line on standard error and nothing on standard output. An ErrorCase
// holds the arguments, the input and the expected outcome of one run, and one loop applies the
// same checks to every row. All rows share one temporary folder, which is listed after the loop to
// show that no failure left a file there. A second test covers the two options that print
// information and succeed.
struct ErrorCase {
    const char* why;
    std::vector<std::string> args;
    // Passed to every run; most rows leave it empty because their data comes from the arguments.
    std::string standardInput;
    int exitCode;
    std::string message;  // the whole line after "ecc200: ", or a part of it when partial
    // True looks for the message anywhere in the line, for rows where only a part of the text
    // matters; false demands that the whole line be equal.
    bool partial;
};

TEST(ToolErrors, EachFailureHasItsCodeAndOneLine)
{
    TempDir dir;
    // This folder serves as an input and as an output name in the last rows, where a file is
    // needed.
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
    // The table is built after the temporary folder because some rows contain its path. Positions
    // in the messages count bytes from 0: in "ABCDEFGHIJKa" the small letter is the twelfth byte,
    // so position 11. The 120 sevens pack into 60 codewords, two digits each, which is more than
    // the 49 of the largest rectangle. For the 5000 letters the limit is 2334 in Text and one in
    // ASCII, so 2335.
    const ErrorCase cases[] = {
        // Data that cannot be encoded as asked: 11 digits are 6 codewords; 12x12 holds 5,
        // 14x14 holds 8.
        {"too long for the size given",
         {"-s", "10x10", "12345678901"},
         "",
         1,
         "data does not fit 10x10 (3 data codewords); the smallest square that fits is 14x14",
         false},
        {"too long for a rectangle given: the next rectangle is named",
         {"-s", "8x18", "12345678901"},
         "",
         1,
         "data does not fit 8x18 (5 data codewords); the smallest rectangle that fits is 8x32",
         false},
        {"too long for any rectangle: the square that fits is named",
         {"--shape", "rect", std::string(120, '7')},
         "",
         1,
         "data does not fit any rectangle (the largest, 16x48, holds 49 data codewords); the smallest square that fits is 32x32",
         false},
        {"a byte X12 cannot hold, at its 0-based position",
         {"-m", "x12", "ABCa"},
         "",
         1,
         "byte 0x61 at position 3 cannot be encoded in X12",
         true},
        {"a byte EDIFACT cannot hold",
         {"-m", "edifact", "AB~"},
         "",
         1,
         "byte 0x7E at position 2 cannot be encoded in EDIFACT",
         true},
        {"the X12 byte is found even when the size given is too small",
         {"-m", "x12", "-s", "10x10", "ABCDEFGHIJKa"},
         "",
         1,
         "byte 0x61 at position 11 cannot be encoded in X12",
         true},
        // Small letters are Text values, three to two codewords: the latch, 778 pairs of
        // codewords (2334 letters) and one in ASCII in the last codeword, without an unlatch.
        {"longer than the largest symbol, at once, with the most of such data",
         {"-i", "-"},
         std::string(5000, 'x'),
         1,
         "data longer than any symbol holds (at most 2335 bytes of this data)",
         false},
        // Usage.
        {"a bad escape", {"--esc", "ab\\q"}, "", 2, "unknown escape \\q at position 2", true},
        {"a cut-off \\x escape", {"--esc", "ab\\x4"}, "", 2, "\\x needs two hex digits", true},
        {"an unknown option", {"--bogus", "x"}, "", 2, "unknown option --bogus", true},
        {"no such size", {"-s", "11x11", "x"}, "", 2, "no such symbol size", true},
        {"18x8 is not 8x18: rows come first",
         {"-s", "18x8", "x"},
         "",
         2,
         "no such symbol size",
         true},
        {"no such mode", {"-m", "morse", "x"}, "", 2, "expected auto, iso, ascii", true},
        {"two data arguments", {"one", "two"}, "", 2, "more than one data argument", true},
        {"data and -i", {"-i", "x", "data"}, "", 2, "not both", true},
        {"an option missing its value", {"-o"}, "", 2, "needs a value", true},
        {"a format the tool does not know",
         {"-o", dir.File("x.jpg"), "x"},
         "",
         2,
         "cannot tell the format",
         true},
        {"-o - needs a format", {"-o", "-", "x"}, "", 2, "-o - needs a format", true},
        {"an empty -o is no file name, not the terminal",
         {"-o", "", "x"},
         "",
         2,
         "--output '': needs a file name",
         true},
        {"an empty -i is not standard input",
         {"-i", "", "-o", dir.File("x.png")},
         "",
         2,
         "--input '': needs a file name",
         true},
        {"an empty --batch is not no batch",
         {"--batch", "", "-o", dir.File("%d.png")},
         "",
         2,
         "--batch '': needs a file name",
         true},
        {"--shape with a size", {"--shape", "rect", "-s", "8x18", "x"}, "", 2, "--shape", true},
        {"a scale of 0", {"--scale", "0", "x"}, "", 2, "--scale 0", true},
        // What the user typed is quoted with its control bytes shown, so that the terminal runs
        // no escape sequence in it and the message stays one line.
        {"a value with an escape sequence",
         {"--scale", "\x1b[31m2", "x"},
         "",
         2,
         "--scale \\x1B[31m2",
         true},
        {"a file name with a newline",
         {"-o", dir.File("no\nwhere/x.png"), "x"},
         "",
         3,
         "no\\x0Awhere/x.png",
         true},
        {"a colour that is none", {"--fg", "#12345", "x"}, "", 2, "--fg #12345", true},
        // Files.
        {"a missing input file",
         {"-i", dir.File("missing")},
         "",
         3,
         "cannot read " + dir.File("missing"),
         true},
        {"a folder as input",
         {"-i", dir.File("folder")},
         "",
         3,
         "cannot read " + dir.File("folder"),
         true},
        {"an output folder that does not exist",
         {"-o", dir.File("nowhere/x.png"), "x"},
         "",
         3,
         "cannot write " + dir.File("nowhere/x.png"),
         true},
        {"an output name that is a folder",
         {"-o", dir.File("folder"), "-f", "png", "x"},
         "",
         3,
         "cannot write " + dir.File("folder"),
         true},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool(c.args, c.standardInput);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Stops here when there is no message, since the checks below index from the end of the
        // text.
        ASSERT_FALSE(run.err.empty());
        // The first line break has to be the last byte, which rules out both a second line and a
        // line without an end.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(run.err.compare(0, 8, "ecc200: "), 0) << run.err;
        // The bound leaves out the final line break. The cast matters where char is signed: UTF-8
        // bytes from 0x80 up would otherwise be negative and pass for control bytes.
        for (size_t i = 0; i + 1 < run.err.size(); i++)
            EXPECT_FALSE(static_cast<unsigned char>(run.err[i]) < 0x20 && run.err[i] != '\t')
                << "a control byte at " << i << ": " << run.err;
        // Cuts the 8 bytes of "ecc200: " from the front and the line break from the end, 9 bytes
        // in all.
        std::string line = run.err.substr(8, run.err.size() - 9);
        if (c.partial) {
            EXPECT_NE(line.find(c.message), std::string::npos) << line;
        } else {
            EXPECT_EQ(line, c.message);
        }
        EXPECT_TRUE(run.out.empty()) << "nothing on standard output after a failure";
    }
    // No failure left a file or a temporary behind.
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"folder"});
    // The row that names this folder as its output must not have put anything inside it either.
    EXPECT_TRUE(ListFolder(dir.File("folder")).empty());
}

TEST(ToolErrors, HelpAndVersion)
{
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);
    EXPECT_NE(help.out.find("ecc200 \"Hello, world\""), std::string::npos);
    EXPECT_NE(help.out.find("--batch"), std::string::npos);
    // Help that was asked for is a result, so it goes to standard output and leaves standard error
    // empty.
    EXPECT_TRUE(help.err.empty());
    // Within 80 columns (characters, not UTF-8 bytes), with --version and -- in it.
    size_t start = 0;
    while (start < help.out.size()) {
        size_t end = help.out.find('\n', start);
        std::string line = help.out.substr(start, end - start);
        size_t columns = 0;
        // Counts every byte except UTF-8 continuation bytes, whose top two bits are 10. A two-byte
        // letter such as C3 A9 counts once: C3 & C0 is C0, while A9 & C0 is 80.
        for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        // 79 rather than 80 leaves the last column of an 80-column terminal free.
        EXPECT_LE(columns, 79u) << line;
        start = end + 1;
    }
    EXPECT_NE(help.out.find("  -V, --version"), std::string::npos);
    // The leading line break ties the match to the start of a line, so "--" inside another
    // option's name does not satisfy it.
    EXPECT_NE(help.out.find("\n  --  "), std::string::npos) << "-- is documented";
    for (const char* option : {"--version", "-V"}) {
        ToolRun version = RunTool({option});
        EXPECT_EQ(version.exitCode, 0);
        // Only the 7 characters of the name and the space are compared, so a new version number
        // does not break the test.
        EXPECT_EQ(version.out.compare(0, 7, "ecc200 "), 0) << version.out;
    }
}
