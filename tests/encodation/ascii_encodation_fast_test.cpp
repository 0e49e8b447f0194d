// SPDX-License-Identifier: MIT
// The fast ASCII encoder against its rule: runs of digit pairs written in one step must give
// the codewords, cursor, mode, result and detail of EncodeAsciiByRule, unit by unit.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

using Encoder = int32_t (*)(EncodeRequest&, SymbolState&, EncodationMode&);

struct AsciiOutcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

// One run of encoder on input from inputPos `start`, with freeCodewords free behind `filled`
// codewords already in the stream.
AsciiOutcome RunEncoder(Encoder encoder, const Bytes& input, int32_t mode, int32_t gsAsFnc1,
                        int32_t start, int32_t filled, int32_t freeCodewords)
{
    StageFixture f(8, mode, input, gsAsFnc1);
    f.state.inputPos = start;
    f.state.codewordCount = filled;
    f.LimitFree(freeCodewords);
    EncodationMode next = static_cast<EncodationMode>(mode);
    const int32_t result = encoder(f.request, f.state, next);
    return {f.Stream(), result, f.request.errorDetail, f.state.inputPos, next};
}

void ExpectSameAsRule(const Bytes& input, int32_t mode, int32_t gsAsFnc1, int32_t start,
                      int32_t filled, int32_t freeCodewords)
{
    const AsciiOutcome rule =
        RunEncoder(EncodeAsciiByRule, input, mode, gsAsFnc1, start, filled, freeCodewords);
    const AsciiOutcome fast =
        RunEncoder(EncodeAscii, input, mode, gsAsFnc1, start, filled, freeCodewords);
    EXPECT_EQ(fast.result, rule.result);
    EXPECT_EQ(fast.detail, rule.detail);
    EXPECT_EQ(fast.stream, rule.stream);
    EXPECT_EQ(fast.inputPos, rule.inputPos);
    EXPECT_EQ(fast.next, rule.next);
}

// Digit runs of every length up to a few steps of four pairs, beside the units that end a
// run, at every room: where the one-step write must stop for the room, for a question whose
// answer the counts decide, or for a byte that is no digit.
TEST(EncodeAsciiFast, DigitRunsAgreeWithTheRule)
{
    struct Context {
        const char* why;
        Bytes before, after;
    };
    const Context contexts[] = {
        {"the run alone", {}, {}},
        {"capitals behind", {}, BytesOf("ABCDE")},
        {"lower case behind", {}, BytesOf("abcdefgh")},
        {"a letter before, an extended byte behind", BytesOf("x"), Bytes{200, 'a'}},
        {"GS behind, then digits",
         {},
         BytesOf("\x1D"
                 "123456")},
        {"a digit before a letter, odd digits", BytesOf("7A"), BytesOf("9")},
        {"a byte ':' that the digit test must not take for a digit", {}, BytesOf(":/")},
    };
    constexpr int32_t PlentyOfRoom = 40;
    uint32_t seed = 12345;
    for (const Context& c : contexts) {
        for (int32_t digits :
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 24, 25, 33, 48}) {
            Bytes input = c.before;
            for (int32_t i = 0; i < digits; ++i) {
                seed = seed * 1103515245u + 12345u;
                input.push_back(static_cast<uint8_t>('0' + (seed >> 16) % 10));
            }
            input.insert(input.end(), c.after.begin(), c.after.end());
            for (int32_t mode : {0, 1}) {
                for (int32_t gsAsFnc1 : {0, 1}) {
                    for (int32_t freeCodewords : {0, 1, 2, 3, 5, 8, 13, PlentyOfRoom}) {
                        SCOPED_TRACE(testing::Message()
                                     << c.why << ", " << digits << " digits, mode " << mode
                                     << ", FNC1 " << gsAsFnc1 << ", free " << freeCodewords);
                        ExpectSameAsRule(input, mode, gsAsFnc1, 0, 0, freeCodewords);
                    }
                }
            }
        }
    }
}

// Mixed data from a fixed seed, drawn mostly from digits so that runs of every length meet
// the other kinds of unit, started at several cursors and stream fills.
TEST(EncodeAsciiFast, MixedDataAgreesWithTheRule)
{
    const Bytes alphabet = BytesOf("0123456789012345678901234567890123456789AZaz .\x1D\x7F");
    const Bytes extended = {128, 200, 255};
    uint32_t seed = 0xC0FFEE;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int32_t round = 0; round < 300; ++round) {
        Bytes input(1 + next() % 60);
        for (uint8_t& b : input) {
            const uint32_t r = next();
            b = r % 16 == 0 ? extended[(r >> 8) % extended.size()]
                            : alphabet[(r >> 8) % alphabet.size()];
        }
        const int32_t length = static_cast<int32_t>(input.size());
        const int32_t start = static_cast<int32_t>(next() % 3) % length;
        const int32_t filled = static_cast<int32_t>(next() % 4);
        const int32_t mode = static_cast<int32_t>(next() % 2);
        const int32_t gsAsFnc1 = static_cast<int32_t>(next() % 2);
        for (int32_t freeCodewords : {0, 1, 4, 9, 17, 40}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", "
                                            << ShowBytes(std::string(input.begin(), input.end()))
                                            << ", from " << start << ", mode " << mode << ", FNC1 "
                                            << gsAsFnc1 << ", free " << freeCodewords);
            ExpectSameAsRule(input, mode, gsAsFnc1, start, filled, freeCodewords);
        }
    }
}

// Runs of bytes alone in a fixed mode, written sixteen at a time: text, URLs and part
// numbers whose runs meet, at every offset from a step's start and from the data's end, a digit
// pair (also one whose second digit lies just behind a step), a lone digit, an extended byte,
// GS with and without FNC1 and the end of the room.
TEST(EncodeAsciiFast, ByteRunsInAFixedModeAgreeWithTheRule)
{
    const Bytes stops[] = {BytesOf("12"),    BytesOf("7"),    Bytes{200},
                           Bytes{29},        BytesOf("5a"),   Bytes{128, '1'},
                           BytesOf("9\x1D"), Bytes{'3', 255}, Bytes{'1', 127, '2'}};
    const Bytes filler = BytesOf("https://ex.co/Part-A?lot=x&n=%20~`_{|}!\r\x01");
    int32_t checked = 0;
    for (const Bytes& stop : stops) {
        for (int32_t before : {0, 1, 14, 15, 16, 17, 31, 32, 33}) {
            for (int32_t after : {0, 1, 2, 15, 16, 17, 20}) {
                Bytes input;
                for (int32_t i = 0; i < before; ++i) input.push_back(filler[i % filler.size()]);
                input.insert(input.end(), stop.begin(), stop.end());
                for (int32_t i = 0; i < after; ++i)
                    input.push_back(filler[(i + 7) % filler.size()]);
                for (int32_t gsAsFnc1 : {0, 1}) {
                    for (int32_t freeCodewords : {0, 5, 16, 17, 33, 80}) {
                        SCOPED_TRACE(testing::Message()
                                     << ShowBytes(std::string(input.begin(), input.end()))
                                     << ", FNC1 " << gsAsFnc1 << ", free " << freeCodewords);
                        ExpectSameAsRule(input, 1, gsAsFnc1, 0, 0, freeCodewords);
                        ExpectSameAsRule(input, 1, gsAsFnc1, before > 3 ? 3 : 0, 2, freeCodewords);
                        checked++;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 9 * 9 * 7 * 2 * 6);
}

}  // namespace
