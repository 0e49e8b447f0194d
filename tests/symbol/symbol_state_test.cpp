// SPDX-License-Identifier: MIT
// Known answers of the symbol state set-up: the copied row, the 144x144 short blocks, the fresh
// cursor and detail, and the calling thread's own cleared work buffers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ecc/ecc.h"
#include "symbol/stage_fixture.h"

namespace {

TEST(InitSymbolState, CopiesTheRowAndSetsTheShortBlocks)
{
    for (int32_t sizeIndex : SelectableSizes()) {
        SCOPED_TRACE(sizeIndex);
        StageFixture f(sizeIndex, 0, BytesOf("AB"));
        const SymbolSpec& s = SymbolSizeTable[sizeIndex];
        const SymbolState& st = f.state;
        EXPECT_EQ(st.rows, s.rows);
        EXPECT_EQ(st.cols, s.cols);
        EXPECT_EQ(st.regionRows, s.regionRows);
        EXPECT_EQ(st.regionCols, s.regionCols);
        EXPECT_EQ(st.regionCount, s.regionCount);
        EXPECT_EQ(st.matrixRows, s.matrixRows);
        EXPECT_EQ(st.matrixCols, s.matrixCols);
        EXPECT_EQ(st.dataCodewords, s.dataCodewords);
        EXPECT_EQ(st.eccCodewords, s.eccCodewords);
        EXPECT_EQ(st.blockData, s.blockData);
        EXPECT_EQ(st.blockEcc, s.blockEcc);
        EXPECT_EQ(st.blockCount, s.blockCount);
        EXPECT_EQ(st.shortBlockData, sizeIndex == 23 ? 155 : 0);
        EXPECT_EQ(st.shortBlockCount, sizeIndex == 23 ? 2 : 0);
    }
}

struct RequestCase {
    const char* why;
    Bytes input;
    int32_t inputLength;
    int32_t gsAsFnc1;
};

const RequestCase RequestCases[] = {
    {"ordinary data", BytesOf("1234"), 4, 0},
    {"empty data", {}, 0, 0},
    {"a negative length is copied as it is", BytesOf("1"), -5, 0},
    {"GS as FNC1 is carried", BytesOf("1"), 1, 1},
};

TEST(InitSymbolState, TakesOverTheRequestAndStartsFresh)
{
    for (const RequestCase& c : RequestCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(2, Ecc200ModeAscii, c.input, c.gsAsFnc1);
        f.request.inputLength = c.inputLength;
        f.request.errorDetail = DetailDataTooLong;
        f.state.inputPos = 9;
        f.state.codewordCount = 9;
        f.state.lastSymbol = 1;
        ASSERT_EQ(InitSymbolState(f.request, f.state), 0);
        EXPECT_EQ(f.request.errorDetail, 0);
        EXPECT_EQ(f.state.inputPos, 0);
        EXPECT_EQ(f.state.codewordCount, 0);
        EXPECT_EQ(f.state.lastSymbol, 0);
        EXPECT_EQ(f.state.inputLength, c.inputLength);
        EXPECT_EQ(f.state.inputData, f.request.inputData);
        EXPECT_EQ(f.state.image, f.request.image);
        EXPECT_EQ(f.state.gsAsFnc1, c.gsAsFnc1);
        EXPECT_EQ(f.state.logTable, logTable);
        EXPECT_EQ(f.state.expTable, expTable);
    }
}

// Fills each work buffer through the state's pointers, so that a fresh set-up must clear it.
void Scribble(const SymbolState& st)
{
    std::fill(st.codewords, st.codewords + CodewordBufferBytes, 0xA5);
    std::fill(st.blockWork, st.blockWork + BlockWorkBytes, 0xA5);
    std::fill(st.matrix, st.matrix + MatrixBufferBytes, 0xA5);
    std::fill(st.regionTile, st.regionTile + RegionTileBytes, 0xA5);
    std::fill(st.generator, st.generator + GeneratorCoefficients, int16_t(0x5A5A));
}

// The parts of the buffers that a symbol of the state's size reads: its whole stream, one
// block, its mapping matrix, one tile and the generator of its blocks.
void ExpectClearedForTheSize(const SymbolState& st)
{
    const int32_t stream = st.dataCodewords + st.blockEcc * (st.blockCount + st.shortBlockCount);
    const int32_t block = st.blockData + st.blockEcc + 1;
    const int32_t matrix = st.matrixRows * st.matrixCols;
    const int32_t tile = (st.regionRows + 2) * (st.regionCols + 2);
    EXPECT_EQ(Bytes(st.codewords, st.codewords + stream), Bytes(stream, 0));
    EXPECT_EQ(Bytes(st.blockWork, st.blockWork + block), Bytes(block, 0));
    EXPECT_EQ(Bytes(st.matrix, st.matrix + matrix), Bytes(matrix, 0));
    EXPECT_EQ(Bytes(st.regionTile, st.regionTile + tile), Bytes(tile, 0));
    EXPECT_EQ(std::vector<int16_t>(st.generator, st.generator + st.blockEcc + 1),
              std::vector<int16_t>(st.blockEcc + 1, 0));
}

TEST(InitSymbolState, ClearsWhatEachSizeUses)
{
    for (int32_t sizeIndex : {0, 12, 23, 25, 30}) {
        SCOPED_TRACE(sizeIndex);
        StageFixture f(sizeIndex, 0, BytesOf("A"));
        Scribble(f.state);
        SymbolState again{};
        ASSERT_EQ(InitSymbolState(f.request, again), 0);
        ExpectClearedForTheSize(again);
        EXPECT_EQ(again.codewords, f.state.codewords) << "the same thread keeps its buffers";
    }
}

TEST(InitSymbolState, AfterAFailedCallTheNextStartsClean)
{
    StageFixture f(0, 0, BytesOf("1234567"));
    ASSERT_EQ(EncodeSymbol(f.request), ResultEncodeFailed);
    ASSERT_EQ(f.request.errorDetail, DetailDataTooLong);
    ASSERT_EQ(f.state.codewords[0], 142) << "the failed call left its partial stream";
    ASSERT_EQ(InitSymbolState(f.request, f.state), 0);
    EXPECT_EQ(f.request.errorDetail, 0);
    ExpectClearedForTheSize(f.state);
}

TEST(InitSymbolState, EachThreadHasItsOwnBuffers)
{
    StageFixture mine(0, 0, BytesOf("A"));
    Scribble(mine.state);
    const uint8_t* otherCodewords = nullptr;
    std::thread other([&otherCodewords] {
        StageFixture theirs(23, 0, BytesOf("123456"));
        otherCodewords = theirs.state.codewords;
        EncodeSymbol(theirs.request);
    });
    other.join();
    EXPECT_NE(otherCodewords, mine.state.codewords);
    EXPECT_EQ(Bytes(mine.state.codewords, mine.state.codewords + CodewordBufferBytes),
              Bytes(CodewordBufferBytes, 0xA5))
        << "another thread's call cleared or wrote this thread's buffer";
    EXPECT_EQ(Bytes(mine.state.matrix, mine.state.matrix + MatrixBufferBytes), Bytes(MatrixBufferBytes, 0xA5));
}

}  // namespace
