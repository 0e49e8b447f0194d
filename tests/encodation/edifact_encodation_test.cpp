// SPDX-License-Identifier: MIT
// Known answers of EDIFACT encodation: its value set, the 6-bit groups, the unlatch only with
// three codewords free, the unfinished group given back, refusals and the automatic exit.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// Checks the EDIFACT value set, then runs EncodeEdifact over a table of inputs and amounts of
// room. Each row gets its own StageFixture and is judged by stream, result, detail, next mode and
// cursor together, because a byte given back shows only in the cursor and a refusal also in the
// mode. Plenty is negative so that 0 free codewords remains a case of its own.
constexpr int32_t Plenty = -1;

// The 63 entries must be consecutive, from 32 at index 0 to 94 at index 62.
TEST(EdifactValueSet, HoldsTheBytes32To94)
{
    for (int32_t i = 0; i < 63; ++i) EXPECT_EQ(EdifactValueSet[i], 32 + i) << "entry " << i;
}

// F counts the free codewords before the latch.
struct EdifactCase {
    const char* why;
    int32_t mode;  // request mode: 0 Auto or 5 Edifact
    Bytes input;
    int32_t freeCodewords;
    // Begins with the latch 240, which this encoder writes itself, unless the stream is full on
    // entry.
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;  // behind the refused byte on detail 101
    // Ascii after a normal end; End after a refusal, and also when the stream is full on entry,
    // even if there is no input and the result is 0.
    EncodationMode next;
};

// A group packs the low six bits of four bytes into three codewords: "ABCD" gives 1, 2, 3, 4, or
// 000001 000010 000011 000100, which reads as 4, 32, 196. The room decides the unlatch: with 6
// free, the latch and one group leave 2, so 124 is not written.
const EdifactCase EdifactCases[] = {
    {"a group, then two bytes given back behind the unlatch",
     5,
     BytesOf("ABC123"),
     Plenty,
     {240, 4, 32, 241, 124},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"one complete group",
     5,
     BytesOf("ABCD"),
     Plenty,
     {240, 4, 32, 196, 124},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"a fifth byte goes back",
     5,
     BytesOf("ABCDE"),
     Plenty,
     {240, 4, 32, 196, 124},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"a group that fills the stream: no unlatch",
     5,
     BytesOf("ABCD"),
     4,
     {240, 4, 32, 196},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"two codewords left behind a group: still no unlatch",
     5,
     BytesOf("ABCD"),
     6,
     {240, 4, 32, 196},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"too little room for the next group: E goes back, no unlatch",
     5,
     BytesOf("ABCDEFGH"),
     5,
     {240, 4, 32, 196},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"two groups and one codeword left: no unlatch",
     5,
     BytesOf("ABCDEFGH"),
     8,
     {240, 4, 32, 196, 20, 97, 200},
     0,
     0,
     8,
     EncodationMode::Ascii},
    {"no input: latch and unlatch", 5, {}, Plenty, {240, 124}, 0, 0, 0, EncodationMode::Ascii},
    {"the ends of the value set: 32, 64, 94, 63",
     5,
     {32, 64, 94, 63},
     Plenty,
     {240, 128, 7, 191, 124},
     0,
     0,
     4,
     EncodationMode::Ascii},
    {"byte 126 is refused, the unfinished group dropped",
     5,
     {65, 66, 126, 68},
     Plenty,
     {240},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     3,
     EncodationMode::End},
    {"an extended byte after a group",
     5,
     {65, 66, 67, 68, 196},
     Plenty,
     {240, 4, 32, 196},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     5,
     EncodationMode::End},
    {"byte 31 lies below the set",
     5,
     {31},
     Plenty,
     {240},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     1,
     EncodationMode::End},
    {"byte 95 lies above the set",
     5,
     {95},
     Plenty,
     {240},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     1,
     EncodationMode::End},
    {"automatic: ASCII named with two values collected",
     0,
     BytesOf("..111"),
     Plenty,
     {240, 124},
     0,
     0,
     0,
     EncodationMode::Ascii},
    {"a full stream on entry with input left",
     5,
     BytesOf("A"),
     0,
     {},
     ResultEncodeFailed,
     DetailDataTooLong,
     0,
     EncodationMode::End},
    {"a full stream on entry with no input", 5, {}, 0, {}, 0, 0, 0, EncodationMode::End},
};

// The mode starts as Edifact, a value no row expects back, so a call that left it unchanged would
// fail.
TEST(EncodeEdifact, Streams)
{
    for (const EdifactCase& c : EdifactCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, c.mode, c.input);
        // Plenty must not reach LimitFree, since it is a marker and not a count.
        if (c.freeCodewords != Plenty) f.LimitFree(c.freeCodewords);
        EncodationMode mode = EncodationMode::Edifact;
        EXPECT_EQ(EncodeEdifact(f.request, f.state, mode), c.result);
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.request.errorDetail, c.detail);
        EXPECT_EQ(mode, c.next);
        EXPECT_EQ(f.state.inputPos, c.inputPos);
    }
}

}  // namespace
