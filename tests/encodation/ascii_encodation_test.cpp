// SPDX-License-Identifier: MIT
// Known answers of ASCII encodation: digit pairs, single bytes, Upper Shift, FNC1, the cursor
// left on a unit that did not fit, and where automatic mode asks the look-ahead.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// Drives EncodeAscii through a table of cases and compares everything it leaves behind: the
// result, the codeword stream, the input cursor, the next mode and the error detail. Each case
// gets its own StageFixture, so nothing carries over, and a last test starts in the middle of the
// input with codewords already counted. Plenty is negative because 0 is a real limit, used by the
// case where not even Upper Shift fits.
constexpr int32_t Plenty = -1;

struct AsciiCase {
    const char* why;
    int32_t mode;  // request mode: 0 Auto or 1 Ascii
    int32_t gsAsFnc1;
    Bytes input;
    int32_t freeCodewords;
    Bytes stream;
    int32_t result;  // with detail 100 when 30
    // First input byte not yet encoded. When a unit does not fit it stays on the start of that
    // unit: "12345" with two free codewords stops at 4.
    int32_t inputPos;
    EncodationMode next;
};

// A digit pair becomes 130 plus its value, so 12 gives 142 and 99 gives 229. A single byte becomes
// its value plus 1, so A (65) gives 66. From 128 up, 235 comes first and then the byte minus 127,
// so 200 gives 235, 73. If only the 235 fits, it stays in the stream while the cursor remains on
// the byte. A move to Text shows only in the next mode: no codeword is written for it here.
const AsciiCase AsciiCases[] = {
    {"a pair and a trailing digit",
     1,
     0,
     BytesOf("123"),
     Plenty,
     {142, 52},
     0,
     3,
     EncodationMode::End},
    {"a capital letter", 1, 0, BytesOf("A"), Plenty, {66}, 0, 1, EncodationMode::End},
    {"an extended byte takes Upper Shift",
     1,
     0,
     {200},
     Plenty,
     {235, 73},
     0,
     1,
     EncodationMode::End},
    {"the lowest extended byte", 1, 0, {128}, Plenty, {235, 1}, 0, 1, EncodationMode::End},
    {"the highest byte", 1, 0, {255}, Plenty, {235, 128}, 0, 1, EncodationMode::End},
    {"byte 127 is not extended", 1, 0, {127}, Plenty, {128}, 0, 1, EncodationMode::End},
    {"byte 0", 1, 0, {0}, Plenty, {1}, 0, 1, EncodationMode::End},
    {"GS as FNC1", 1, 1, {29}, Plenty, {232}, 0, 1, EncodationMode::End},
    {"GS as an ordinary byte", 1, 0, {29}, Plenty, {30}, 0, 1, EncodationMode::End},
    {"a digit then a letter is no pair",
     1,
     0,
     BytesOf("1A2"),
     Plenty,
     {50, 66, 51},
     0,
     3,
     EncodationMode::End},
    {"a letter then a pair", 1, 0, BytesOf("A12"), Plenty, {66, 142}, 0, 3, EncodationMode::End},
    {"the highest and lowest pairs",
     1,
     0,
     BytesOf("9900"),
     Plenty,
     {229, 130},
     0,
     4,
     EncodationMode::End},
    {"empty input ends at once", 1, 0, {}, Plenty, {}, 0, 0, EncodationMode::End},
    {"a pair that fills the stream exactly",
     1,
     0,
     BytesOf("12"),
     1,
     {142},
     0,
     2,
     EncodationMode::End},
    {"the second pair finds the stream full",
     1,
     0,
     BytesOf("1234"),
     1,
     {142},
     ResultEncodeFailed,
     2,
     EncodationMode::End},
    {"the trailing digit finds the stream full",
     1,
     0,
     BytesOf("12345"),
     2,
     {142, 164},
     ResultEncodeFailed,
     4,
     EncodationMode::End},
    {"Upper Shift fits, its byte does not",
     1,
     0,
     {200},
     1,
     {235},
     ResultEncodeFailed,
     0,
     EncodationMode::End},
    {"no room even for Upper Shift",
     1,
     0,
     {200},
     0,
     {},
     ResultEncodeFailed,
     0,
     EncodationMode::End},
    {"a single byte behind a full stream",
     1,
     0,
     BytesOf("AB"),
     1,
     {66},
     ResultEncodeFailed,
     1,
     EncodationMode::End},
    {"fixed mode never asks, even for lower case",
     1,
     0,
     BytesOf("abcdefgh"),
     Plenty,
     {98, 99, 100, 101, 102, 103, 104, 105},
     0,
     8,
     EncodationMode::End},
    {"automatic: the look-ahead keeps to ASCII for 1, 2, A, B",
     0,
     0,
     BytesOf("12AB"),
     Plenty,
     {142, 66, 67},
     0,
     4,
     EncodationMode::End},
    {"automatic: lower case goes to Text before its first byte",
     0,
     0,
     BytesOf("abcdefgh"),
     Plenty,
     {},
     0,
     0,
     EncodationMode::Text},
    {"automatic: the pair comes before the question",
     0,
     0,
     BytesOf("12abcdefgh"),
     Plenty,
     {142},
     0,
     2,
     EncodationMode::Text},
    {"automatic: a pair that does not fit",
     0,
     0,
     BytesOf("1234"),
     1,
     {142},
     ResultEncodeFailed,
     2,
     EncodationMode::End},
};

TEST(EncodeAscii, Streams)
{
    for (const AsciiCase& c : AsciiCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, c.mode, c.input, c.gsAsFnc1);
        if (c.freeCodewords != Plenty) f.LimitFree(c.freeCodewords);
        // Passed by reference: it goes in as the requested mode and comes back as the mode to run
        // next, which is End after a failure too.
        EncodationMode mode = static_cast<EncodationMode>(c.mode);
        EXPECT_EQ(EncodeAscii(f.request, f.state, mode), c.result);
        // Compared for failed cases as well, where the stream holds the codewords written before
        // space ran out.
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.state.inputPos, c.inputPos);
        EXPECT_EQ(mode, c.next);
        EXPECT_EQ(f.request.errorDetail, c.result == 0 ? 0 : DetailDataTooLong);
    }
}

TEST(EncodeAscii, StartsAtTheCursor)
{
    // The bytes before inputPos belong to an earlier scheme and are not encoded again.
    StageFixture f(8, Ecc200ModeAscii, BytesOf("abc12"));
    f.state.inputPos = 3;
    // Two codewords count as written without being filled in, so they read as 0 and the pair 12
    // must land at index 2.
    f.state.codewordCount = 2;
    EncodationMode mode = EncodationMode::Ascii;
    EXPECT_EQ(EncodeAscii(f.request, f.state, mode), 0);
    EXPECT_EQ(f.Stream(), (Bytes{0, 0, 142}));
    EXPECT_EQ(f.state.inputPos, 5);
}

}  // namespace
