// SPDX-License-Identifier: MIT
// Known answers of the symbol state set-up: the copied row, the 144x144 short blocks, the fresh
// cursor and detail, and the call's own cleared work buffers inside the state.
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

TEST(InitSymbolState, PlacesTheBlocksEccByTheArrangement)
{
    // ISO/IEC 16022 puts block b's ecc at slot b behind the data in every size. The industry's
    // deal of the whole stream goes on behind the data with block dataCodewords mod N: 1558
    // mod 10 = 8 for 144x144, so block 0 takes slot 2; every other size's data codewords are a
    // multiple of its blocks (204 = 2 x 102, ..., 1304 = 8 x 163; DMRE has one block).
    for (int32_t sizeIndex : CoreSizes()) {
        SCOPED_TRACE(sizeIndex);
        StageFixture f(sizeIndex, 0, BytesOf("A"));
        EXPECT_EQ(f.state.eccSlotOffset, 0);
        f.UseArrangement144(Arrangement144Industry);
        EXPECT_EQ(f.state.eccSlotOffset, sizeIndex == 23 ? 2 : 0);
        f.UseArrangement144(Arrangement144Iso);
        EXPECT_EQ(f.state.eccSlotOffset, 0);
    }
}

// Fills each work buffer through the state's pointers, so that a fresh set-up must clear it.
void Scribble(const SymbolState& st)
{
    std::fill(st.codewords, st.codewords + CodewordBufferBytes, 0xA5);
    std::fill(st.blockWork, st.blockWork + BlockWorkBytes, 0xA5);
    std::fill(st.generator, st.generator + GeneratorCoefficients, int16_t(0x5A5A));
}

// The part of the buffers that a symbol of the state's size reads: its whole stream. (The
// block and generator buffers stay as they were: the rule of the error correction stage
// clears its block and rebuilds the generator before it reads either.)
void ExpectClearedForTheSize(const SymbolState& st)
{
    const int32_t stream = st.dataCodewords + st.blockEcc * (st.blockCount + st.shortBlockCount);
    EXPECT_EQ(Bytes(st.codewords, st.codewords + stream), Bytes(stream, 0));
}

TEST(InitSymbolState, ClearsWhatEachSizeUses)
{
    for (int32_t sizeIndex : {0, 12, 23, 25, 30}) {
        SCOPED_TRACE(sizeIndex);
        StageFixture f(sizeIndex, 0, BytesOf("A"));
        Scribble(f.state);
        ASSERT_EQ(InitSymbolState(f.request, f.state), 0);
        ExpectClearedForTheSize(f.state);
    }
}

TEST(InitSymbolState, AfterAFailedEncodingTheNextStartsClean)
{
    StageFixture f(0, 1, BytesOf("1234567"));
    ASSERT_EQ(EncodeData(f.request, f.state), ResultEncodeFailed);
    ASSERT_EQ(f.request.errorDetail, DetailDataTooLong);
    ASSERT_EQ(f.state.codewords[0], 142) << "the failed encoding left its partial stream";
    ASSERT_EQ(InitSymbolState(f.request, f.state), 0);
    EXPECT_EQ(f.request.errorDetail, 0);
    ExpectClearedForTheSize(f.state);
}

bool Inside(const void* p, const SymbolState& st)
{
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(&st);
    const uint8_t* at = static_cast<const uint8_t*>(p);
    return at >= begin && at < begin + sizeof st;
}

TEST(InitSymbolState, TheBuffersAreTheStatesOwn)
{
    // Every buffer lies inside the record: two states, on one thread or two, share nothing,
    // and there is no matrix or tile at all (placement writes into the image).
    StageFixture mine(23, 0, BytesOf("A"));
    const SymbolState& st = mine.state;
    EXPECT_TRUE(Inside(st.codewords, st) && Inside(st.codewords + CodewordBufferBytes - 1, st));
    EXPECT_TRUE(Inside(st.blockWork, st) && Inside(st.blockWork + BlockWorkBytes - 1, st));
    EXPECT_TRUE(Inside(st.generator, st) && Inside(st.generator + GeneratorCoefficients - 1, st));
    EXPECT_EQ(st.matrix, nullptr);
    EXPECT_EQ(st.regionTile, nullptr);

    Scribble(mine.state);
    std::thread other([] {
        StageFixture theirs(23, 0, BytesOf("123456"));
        EncodeSymbol(theirs.request);
    });
    other.join();
    StageFixture next(23, 0, BytesOf("1"));
    ASSERT_EQ(EncodeSymbol(next.request), ResultOk);
    EXPECT_EQ(Bytes(st.codewords, st.codewords + CodewordBufferBytes),
              Bytes(CodewordBufferBytes, 0xA5))
        << "another call cleared or wrote this state's buffer";
}

}  // namespace
