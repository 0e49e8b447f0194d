// SPDX-License-Identifier: MIT
// Known answers of the structured append stage: the four header codewords, the scheme a
// sequence is forced into, where each symbol's share starts, and the sizes too small for it.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// One row of the table: the request fields and input first, then what the stage must leave behind.
// header is the whole expected stream, modeAfter the scheme that replaces mode, and inputPos the
// byte offset in input where this symbol's share starts.
struct SequenceCase {
    const char* why;
    int32_t sizeIndex;
    int32_t gsAsFnc1;
    int32_t mode;  // what the caller asked for
    int32_t count;
    int32_t position;
    int32_t fileId1;
    int32_t fileId2;
    Bytes input;
    Bytes header;
    int32_t modeAfter;
    int32_t inputPos;
    int32_t lastSymbol;
};

// The second header codeword is 16 * (position - 1) + 17 - count: position 2 of 3 gives 16 + 14 =
// 30, and 16 of 16 gives 240 + 1 = 241. Without FNC1 the share is fixed by the size, so inputPos
// is share * (position - 1), even past the end of a 10-byte input, and lastSymbol stays 0. With
// FNC1 the start depends on what earlier symbols held: size 1 has 5 codewords, so one is left
// after the header, enough for the pair "12" but not for byte 200, which takes two in ASCII.
const SequenceCase SequenceCases[] = {
    {"position 2 of 3", 8, 0, 0, 3, 2, 17, 42, Bytes(100), {233, 30, 17, 42}, 6, 38, 0},
    {"position 16 of 16", 8, 0, 0, 16, 16, 1, 254, Bytes(10), {233, 241, 1, 254}, 6, 38 * 15, 0},
    {"position 1 of 2", 8, 0, 0, 2, 1, 254, 1, Bytes(10), {233, 15, 254, 1}, 6, 0, 0},
    {"X12 asked, Base 256 used", 2, 0, 4, 3, 3, 5, 6, Bytes(10), {233, 46, 5, 6}, 6, 4, 0},
    {"a long input takes a two-codeword length from 257 codewords on",
     15,
     0,
     0,
     3,
     2,
     1,
     1,
     Bytes(600),
     {233, 30, 1, 1},
     6,
     273,
     0},
    {"a long input in a smaller size keeps one length codeword",
     14,
     0,
     0,
     3,
     2,
     1,
     1,
     Bytes(600),
     {233, 30, 1, 1},
     6,
     198,
     0},
    {"FNC1: X12 asked, ASCII used, first symbol at the start",
     1,
     1,
     4,
     2,
     1,
     9,
     9,
     BytesOf("1234"),
     {233, 15, 9, 9},
     1,
     0,
     0},
    {"FNC1: the last symbol starts behind what the first held",
     1,
     1,
     0,
     2,
     2,
     9,
     9,
     BytesOf("1234"),
     {233, 31, 9, 9},
     1,
     2,
     1},
    {"FNC1: a middle symbol", 1, 1, 3, 3, 2, 9, 9, BytesOf("123456"), {233, 30, 9, 9}, 1, 2, 0},
    {"FNC1: the third of three finds the input used up",
     1,
     1,
     1,
     3,
     3,
     9,
     9,
     BytesOf("1234"),
     {233, 46, 9, 9},
     1,
     4,
     1},
    {"FNC1: a unit that does not fit starts the next symbol",
     1,
     1,
     1,
     2,
     2,
     9,
     9,
     {200, 'A'},
     {233, 31, 9, 9},
     1,
     0,
     1},
};

// Runs the stage alone on a new fixture for each row, so no state carries over between rows.
TEST(ApplyStructuredAppend, HeaderModeAndShare)
{
    for (const SequenceCase& c : SequenceCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, c.mode, c.input, c.gsAsFnc1, c.count, c.position);
        f.request.fileId1 = c.fileId1;
        f.request.fileId2 = c.fileId2;
        EXPECT_EQ(ApplyStructuredAppend(f.request, f.state), 0);
        // Equality with the four header codewords also proves that no latch or length codeword has
        // been written yet.
        EXPECT_EQ(f.Stream(), c.header);
        EXPECT_EQ(f.request.mode, c.modeAfter);
        EXPECT_EQ(f.state.inputPos, c.inputPos);
        EXPECT_EQ(f.state.lastSymbol, c.lastSymbol);
        // The FNC1 search encodes earlier symbols in this buffer; none of it may stay behind.
        const int32_t capacity = SymbolSizeTable[c.sizeIndex].dataCodewords;
        EXPECT_EQ(Bytes(f.state.codewords + 4, f.state.codewords + capacity),
                  Bytes(capacity - 4, 0));
    }
}

// The fixture gets no count or position here. X12 must survive as mode 4, whereas the sequence
// rows that ask for 4 end in 6 or 1.
TEST(ApplyStructuredAppend, StandAloneSymbolIsLeftAlone)
{
    StageFixture f(8, Ecc200ModeX12, BytesOf("ABC"));
    EXPECT_EQ(ApplyStructuredAppend(f.request, f.state), 0);
    EXPECT_EQ(f.Stream(), Bytes{});
    EXPECT_EQ(f.request.mode, 4);
    EXPECT_EQ(f.state.inputPos, 0);
    EXPECT_EQ(f.state.lastSymbol, 0);
}

// The header alone takes four codewords, more than the three of 10x10. The failure must carry its
// own detail code and leave the buffer within bounds.
TEST(ApplyStructuredAppend, SizesTooSmallForTheHeader)
{
    struct Case {
        const char* why;
        int32_t sizeIndex, gsAsFnc1, position;
    };
    const Case cases[] = {
        {"Base 256 in 10x10", 0, 0, 1},
        {"Base 256 in 12x12: 5 codewords, 6 needed", 1, 0, 2},
        {"Base 256 in 8x18", 25, 0, 1},
        {"FNC1 in 10x10, first symbol", 0, 1, 1},
        {"FNC1 in 10x10, last symbol", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, 0, BytesOf("1234"), c.gsAsFnc1, 2, c.position);
        EXPECT_EQ(ApplyStructuredAppend(f.request, f.state), ResultEncodeFailed);
        EXPECT_EQ(f.request.errorDetail, DetailSequenceSymbolTooSmall);
        // A failed FNC1 sequence may already have written codewords, so the count is only held to
        // the capacity.
        EXPECT_LE(f.state.codewordCount, f.state.dataCodewords);
        // Never a codeword beyond the capacity; a Base 256 sequence stops before its header.
        const int32_t untouchedFrom = c.gsAsFnc1 ? f.state.dataCodewords : 0;
        // The range runs on through the error correction codewords, so a header written past the
        // data area would show up there.
        const int32_t stream = f.state.dataCodewords + f.state.eccCodewords;
        EXPECT_EQ(Bytes(f.state.codewords + untouchedFrom, f.state.codewords + stream),
                  Bytes(stream - untouchedFrom, 0));
    }
}

}  // namespace
