// SPDX-License-Identifier: MIT
// The oracle kit against the standard itself and a real reader, without the library, so that
// what the library is checked against is not just another copy of it: the worked 10x10
// example, the 8x8 placement figure, the relations of the size table, symbols the kit draws on
// its own read back by zxing-cpp and libdmtx, and the structure check catching what readers
// forgive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "construction/mapping_8x8.h"
#include "oracle/gf256_serial.h"
#include "oracle/iso_sizes.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(OracleKit, WorkedExampleOfTheDigits1To6)
{
    // ISO/IEC 16022: "123456" in 10x10 is 142 164 186, then 114 25 5 88 102.
    const Bytes data = {142, 164, 186};
    EXPECT_EQ(GeneratorSerial(5), (Bytes{228, 48, 15, 111, 62, 1}));
    EXPECT_EQ(EccSerial(data, 5), (Bytes{114, 25, 5, 88, 102}));
    const IsoSize& size = *FindIsoSize(0);
    const Bytes stream = SymbolStreamSerial(size, data);
    EXPECT_EQ(stream, (Bytes{142, 164, 186, 114, 25, 5, 88, 102}));
    EXPECT_EQ(ImageText(DrawSymbol(size, stream).data(), 10, 10),
              ImageText(Image10x10(stream).data(), 10, 10));
}

TEST(OracleKit, WalkFollowsThe8x8Figure)
{
    const PlacementWalk walk = WalkPlacement(8, 8);
    ASSERT_TRUE(walk.error.empty()) << walk.error;
    EXPECT_EQ(walk.codewords, 8);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            const CodewordBit cell = Mapping8x8[r][c];
            EXPECT_EQ(walk.owner[r * 8 + c], (cell.k - 1) * 8 + cell.bit) << r << "," << c;
        }
}

TEST(OracleKit, SizeTableKeepsItsRelations)
{
    int32_t previous = -1;
    for (const IsoSize& size : IsoSizes) {
        SCOPED_TRACE(testing::PrintToString(size));
        EXPECT_GT(size.sizeIndex, previous);
        previous = size.sizeIndex;
        // Whole regions, each framed by two modules; whole blocks of equal ecc.
        EXPECT_EQ(size.rows % (size.regionRows + 2), 0);
        EXPECT_EQ(size.cols % (size.regionCols + 2), 0);
        EXPECT_EQ(size.eccCodewords % size.blocks, 0);
        // The codewords fill the mapping matrix, with the 2x2 corner left in four sizes.
        const int32_t area = MatrixRows(size) * MatrixCols(size);
        const int32_t bits = 8 * (size.dataCodewords + size.eccCodewords);
        EXPECT_TRUE(area == bits || area == bits + 4) << area << " modules, " << bits << " bits";
        const PlacementWalk walk = WalkPlacement(MatrixRows(size), MatrixCols(size));
        EXPECT_TRUE(walk.error.empty()) << walk.error;
        EXPECT_EQ(walk.codewords, size.dataCodewords + size.eccCodewords);
        // Capacities: two digits per codeword; C40 three per two codewords behind its
        // latch, and one more character in ASCII when a codeword is left; Base 256 behind its
        // latch and length field (two codewords of length from 250 bytes on).
        const int32_t behindLatch = size.dataCodewords - 1;
        EXPECT_EQ(size.numeric, 2 * size.dataCodewords);
        EXPECT_EQ(size.alphanumeric, behindLatch / 2 * 3 + behindLatch % 2);
        EXPECT_EQ(size.byte, size.dataCodewords - (size.dataCodewords - 2 >= 250 ? 3 : 2));
    }
    EXPECT_EQ(FindIsoSize(24), nullptr) << "row 24 of the library's table is no size";
    EXPECT_EQ(FindIsoSize(SizeIndex144x144)->rows, 144);
}

