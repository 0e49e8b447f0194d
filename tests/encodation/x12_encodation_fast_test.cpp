// SPDX-License-Identifier: MIT
// The fast X12 encoder held to its rule: EncodeX12 against EncodeX12ByRule on the same inputs,
// room and modes, codeword for codeword, with the cursor, mode, result and detail.
#include <gtest/gtest.h>

#include <string>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

using X12Encoder = int32_t (*)(EncodeRequest&, SymbolState&, EncodationMode&);

struct Outcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

constexpr int32_t PlentyOfRoom = -1;

Outcome Run(X12Encoder encoder, const Bytes& input, int32_t mode, int32_t freeCodewords,
            int32_t sizeIndex = 8)
{
    StageFixture f(sizeIndex, mode, input);
    if (freeCodewords != PlentyOfRoom) f.LimitFree(freeCodewords);
    EncodationMode next = EncodationMode::X12;
    const int32_t result = encoder(f.request, f.state, next);
    return {f.Stream(), result, f.request.errorDetail, f.state.inputPos, next};
}

void ExpectSame(const Bytes& input, int32_t mode, int32_t freeCodewords, int32_t sizeIndex = 8)
{
    const Outcome rule = Run(EncodeX12ByRule, input, mode, freeCodewords, sizeIndex);
    const Outcome fast = Run(EncodeX12, input, mode, freeCodewords, sizeIndex);
    EXPECT_EQ(fast.result, rule.result);
    EXPECT_EQ(fast.detail, rule.detail);
    EXPECT_EQ(fast.stream, rule.stream);
    EXPECT_EQ(fast.inputPos, rule.inputPos);
    EXPECT_EQ(fast.next, rule.next);
}

// Both sides of the switch between the fast encoder's triples in a fixed mode and its byte by
// byte path: pairs that end the data or the room, a byte outside the set at each place of a
// pair, and the leftovers behind the unlatch; in automatic mode the look-ahead before every
// byte.
TEST(EncodeX12Fast, AgreesWithTheRuleAcrossTriples)
{
    const Bytes inputs[] = {
        {},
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
    for (const Bytes& input : inputs) {
        for (int32_t mode : {Ecc200ModeX12, Ecc200ModeAuto}) {
            for (int32_t freeCodewords : {0, 1, 2, 3, 4, 5, 6, 7, 8, PlentyOfRoom}) {
                SCOPED_TRACE(testing::Message()
                             << ShowBytes(std::string(input.begin(), input.end())) << ", mode "
                             << mode << ", free " << freeCodewords);
                ExpectSame(input, mode, freeCodewords);
            }
        }
    }
}

// Every byte at each place of a pair (0, 1 and 2 values waiting in front of it), in a fixed
// mode: the fast encoder's table of values against the rule's search of the X12 value table.
TEST(EncodeX12Fast, AgreesWithTheRuleOnEveryByte)
{
    for (const Bytes& front : {Bytes{}, BytesOf("A"), BytesOf("A1")}) {
        for (int32_t b = 0; b < 256; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            SCOPED_TRACE(testing::Message() << "front of " << front.size() << ", byte " << b);
            ExpectSame(Concat(front, Bytes{byte, byte, byte, 'Z'}), Ecc200ModeX12, PlentyOfRoom);
        }
    }
}

// Random mixtures of the X12 set with bytes outside it and with the classes that turn the
// look-ahead elsewhere, at every room from none to plenty. Seeds are fixed.
TEST(EncodeX12Fast, AgreesWithTheRuleOnMixtures)
{
    const std::string alphabets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \r*>",
        "AB*>\r 0123",
        "ABC*>\r12 abc!",
        std::string("XYZ\r*>\x80\xFF") + "0123456789",
    };
    uint32_t seed = 0x5eed12u;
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
            for (int32_t mode : {Ecc200ModeX12, Ecc200ModeAuto}) {
                for (int32_t freeCodewords = 0; freeCodewords <= 34; freeCodewords += 1) {
                    SCOPED_TRACE(testing::Message()
                                 << ShowBytes(std::string(input.begin(), input.end())) << ", mode "
                                 << mode << ", free " << freeCodewords);
                    ExpectSame(input, mode, freeCodewords);
                }
            }
        }
    }
}

// Long X12 data in the largest symbol, where the fast encoder's look-ahead remembers what
// earlier questions found and the rule asks each question afresh.
TEST(EncodeX12Fast, AgreesWithTheRuleOnLongData)
{
    constexpr int32_t Size144 = 23;
    auto repeat = [](const std::string& unit, size_t length) {
        Bytes out;
        while (out.size() < length)
            out.push_back(static_cast<uint8_t>(unit[out.size() % unit.size()]));
        return out;
    };
    const Bytes inputs[] = {
        repeat("A*B>C\r", 2100),
        repeat("ISA*00*ZZ*SENDER1>", 1800),
        Concat(repeat("PO*1234*EA\r", 1500), repeat("lower case", 200)),
        Concat(repeat("AB*CD>", 900), repeat("0123456789", 1200)),
    };
    for (const Bytes& input : inputs) {
        for (int32_t mode : {Ecc200ModeX12, Ecc200ModeAuto}) {
            SCOPED_TRACE(testing::Message()
                         << input.size() << " bytes from "
                         << ShowBytes(std::string(input.begin(), input.begin() + 12)) << ", mode "
                         << mode);
            ExpectSame(input, mode, PlentyOfRoom, Size144);
        }
    }
}

}  // namespace
