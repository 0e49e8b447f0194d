// SPDX-License-Identifier: MIT
// Size and scheme: the automatic size is the smallest that holds the data, shapes, fixed
// schemes, the fallback when the look-ahead fails, the --sizes table and -v.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ecc200.h"
#include "oracle/iso_sizes.h"
#include "tool_expect.h"

namespace {

// Runs the tool with text output and no quiet zone and measures the symbol.
struct Measured {
    ToolRun run;
    int rows = 0;
    int cols = 0;
};

Measured Measure(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--margin", "0", "-f", "txt", "-o", "-"});
    Measured measured;
    measured.run = RunTool(args);
    std::istringstream lines(measured.run.out);
    std::string line;
    while (std::getline(lines, line)) {
        ++measured.rows;
        measured.cols = static_cast<int>(line.size());
    }
    return measured;
}

std::string Digits(int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
    return digits;
}

}  // namespace

// Expected sizes from the ISO/IEC 16022 capacities: a digit pair is one ASCII codeword, and
// the sizes by capacity are 10x10 (3), 12x12 (5), 8x18 (5), 14x14 (8), 8x32 (10), ...
struct SizeCase {
    const char* why;
    std::vector<std::string> args;
    int rows;
    int cols;
};

TEST(ToolSize, AutomaticSizeIsTheSmallestThatHolds)
{
    const SizeCase cases[] = {
        {"6 digits are 3 codewords: 10x10 exactly full", {Digits(6)}, 10, 10},
        {"7 digits are 4 codewords: one more than 10x10", {Digits(7)}, 12, 12},
        {"14 digits are 7 codewords: 14x14 among squares", {Digits(14)}, 14, 14},
        {"7 codewords among rectangles: 8x32, not 8x18", {"--shape", "rect", Digits(14)}, 8, 32},
        {"7 codewords among all: 14x14 holds 8, less than 8x32's 10",
         {"--shape", "any", Digits(14)},
         14,
         14},
        {"5 codewords among rectangles: 8x18", {"--shape", "rect", Digits(10)}, 8, 18},
        {"5 codewords among all: 12x12 and 8x18 tie, the square wins",
         {"--shape", "any", Digits(10)},
         12,
         12},
        {"a size given is kept even when smaller would do", {"-s", "26x26", "1"}, 26, 26},
        {"a rectangle given as rows x cols", {"-s", "12x26", "1"}, 12, 26},
        {"C40 packs 3 capitals in 2 codewords: 9 take latch, 6, unlatch = 8: 14x14",
         {"-m", "c40", "ABCDEFGHI"},
         14,
         14},
        {"the same 9 capitals in fixed ASCII take 9 codewords: 16x16",
         {"-m", "ascii", "ABCDEFGHI"},
         16,
         16},
        {"3 high bytes in Base 256: latch, length, 3 = 5 codewords: 12x12",
         {"-m", "base256", "--esc", "\\x80\\x81\\x82"},
         12,
         12},
        {"3 high bytes in ASCII: Upper Shift each, 6 codewords: 14x14",
         {"-m", "ascii", "--esc", "\\x80\\x81\\x82"},
         14,
         14},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.why);
        Measured measured = Measure(c.args);
        ASSERT_EQ(measured.run.exitCode, 0) << Describe(measured.run);
        EXPECT_EQ(measured.rows, c.rows);
        EXPECT_EQ(measured.cols, c.cols);
    }
}

TEST(ToolSize, LargestSymbolHoldsExactlyItsCapacity)
{
    // 144x144 holds 1558 codewords, 3116 digits; libdmtx reads that size.
    const IsoSize* largest = FindIsoSize(SizeIndex144x144);
    ASSERT_NE(largest, nullptr);
    TempDir dir;
    const std::string digits = Digits(largest->numeric);
    ToolRun run = RunTool({"--scale", "4", "-o", dir.File("largest.png"), digits});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadImageFile(dir.File("largest.png"), image, why)) << why;
    EXPECT_EQ(image.width, (largest->cols + 4) * 4);
    Reading reading = ReadWithDmtx(image);
    ASSERT_TRUE(reading.ok) << reading.error;
    EXPECT_EQ(reading.bytes, digits);

    // One digit more fits no symbol: refused before encoding, no file written.
    run = RunTool({"-o", dir.File("too-long.png"), Digits(largest->numeric + 1)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("at most " + std::to_string(largest->numeric)), std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(dir.File("too-long.png")));
}

struct ModeCase {
    const char* why;
    const char* mode;
    std::string data;
};

