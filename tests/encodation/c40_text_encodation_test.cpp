// SPDX-License-Identifier: MIT
// Known answers of C40 and Text encodation, held to the edition's EncodeC40Text: the two value
// tables, value packing, the shifts, the end rules for every number of waiting values and free
// codewords, and the automatic exit.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// Checks the C40 and Text encoder from its tables up to whole streams. ExpectedTable rebuilds both
// value tables from character ranges; one test compares the real tables with it, and the last test
// searches it to predict the codewords of all 256 bytes, so those expectations do not come from
// the tables under test. Between them PushC40Value is driven by hand, and C40Cases runs
// EncodeC40Text against chosen amounts of room. Each run builds a new StageFixture, so no stream
// or cursor carries over. Plenty is negative so that it cannot collide with a real count of free
// codewords, where 0 is a meaningful case.
constexpr int32_t Plenty = -1;

// The character sets of ISO/IEC 16022 rebuilt from their ranges: 40 values by basic, shift 1,
// shift 2 and shift 3 set.
struct ValueTable {
    // Indexed as cell[value][set], the same order as the tables under test. A cell holds a byte
    // from 0 to 127 or a negative mark, which is why the type must be signed.
    int16_t cell[40][4];
};

// Fills the cells range by range; text selects the letter case of the basic set and the matching
// layout of shift 3.
ValueTable ExpectedTable(bool text)
{
    ValueTable t{};
    for (auto& row : t.cell) {
        // Cells that no range reaches, such as shift 1 values 32 to 39, keep -99. They are
        // compared as well, so the tables under test must use the same filler.
        for (int16_t& v : row) v = -99;
    }
    auto run = [&t](int32_t set, int32_t firstValue, int32_t lastValue, int32_t firstByte) {
        // Both ends are inclusive: run(0, 4, 13, 48) puts bytes 48 to 57, the ten digits, at
        // values 4 to 13.
        for (int32_t v = firstValue; v <= lastValue; ++v)
            t.cell[v][set] = static_cast<int16_t>(firstByte + v - firstValue);
    };
    t.cell[0][0] = -11;
    t.cell[1][0] = -12;
    t.cell[2][0] = -13;
    run(0, 3, 3, 32);
    run(0, 4, 13, 48);
    run(0, 14, 39, text ? 97 : 65);
    run(1, 0, 31, 0);
    run(2, 0, 14, 33);
    run(2, 15, 21, 58);
    run(2, 22, 26, 91);
    // Values 27 and 30 of shift 2 stand for FNC1 and Upper Shift, which are not bytes, so they get
    // negative marks that a search for a byte cannot hit.
    t.cell[27][2] = -1;
    t.cell[30][2] = -2;
    // Text swaps the letter cases: capitals move to shift 3 values 1 to 26, which leaves 96 alone
    // at value 0 and 123 to 127 at values 27 to 31. In C40 the whole run 96 to 127 fits without a
    // gap.
    if (text) {
        run(3, 0, 0, 96);
        run(3, 1, 26, 65);
        run(3, 27, 31, 123);
    } else {
        run(3, 0, 31, 96);
    }
    return t;
}

// Compares cell by cell, then counts how often each byte occurs. The count does not depend on
// ExpectedTable, so a byte listed twice or left out is noticed even if both tables agree.
TEST(C40ValueTables, MatchTheCharacterSets)
{
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "Text" : "C40");
        const C40ValueRow* table = text ? TextValueTable : C40ValueTable;
        const ValueTable expected = ExpectedTable(text);
        std::vector<int32_t> seen(128, 0);
        for (int32_t v = 0; v < 40; ++v) {
            for (int32_t set = 0; set < 4; ++set) {
                EXPECT_EQ(table[v][set], expected.cell[v][set]) << "value " << v << " set " << set;
                const int32_t b = table[v][set];
                // Negative marks must be skipped here, as they would index in front of the vector.
                if (b >= 0 && b < 128) ++seen[b];
            }
        }
        for (int32_t b = 0; b < 128; ++b)
            EXPECT_EQ(seen[b], 1) << "byte " << b << " must stand in one cell";
    }
}

// The last argument is 1 when more values of the same byte follow. That mark is stored with the
// waiting value and must be masked off before packing.
TEST(PushC40Value, PacksEveryThirdValue)
{
    StageFixture f(8, Ecc200ModeC40, {});
    uint8_t values[3] = {};
    int32_t waiting = 0;
    EXPECT_EQ(PushC40Value(f.state, values, 1, waiting, 1), 0);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(values[0], 0x81) << "a continued value keeps its mark in bit 7";
    EXPECT_EQ(PushC40Value(f.state, values, 30, waiting, 1), 0);
    EXPECT_EQ(f.Stream(), Bytes{}) << "nothing is written before the third value";
    // 1600 x 1 + 40 x 30 + 39 + 1 = 2840 = 11 x 256 + 24; the marks take no part.
    EXPECT_EQ(PushC40Value(f.state, values, 39, waiting, 0), 0);
    // The count returns to 0 with the third value, so the same array can collect the next three.
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(f.Stream(), (Bytes{11, 24}));
    // 39, 39, 39 is the largest pair: 64000 = 250 x 256 + 0.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(PushC40Value(f.state, values, 39, waiting, 0), 0);
    EXPECT_EQ(f.Stream(), (Bytes{11, 24, 250, 0}));
}

