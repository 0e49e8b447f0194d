// SPDX-License-Identifier: MIT
// Known answers of X12 encodation, held to the edition's EncodeX12: its value set, its own
// latch, the end rules that write the leftover bytes as ASCII, the refusal of bytes outside the
// set and the automatic exit.
#include <gtest/gtest.h>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// Compares the X12 value table with a set built from character ranges, then runs EncodeX12 on
// fixed inputs and compares what it leaves behind. A row of X12Cases gives the input, request mode
// and room; the loop builds a new StageFixture for it, limits the room before the call, and reads
// the results from the fixture and the mode argument. A symbol too full even for the latch has a
// test of its own, because the rows count room behind the latch. Plenty leaves the fixture's room
// unlimited.
constexpr int32_t Plenty = -1;

TEST(X12ValueTable, MatchesTheX12Set)
{
    // The first four values are CR, '*', '>' and space; the loops fill the rest, so value 4 is '0'
    // (48), 13 is '9', 14 is 'A' (65) and 39 is 'Z'.
    int16_t expected[40] = {13, 42, 62, 32};
    for (int32_t v = 4; v <= 13; ++v) expected[v] = static_cast<int16_t>(48 + v - 4);
    for (int32_t v = 14; v <= 39; ++v) expected[v] = static_cast<int16_t>(65 + v - 14);
    for (int32_t v = 0; v < 40; ++v) EXPECT_EQ(X12ValueTable[v], expected[v]) << "value " << v;
}

// Streams include the latch 238; F counts the free codewords behind the latch.
struct X12Case {
    const char* why;
    int32_t mode;  // request mode: 0 Auto or 4 X12
    Bytes input;
    int32_t freeBehindLatch;
    // On failure this is what was written before the stop: ABC with one free codeword leaves 238
    // and 89, the first half of its pair.
    Bytes stream;
    int32_t result;
    int32_t detail;
    // Counts bytes taken from the input, including those still waiting for a triple: ABc stops at
    // 2 although neither A nor B reached the stream.
    int32_t inputPos;
    EncodationMode next;
};