TEST(OracleKit, ReadersReadWhatTheKitDraws)
{
    // Every data codeword an ASCII digit pair (130 + the pair's value), so that the data fills
    // the symbol with no pad. Readers correct errors, so a slip of the kit's own would hide;
    // each block therefore carries as many wrong data codewords as it can correct (half its
    // error correction codewords), and one more error made by the kit's walk, error correction
    // or framing would leave the symbol unreadable.
    for (const IsoSize& size : IsoSizes) {
        SCOPED_TRACE(testing::PrintToString(size));
        Bytes data;
        std::string digits;
        for (int32_t i = 0; i < size.dataCodewords; ++i) {
            const int32_t pair = (i * 37 + size.sizeIndex) % 100;
            data.push_back(static_cast<uint8_t>(130 + pair));
            digits += static_cast<char>('0' + pair / 10);
            digits += static_cast<char>('0' + pair % 10);
        }
        Bytes stream = SymbolStreamSerial(size, data);
        const int32_t correctable = size.eccCodewords / size.blocks / 2;
        for (int32_t b = 0; b < size.blocks; ++b)
            for (int32_t k = 0; k < correctable; ++k) stream[b + k * size.blocks] ^= 0x5A;
        const Bytes image = DrawSymbol(size, stream);
        std::string read;
        DecodeInfo info;
        const bool ok = size.sizeIndex == SizeIndex144x144
                            ? DecodeWithDmtx(image.data(), size.rows, size.cols, &read, &info)
                            : DecodeWithZxing(image.data(), size.rows, size.cols, &read, &info);
        ASSERT_TRUE(ok) << info.reader << ": " << info.error;
        EXPECT_EQ(ShowBytes(read, 4000), ShowBytes(digits, 4000));
    }
}

TEST(OracleKit, StructureCheckCatchesWhatReadersForgive)
{
    TestRandom random{1234u};
    for (const IsoSize& size : IsoSizes) {
        SCOPED_TRACE(testing::PrintToString(size));
        Bytes data(static_cast<size_t>(size.dataCodewords));
        for (uint8_t& codeword : data) codeword = random.Next();
        const Bytes image = DrawSymbol(size, SymbolStreamSerial(size, data));
        Bytes read;
        std::string why;
        ASSERT_TRUE(CheckSymbolStructure(image.data(), size.rows, size.cols, &read, &why)) << why;
        EXPECT_EQ(read, data);
        // The industry's arrangement is the same but in 144x144, whose 1558 data codewords
        // are no multiple of its 10 blocks: there the ISO symbol's ecc is in the wrong places.
        EXPECT_EQ(CheckSymbolStructure(image.data(), size.rows, size.cols, nullptr, &why,
                                       BlockArrangement::Industry),
                  size.dataCodewords % size.blocks == 0)
            << why;

        struct Fault {
            const char* why;
            int32_t row, col;
        };
        const Fault faults[] = {
            {"one data module flipped: a syndrome", 1 + size.regionRows / 2,
             1 + size.regionCols / 2},
            {"a timing module of the top row", 0, 1},
            {"a finder module of the bottom row", size.rows - 1, size.cols / 2},
        };
        for (const Fault& f : faults) {
            SCOPED_TRACE(f.why);
            Bytes bad = image;
            bad[static_cast<size_t>(f.row * size.cols + f.col)] ^= 1;
            EXPECT_FALSE(CheckSymbolStructure(bad.data(), size.rows, size.cols, nullptr, &why));
        }
        if (size.rows == size.cols) {
            Bytes turned(image.size());
            for (int32_t y = 0; y < size.rows; ++y)
                for (int32_t x = 0; x < size.cols; ++x)
                    turned[static_cast<size_t>(x * size.cols + size.rows - 1 - y)] =
                        image[y * size.cols + x];
            EXPECT_FALSE(CheckSymbolStructure(turned.data(), size.rows, size.cols, nullptr, &why))
                << "a rotated symbol";
        }
    }
}

}  // namespace
