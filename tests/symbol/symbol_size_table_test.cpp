// SPDX-License-Identifier: MIT
// The typed-in size table against the ECC 200 symbol attributes: the free columns of every row
// as ISO/IEC 16022 lists them, and every other column through the relations that bind a row.
#include <gtest/gtest.h>

#include "construction/construction.h"
#include "oracle/iso_sizes.h"
#include "symbol/symbol.h"

namespace {

// The relations that bind a row's regions to its size, for every row of the table.
void ExpectRegionRelations(const SymbolSpec& s)
{
    ASSERT_GT(s.regionRows, 0);
    ASSERT_GT(s.regionCols, 0);
    const int32_t vRegions = s.matrixRows / s.regionRows;
    const int32_t hRegions = s.matrixCols / s.regionCols;
    // Each region adds its 2-module finder and timing border.
    EXPECT_EQ(s.matrixRows % s.regionRows, 0);
    EXPECT_EQ(s.matrixCols % s.regionCols, 0);
    EXPECT_EQ(s.rows, s.matrixRows + 2 * vRegions);
    EXPECT_EQ(s.cols, s.matrixCols + 2 * hRegions);
    EXPECT_EQ(s.regionCount, vRegions * hRegions);
    // Even regions keep the alternating patterns in step from tile to tile.
    EXPECT_EQ(s.regionRows % 2, 0);
    EXPECT_EQ(s.regionCols % 2, 0);
}

// The columns the relations cannot derive come from the ISO table of the oracle kit: size,
// region size, data capacity, error correction and the number of Reed-Solomon blocks. Row 24,
// the short block group of 144x144, is no size of its own and has no ISO row.
TEST(SymbolSizeTable, FreeColumnsMatchTheStandard)
{
    for (const IsoSize& iso : IsoSizes) {
        SCOPED_TRACE(testing::PrintToString(iso));
        const SymbolSpec& s = SymbolSizeTable[iso.sizeIndex];
        EXPECT_EQ(s.rows, iso.rows);
        EXPECT_EQ(s.cols, iso.cols);
        EXPECT_EQ(s.regionRows, iso.regionRows);
        EXPECT_EQ(s.regionCols, iso.regionCols);
        EXPECT_EQ(s.dataCodewords, iso.dataCodewords);
        EXPECT_EQ(s.eccCodewords, iso.eccCodewords);
        EXPECT_EQ(s.matrixRows, MatrixRows(iso));
        EXPECT_EQ(s.matrixCols, MatrixCols(iso));
    }
}

TEST(SymbolSizeTable, EveryRowKeepsTheRelations)
{
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSpec& s = SymbolSizeTable[i];
        ExpectRegionRelations(s);
        // The codewords fill the mapping matrix; four sizes leave the 2x2 corner pattern.
        const bool fourLeft = i == 1 || i == 3 || i == 5 || i == 7;
        EXPECT_EQ(8 * (s.dataCodewords + s.eccCodewords) + (fourLeft ? 4 : 0),
                  s.matrixRows * s.matrixCols);
        if (i == 23 || i == 24) {
            // Both rows of 144x144 count both block groups: 8 x 156 + 2 x 155 and 10 x 62.
            EXPECT_EQ(156 * 8 + 155 * 2, s.dataCodewords);
            EXPECT_EQ(62 * 10, s.eccCodewords);
            EXPECT_EQ(s.blockEcc, 62);
        } else {
            EXPECT_EQ(s.blockData * s.blockCount, s.dataCodewords);
            EXPECT_EQ(s.blockEcc * s.blockCount, s.eccCodewords);
            EXPECT_EQ(s.blockCount, FindIsoSize(i)->blocks);
        }
    }
}

TEST(SymbolSizeTable, The144SizeSplitsIntoTwoBlockGroups)
{
    const SymbolSpec& longGroup = SymbolSizeTable[23];
    const SymbolSpec& shortGroup = SymbolSizeTable[24];
    EXPECT_EQ(longGroup.blockData, 156);
    EXPECT_EQ(longGroup.blockCount, 8);
    EXPECT_EQ(shortGroup.blockData, 155);
    EXPECT_EQ(shortGroup.blockCount, 2);
    EXPECT_EQ(shortGroup.blockEcc, 62);
    EXPECT_EQ(shortGroup.matrixRows, 132);
    // Its other columns are those of 144x144, whose whole symbol both rows describe.
    EXPECT_EQ(shortGroup.rows, longGroup.rows);
    EXPECT_EQ(shortGroup.cols, longGroup.cols);
    EXPECT_EQ(shortGroup.regionRows, longGroup.regionRows);
    EXPECT_EQ(shortGroup.regionCols, longGroup.regionCols);
    EXPECT_EQ(shortGroup.dataCodewords, longGroup.dataCodewords);
}

