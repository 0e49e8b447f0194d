// SPDX-License-Identifier: MIT
// The fast EDIFACT encoder against its rule: whole groups written in one step in a fixed mode
// must give the codewords, cursor, mode, result and detail of EncodeEdifactByRule.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

using Encoder = int32_t (*)(EncodeRequest&, SymbolState&, EncodationMode&);

struct EdifactOutcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

// One run of encoder on input from inputPos `start`, with freeCodewords free behind `filled`
// codewords already in the stream.
EdifactOutcome RunEncoder(Encoder encoder, const Bytes& input, int32_t mode, int32_t start,
                          int32_t filled, int32_t freeCodewords)
{
    StageFixture f(8, mode, input);
    f.state.inputPos = start;
    f.state.codewordCount = filled;
    f.LimitFree(freeCodewords);
    EncodationMode next = EncodationMode::Edifact;
    const int32_t result = encoder(f.request, f.state, next);
    return {f.Stream(), result, f.request.errorDetail, f.state.inputPos, next};
}

void ExpectSameAsRule(const Bytes& input, int32_t mode, int32_t start, int32_t filled,
                      int32_t freeCodewords)
{
    const EdifactOutcome rule =
        RunEncoder(EncodeEdifactByRule, input, mode, start, filled, freeCodewords);
    const EdifactOutcome fast =
        RunEncoder(EncodeEdifact, input, mode, start, filled, freeCodewords);
    EXPECT_EQ(fast.result, rule.result);
    EXPECT_EQ(fast.detail, rule.detail);
    EXPECT_EQ(fast.stream, rule.stream);
    EXPECT_EQ(fast.inputPos, rule.inputPos);
    EXPECT_EQ(fast.next, rule.next);
}

// Groups that end the data, the room for a group at each count, a byte outside the set at
// each place of a group, the ends of the value set, and automatic mode's exits.
TEST(EncodeEdifactFast, AgreesWithTheRuleAcrossGroups)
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
        Bytes{'A', 'B', 'C', 'D', 31, 'F', 'G', 'H'},
        Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 95},
        BytesOf(" !\"#^]\\[@?>=<;:9876543210/.-,+*)('&%$"),
        BytesOf("A=B=C=D=E=F=G=H=I=J=K=L=abc"),
        BytesOf("..111"),
        BytesOf("ABCDEFGHIJKLMNOP1234567890abcdef"),
    };
    constexpr int32_t PlentyOfRoom = 40;
    for (const Bytes& input : inputs) {
        for (int32_t mode : {5, 0}) {
            for (int32_t start : {0, 1, 3}) {
                for (int32_t freeCodewords : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, PlentyOfRoom}) {
                    SCOPED_TRACE(testing::Message()
                                 << ShowBytes(std::string(input.begin(), input.end())) << ", mode "
                                 << mode << ", from " << start << ", free " << freeCodewords);
                    ExpectSameAsRule(input, mode, start, start % 2, freeCodewords);
                }
            }
        }
    }
}

// Long data from a fixed seed, mostly of the set, so that runs of complete groups of every
// length end at a refused byte, at the room or at the end.
TEST(EncodeEdifactFast, LongDataAgreesWithTheRule)
{
    uint32_t seed = 0xED1FAC7;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int32_t round = 0; round < 200; ++round) {
        Bytes input(1 + next() % 80);
        const uint32_t refusedEvery = 20 + next() % 200;
        for (uint8_t& b : input) {
            const uint32_t r = next();
            b = r % refusedEvery == 0 ? static_cast<uint8_t>(95 + (r >> 8) % 161)
                                      : static_cast<uint8_t>(32 + (r >> 8) % 63);
        }
        const int32_t mode = round % 4 == 0 ? 0 : 5;
        for (int32_t freeCodewords : {2, 7, 20, 33, 40}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", "
                                            << ShowBytes(std::string(input.begin(), input.end()))
                                            << ", mode " << mode << ", free " << freeCodewords);
            ExpectSameAsRule(input, mode, 0, 0, freeCodewords);
        }
    }
}

}  // namespace
