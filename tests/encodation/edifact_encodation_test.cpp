// SPDX-License-Identifier: MIT
// Known answers of EDIFACT encodation: its value set, the 6-bit groups, the unlatch only with
// three codewords free, the unfinished group given back, refusals and the automatic exit.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

constexpr int32_t Plenty = -1;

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
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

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
     -1,
     EncodationMode::End},
    {"an extended byte after a group",
     5,
     {65, 66, 67, 68, 196},
     Plenty,
     {240, 4, 32, 196},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     -1,
     EncodationMode::End},
    {"byte 31 lies below the set",
     5,
     {31},
     Plenty,
     {240},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     -1,
     EncodationMode::End},
    {"byte 95 lies above the set",
     5,
     {95},
     Plenty,
     {240},
     ResultEncodeFailed,
     DetailCharNotEncodable,
     -1,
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

TEST(EncodeEdifact, Streams)
{
    for (const EdifactCase& c : EdifactCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(8, c.mode, c.input);
        if (c.freeCodewords != Plenty) f.LimitFree(c.freeCodewords);
        EncodationMode mode = EncodationMode::Edifact;
        EXPECT_EQ(EncodeEdifact(f.request, f.state, mode), c.result);
        EXPECT_EQ(f.Stream(), c.stream);
        EXPECT_EQ(f.request.errorDetail, c.detail);
        EXPECT_EQ(mode, c.next);
        if (c.inputPos >= 0) {
            EXPECT_EQ(f.state.inputPos, c.inputPos);
        }
    }
}

// In a fixed mode four bytes of the set that start a group go in one step. The rule, byte by
// byte (in automatic mode with the plain look-ahead asked before every byte), must agree with
// it on every result, detail, cursor, mode and partial stream: groups that end the data, the
// room for a group at each count, a byte outside the set at each place of a group.
struct EdifactOutcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

EdifactOutcome EncodeEdifactByRule(const Bytes& input, int32_t mode, int32_t freeCodewords)
{
    StageFixture f(8, mode, input);  // for the look-ahead's questions
    f.LimitFree(freeCodewords);
    const int32_t start = f.state.codewordCount;
    const int32_t length = static_cast<int32_t>(input.size());
    EdifactOutcome out{{}, 0, 0, 0, EncodationMode::Edifact};
    auto room = [&] { return freeCodewords - static_cast<int32_t>(out.stream.size()); };
    if (room() < 1) {
        const bool left = length > 0;
        return {{},
                left ? ResultEncodeFailed : 0,
                left ? DetailDataTooLong : 0,
                0,
                EncodationMode::End};
    }
    out.stream.push_back(240);
    std::vector<uint32_t> group;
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
            if (out.next != EncodationMode::Edifact) break;
        }
        const uint8_t c = input[pos];
        pos += 1;
        if (c < 32 || c > 94)
            return {out.stream, ResultEncodeFailed, DetailCharNotEncodable, pos,
                    EncodationMode::End};
        group.push_back(c & 63u);
        if (room() < 3) {
            out.next = EncodationMode::Ascii;
            break;
        }
        if (group.size() < 4) continue;
        const uint32_t bits = group[0] << 18 | group[1] << 12 | group[2] << 6 | group[3];
        out.stream.push_back(static_cast<uint8_t>(bits >> 16));
        out.stream.push_back(static_cast<uint8_t>(bits >> 8));
        out.stream.push_back(static_cast<uint8_t>(bits));
        group.clear();
    }
    if (room() > 2) out.stream.push_back(124);
    return {out.stream, 0, 0, pos - static_cast<int32_t>(group.size()), out.next};
}

TEST(EncodeEdifact, AgreesWithTheRuleAcrossGroups)
{
    const Bytes inputs[] = {
        BytesOf("ABCD"),
        BytesOf("AB=D:F?H"),
        BytesOf("ABCDE"),
        BytesOf("ABCDEFG"),
        BytesOf("ABCDaFGHIJKL"),
        BytesOf("ABCDEaGHIJKL"),
        BytesOf("ABCDEFGaIJKL"),
        Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 200},
        BytesOf(" !\"#^]\\[@?>=<;:9876543210/.-,+*)('&%$"),
        BytesOf("A=B=C=D=E=F=G=H=I=J=K=L=abc"),
    };
    constexpr int32_t PlentyOfRoom = 64;
    for (const Bytes& input : inputs) {
        for (int32_t mode : {5, 0}) {
            for (int32_t freeCodewords : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, PlentyOfRoom}) {
                SCOPED_TRACE(testing::Message()
                             << ShowBytes(std::string(input.begin(), input.end())) << ", mode "
                             << mode << ", free " << freeCodewords);
                const EdifactOutcome rule = EncodeEdifactByRule(input, mode, freeCodewords);
                StageFixture f(8, mode, input);
                f.LimitFree(freeCodewords);
                EncodationMode next = EncodationMode::Edifact;
                EXPECT_EQ(EncodeEdifact(f.request, f.state, next), rule.result);
                EXPECT_EQ(f.Stream(), rule.stream);
                EXPECT_EQ(f.request.errorDetail, rule.detail);
                EXPECT_EQ(f.state.inputPos, rule.inputPos);
                EXPECT_EQ(next, rule.next);
            }
        }
    }
}

}  // namespace
