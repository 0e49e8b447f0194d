// SPDX-License-Identifier: MIT
// Known answers of the codeword stream: the append rule, the data-too-long check, the prefix
// copy, the randomised pads and the driver's latches and hand-overs.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// Pad codeword at 1-based stream position P behind the first pad: the 253-state randomiser.
int32_t PadAt(int32_t position)
{
    // The remainder plus one is 1 to 253, so the sum below runs from 130 to 382. Sums above 254
    // wrap to 1 to 128, which means that a randomised pad is never 0, 129 or 255. Position 2: 298
    // mod 253 + 1 = 46, and 129 + 46 = 175. Position 3: 195, and 324 - 254 = 70.
    const int32_t r = ((149 * position) % 253) + 1;
    const int32_t v = 129 + r;
    return v <= 254 ? v : v - 254;
}

TEST(AppendCodeword, StoresTheLowByteUntilFull)
{
    // Size index 0 is the smallest stream, so three codewords are enough to reach the refusal.
    StageFixture f(0, 0, {});
    EXPECT_EQ(AppendCodeword(f.state, 7), 0);
    EXPECT_EQ(AppendCodeword(f.state, 0x1FF), 0) << "only the low 8 bits are stored";
    EXPECT_EQ(AppendCodeword(f.state, 256), 0);
    EXPECT_EQ(f.Stream(), (Bytes{7, 255, 0}));
    EXPECT_EQ(AppendCodeword(f.state, 99), 1) << "the 10x10 stream holds 3 codewords";
    EXPECT_EQ(f.state.codewordCount, 3);
    // The buffer is larger than the capacity, so the entry behind the last codeword can be read;
    // 99 differs from the 0 there, and a stray write would show.
    EXPECT_EQ(f.state.codewords[3], 0) << "nothing is written past the capacity";
}

