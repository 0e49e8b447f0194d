// SPDX-License-Identifier: MIT
// Codewords in front of the data: ECI designators, reader programming, Macro 05 and 06.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

// zxing-cpp spells an ECI as \NNNNNN behind the symbology identifier ]d4 in its ECI view of
// the content. The designator takes one, two or three codewords after 241; the cases sit on
// the edges of the three ranges.
struct EciCase {
    const char* why;
    const char* eci;
    std::string data;
    std::string expectedEciView;
    std::string expectedText;  // zxing's UTF-8 reading, when it knows the character set
};

TEST(ToolPrefix, EciDesignatorsReadBack)
{
    const EciCase cases[] = {
        {"ECI 3 (ISO 8859-1): one codeword, the e acute becomes UTF-8", "3", "caf\xe9",
         "]d4\\000003caf\xe9", "caf\xc3\xa9"},
        {"ECI 26 (UTF-8)", "26", "\xe2\x82\xac", "]d4\\000026\xe2\x82\xac", "\xe2\x82\xac"},
        {"ECI 0: the smallest", "0", "a", "]d4\\000000a", ""},
        {"ECI 126: the last of one codeword", "126", "a", "]d4\\000126a", ""},
        {"ECI 127: the first of two codewords", "127", "a", "]d4\\000127a", ""},
        {"ECI 16382: the last of two codewords", "16382", "a", "]d4\\016382a", ""},
        {"ECI 16383: the first of three codewords", "16383", "a", "]d4\\016383a", ""},
        {"ECI 999999: the largest", "999999", "a", "]d4\\999999a", ""},
    };
    TempDir dir;
    for (const EciCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool({"--eci", c.eci, "-o", dir.File("eci.png"), c.data});
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        Reading reading = ReadToolFile(dir.File("eci.png"));
        ExpectContent(reading, c.data);
        EXPECT_TRUE(reading.hasEci);
        EXPECT_EQ(Show(reading.bytesEci), Show(c.expectedEciView));
        if (!c.expectedText.empty()) {
            EXPECT_EQ(Show(reading.text), Show(c.expectedText));
        }
    }
}

TEST(ToolPrefix, ReaderProgrammingAndMacros)
{
    TempDir dir;
    // Reader programming: zxing-cpp reports the flag.
    ToolRun run = RunTool({"--reader-init", "-o", dir.File("init.png"), "CONFIG"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    Reading reading = ReadToolFile(dir.File("init.png"));
    ExpectContent(reading, "CONFIG");
    EXPECT_TRUE(reading.readerInit);

    // Macro 05 and 06: the reader restores the "[)>" RS nn GS header and the RS EOT trailer.
    struct MacroCase {
        const char* why;
        std::vector<std::string> args;
        std::string expected;
    };
    const MacroCase cases[] = {
        {"Macro 05 from bare data",
         {"--macro", "05", "DATA"},
         "[)>\x1e"
         "05\x1d"
         "DATA\x1e\x04"},
        {"Macro 06 from bare data",
         {"--macro", "06", "DATA"},
         "[)>\x1e"
         "06\x1d"
         "DATA\x1e\x04"},
        {"--macro auto finds the 05 envelope and replaces it",
         {"--macro", "auto", "--esc", "[)>\\x1E05\\GPAYLOAD\\x1E\\x04"},
         "[)>\x1e"
         "05\x1d"
         "PAYLOAD\x1e\x04"},
        {"--macro auto finds the 06 envelope",
         {"--macro", "auto", "--esc", "[)>\\x1E06\\GX\\x1E\\x04"},
         "[)>\x1e"
         "06\x1d"
         "X\x1e\x04"},
        {"--macro auto leaves data without an envelope alone",
         {"--macro", "auto", "plain"},
         "plain"},
        {"reader programming and an ECI together", {"--reader-init", "--eci", "3", "both"}, "both"},
    };
    for (const MacroCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-o", dir.File("macro.png")});
        run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        ExpectContent(ReadToolFile(dir.File("macro.png")), c.expected);
    }

    // The macro codeword saves the envelope's 9 bytes: the enveloped data fits 10x10 this way.
    run = RunTool(
        {"-v", "--macro", "auto", "--esc", "-f", "txt", "-o", "-", "[)>\\x1E05\\GAB\\x1E\\x04"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.err.find("10x10"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Macro 05"), std::string::npos) << run.err;

    // Found by default too; --macro off keeps the envelope's bytes, in a larger symbol.
    run = RunTool({"-v", "--esc", "-f", "txt", "-o", "-", "[)>\\x1E05\\GAB\\x1E\\x04"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.err.find("10x10"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Macro 05"), std::string::npos) << run.err;
    run = RunTool(
        {"-v", "--macro", "off", "--esc", "-o", dir.File("off.png"), "[)>\\x1E05\\GAB\\x1E\\x04"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err.find("Macro 05"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("10x10"), std::string::npos) << run.err;
    ExpectContent(ReadToolFile(dir.File("off.png")), "[)>\x1e"
                                                     "05\x1d"
                                                     "AB\x1e\x04");
}

TEST(ToolPrefix, PrefixConflictsAreUsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--reader-init", "--macro", "05", "x"},
        {"--eci", "1000000", "x"},
        {"--eci", "-1", "x"},
        {"--macro", "07", "x"},
        {"--eci", "3", "--sequence", "2", "-s", "16x16", "x"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_FALSE(run.err.empty());
    }
}
