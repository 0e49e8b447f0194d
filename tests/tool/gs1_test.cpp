// SPDX-License-Identifier: MIT
// GS1 element strings: encoded with FNC1 first and separators only behind variable-length
// elements, read back by zxing-cpp with its GS1 flag; malformed elements refused by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

// zxing-cpp reports GS1 content with the symbology identifier ]d2 and gives the element
// strings without FNC1 in first position, each later FNC1 as GS (byte 29). The expected
// bytes follow from the GS1 table of predefined lengths: no separator after 00 to 04,
// 11 to 20, 31 to 36 and 41, one after every other element but the last.
struct Gs1Case {
    const char* why;
    // At least one argument is needed, because the test looks at args[0]. The output option and,
    // in most rows, --gs1 are left out here and put in front by the loop.
    std::vector<std::string> args;
    // The literals break after \x1d because a hex escape takes in every hex digit that follows:
    // "\x1d01" would be read as one escape, not as GS and "01".
    std::string expected;
};

TEST(ToolGs1, ElementStringsReadBackAsGs1)
{
    // Where a separator falls depends on order as well as on the AI. In
    // (3103)000189(37)12(02)09501101530003, 31 is predefined and gets none, 37 is variable with an
    // element behind it and gets GS, and 02 ends the data.
    const Gs1Case cases[] = {
        {"GTIN, expiry date, then the variable lot last: no separator at all",
         {"(01)09501101530003(17)251231(10)AB12"},
         "01095011015300031725123110AB12"},
        {"a variable lot before a GTIN takes a separator",
         {"(10)AB12(01)09501101530003"},
         "10AB12\x1d"
         "0109501101530003"},
        {"serial and lot both variable, then a leap day",
         {"(21)ABC(10)X-1/2(17)280229"},
         "21ABC\x1d"
         "10X-1/2\x1d"
         "17280229"},
        {"SSCC alone", {"(00)106141411234567897"}, "00106141411234567897"},
        {"a 4-digit weight AI (predefined length) then a count (variable)",
         {"(3103)000189(37)12(02)09501101530003"},
         "3103000189"
         "3712\x1d"
         "0209501101530003"},
        {"a 13-digit location (41x, predefined) then an internal AI",
         {"(414)9501101530003(91)internal"},
         "4149501101530003"
         "91internal"},
        {"C40 carries FNC1 too",
         {"-m", "c40", "(01)09501101530003(10)ABC123"},
         "010950110153000310ABC123"},
        {"Text carries FNC1 too",
         {"-m", "text", "(10)lower(21)case"},
         "10lower\x1d"
         "21case"},
        {"--gs1-nocheck takes an AI missing from the table",
         {"--gs1-nocheck", "(7777)free"},
         "7777free"},
        {"a bracket inside data that does not open an AI is data",
         {"(10)A(B)(21)1"},
         "10A(B)\x1d"
         "211"},
        {"square brackets, as zint writes AIs",
         {"[01]09501101530003[17]251231[10]AB12"},
         "01095011015300031725123110AB12"},
        {"in square brackets, parentheses are data even around digits",
         {"[10]A(21)B[21]1"},
         "10A(21)B\x1d"
         "211"},
    };
    TempDir dir;
    for (const Gs1Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        // Only the first argument is looked at, so a row that brings its own --gs1-nocheck must
        // list it first. "-m", "c40" becomes "--gs1", "-m", "c40".
        if (args[0] != "--gs1-nocheck") args.insert(args.begin(), "--gs1");
        args.insert(args.begin(), {"-o", dir.File("gs1.png")});
        ToolRun run = RunTool(args);
        // All rows write the same gs1.png, so a failed run has to end the test here; going on
        // could read back the image of the row before.
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        Reading reading = ReadToolFile(dir.File("gs1.png"));
        ExpectContent(reading, c.expected);
        // The bytes alone don't prove that FNC1 came first, since the reader leaves that one out
        // of them. The flag and the identifier do.
        EXPECT_TRUE(reading.gs1);
        EXPECT_EQ(reading.symbologyIdentifier, "]d2");
    }
}