TEST(CheckInputConsumed, ReportsInputLeft)
{
    struct Case {
        const char* why;
        int32_t length, pos, result, detail;
    };
    const Case cases[] = {
        {"all consumed", 5, 5, 0, -1},
        {"empty input", 0, 0, 0, -1},
        {"negative length is empty", -3, 0, 0, -1},
        {"cursor behind the end", 4, 6, 0, -1},
        {"one byte left", 5, 4, ResultEncodeFailed, DetailDataTooLong},
        {"nothing consumed", 5, 0, ResultEncodeFailed, DetailDataTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The detail starts at a value that no answer uses, which shows that a success leaves the
        // caller's detail untouched.
        int32_t detail = -1;
        // The cursor is tested against the length as a bound, not for equality: a negative length,
        // or a cursor of 6 with a length of 4, counts as consumed.
        EXPECT_EQ(CheckInputConsumed(c.length, c.pos, detail), c.result);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST(AppendPrefixCodewords, CopiesEveryValueAndStopsWhenFull)
{
    struct Case {
        const char* why;
        int32_t sizeIndex;
        Bytes prefix;
        int32_t result;
        Bytes stream;
    };
    const Case cases[] = {
        {"values 0 and 255 are copied unchanged", 1, {0, 255, 231}, 0, {0, 255, 231}},
        {"a prefix that fills the capacity exactly", 0, {9, 8, 7}, 0, {9, 8, 7}},
        {"one codeword over the capacity", 0, {9, 8, 7, 6}, ResultEncodeFailed, {9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, 0, {});
        f.request.prefixLength = static_cast<int32_t>(c.prefix.size());
        // The request only points at the row's bytes; they live in the cases array, which outlasts
        // the call.
        f.request.prefixCodewords = c.prefix.data();
        EXPECT_EQ(AppendPrefixCodewords(f.request, f.state), c.result);
        // Codewords copied before the stream filled up stay in it on failure, as in the row of
        // four codewords for a capacity of three.
        EXPECT_EQ(f.Stream(), c.stream);
        if (c.result != 0) {
            EXPECT_EQ(f.request.errorDetail, DetailDataTooLong);
        }
    }
}

TEST(PadCodewords, FillsWithTheRandomisedSequence)
{
    struct Case {
        const char* why;
        int32_t capacity, filled;
        Bytes stream;
    };
    const Case cases[] = {
        {"ten pads from the start", 10, 0, {129, 175, 70, 220, 115, 11, 161, 56, 206, 101}},
        {"the first pad is 129 wherever it stands", 4, 2, {0, 0, 129, 220}},
        {"a full stream gets no pad", 3, 3, {0, 0, 0}},
        {"one free codeword takes the plain 129", 3, 2, {0, 0, 129}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, 0, {});
        // Capacity and fill are set directly in the state, without appending anything. The
        // codewords counted as filled are still the zeros of a fresh buffer, hence the leading
        // zeros in the rows.
        f.state.dataCodewords = c.capacity;
        f.state.codewordCount = c.filled;
        EXPECT_EQ(PadCodewords(f.state), 0);
        // A randomised pad depends on its position in the stream and not on how many pads stand
        // before it: position 4 is 220 both in the row of ten pads and in the row with two
        // codewords filled.
        EXPECT_EQ(f.Stream(), c.stream);
    }
    // Over the whole largest stream every pad follows the rule, including the values that
    // wrap below 129.
    StageFixture f(23, 0, {});
    // One codeword counts as data, so the plain 129 falls on index 1 and the randomised pads start
    // at index 2.
    f.state.codewordCount = 1;
    ASSERT_EQ(PadCodewords(f.state), 0);
    // These two checks end the test at once on failure, since the loop relies on a stream filled
    // to 1558 codewords.
    ASSERT_EQ(f.state.codewordCount, 1558);
    EXPECT_EQ(f.state.codewords[1], 129);
    for (int32_t i = 2; i < 1558; ++i) {
        // PadAt counts positions from 1, the buffer from 0.
        ASSERT_EQ(f.state.codewords[i], PadAt(i + 1)) << "index " << i;
    }
}

// The driver from the prefix to the pads, one request per row.
struct DriverCase {
    const char* why;
    int32_t sizeIndex;
    // Request mode: 0 Auto, 1 ASCII, 2 C40, 3 Text, 4 X12, 5 EDIFACT, 6 Base 256.
    int32_t mode;
    Bytes prefix;
    Bytes input;
    int32_t result;  // with detail 100 when not 0
    // The whole stream from the prefix on. On success the pads bring it to the capacity; on
    // failure it holds what was written before the error, without pads.
    Bytes stream;
};

// The hand-over shows in the C40 row for AB: latch 230, then 254 because two values wait with four
// codewords free, then both letters in ASCII as 66 and 67, then one pad. In the X12 row the digits
// given back come out singly as 50 and 51, not as the pair 142 that ASCII makes of 12 elsewhere in
// the table. Empty data costs latch and unlatch in C40 and Text but nothing in Base 256, so a
// stream filled by its prefix refuses the first two.
const DriverCase DriverCases[] = {
    {"empty data in automatic mode is 129 and pads", 0, 0, {}, {}, 0, {129, 175, 70}},
    {"empty data in ASCII mode", 0, 1, {}, {}, 0, {129, 175, 70}},
    {"one letter, the first pad, one randomised pad", 0, 0, {}, BytesOf("A"), 0, {66, 129, 70}},
    {"data that fills the stream gets no pad", 0, 1, {}, BytesOf("123456"), 0, {142, 164, 186}},
    {"a prefix stands first, then data, then pads",
     1,
     0,
     {17},
     BytesOf("12"),
     0,
     {17, 142, 129, 220, 115}},
    {"a prefix filling the capacity with empty data needs no pad",
     0,
     0,
     {1, 2, 3},
     {},
     0,
     {1, 2, 3}},
    {"a prefix filling the capacity leaves no room for a byte",
     0,
     1,
     {1, 2, 3},
     BytesOf("A"),
     ResultEncodeFailed,
     {1, 2, 3}},
    {"a prefix filling the capacity leaves no room for a digit pair",
     0,
     0,
     {1, 2, 3},
     BytesOf("12"),
     ResultEncodeFailed,
     {1, 2, 3}},
    {"a full stream refuses the C40 latch even with empty data",
     0,
     2,
     {1, 2, 3},
     {},
     ResultEncodeFailed,
     {1, 2, 3}},
    {"a full stream refuses the Text latch even with empty data",
     0,
     3,
     {1, 2, 3},
     {},
     ResultEncodeFailed,
     {1, 2, 3}},
    {"one prefix codeword over the capacity",
     0,
     0,
     {1, 2, 3, 4},
     {},
     ResultEncodeFailed,
     {1, 2, 3}},
    {"fixed C40 with empty data: latch, unlatch, pad", 0, 2, {}, {}, 0, {230, 254, 129}},
    {"fixed Text with empty data: latch, unlatch, pad", 0, 3, {}, {}, 0, {239, 254, 129}},
    {"fixed C40 hands the put-back byte to ASCII",
     1,
     2,
     {},
     BytesOf("AB"),
     0,
     {230, 254, 66, 67, 129}},
    {"fixed X12 writes its own latch", 1, 4, {}, BytesOf("12"), 0, {238, 254, 50, 51, 129}},
    {"fixed EDIFACT writes its own latch",
     2,
     5,
     {},
     BytesOf("ABCD"),
     0,
     {240, 4, 32, 196, 124, 129, 161, 56}},
    {"fixed Base 256 with empty data writes no latch", 0, 6, {}, {}, 0, {129, 175, 70}},
    {"fixed Base 256 field then pads", 1, 6, {}, {'h', 'e'}, 0, {231, 46, 41, 188, 129}},
    {"a failing encoder leaves no pads",
     1,
     1,
     {},
     BytesOf("ABCDEF"),
     ResultEncodeFailed,
     {66, 67, 68, 69, 70}},
};

TEST(EncodeData, DriverStreams)
{
    for (const DriverCase& c : DriverCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, c.mode, c.input);
        f.request.prefixLength = static_cast<int32_t>(c.prefix.size());
        // Rows without a prefix pass a null pointer with length 0, a pair that the driver has to
        // accept.
        f.request.prefixCodewords = c.prefix.empty() ? nullptr : c.prefix.data();
        EXPECT_EQ(EncodeData(f.request, f.state), c.result);
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.request.errorDetail, c.result == 0 ? 0 : DetailDataTooLong);
    }
}

// Automatic mode answers 0 where the look-ahead's symbol or a minimal one fits, else 100, never
// 101: every byte has an encodation. This input's look-ahead meets an X12 byte it cannot take
// (or runs out of room) at the smaller sizes, where no encodation fits; 18x18 holds it.
TEST(EncodeData, AutomaticModeSaysTooLongWhenNothingFits)
{
    const Bytes data = BytesOf("AAAAA>c>>A*0AAAAAAAA");
    struct Case {
        const char* size;
        int32_t sizeIndex, result;
    };
    const Case cases[] = {
        {"12x12", 1, ResultEncodeFailed}, {"14x14", 2, ResultEncodeFailed},
        {"16x16", 3, ResultEncodeFailed}, {"8x18", 25, ResultEncodeFailed},
        {"8x32", 26, ResultEncodeFailed}, {"12x26", 27, ResultEncodeFailed},
        {"18x18", 4, ResultOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        StageFixture f(c.sizeIndex, 0, data);
        EXPECT_EQ(EncodeData(f.request, f.state), c.result);
        EXPECT_EQ(f.request.errorDetail, c.result == ResultOk ? 0 : DetailDataTooLong);
    }
}

// The bounded entrance refuses, before any scan, only what no scheme could hold: digits, the
// densest input, fill the room behind the prefix exactly at twice its codewords and are 100 one
// digit later, as fixed ASCII (which has no such bound) says too, with and without a prefix.
TEST(EncodeData, EntranceBoundAgreesWithTheFullEncodation)
{
    const Bytes prefix = {241, 27};
    for (int32_t sizeIndex = 0; sizeIndex < CoreSizeCount; ++sizeIndex) {
        if (!CoreIsSizeIndex(sizeIndex)) continue;
        for (int32_t prefixLength : {0, 2}) {
            const int32_t room = SymbolSizeTable[sizeIndex].dataCodewords - prefixLength;
            for (int32_t length : {2 * room, 2 * room + 1}) {
                SCOPED_TRACE(testing::Message() << "size " << sizeIndex << ", prefix "
                                                << prefixLength << ", " << length << " digits");
                int32_t results[3];
                const int32_t modes[3] = {1, 0, 7};  // fixed ASCII first: the full encodation
                for (int32_t m = 0; m < 3; ++m) {
                    StageFixture f(sizeIndex, modes[m], Bytes(static_cast<size_t>(length), '7'));
                    f.request.prefixLength = prefixLength;
                    f.request.prefixCodewords = prefix.data();
                    results[m] = EncodeData(f.request, f.state);
                }
                EXPECT_EQ(results[0], length == 2 * room ? ResultOk : ResultEncodeFailed);
                EXPECT_EQ(results[1], results[0]) << "automatic";
                EXPECT_EQ(results[2], results[0]) << "minimal";
            }
        }
    }
}

// An extended byte and an asterisk first: from ASCII the look-ahead answers X12 at byte 0, and
// from X12 there it answers ASCII, so the schemes would trade latches and unlatches at that
// byte until the stream is full. The driver ends the loop at its second turn: the data gets
// its minimal symbol where one fits and 100 where none does, as a full stream would give.
TEST(EncodeData, ALoopOfSchemesAtOneByteEndsInTheMinimalEncodation)
{
    Bytes data = BytesOf("\xC0*");
    while (data.size() < 139) data.push_back(data.size() % 2 ? '1' : 'B');
    data.push_back('>');
    for (int32_t sizeIndex : {9, 10, 11}) {  // 32x32 and 36x36 too small, 40x40 holds it
        SCOPED_TRACE(testing::Message() << "size " << sizeIndex);
        StageFixture automatic(sizeIndex, 0, data), minimal(sizeIndex, 7, data);
        const int32_t result = EncodeData(automatic.request, automatic.state);
        EXPECT_EQ(result, sizeIndex == 11 ? ResultOk : ResultEncodeFailed);
        EXPECT_EQ(result, EncodeData(minimal.request, minimal.state));
        EXPECT_EQ(automatic.request.errorDetail, minimal.request.errorDetail);
        if (result == ResultOk) {
            EXPECT_EQ(automatic.Stream(), minimal.Stream());
        }
    }
}

// A length near INT32_MAX is refused by the bound without overflow and without a read: the
// data pointer is valid for one byte only.
TEST(EncodeData, EntranceBoundNeedsNoByteOfAHopelessInput)
{
    const uint8_t one = '1';
    for (int32_t mode : {0, 7}) {
        StageFixture f(23, mode, {});
        f.request.inputData = &one;
        f.request.inputLength = INT32_MAX;
        f.state.inputData = &one;
        f.state.inputLength = INT32_MAX;
        EXPECT_EQ(EncodeData(f.request, f.state), ResultEncodeFailed);
        EXPECT_EQ(f.request.errorDetail, DetailDataTooLong);
    }
}

}  // namespace