// A, B, C have the values 14, 15, 16, so 1600 * 14 + 40 * 15 + 16 + 1 = 23017, written as 89 and
// 233. Leftovers are ASCII, byte + 1, so A gives 66. They follow the unlatch 254, except that a
// single leftover with one codeword free takes that place itself.
const X12Case X12Cases[] = {
    {"two pairs then the unlatch",
     4,
     {65, 66, 67, 62, 49, 50},
     Plenty,
     {238, 89, 233, 13, 79, 254},
     0,
     0,
     6,
     EncodationMode::Ascii},
    {"two leftovers behind the unlatch",
     4,
     {65, 66, 67, 62, 49},
     Plenty,
     {238, 89, 233, 254, 63, 50},
     0,
     0,
     5,
     EncodationMode::Ascii},
    {"every kind of X12 character",
     4,
     {13, 42, 62, 32, 48, 57, 65, 90},
     Plenty,
     {238, 0, 43, 19, 110, 254, 66, 91},
     0,
     0,
     8,
     EncodationMode::Ascii},
    {"leftover digits are not joined into a pair",
     4,
     BytesOf("12"),
     Plenty,
     {238, 254, 50, 51},
     0,
     0,
     2,
     EncodationMode::Ascii},
    {"no input: latch and unlatch", 4, {}, Plenty, {238, 254}, 0, 0, 0, EncodationMode::Ascii},
    {"no input and no room behind the latch", 4, {}, 0, {238}, 0, 0, 0, EncodationMode::Ascii},
    {"one leftover fills the last codeword, no unlatch",
     4,
     BytesOf("A"),
     1,
     {238, 66},
     0,
     0,
     1,
     EncodationMode::Ascii},
    {"one leftover and no room",
     4,
     BytesOf("A"),
     0,
     {238},
     ResultEncodeFailed,
     DetailDataTooLong,
     1,
     EncodationMode::Ascii},
    {"two leftovers, F = 3",
     4,
     BytesOf("AB"),
     3,
     {238, 254, 66, 67},
     0,
     0,
     2,
     EncodationMode::Ascii},
    {"two leftovers, F = 2",
     4,
     BytesOf("AB"),
     2,
     {238, 254, 66},
     ResultEncodeFailed,
     DetailDataTooLong,
     2,
     EncodationMode::Ascii},
    {"two leftovers, F = 1",
     4,
     BytesOf("AB"),
     1,
     {238, 254},
     ResultEncodeFailed,
     DetailDataTooLong,
     1,
     EncodationMode::Ascii},
    {"a pair that fills the stream, no unlatch",
     4,
     BytesOf("ABC"),
     2,
     {238, 89, 233},
     0,
     0,
     3,
     EncodationMode::Ascii},
    {"a pair with one free codeword",
     4,
     BytesOf("ABC"),
     1,
     {238, 89},
     ResultEncodeFailed,
     DetailDataTooLong,
     3,
     EncodationMode::X12},
    {"lower case is refused, waiting values dropped",
     4,
     BytesOf("ABc"),
     Plenty,
     {238},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     2,
     EncodationMode::End},
    {"an extended byte is refused",
     4,
     {200},
     Plenty,
     {238},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     0,
     EncodationMode::End},
    {"automatic: leave before D with nothing waiting",
     0,
     BytesOf("ABCDEFabcdefghij"),
     Plenty,
     {238, 89, 233, 254},
     0,
     0,
     3,
     EncodationMode::Ascii},
    {"automatic: leave before C with A and B waiting",
     0,
     BytesOf("ABCDEabcdefghij"),
     Plenty,
     {238, 254, 66, 67},
     0,
     0,
     2,
     EncodationMode::Ascii},
    {"automatic: leave before B with A waiting",
     0,
     BytesOf("ABCDabcdefghij"),
     Plenty,
     {238, 254, 66},
     0,
     0,
     1,
     EncodationMode::Ascii},
    {"automatic: the look-ahead keeps X12 before a byte it cannot encode",
     0,
     Concat(BytesOf("ABCa"), Bytes(9, 13)),
     Plenty,
     {238, 89, 233},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     3,
     EncodationMode::End},
};

TEST(EncodeX12, Streams)
{
    for (const X12Case& c : X12Cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, c.mode, c.input);
        // The limit is set before the latch is written, so one more codeword is allowed for it; F
        // = 0 still lets 238 in.
        if (c.freeBehindLatch != Plenty) f.LimitFree(c.freeBehindLatch + 1);
        // Passed by reference: EncodeX12 replaces it with the mode to continue in, or End when a
        // byte is refused.
        EncodationMode mode = EncodationMode::X12;
        EXPECT_EQ(EncodeX12(f.request, f.state, mode), c.result);
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.request.errorDetail, c.detail);
        // After a data-too-long stop the driver ends at once: cursor and mode no longer matter.
        if (c.detail != DetailDataTooLong) {
            EXPECT_EQ(f.state.inputPos, c.inputPos);
            EXPECT_EQ(mode, c.next);
        }
    }
}

TEST(EncodeX12, AFullStreamRefusesTheLatch)
{
    for (const Bytes& input : {Bytes{}, BytesOf("AB")}) {
        SCOPED_TRACE(input.size());
        StageFixture f(8, Ecc200ModeX12, input);
        // No row of X12Cases can reach this state, since even F = 0 there leaves a place for the
        // latch.
        f.LimitFree(0);
        EncodationMode mode = EncodationMode::X12;
        EXPECT_EQ(EncodeX12(f.request, f.state, mode), ResultEncodeFailed);
        EXPECT_EQ(f.request.errorDetail, DetailDataTooLong);
        // The refusal comes before anything is written, with or without input.
        EXPECT_EQ(f.Stream(), Bytes{});
        EXPECT_EQ(mode, EncodationMode::End);
    }
}

}  // namespace