TEST(PushC40Value, ReportsAFullStream)
{
    struct Case {
        const char* why;
        int32_t freeCodewords;
        Bytes stream;
    };
    // Values 14, 15, 16 pack to 22400 + 600 + 16 + 1 = 23017 = 89 x 256 + 233. With one codeword
    // free, 89 stays in the stream although the call reports failure.
    const Case cases[] = {
        {"room for the first codeword only", 1, {89}},
        {"no room at all", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, Ecc200ModeC40, {});
        f.LimitFree(c.freeCodewords);
        uint8_t values[3] = {};
        int32_t waiting = 0;
        EXPECT_EQ(PushC40Value(f.state, values, 14, waiting, 0), 0);
        EXPECT_EQ(PushC40Value(f.state, values, 15, waiting, 0), 0);
        EXPECT_EQ(PushC40Value(f.state, values, 16, waiting, 0), 1);
        EXPECT_EQ(f.Stream(), c.stream);
    }
}

// What the encoder appends behind the driver's latch, with the cursor it leaves.
struct C40Case {
    const char* why;
    bool text;
    int32_t mode;  // request mode: 0 Auto, 2 C40, 3 Text
    int32_t gsAsFnc1;
    Bytes input;
    // Free codewords behind the latch, which is not part of these streams; Plenty leaves the room
    // the fixture provides.
    int32_t freeCodewords;
    Bytes stream;
    int32_t result;  // with detail 100 when 30
    // Index of the first byte left for the next scheme. Bytes put back lower it again, while
    // codewords already written stay.
    int32_t inputPos;
};

// With two values waiting and F = 2, a pad value 0 completes the pair: A, B, 0 give 22400 + 600 +
// 0 + 1 = 23001 = 89 x 256 + 217. Putting back works by bytes, not values: "!" is the two values 1
// and 0, yet the cursor moves back by one. In "AB!" the 1 is already packed as the third value, so
// only the 0 is dropped and the byte is encoded again later. The GS literals are split because
// \x1DB would be read as one hex escape.
const C40Case C40Cases[] = {
    {"whole pairs then the unlatch",
     false,
     2,
     0,
     BytesOf("AIMAIMAIM"),
     Plenty,
     {91, 11, 91, 11, 91, 11, 254},
     0,
     9},
    {"two values wait: unlatch, both bytes back",
     false,
     2,
     0,
     BytesOf("AIMAIMAI"),
     Plenty,
     {91, 11, 91, 11, 254},
     0,
     6},
    {"Text: lower case is basic, the space too",
     true,
     3,
     0,
     BytesOf("hello world"),
     Plenty,
     {134, 42, 160, 164, 229, 128, 254},
     0,
     9},
    {"two waiting, F = 2: the pad value completes the pair",
     false,
     2,
     0,
     BytesOf("AB"),
     2,
     {89, 217},
     0,
     2},
    {"two waiting, F = 3: unlatch, both back", false, 2, 0, BytesOf("AB"), 3, {254}, 0, 0},
    {"two waiting, F = 1: unlatch, both back", false, 2, 0, BytesOf("AB"), 1, {254}, 0, 0},
    {"two waiting, F = 0: no room", false, 2, 0, BytesOf("AB"), 0, {}, ResultEncodeFailed, 2},
    {"one waiting, F = 1: no unlatch, the byte back", false, 2, 0, BytesOf("A"), 1, {}, 0, 0},
    {"one waiting, F = 2: unlatch, the byte back", false, 2, 0, BytesOf("A"), 2, {254}, 0, 0},
    {"one waiting, F = 0: the byte back", false, 2, 0, BytesOf("A"), 0, {}, 0, 0},
    {"a pair with one free codeword", false, 2, 0, BytesOf("ABC"), 1, {89}, ResultEncodeFailed, 3},
    {"a pair that fills the stream exactly", false, 2, 0, BytesOf("ABC"), 2, {89, 233}, 0, 3},
    {"no input: unlatch", false, 2, 0, {}, Plenty, {254}, 0, 0},
    {"no input and no room: nothing", false, 2, 0, {}, 0, {}, 0, 0},
    {"an extended byte: Shift 2, Upper Shift, then its shift set",
     false,
     2,
     0,
     {233},
     Plenty,
     {10, 243, 254},
     0,
     0},
    {"GS as FNC1: Shift 2 then value 27",
     false,
     2,
     1,
     BytesOf("A\x1D"
             "B"),
     Plenty,
     {87, 196, 254},
     0,
     2},
    {"GS as a Shift 1 character",
     false,
     2,
     0,
     BytesOf("A\x1D"
             "B"),
     Plenty,
     {87, 158, 254},
     0,
     2},
    {"a shift value stays written when its byte goes back",
     false,
     2,
     0,
     BytesOf("AB!"),
     Plenty,
     {89, 218, 254},
     0,
     2},
    {"two waiting values of one byte put back one byte",
     false,
     2,
     0,
     BytesOf("!"),
     Plenty,
     {254},
     0,
     0},
    {"Text: capitals need Shift 3", true, 3, 0, BytesOf("Ab"), 2, {12, 184}, 0, 2},
    {"automatic: a complete pair, then another scheme",
     false,
     0,
     0,
     BytesOf("ABCabcdefgh"),
     Plenty,
     {89, 233, 254},
     0,
     3},
};

