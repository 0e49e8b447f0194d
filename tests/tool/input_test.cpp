// SPDX-License-Identifier: MIT
// Where the data comes from and how it is typed: argument, file, standard input, escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

namespace {

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

}  // namespace

// Each case shows the symbol in the terminal (standard output is a pipe here, so plain half
// blocks) and reads it back.
struct InputCase {
    const char* why;
    std::vector<std::string> args;
    std::string standardInput;
    std::string expected;
};

TEST(ToolInput, DataReachesTheSymbolByteForByte)
{
    const InputCase cases[] = {
        {"the data argument, the README's first command", {"Hello, world"}, "", "Hello, world"},
        {"standard input read when no argument is given; its line break is data",
         {},
         "piped\n",
         "piped\n"},
        {"-i - reads standard input, NUL and high bytes included",
         {"-i", "-"},
         std::string("a\0b\xff", 4),
         std::string("a\0b\xff", 4)},
        {"--chomp drops one trailing LF", {"--chomp"}, "line\n\n", "line\n"},
        {"--chomp drops a trailing CR LF", {"--chomp", "-i", "-"}, "dos\r\n", "dos"},
        {"-- ends the options, so data may start with a dash", {"--", "-v"}, "", "-v"},
        {"each escape, GS and NUL included",
         {"--esc", "a\\nb\\rc\\td\\\\e\\x41\\xfF\\G\\0"},
         "",
         std::string("a\nb\rc\td\\eA\xff\x1d\0", 13)},
        {"escapes apply to standard input too", {"--esc"}, "\\x00\\x01", std::string("\0\1", 2)},
        {"without --esc a backslash is an ordinary byte", {"a\\nb"}, "", "a\\nb"},
        {"empty data makes a symbol when asked", {"--allow-empty", ""}, "", ""},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool(c.args, c.standardInput);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos)
            << "no colours when standard output is no terminal";
        ExpectContent(ReadTerminal(run.out), c.expected);
    }
}

TEST(ToolInput, FileInputIsBinarySafe)
{
    TempDir dir;
    const std::string all = AllBytes();
    ASSERT_TRUE(WriteFileBytes(dir.File("all.bin"), all));
    ToolRun run = RunTool({"-i", dir.File("all.bin"), "-o", dir.File("all.png")});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(dir.File("all.png")), all);

    // The same 256 bytes through standard input give the same file.
    ToolRun piped = RunTool({"-o", dir.File("piped.png")}, all);
    ASSERT_EQ(piped.exitCode, 0) << Describe(piped);
    std::string fromFile;
    std::string fromPipe;
    ASSERT_TRUE(ReadFileBytes(dir.File("all.png"), fromFile));
    ASSERT_TRUE(ReadFileBytes(dir.File("piped.png"), fromPipe));
    EXPECT_TRUE(fromFile == fromPipe) << "standard input and -i FILE encode differently";
}

TEST(ToolInput, NoDataOnATerminalIsAUsageError)
{
    // With standard input a terminal and no data given, the tool must not wait for typing.
    ToolRun run = RunToolOnTerminal({});
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("no data"), std::string::npos) << run.out;
}