// Counterpart to the test above: a GS byte in the content must not by itself make a symbol GS1.
TEST(ToolGs1, GroupSeparatorFromEscapesIsFnc1)
{
    // Without --gs1, --esc \G puts FNC1-free GS bytes in the data: no GS1 flag.
    TempDir dir;
    // The doubled backslash is C++ quoting; the tool receives 01\G02 and turns \G into byte 29.
    ToolRun run = RunTool({"--esc", "-o", dir.File("gs.png"), "01\\G02"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    Reading reading = ReadToolFile(dir.File("gs.png"));
    ExpectContent(reading, "01\x1d"
                           "02");
    EXPECT_FALSE(reading.gs1);
}

struct Gs1ErrorCase {
    const char* why;
    // Complete but for -o: unlike in Gs1Case, each row names --gs1 or --gs1-nocheck itself, so
    // options that clash with it can be tested.
    std::vector<std::string> args;
    // 1 where the element string is refused, 2 where the options clash or the data is empty.
    int exitCode;
    const char* message;  // part of the one-line message
};

TEST(ToolGs1, MalformedElementsAreRefusedByName)
{
    // Check digits weigh the digits 3, 1, 3, 1 from the right and fill the sum up to a multiple of
    // ten. For 950110153000 the sum is 47, so the digit is 3 and the 6 in the row is refused. The
    // 16 characters in the (01)123 row are the two digits of the AI plus 14 of data.
    const Gs1ErrorCase cases[] = {
        {"wrong GTIN check digit (mod 10 of 0950110153000 is 3)",
         {"--gs1", "(01)09501101530008"},
         1,
         "(01)09501101530008: check digit is 8, should be 3"},
        {"wrong SSCC check digit",
         {"--gs1", "(00)106141411234567890"},
         1,
         "check digit is 0, should be 7"},
        {"wrong check digit of a 41x location",
         {"--gs1", "(414)9501101530006"},
         1,
         "check digit is 6, should be 3"},
        {"a GTIN one digit short", {"--gs1", "(01)0950110153000"}, 1, "(01)0950110153000"},
        {"a letter in a numeric AI", {"--gs1", "(11)25A231"}, 1, "(11)25A231"},
        {"month 13", {"--gs1", "(17)251301"}, 1, "month 13"},
        {"31 February", {"--gs1", "(15)250231"}, 1, "day 31"},
        {"29 February outside a leap year", {"--gs1", "(17)260229"}, 1, "day 29"},
        {"a lot longer than 20", {"--gs1", "(10)123456789012345678901"}, 1, "up to 20"},
        {"a character outside GS1's set", {"--gs1", "(10)AB#1"}, 1, "'#'"},
        {"an unknown AI", {"--gs1", "(23)12"}, 1, "unknown Application Identifier (23)"},
        {"an AI without data", {"--gs1", "(10)(21)A"}, 1, "(10) has no data"},
        {"data before the first AI", {"--gs1", "01)123"}, 1, "expected an AI in brackets"},
        {"a GS byte inside GS1 data", {"--gs1", "--esc", "(10)A\\GB"}, 1, "byte 29"},
        {"no element string at all", {"--gs1", ""}, 2, "no data to encode"},
        {"square brackets are not closed by a parenthesis",
         {"--gs1", "[01)09501101530003"},
         1,
         "expected an AI in brackets such as [01]"},
        {"--gs1-nocheck keeps the predefined lengths",
         {"--gs1-nocheck", "(01)123"},
         1,
         "16 characters long"},
        {"--gs1-nocheck keeps the brackets",
         {"--gs1-nocheck", "0112345"},
         1,
         "expected an AI in brackets"},
        {"X12 cannot carry FNC1", {"--gs1", "-m", "x12", "(10)A"}, 2, "--gs1"},
        {"FNC1 must come first: no ECI", {"--gs1", "--eci", "3", "(10)A"}, 2, "--eci"},
    };
    TempDir dir;
    for (const Gs1ErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-o", dir.File("bad.png")});
        ToolRun run = RunTool(args);
        // EXPECT rather than ASSERT, so one wrong row doesn't hide the results of the rows behind
        // it.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first line break must also be the last character, which rules out a second line and
        // a missing line end. That there is any text at all is settled by the message check above.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        // A refused run must leave no output file. The folder is shared, so a file left by one row
        // would fail the later rows too.
        EXPECT_FALSE(FileExists(dir.File("bad.png")));
    }
}
