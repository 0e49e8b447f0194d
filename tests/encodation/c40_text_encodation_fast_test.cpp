// SPDX-License-Identifier: MIT
// The fast C40 and Text encoder held to its rule: EncodeC40Text against EncodeC40TextByRule on
// the same inputs, room and modes, codeword for codeword, with the cursor, mode and result.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

using C40Encoder = int32_t (*)(EncodeRequest&, SymbolState&, const C40ValueRow*, EncodationMode&);

struct Outcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

constexpr int32_t PlentyOfRoom = -1;

Outcome Run(C40Encoder encoder, const Bytes& input, bool text, int32_t mode, int32_t gsAsFnc1,
            int32_t freeCodewords, int32_t sizeIndex = 8)
{
    StageFixture f(sizeIndex, mode, input, gsAsFnc1);
    if (freeCodewords != PlentyOfRoom) f.LimitFree(freeCodewords);
    EncodationMode next = text ? EncodationMode::Text : EncodationMode::C40;
    const int32_t result = encoder(f.request, f.state, text ? TextValueTable : C40ValueTable, next);
    return {f.Stream(), result, f.request.errorDetail, f.state.inputPos, next};
}

void ExpectSame(const Bytes& input, bool text, int32_t mode, int32_t gsAsFnc1,
                int32_t freeCodewords, int32_t sizeIndex = 8)
{
    const Outcome rule =
        Run(EncodeC40TextByRule, input, text, mode, gsAsFnc1, freeCodewords, sizeIndex);
    const Outcome fast = Run(EncodeC40Text, input, text, mode, gsAsFnc1, freeCodewords, sizeIndex);
    EXPECT_EQ(fast.result, rule.result);
    EXPECT_EQ(fast.detail, rule.detail);
    EXPECT_EQ(fast.stream, rule.stream);
    EXPECT_EQ(fast.inputPos, rule.inputPos);
    EXPECT_EQ(fast.next, rule.next);
}

// Both sides of every switch between the fast encoder's triples of basic-set bytes and its
// byte-by-byte path: triples that end the data, the room running out at each point of a
// triple, shifts, extended bytes and FNC1 inside a triple, and in automatic mode the look-ahead
// asked after each completed pair where no value waits.
TEST(EncodeC40TextFast, AgreesWithTheRuleAcrossTriples)
{
    struct Input {
        const char* why;
        Bytes bytes;
    };
    const Input inputs[] = {
        {"no input", {}},
        {"one triple ends the data", BytesOf("ABC")},
        {"two triples end the data", BytesOf("AB9 XY")},
        {"a triple, then one byte", BytesOf("ABCD")},
        {"a triple, then two bytes", BytesOf("ABCDE")},
        {"a shift as a triple's third byte", BytesOf("AB!CDEFG")},
        {"a shift as a triple's second byte, then triples again", BytesOf("A.BCDEFGHI")},
        {"lower case: Shift 3 in C40, basic in Text", BytesOf("abcDEFghi")},
        {"an extended byte first", Bytes{0xC1, 'B', 'C', 'D', 'E', 'F', 'G'}},
        {"an extended byte between triples", Bytes{'A', 'B', 'C', 0xE9, 'D', 'E', 'F'}},
        {"GS between triples", BytesOf("ABC\x1D"
                                       "DEFGH")},
        {"GS inside a triple", BytesOf("AB\x1D"
                                       "CDEF")},
        {"digits and spaces", BytesOf("12 34 56 78")},
        {"capitals, then digits for the look-ahead", BytesOf("ABCDEF1234567890123")},
        {"capitals, then lower case for the look-ahead", BytesOf("ABCDEFGHIJKLabcdefghijkl")},
        {"text with capitals for the look-ahead", BytesOf("the Quick brown fox jumps; OVER")},
    };
    for (const Input& in : inputs) {
        for (bool text : {false, true}) {
            for (int32_t mode : {text ? Ecc200ModeText : Ecc200ModeC40, Ecc200ModeAuto}) {
                for (int32_t gsAsFnc1 : {0, 1}) {
                    for (int32_t freeCodewords : {0, 1, 2, 3, 4, 5, 6, 7, PlentyOfRoom}) {
                        SCOPED_TRACE(testing::Message()
                                     << in.why << (text ? ", Text" : ", C40") << ", mode " << mode
                                     << ", FNC1 " << gsAsFnc1 << ", free " << freeCodewords);
                        ExpectSame(in.bytes, text, mode, gsAsFnc1, freeCodewords);
                    }
                }
            }
        }
    }
}

// Every byte behind 0, 1 and 2 waiting values (a basic, a shift and an extended byte in front),
// three copies so that its values also fill pairs on their own: the fast encoder's values of
// each byte, derived at compile time, against the rule's search of the value table.
TEST(EncodeC40TextFast, AgreesWithTheRuleOnEveryByte)
{
    const Bytes fronts[] = {{}, BytesOf("A"), BytesOf("AB"), BytesOf("!"), Bytes{0xC1}};
    for (bool text : {false, true}) {
        for (int32_t gsAsFnc1 : {0, 1}) {
            for (const Bytes& front : fronts) {
                for (int32_t b = 0; b < 256; ++b) {
                    const uint8_t byte = static_cast<uint8_t>(b);
                    const Bytes input = Concat(front, Bytes{byte, byte, byte});
                    for (int32_t freeCodewords : {3, PlentyOfRoom}) {
                        SCOPED_TRACE(testing::Message()
                                     << (text ? "Text" : "C40") << ", FNC1 " << gsAsFnc1
                                     << ", front of " << front.size() << ", byte " << b << ", free "
                                     << freeCodewords);
                        ExpectSame(input, text, text ? Ecc200ModeText : Ecc200ModeC40, gsAsFnc1,
                                   freeCodewords);
                    }
                }
            }
        }
    }
}