TEST(ToolSize, EveryFixedSchemeDecodes)
{
    const ModeCase cases[] = {
        {"ASCII with digit pairs and lower case", "ascii", "Mixed Case 1234"},
        {"C40 with shifted lower case and punctuation", "c40", "C40 TEXT, with shifts 123"},
        {"Text with shifted capitals", "text", "text mode, SOME CAPS 123"},
        {"X12: CR, *, >, space, digits, capitals", "x12", "X12*>DATA 0123\r"},
        {"EDIFACT: bytes 32 to 94", "edifact", "EDIFACT: 1+2=3? [OK]^"},
        {"Base 256: any bytes", "base256", std::string("\x00\x80\xff binary\x1d", 11)},
        {"automatic on mixed data", "auto", "AUTO 1234567890 mixed lower CASE \xe9"},
    };
    TempDir dir;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(WriteFileBytes(dir.File("data"), c.data));
        ToolRun run = RunTool({"-m", c.mode, "-i", dir.File("data"), "-o", dir.File("mode.png")});
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        ExpectContent(ReadToolFile(dir.File("mode.png")), c.data);
    }
}

TEST(ToolSize, LookAheadFailureFallsBackToASchemeThatTakesEveryByte)
{
    // Byte 192, an asterisk, ten capitals and an asterisk: before the first byte the
    // look-ahead's C40 test ties with X12 at the twelfth byte and the asterisk behind it, an
    // X12 terminator, answers X12; X12 cannot hold 192. The library's automatic mode then
    // builds the symbol by minimal encodation, and so does the tool.
    const std::string data = "\xc0*AAAAAAAAAA*";
    TempDir dir;
    ToolRun run = RunTool({"-v", "-o", dir.File("fallback.png"), "-i", "-"}, data);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(dir.File("fallback.png")), data);

    // The same with a size given.
    run = RunTool({"-s", "18x18", "-o", dir.File("fixed.png"), "-i", "-"}, data);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(dir.File("fixed.png")), data);
}

TEST(ToolSize, VerboseCountsTheDataCodewordsUsed)
{
    struct VerboseCase {
        const char* why;
        std::vector<std::string> args;
        const char* expected;
    };
    const VerboseCase cases[] = {
        {"a digit pair is 1 codeword; pads are not counted",
         {"-s", "10x10", "12"},
         "10x10, ASCII 1; 1 of 3 data codewords"},
        {"A is 1 codeword, then 129 and a randomised pad",
         {"-m", "ascii", "A"},
         "10x10, ASCII 1; 1 of 3 data codewords"},
        {"a stream exactly full",
         {"-m", "ascii", "123456"},
         "10x10, ASCII 3; 3 of 3 data codewords"},
        {"the library's automatic mode is reported as the schemes it wrote",
         {"-m", "iso", "-s", "10x10", "12"},
         "10x10, ASCII 1; 1 of 3 data codewords"},
        // Latch, length and the byte: all three are data, though the last could pass for a pad.
        {"Base 256 fills 10x10",
         {"--binary", "-m", "base256", "-s", "10x10", "\xc0"},
         "10x10, Base 256 3; 3 of 3 data codewords"},
        // Text: H and the comma take two values, the other ten one: 14 values, padded to 15, in
        // 5 pairs behind the latch; 11 codewords, the last of 12 needs no unlatch.
        {"Hello, world in Text", {"Hello, world"}, "11 of 12 data codewords"},
        {"the ECI designator counts",
         {"--eci", "3", "-m", "ascii", "A"},
         "10x10, prefix 2, ASCII 1; 3 of 3 data codewords"},
    };
    for (const VerboseCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-v", "-f", "txt", "-o", "-"});
        ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST(ToolSize, SizeTableListsCapacities)
{
    ToolRun run = RunTool({"--sizes"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // Every size of ISO/IEC 16022 with the capacities of its table 7, from the oracle kit's
    // copy: data and error codewords, digits, C40 capitals and Base 256 bytes.
    for (const IsoSize& iso : IsoSizes) {
        const std::string name = std::to_string(iso.rows) + "x" + std::to_string(iso.cols);
        SCOPED_TRACE(name);
        std::istringstream lines(run.out);
        std::string line;
        bool found = false;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string size;
            int data = 0, ecc = 0, digits = 0, capitals = 0, bytes = 0;
            fields >> size >> data >> ecc >> digits >> capitals >> bytes;
            if (size != name) continue;
            found = true;
            EXPECT_EQ(data, iso.dataCodewords);
            EXPECT_EQ(ecc, iso.eccCodewords);
            EXPECT_EQ(digits, iso.numeric);
            EXPECT_EQ(capitals, iso.alphanumeric);
            // Table 7 counts a two-codeword length for fields of 250 bytes and more; a field
            // that runs to the end of the symbol takes the one length codeword 0, one byte more.
            EXPECT_EQ(bytes, iso.byte >= 250 ? iso.byte + 1 : iso.byte);
        }
        EXPECT_TRUE(found) << run.out;
    }
    EXPECT_EQ(run.out.find("144x144 "), run.out.rfind("144x144 "))
        << "the 144x144 short block row is no size";
}
