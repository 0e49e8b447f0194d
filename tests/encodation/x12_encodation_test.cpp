// SPDX-License-Identifier: MIT
// Known answers of X12 encodation: its value set, its own latch, the end rules that write the
// leftover bytes as ASCII, the refusal of bytes outside the set and the automatic exit.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

constexpr int32_t Plenty = -1;

TEST(X12ValueTable, MatchesTheX12Set)
{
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
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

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
        if (c.freeBehindLatch != Plenty) f.LimitFree(c.freeBehindLatch + 1);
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
        f.LimitFree(0);
        EncodationMode mode = EncodationMode::X12;
        EXPECT_EQ(EncodeX12(f.request, f.state, mode), ResultEncodeFailed);
        EXPECT_EQ(f.request.errorDetail, DetailDataTooLong);
        EXPECT_EQ(f.Stream(), Bytes{});
        EXPECT_EQ(mode, EncodationMode::End);
    }
}

// In a fixed mode three bytes of the set that start a pair go in one step. The rule, byte by
// byte (in automatic mode with the plain look-ahead asked before every byte), must agree with
// it on every result, detail, cursor, mode and partial stream: pairs that end the data or the
// room, a byte outside the set at each place of a pair, and the leftovers behind the unlatch.
struct X12Outcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

X12Outcome EncodeX12ByRule(const Bytes& input, int32_t mode, int32_t freeCodewords)
{
    StageFixture f(8, mode, input);  // for the look-ahead's questions
    f.LimitFree(freeCodewords);
    const int32_t start = f.state.codewordCount;
    const int32_t length = static_cast<int32_t>(input.size());
    X12Outcome out{{}, 0, 0, 0, EncodationMode::X12};
    auto room = [&] { return freeCodewords - static_cast<int32_t>(out.stream.size()); };
    auto valueOf = [](uint8_t c) {
        if (c == 13) return 0;
        if (c == '*') return 1;
        if (c == '>') return 2;
        if (c == ' ') return 3;
        if (c >= '0' && c <= '9') return c - '0' + 4;
        if (c >= 'A' && c <= 'Z') return c - 'A' + 14;
        return -1;
    };
    auto stop = [&](int32_t result, int32_t detail, int32_t pos, EncodationMode next) {
        return X12Outcome{out.stream, result, detail, pos, next};
    };
    if (room() < 1) return stop(ResultEncodeFailed, DetailDataTooLong, 0, EncodationMode::End);
    out.stream.push_back(238);
    std::vector<int32_t> waiting;
    int32_t pos = 0;
    for (;;) {
        if (pos >= length) {
            out.next = EncodationMode::Ascii;
            break;
        }
        if (mode == 0) {
            f.state.inputPos = pos;
            f.state.codewordCount = start + static_cast<int32_t>(out.stream.size());
            LookAheadByRule(f.state, out.next);
            if (out.next != EncodationMode::X12) break;
        }
        const int32_t value = valueOf(input[pos]);
        if (value < 0)
            return stop(ResultEncodeFailed, DetailCharNotEncodable, pos, EncodationMode::End);
        pos += 1;
        waiting.push_back(value);
        if (waiting.size() < 3) continue;
        const int32_t packed = 1600 * waiting[0] + 40 * waiting[1] + waiting[2] + 1;
        waiting.clear();
        for (const int32_t codeword : {packed / 256, packed % 256}) {
            if (room() < 1) return stop(ResultEncodeFailed, DetailDataTooLong, pos, out.next);
            out.stream.push_back(static_cast<uint8_t>(codeword));
        }
    }
    const int32_t w = static_cast<int32_t>(waiting.size());
    if (room() >= (w == 1 ? 2 : 1)) out.stream.push_back(254);
    pos -= w;
    for (int32_t i = 0; i < w; ++i, ++pos) {
        if (room() < 1) return stop(ResultEncodeFailed, DetailDataTooLong, pos, out.next);
        out.stream.push_back(static_cast<uint8_t>(input[pos] + 1));
    }
    return stop(0, 0, pos, out.next);
}

TEST(EncodeX12, AgreesWithTheRuleAcrossTriples)
{
    const Bytes inputs[] = {
        BytesOf("ABC"),
        BytesOf("AB9*> "),
        BytesOf("ABCD"),
        BytesOf("ABCDE"),
        BytesOf("\r*> 09AZ"),
        BytesOf("ABCaDEFGHI"),
        BytesOf("ABCDaEFGHI"),
        BytesOf("ABCDEaFGHI"),
        Bytes{'A', 'B', 'C', 200, 'D', 'E', 'F'},
        BytesOf("A*B>C\rD*E>F\rG*H>I\rJ*K>L\r"),
        BytesOf("**>>**>>**>>AB12"),
        BytesOf("ABC>DEF*GHIabcdefgh"),
    };
    constexpr int32_t PlentyOfRoom = 64;
    for (const Bytes& input : inputs) {
        for (int32_t mode : {4, 0}) {
            for (int32_t freeCodewords : {0, 1, 2, 3, 4, 5, 6, 7, 8, PlentyOfRoom}) {
                SCOPED_TRACE(testing::Message()
                             << ShowBytes(std::string(input.begin(), input.end())) << ", mode "
                             << mode << ", free " << freeCodewords);
                const X12Outcome rule = EncodeX12ByRule(input, mode, freeCodewords);
                StageFixture f(8, mode, input);
                f.LimitFree(freeCodewords);
                EncodationMode next = EncodationMode::X12;
                EXPECT_EQ(EncodeX12(f.request, f.state, next), rule.result);
                EXPECT_EQ(f.Stream(), rule.stream);
                EXPECT_EQ(f.request.errorDetail, rule.detail);
                EXPECT_EQ(f.state.inputPos, rule.inputPos);
                EXPECT_EQ(next, rule.next);
            }
        }
    }
}

}  // namespace
