// SPDX-License-Identifier: MIT
// The tool's default scheme, minimal encodation, against -m iso; the DMRE sizes; --dump; and
// GS1 sequences whose split falls on a separator. Every symbol is read back by zxing-cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ecc200.h"
#include "oracle/iso_sizes.h"
#include "symbol_reader.h"
#include "tool_expect.h"
#include "tool_harness.h"

namespace {

// The first line of standard error that starts with "ecc200: " and names a size.
std::string SizeOfRun(const ToolRun& run)
{
    const size_t at = run.err.find("ecc200: ");
    if (at == std::string::npos) return "";
    const size_t comma = run.err.find(',', at);
    return run.err.substr(at + 8, comma - at - 8);
}

TEST(ToolMinimal, DefaultIsNeverLargerThanTheLookAhead)
{
    struct Case {
        const char* why;
        std::string data;
        const char* minimalSize;  // hand-derived: the fewest codewords, smallest square
    };
    const Case cases[] = {
        // 17 ASCII codewords (byte 167 two) fit 18x18; the look-ahead meets 167 in X12.
        {"a byte above 127 before X12 data", "\xA7 REF*ABC123*XYZ*", "18x18"},
        // FNC1 first, the element strings in digit pairs and C40 for the capitals: 26x26
        // as zint gives it, where ASCII alone needs 32x32.
        {"GS1 with long alphanumeric parts",
         "(01)01939638140392(11)221006(17)281021(10)KHQU8(91)UENSNQ4P2NY5IZFU365RA", "26x26"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = {"-v", "-o", dir.File("m.png"), "--binary", c.data};
        if (c.data[0] == '(') args.insert(args.begin(), "--gs1");
        ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_EQ(SizeOfRun(run), c.minimalSize) << run.err;
        Reading reading = ReadToolFile(dir.File("m.png"));
        ASSERT_TRUE(reading.ok) << reading.error;
        if (c.data[0] != '(') ExpectContent(reading, c.data);
        else EXPECT_TRUE(reading.gs1);
    }
}

TEST(ToolMinimal, DmreSizesByNameAndShape)
{
    TempDir dir;
    // 8x48 holds 18 data codewords: 30 digits are 15.
    ToolRun run =
        RunTool({"-v", "-s", "8x48", "-o", dir.File("a.png"), "123456789012345678901234567890"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(SizeOfRun(run), "8x48");
    ExpectContent(ReadToolFile(dir.File("a.png")), "123456789012345678901234567890");

    // Sizes by area: 110 digits are 55 codewords; among the squares and rectangles 32x32
    // (1024 modules, 62 codewords) is the smallest that holds them, with DMRE 20x44 (880
    // modules, 56 codewords).
    const std::string digits(110, '5');
    run = RunTool({"-v", "--shape", "any", "-o", dir.File("b.png"), digits});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(SizeOfRun(run), "32x32");
    for (const char* option : {"--dmre", "--shape=dmre"}) {
        std::vector<std::string> args = {"-v", "-o", dir.File("c.png"), digits};
        if (std::string(option) == "--dmre") args.insert(args.begin(), "--dmre");
        else args.insert(args.begin(), {"--shape", "dmre"});
        run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_EQ(SizeOfRun(run), "20x44");
        ExpectContent(ReadToolFile(dir.File("c.png")), digits);
    }

    // The size table lists them.
    run = RunTool({"--sizes"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.out.find("8x48"), std::string::npos);
    EXPECT_NE(run.out.find("26x64"), std::string::npos);

    // Data no size holds names the capacity.
    run = RunTool({"-s", "8x48", "-o", dir.File("d.png"), std::string(37, '5')});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("18 data codewords"), std::string::npos) << run.err;
}

TEST(ToolMinimal, IsoModeIsTheLibrarysAutomaticMode)
{
    TempDir dir;
    // 16 capitals: ASCII needs 16 codewords (18x18); minimal encodation takes C40, the latch
    // and 5 pairs for 15 capitals and the last in ASCII in the last codeword of 16x16 (12).
    const std::string data = "ABCDEFGHIJKLMNOP";
    ToolRun run = RunTool({"-v", "-o", dir.File("min.png"), data});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(SizeOfRun(run), "16x16") << run.err;
    ExpectContent(ReadToolFile(dir.File("min.png")), data);
    // -m iso is the library's automatic mode, at the same size exactly the export's symbol.
    run = RunTool({"-m", "iso", "-s", "18x18", "--margin", "0", "-f", "txt", "-o", "-", data});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const IsoSize* size = FindIsoShape(18, 18);
    ASSERT_NE(size, nullptr);
    std::vector<uint8_t> image(18 * 18);
    ASSERT_EQ(EncodeDataMatrix(
                  size->sizeIndex, Ecc200ModeAuto, reinterpret_cast<const uint8_t*>(data.data()),
                  static_cast<int32_t>(data.size()), image.data(), 18 * 18, nullptr, 0),
              ResultOk);
    std::string rows;
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 18; ++c) rows += image[r * 18 + c] ? '1' : '0';
        rows += '\n';
    }
    EXPECT_NE(run.out.find(rows), std::string::npos)
        << "the tool's -m iso symbol is not the export's";
}

TEST(ToolMinimal, DumpShowsDataAndErrorCorrectionCodewords)
{
    // "A" in 10x10: 66, then the pad 129 and the randomised pad 70 (position 3); the five
    // error correction codewords follow.
    ToolRun run = RunTool({"--dump", "-f", "txt", "-o", "-", "A"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.err.find("data codewords: 66 129 70"), std::string::npos) << run.err;
    const size_t ecc = run.err.find("error correction codewords:");
    ASSERT_NE(ecc, std::string::npos) << run.err;
    std::istringstream numbers(run.err.substr(ecc + 27));
    int value = 0, count = 0;
    while (numbers >> value) count++;
    EXPECT_EQ(count, 5);
}

TEST(ToolMinimal, Gs1SequenceKeepsTheSeparatorAtASplit)
{
    // 14x14 holds 8 data codewords, 4 behind the header. The GS behind AB falls at the start
    // of a later symbol's share; as FNC1 right after the header readers would take it for
    // the GS1 flag and join 10AB2112345, AI 10 swallowing AI 21.
    TempDir dir;
    ToolRun run = RunTool({"--gs1", "--sequence", "auto", "-s", "14x14", "-o", dir.File("g%d.png"),
                           "(10)AB(21)12345"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string joined;
    for (int i = 1; i <= 16; ++i) {
        const std::string path = dir.File((i < 10 ? "g0" : "g") + std::to_string(i) + ".png");
        Reading reading = ReadToolFile(path);
        if (!reading.ok) break;
        EXPECT_EQ(reading.gs1, i == 1) << "symbol " << i;
        joined += reading.bytes;
    }
    EXPECT_EQ(Show(joined), Show(std::string("10AB\x1D"
                                             "2112345")));
}

}  // namespace