// Random mixtures of the classes that switch the paths and the look-ahead's answers: basic-set
// bytes of both sets, shift bytes, extended bytes, GS and digit runs, at every room from none
// to plenty. Seeds are fixed.
TEST(EncodeC40TextFast, AgreesWithTheRuleOnMixtures)
{
    const std::string alphabets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",
        "abcdefghijklmnopqrstuvwxyz0123456789 ",
        "ABCDEFabcdef012345 !.,;\x1D",
        "ABC abc 0123456789012345678901234567\r*>",
        std::string("ABCxyz 09!\x1D\x7F") + "\xC1\xE9\xFF\x80",
    };
    uint32_t seed = 0x5eed40u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (const std::string& alphabet : alphabets) {
        for (int32_t round = 0; round < 60; ++round) {
            Bytes input(next() % 48);
            for (uint8_t& b : input) b = static_cast<uint8_t>(alphabet[next() % alphabet.size()]);
            const bool text = next() % 2 == 1;
            const int32_t gsAsFnc1 = static_cast<int32_t>(next() % 2);
            for (int32_t mode : {text ? Ecc200ModeText : Ecc200ModeC40, Ecc200ModeAuto}) {
                for (int32_t freeCodewords = 0; freeCodewords <= 34; freeCodewords += 1) {
                    SCOPED_TRACE(testing::Message()
                                 << ShowBytes(std::string(input.begin(), input.end()))
                                 << (text ? ", Text" : ", C40") << ", mode " << mode << ", FNC1 "
                                 << gsAsFnc1 << ", free " << freeCodewords);
                    ExpectSame(input, text, mode, gsAsFnc1, freeCodewords);
                }
            }
        }
    }
}

// Long data in the largest symbol, where the fast encoder's look-ahead remembers what earlier
// questions found and the rule asks each question afresh: runs of capitals and of lower case
// that end in digits, in text or in the other set's letters.
TEST(EncodeC40TextFast, AgreesWithTheRuleOnLongData)
{
    constexpr int32_t Size144 = 23;
    auto repeat = [](const std::string& unit, size_t length) {
        Bytes out;
        while (out.size() < length)
            out.push_back(static_cast<uint8_t>(unit[out.size() % unit.size()]));
        return out;
    };
    const Bytes inputs[] = {
        repeat("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2000),
        Concat(repeat("A A ", 700), repeat("0123456789", 1400)),
        Concat(repeat("QUICK BROWN FOX 12 ", 1200), repeat("jumps over", 300)),
        Concat(repeat("the lazy dog ", 1300), repeat("ABCDE", 200)),
        repeat("Hello World, 2024! ", 1500),
    };
    for (const Bytes& input : inputs) {
        for (bool text : {false, true}) {
            for (int32_t mode : {text ? Ecc200ModeText : Ecc200ModeC40, Ecc200ModeAuto}) {
                SCOPED_TRACE(testing::Message()
                             << input.size() << " bytes from "
                             << ShowBytes(std::string(input.begin(), input.begin() + 12))
                             << (text ? ", Text" : ", C40") << ", mode " << mode);
                ExpectSame(input, text, mode, 0, PlentyOfRoom, Size144);
            }
        }
    }
}

// Runs of natives, where automatic mode packs triples without asking the look-ahead while the
// four bytes behind each triple keep it in the scheme: runs across the 16- and 64-byte steps of
// the fast encoder, broken at every offset by what ends or bends such a run (digit patterns
// that answer otherwise, a shift byte, an extended byte, GS, the other set's letters, an X12
// terminator), near the end of the data and with the room running out inside the run; short
// runs also in long data, where only long data takes the runs.
TEST(EncodeC40TextFast, AgreesWithTheRuleOnRunsOfNatives)
{
    constexpr int32_t Size144 = 23;
    const char* const breaks[] = {"12", "123",  "1234", "A12", "12A1", "A123", "1A23",
                                  "!",  "\xC1", "\x1D", "a",   "Z",    "\r",   "*"};
    uint32_t seed = 0x7715u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (bool text : {false, true}) {
        const std::string alphabets[] = {
            text ? "abcdefghijklmnopqrstuvwxyz" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
            text ? "ab 0123456789" : "AB 0123456789",
        };
        for (const std::string& alphabet : alphabets) {
            for (int32_t length : {7, 16, 23, 64, 71, 130}) {
                Bytes run(length);
                for (uint8_t& b : run) b = static_cast<uint8_t>(alphabet[next() % alphabet.size()]);
                for (const char* cut : breaks) {
                    for (int32_t at = 0; at <= length; at++) {
                        Bytes input(run.begin(), run.begin() + at);
                        input = Concat(input, BytesOf(cut));
                        input = Concat(input, Bytes(run.begin() + at, run.end()));
                        // Short data asks every question; behind the run, a long tail of
                        // shift bytes makes it long data whose runs are packed.
                        if (next() % 2 == 0) input = Concat(input, Bytes(64, '.'));
                        for (int32_t gsAsFnc1 : {0, 1}) {
                            for (int32_t freeCodewords : {PlentyOfRoom, length / 3, length / 2}) {
                                SCOPED_TRACE(testing::Message()
                                             << ShowBytes(std::string(input.begin(), input.end()))
                                             << (text ? ", Text" : ", C40") << ", FNC1 " << gsAsFnc1
                                             << ", free " << freeCodewords);
                                ExpectSame(input, text, Ecc200ModeAuto, gsAsFnc1, freeCodewords,
                                           Size144);
                                if (HasFailure()) return;
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