// Calls the encoder directly, without the driver, so neither a latch nor pads appear in the
// stream.
TEST(EncodeC40Text, Streams)
{
    for (const C40Case& c : C40Cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, c.mode, c.input, c.gsAsFnc1);
        if (c.freeCodewords != Plenty) f.LimitFree(c.freeCodewords);
        // The encoder changes this argument to name the next scheme. It starts as the current one,
        // so the check for Ascii below proves that the encoder set it.
        EncodationMode mode = c.text ? EncodationMode::Text : EncodationMode::C40;
        EXPECT_EQ(EncodeC40Text(f.request, f.state, c.text ? TextValueTable : C40ValueTable, mode),
                  c.result);
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.state.inputPos, c.inputPos);
        if (c.result == 0) {
            EXPECT_EQ(mode, EncodationMode::Ascii);
            EXPECT_EQ(f.request.errorDetail, 0);
        } else {
            EXPECT_EQ(f.request.errorDetail, DetailDataTooLong);
        }
    }
}

// Every byte, in both sets, with GS plain and as FNC1: its values found by searching the
// character sets rebuilt above, three copies of the byte so that the values fill whole pairs.
TEST(EncodeC40Text, EveryByteTakesTheValuesOfItsCell)
{
    for (bool text : {false, true}) {
        const ValueTable table = ExpectedTable(text);
        for (int32_t gsAsFnc1 : {0, 1}) {
            for (int32_t b = 0; b < 256; ++b) {
                SCOPED_TRACE(testing::Message()
                             << (text ? "Text" : "C40") << " byte " << b << " FNC1 " << gsAsFnc1);
                std::vector<int32_t> values;
                // The search below would find 29 in shift 1, so the FNC1 reading needs its own
                // values: 1 selects shift 2, then 27.
                if (gsAsFnc1 == 1 && b == 29) {
                    values = {1, 27};
                } else {
                    int32_t low = b;
                    // Upper Shift costs two values, then the byte less 128 is looked up. Byte 233
                    // in C40 becomes 1, 30, 2, 9, since 105 stands in shift 3 at value 9.
                    if (b >= 128) {
                        values = {1, 30};
                        low = b - 128;
                    }
                    for (int32_t v = 0; v < 40; ++v) {
                        for (int32_t set = 0; set < 4; ++set) {
                            if (table.cell[v][set] != low) continue;
                            // Shift sets 1, 2 and 3 are selected by the basic values 0, 1 and 2; a
                            // basic character needs no prefix.
                            if (set != 0) values.push_back(set - 1);
                            values.push_back(v);
                        }
                    }
                }
                // Three copies make the number of values a multiple of three, so nothing waits at
                // the end and no end rule interferes. For 'A' in C40 the values 14, 14, 14 pack to
                // 22975, giving 89, 191 and then the unlatch 254.
                std::vector<int32_t> all;
                for (int32_t copy = 0; copy < 3; ++copy)
                    all.insert(all.end(), values.begin(), values.end());
                Bytes expected;
                for (size_t i = 0; i + 2 < all.size(); i += 3) {
                    const int32_t packed = 1600 * all[i] + 40 * all[i + 1] + all[i + 2] + 1;
                    expected.push_back(static_cast<uint8_t>(packed / 256));
                    expected.push_back(static_cast<uint8_t>(packed % 256));
                }
                expected.push_back(254);
                const uint8_t byte = static_cast<uint8_t>(b);
                StageFixture f(8, text ? 3 : 2, Bytes{byte, byte, byte}, gsAsFnc1);
                EncodationMode mode = text ? EncodationMode::Text : EncodationMode::C40;
                ASSERT_EQ(
                    EncodeC40Text(f.request, f.state, text ? TextValueTable : C40ValueTable, mode),
                    0);
                EXPECT_EQ(f.Stream(), expected);
                EXPECT_EQ(f.state.inputPos, 3);
            }
        }
    }
}

}  // namespace
