// SPDX-License-Identifier: MIT
// Text as zint and dmtxwrite users give it: -d, UTF-8 on the command line written as
// ISO-8859-1 or behind ECI 26, --binary and --text, every escape; read back by zxing-cpp,
// whose text() applies the ECI (ISO-8859-1 when there is none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

// Drives the built tool with tables of command lines and checks what comes out. A row that should
// work becomes one RunTool call writing an image into a TempDir; ReadToolFile decodes that image,
// and its bytes, ECI flag and text are compared with the row. A row that should fail must exit
// with 2, print one line on standard error and leave the folder empty. The last test decodes with
// libdmtx instead and compares bytes alone.
struct TextCase {
    const char* why;
    std::vector<std::string> args;
    std::string standardInput;
    // May hold a NUL, as the control escape row does, which is why that row gives its length, 14,
    // explicitly: a plain literal would end at the \x00.
    std::string bytes;    // the symbol's bytes as the reader gives them
    bool eci;             // an ECI designator in the symbol
    // Empty means the row does not check the decoded text.
    std::string text;     // the content as UTF-8 after the reader applied the character set
    // Empty means the reverse check: standard error must not contain " text".
    std::string verbose;  // a part of the -v line
};

TEST(ToolText, CommandLineTextReachesReadersAsWritten)
{
    // C3 A9 is U+00E9, which ISO-8859-1 holds as the single byte E9. The euro sign is U+20AC,
    // above FF, so one of them moves the whole text to UTF-8.
    const std::string eAcute = "\xC3\xA9";  // é in UTF-8
    const std::string euro = "\xE2\x82\xAC";
    // In the numeric rows \xE9, \d233 and \o351 are all byte 233. \x41, \d065 and \o101 are all
    // 'A', so the digit after each stays literal and the result is A4A5A6.
    const TextCase cases[] = {
        {"ASCII is left as it is", {"plain"}, "", "plain", false, "plain", "ASCII text"},
        {"-d is DATA",
         {"-d", "-starts-with-a-dash"},
         "",
         "-starts-with-a-dash",
         false,
         "-starts-with-a-dash",
         "ASCII text"},
        {"ISO-8859-1 characters become its bytes, without ECI",
         {"caf" + eAcute},
         "",
         "caf\xE9",
         false,
         "caf" + eAcute,
         "text as ISO-8859-1 (no ECI)"},
        {"a character outside ISO-8859-1: the whole text as UTF-8 behind ECI 26",
         {"5 " + euro + " caf" + eAcute},
         "",
         "5 " + euro + " caf" + eAcute,
         true,
         "5 " + euro + " caf" + eAcute,
         "text as UTF-8 behind ECI 26"},
        {"--binary keeps the UTF-8 bytes, no ECI",
         {"--binary", "caf" + eAcute},
         "",
         "caf" + eAcute,
         false,
         "",
         ""},
        {"--eci keeps the bytes and writes the ECI asked for",
         {"--eci", "26", euro},
         "",
         euro,
         true,
         euro,
         "ECI 26"},
        {"standard input stays bytes", {"-i", "-"}, "caf" + eAcute, "caf" + eAcute, false, "", ""},
        {"--text makes standard input text",
         {"--text", "-i", "-"},
         "caf" + eAcute,
         "caf\xE9",
         false,
         "caf" + eAcute,
         "text as ISO-8859-1"},
        {"\\u gives a character of the text",
         {"--esc", "caf\\u00e9 \\u20AC"},
         "",
         "caf" + eAcute + " " + euro,
         true,
         "caf" + eAcute + " " + euro,
         "UTF-8 behind ECI 26"},
        {"\\u alone in ISO-8859-1",
         {"--esc", "\\u00E9t\\u00E9"},
         "",
         "\xE9t\xE9",
         false,
         eAcute + "t" + eAcute,
         "ISO-8859-1"},
        {"\\x, \\d and \\o are bytes, whatever the text around them",
         {"--esc", "\\xE9\\d233\\o351" + eAcute},
         "",
         "\xE9\xE9\xE9\xE9",
         false,
         "",
         "ISO-8859-1"},
        {"in raw input \\u writes its UTF-8 bytes",
         {"--esc", "-i", "-"},
         "\\u00e9",
         eAcute,
         false,
         "",
         ""},
        {"the control escapes",
         {"--esc", "\\E\\R\\e\\G\\a\\b\\f\\v\\0|\\n\\r\\t\\\\"},
         "",
         std::string("\x04\x1e\x1b\x1d\x07\x08\x0c\x0b\x00|\n\r\t\\", 14),
         false,
         "",
         "ASCII text"},
        {"a numeric escape takes its digits and no more",
         {"--esc", "\\x414\\d0655\\o1016"},
         "",
         "A4A5A6",
         false,
         "",
         "ASCII text"},
    };
    TempDir dir;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        // -v produces the line searched below. The row's arguments go last because they can end in
        // DATA.
        std::vector<std::string> args = {"-v", "-o", dir.File("text.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = RunTool(args, c.standardInput);
        // Stops the test here, since every row writes the same file name and a failed run could
        // leave the previous row's image to be read.
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        Reading reading = ReadToolFile(dir.File("text.png"));
        // The ASSERT inside ExpectContent returns only from that helper, so the checks below still
        // run after a failed read.
        ExpectContent(reading, c.bytes);
        EXPECT_EQ(reading.hasEci, c.eci);
        if (!c.text.empty()) {
            EXPECT_EQ(Show(reading.text), Show(c.text));
        }
        // An empty verbose is found at position 0, so this passes for such rows and the check
        // below does the work.
        EXPECT_NE(run.err.find(c.verbose), std::string::npos) << run.err;
        if (c.verbose.empty()) {
            // The leading space matters: a path ending in /text.png does not match.
            EXPECT_EQ(run.err.find(" text"), std::string::npos) << run.err;
        }
    }
}

struct TextErrorCase {
    const char* why;
    std::vector<std::string> args;
    std::string standardInput;
    // A fragment to find in standard error, not necessarily the whole message.
    std::string message;
};

TEST(ToolText, BadTextAndEscapesAreUsageErrors)
{
    // Positions count from 0, so the backslash in a\qb is at 1 and the bad byte after "caf" at 3.
    // \d256 and \o400 both mean 256, one more than a byte holds. C0 AF is a two-byte spelling of
    // '/', which UTF-8 forbids.
    const TextErrorCase cases[] = {
        {"an unknown escape", {"--esc", "a\\qb"}, "", "unknown escape \\q at position 1"},
        {"a cut-off escape", {"--esc", "ab\\"}, "", "escape at position 2 is cut off"},
        {"\\x with one digit", {"--esc", "\\x4"}, "", "\\x needs two hex digits"},
        {"\\d over 255", {"--esc", "\\d256"}, "", "\\d needs three decimal digits, 000 to 255"},
        {"\\d with two digits", {"--esc", "\\d65"}, "", "\\d needs three decimal digits"},
        {"\\o over 377", {"--esc", "\\o400"}, "", "\\o needs three octal digits, 000 to 377"},
        {"\\o with an 8", {"--esc", "\\o018"}, "", "\\o needs three octal digits"},
        {"\\u with three digits", {"--esc", "\\u20A"}, "", "\\u needs four hex digits"},
        {"\\u of a surrogate", {"--esc", "\\uD800"}, "", "surrogate"},
        {"command-line text that is not UTF-8",
         {"caf\xE9"},
         "",
         "the text is not UTF-8 (byte 3); --binary takes it as bytes"},
        {"an overlong UTF-8 form", {"\xC0\xAF"}, "", "not UTF-8 (byte 0)"},
        {"--text on a file that is not UTF-8", {"--text", "-i", "-"}, "\xFF", "not UTF-8"},
        {"empty DATA", {""}, "", "no data to encode (--allow-empty makes a symbol of nothing)"},
        {"empty -d", {"-d", ""}, "", "no data to encode"},
        {"empty standard input", {"-i", "-"}, "", "no data to encode"},
        {"text that needs ECI 26 cannot be a sequence",
         {"--sequence", "2", "\xE2\x82\xAC"},
         "",
         "which a sequence cannot carry"},
        {"--binary and --text together", {"--binary", "--text", "x"}, "", "contradict"},
    };
    TempDir dir;
    for (const TextErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = {"-o", dir.File("bad.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = RunTool(args, c.standardInput);
        EXPECT_EQ(run.exitCode, 2) << Describe(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline must be the last character, so there is exactly one line. Empty output
        // would also pass, as both sides become npos, but the message search above catches that.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    // All rows share the folder, so one look after the loop covers them. It must come before the
    // next run, which does write a file.
    EXPECT_TRUE(ListFolder(dir.path).empty());
    // --allow-empty makes the symbol of nothing.
    ToolRun run = RunTool({"--allow-empty", "-o", dir.File("empty.png"), ""});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // ExpectContent asserts that the read succeeded, so an unreadable image is not taken for an
    // empty symbol.
    ExpectContent(ReadToolFile(dir.File("empty.png")), "");
}

TEST(ToolText, LibdmtxReadsTheNewInputsToo)
{
    // libdmtx gives the bytes of the symbol, with no character set applied.
    TempDir dir;
    // Each row must start with -o and a bare file name, because the loop replaces args[1]. In the
    // GS1 row the brackets are not data, so only their digits are expected.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-o", "latin.png", "caf\xC3\xA9"}, "caf\xE9"},
        {{"-o", "gs1.eps", "--gs1", "[01]09501101530003[10]AB"}, "010950110153000310AB"},
        {{"-o", "esc.svg", "--esc", "\\E\\R\\d200"}, "\x04\x1e\xc8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first[1]);
        std::vector<std::string> args = c.first;
        args[1] = dir.File(args[1]);
        ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        Reading reading = ReadToolFile(args[1], true);
        ASSERT_TRUE(reading.ok) << reading.error;
        // libdmtx writes FNC1 in first position as a GS byte or leaves it out; the rest is exact.
        std::string bytes = reading.bytes;
        // Only the first byte is dropped; a GS anywhere later still counts as a difference.
        if (!bytes.empty() && bytes[0] == '\x1d') bytes.erase(0, 1);
        EXPECT_EQ(Show(bytes), Show(c.second));
    }
}