TEST(SymbolSizeTable, SquaresAscendAndRectanglesAreRowsByCols)
{
    for (int32_t i = 0; i <= 23; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SymbolSizeTable[i].rows, SymbolSizeTable[i].cols);
        if (i > 0) {
            EXPECT_GT(SymbolSizeTable[i].rows, SymbolSizeTable[i - 1].rows);
        }
    }
    for (int32_t i = 25; i <= 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(SymbolSizeTable[i].rows, SymbolSizeTable[i].cols);
    }
}

TEST(SymbolSizeTable, EveryRowFitsTheWorkBuffers)
{
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSpec& s = SymbolSizeTable[i];
        EXPECT_LE(s.dataCodewords + s.eccCodewords, CodewordBufferBytes);
        EXPECT_LE(s.blockData + s.blockEcc + 1, BlockWorkBytes);
        EXPECT_LE(s.blockEcc + 1, GeneratorCoefficients);
        EXPECT_LE(s.matrixRows, MaxMatrixSide) << "placement maps at most this many rows";
        EXPECT_LE(s.matrixCols, MaxMatrixSide);
        EXPECT_LE(s.rows * s.cols, ImageBufferBytes);
    }
}

// The DMRE rectangles of ISO/IEC 21471 behind the export's rows: rows, cols, data
// codewords as the standard lists them, and every relation of the table.
TEST(SymbolSizeTable, DmreRowsKeepTheRelations)
{
    struct DmreRow {
        int16_t rows, cols, dataCodewords;
    };
    const DmreRow expected[DmreSizeCount] = {
        {8, 48, 18},  {8, 64, 24},  {8, 80, 32},   {8, 96, 38},  {8, 120, 49}, {8, 144, 63},
        {12, 64, 43}, {12, 88, 64}, {16, 64, 62},  {20, 36, 44}, {20, 44, 56}, {20, 64, 84},
        {22, 48, 72}, {24, 48, 80}, {24, 64, 108}, {26, 40, 70}, {26, 48, 90}, {26, 64, 118},
    };
    for (int32_t i = FirstDmreSizeIndex; i < CoreSizeCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSpec& s = SymbolSizeTable[i];
        const DmreRow& e = expected[i - FirstDmreSizeIndex];
        EXPECT_EQ(s.rows, e.rows);
        EXPECT_EQ(s.cols, e.cols);
        EXPECT_EQ(s.dataCodewords, e.dataCodewords);
        EXPECT_TRUE(CoreIsSizeIndex(i));
        EXPECT_FALSE(Ecc200IsSizeIndex(i)) << "the export keeps its 0..30";
        ExpectRegionRelations(s);
        EXPECT_EQ(8 * (s.dataCodewords + s.eccCodewords), s.matrixRows * s.matrixCols);
        EXPECT_EQ(s.blockData * s.blockCount, s.dataCodewords);
        EXPECT_EQ(s.blockEcc * s.blockCount, s.eccCodewords);
        EXPECT_LE(s.rows * s.cols, ImageBufferBytes);
        EXPECT_LE(s.blockEcc + 1, GeneratorCoefficients);
    }
    EXPECT_FALSE(CoreIsSizeIndex(24));
    EXPECT_FALSE(CoreIsSizeIndex(CoreSizeCount));
}

}  // namespace

// Hosts read the size rule, rows, cols and capacity from the public header; they must be the
// standard's.
TEST(SymbolSizeTable, PublicHeaderAgrees)
{
    for (int32_t i = -2; i < SymbolSizeCount + 2; i++) {
        SCOPED_TRACE(i);
        const IsoSize* iso = FindIsoSize(i);
        const bool valid = iso != nullptr;
        EXPECT_EQ(Ecc200IsSizeIndex(i) != 0, valid);
        if (!valid) {
            EXPECT_EQ(Ecc200SymbolRows(i), 0);
            EXPECT_EQ(Ecc200SymbolCols(i), 0);
            EXPECT_EQ(Ecc200DataCapacity(i), 0);
            continue;
        }
        EXPECT_EQ(Ecc200SymbolRows(i), iso->rows);
        EXPECT_EQ(Ecc200SymbolCols(i), iso->cols);
        EXPECT_EQ(Ecc200DataCapacity(i), iso->dataCodewords);
        EXPECT_LE(Ecc200SymbolRows(i) * Ecc200SymbolCols(i), ECC200_MAX_IMAGE_BYTES);
    }
}
