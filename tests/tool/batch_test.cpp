// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line, named by the pattern, bad lines reported and skipped.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tool_expect.h"

TEST(ToolBatch, GoodLinesAreWrittenAndBadOnesReported)
{
    TempDir dir;
    // Line 2 is empty (skipped), line 4 has a bad escape, line 5 does not fit 12x12, line 6
    // ends with CR LF.
    const std::string lines = "first\n\n3rd\\x41\nbad\\q\n" "0123456789012\n" "sixth\r\nseven";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    ToolRun run = RunTool({"--batch", dir.File("lines.txt"), "--esc", "-s", "12x12", "-o", dir.File("out/%03d.png")});
    // A bad escape is a usage error and outranks data that does not fit.
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_EQ(ListFolder(dir.File("out")),
              (std::vector<std::string>{"001.png", "003.png", "006.png", "007.png"}));
    ExpectContent(ReadToolFile(dir.File("out/001.png")), "first");
    ExpectContent(ReadToolFile(dir.File("out/003.png")), "3rdA");
    ExpectContent(ReadToolFile(dir.File("out/006.png")), "sixth");
    ExpectContent(ReadToolFile(dir.File("out/007.png")), "seven");
    EXPECT_NE(run.err.find("line 4: unknown escape \\q"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 5: data does not fit 12x12"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("4 of 6 symbols written; 2 failed"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("line 1:"), std::string::npos);
}

TEST(ToolBatch, ThreadsChangeNothingButSpeed)
{
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "item " + std::to_string(i * 7919) + (i % 3 == 0 ? " mixed Case" : "") + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ASSERT_EQ(mkdir(dir.File("one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("many").c_str(), 0755), 0);
    ToolRun one = RunTool({"--batch", dir.File("lines.txt"), "-j", "1", "-o", dir.File("one/%d.svg")});
    ToolRun many = RunTool({"--batch", dir.File("lines.txt"), "-j", "8", "-o", dir.File("many/%d.svg")});
    ASSERT_EQ(one.exitCode, 0) << Describe(one);
    ASSERT_EQ(many.exitCode, 0) << Describe(many);
    std::vector<std::string> names = ListFolder(dir.File("one"));
    ASSERT_EQ(names, ListFolder(dir.File("many")));
    for (const std::string& name : names) {
        std::string a;
        std::string b;
        ASSERT_TRUE(ReadFileBytes(dir.File("one/" + name), a));
        ASSERT_TRUE(ReadFileBytes(dir.File("many/" + name), b));
        EXPECT_TRUE(a == b) << name << " differs between 1 and 8 threads";
    }
    // Spot checks through the decoder: the first and the last line.
    ExpectContent(ReadToolFile(dir.File("many/01.svg")), "item 0 mixed Case");
    ExpectContent(ReadToolFile(dir.File("many/60.svg")), "item " + std::to_string(59 * 7919));
}

TEST(ToolBatch, Gs1PerLine)
{
    TempDir dir;
    const std::string lines = "(01)09501101530003(10)LOT1\n(01)09501101530008(10)LOT2\n(00)106141411234567897\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("gs1.txt"), lines));
    ToolRun run = RunTool({"--batch", dir.File("gs1.txt"), "--gs1", "-o", dir.File("g%d.png")});
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_NE(run.err.find("line 2: GS1 element (01)09501101530008: check digit"), std::string::npos) << run.err;
    Reading first = ReadToolFile(dir.File("g01.png"));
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
    ToolRun run = RunToolOnTerminal({"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png")});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("20/20"), std::string::npos) << "the bar shows the count done: " << run.out;
    EXPECT_NE(run.out.find("20 of 20 symbols written"), std::string::npos) << run.out;

    // Not on a terminal: no bar, only the summary.
    run = RunTool({"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png")});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
}

struct BatchErrorCase {
    const char* why;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

TEST(ToolBatch, BatchMisuse)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), "a\nb\n"));
    const BatchErrorCase cases[] = {
        {"a missing batch file", {"--batch", dir.File("missing.txt"), "-o", dir.File("%d.png")}, 3, "cannot read"},
        {"a pattern without a number", {"--batch", dir.File("lines.txt"), "-o", dir.File("same.png")}, 2, "number"},
        {"a pattern with two numbers", {"--batch", dir.File("lines.txt"), "-o", dir.File("%d-%d.png")}, 2, "number"},
        {"no -o at all", {"--batch", dir.File("lines.txt")}, 2, "-o"},
        {"data besides the batch", {"--batch", dir.File("lines.txt"), "-o", dir.File("%d.png"), "extra"}, 2, "--batch"},
        {"-j without a batch", {"-j", "4", "x"}, 2, "-j"},
    };
    for (const BatchErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"lines.txt"});
}
