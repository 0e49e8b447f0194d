// SPDX-License-Identifier: MIT
// The automatic size against its rule: the first size of the shape, smallest first, at which
// the same call with that size fixed succeeds. Thousands of random and realistic inputs over
// every shape, scheme and option (GS1, ECI, text, reader programming, macros, prefixes,
// sequence members, whole sequences) give the same symbol, module for module; and every
// symbol takes at least the fewest codewords its bytes allow, the bound by which the
// automatic size passes sizes over without a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <string.h>

#include "host_reading.h"

namespace {

uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

std::string Draw(uint32_t& state, const std::string& alphabet, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; i++) out += alphabet[Next(state) % alphabet.size()];
    return out;
}

std::string AllBytes()
{
    std::string all(256, '\0');
    for (int i = 0; i < 256; i++) all[i] = static_cast<char>(i);
    return all;
}

// Alphabets that send the minimal encodation into each scheme and across their end rules:
// digits (ASCII pairs), capitals (C40), small letters (Text), X12, EDIFACT, any byte
// (Base 256), and mixes of them.
const std::vector<std::string>& Alphabets()
{
    static const std::vector<std::string> alphabets = {
        "0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrstuvwxyz ",
        "ABC0123*>\r",
        "!\"#$%&'()*+,-./:;<=>?@[\\]^",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        "Aa0.,- /?=&",
        "\x1d"
        "0123456789ABC",
        AllBytes(),
        "\x80\xe9\xff"
        "abcABC012",
    };
    return alphabets;
}

// Labels as printed: GS1 element strings (with GS as a scanner hands them over), URLs,
// part numbers, ISO 15434 messages, short English.
std::string RealisticLabel(uint32_t& state)
{
    const std::string digits = "0123456789";
    const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    switch (Next(state) % 6) {
    case 0:
        return "01" + Draw(state, digits, 14) + "10" +
               Draw(state, capitals + digits, 1 + Next(state) % 10) +
               "\x1d"
               "21" +
               Draw(state, capitals + lower + digits, 1 + Next(state) % 20);
    case 1:
        return "https://" + Draw(state, lower, 2 + Next(state) % 10) + ".example/" +
               Draw(state, digits, 4 + Next(state) % 10) +
               "?id=" + Draw(state, capitals + digits, 4 + Next(state) % 6) +
               "&lot=" + Draw(state, capitals, Next(state) % 6);
    case 2:
        return "PN-" + Draw(state, capitals + digits, 4 + Next(state) % 12) + "/" +
               Draw(state, digits, Next(state) % 6);
    case 3:
        return "[)>\x1e"
               "06\x1d"
               "P" +
               Draw(state, capitals + digits, 4 + Next(state) % 12) + "\x1dS" +
               Draw(state, digits, 4 + Next(state) % 10) + "\x1e\x04";
    case 4:
        return "Lot " + Draw(state, digits, 3) + ", best before " + Draw(state, digits, 2) + "/" +
               Draw(state, digits, 2) + ": keep dry.";
    default: return Draw(state, capitals + digits, 1 + Next(state) % 30);
    }
}

// Random element strings in brackets (the syntax only: GS1 without checks).
std::string Gs1Strings(uint32_t& state)
{
    const std::string digits = "0123456789";
    std::string out;
    const int count = 1 + static_cast<int>(Next(state) % 4);
    for (int i = 0; i < count; i++) {
        switch (Next(state) % 4) {
        case 0: out += "[01]" + Draw(state, digits, 14); break;
        case 1: out += "[10]" + Draw(state, "ABCDEFGH0123456789-", 1 + Next(state) % 20); break;
        case 2: out += "[17]" + Draw(state, digits, 6); break;
        default: out += "[21]" + Draw(state, "abcXYZ0123456789", 1 + Next(state) % 20); break;
        }
    }
    return out;
}

bool SameSymbol(const Ecc200Symbol& a, const Ecc200Symbol& b)
{
    if (a.rows != b.rows || a.cols != b.cols || a.dataCodewords != b.dataCodewords ||
        a.eccCodewords != b.eccCodewords || a.dataCodewordsUsed != b.dataCodewordsUsed ||
        a.leadingCodewords != b.leadingCodewords || a.segmentCount != b.segmentCount ||
        a.macro != b.macro || a.eci != b.eci || a.readerInit != b.readerInit ||
        a.treatment != b.treatment || a.gs1Elements != b.gs1Elements ||
        a.sequencePosition != b.sequencePosition || a.sequenceCount != b.sequenceCount ||
        a.fileId1 != b.fileId1 || a.fileId2 != b.fileId2)
        return false;
    if (memcmp(a.codewords, b.codewords, static_cast<size_t>(a.dataCodewords + a.eccCodewords)))
        return false;
    return memcmp(a.modules, b.modules, static_cast<size_t>(a.rows * a.cols)) == 0;
}

bool Admits(int32_t shape, const Ecc200Size& size)
{
    if (shape == ECC200_SHAPE_DMRE) return true;
    if (shape == ECC200_SHAPE_ANY) return size.shape != ECC200_SHAPE_DMRE;
    return size.shape == shape;
}

// The rule: every size of the shape, smallest first, with the size fixed; the first that
// succeeds. False when none does.
bool SmallestByRule(const std::string& data, Ecc200Options options, Ecc200Symbol& symbol)
{
    for (int32_t i = 0; i < Ecc200SizeCount(); i++) {
        Ecc200Size size;
        Ecc200GetSize(i, &size);
        if (!Admits(options.shape, size)) continue;
        options.rows = size.rows;
        options.cols = size.cols;
        if (EncodeText(data, options, symbol) == ECC200_OK) return true;
    }
    return false;
}

// The fewest twelfths of a codeword a byte takes in any scheme, from each scheme's packing:
// ASCII 12 (a digit 6 in a pair), C40, Text, X12 8 for a basic value, EDIFACT 9 (32..94),
// Base 256 12.
int32_t LeastTwelfths(uint8_t b)
{
    const std::string basic = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r*>";
    if (b >= '0' && b <= '9') return 6;
    if (b != 0 && basic.find(static_cast<char>(b)) != std::string::npos) return 8;
    if (b >= 32 && b <= 94) return 9;
    return 12;
}

struct Tally {
    int symbols = 0;
    int refusals = 0;
};

// One input under one set of options: the automatic size gives the rule's symbol, or fails
// where every size fails.
void ExpectRuleSymbol(const std::string& data, const Ecc200Options& options, Tally& tally)
{
    auto automatic = NewSymbol();
    auto rule = NewSymbol();
    const int32_t result = EncodeText(data, options, *automatic);
    const bool fits = SmallestByRule(data, options, *rule);
    ASSERT_EQ(result == ECC200_OK, fits) << automatic->message;
    if (!fits) {
        tally.refusals++;
        return;
    }
    tally.symbols++;
    ASSERT_TRUE(SameSymbol(*automatic, *rule)) << automatic->rows << "x" << automatic->cols
                                               << " against " << rule->rows << "x" << rule->cols;
    // The bound, for bytes that reach the core as they are.
    if (options.text == 0 && options.gs1 == ECC200_GS1_OFF && options.macro == ECC200_MACRO_OFF &&
        options.sequenceCount == 0) {
        int64_t twelfths = 0;
        for (char c : data) twelfths += LeastTwelfths(static_cast<uint8_t>(c));
        EXPECT_GE(automatic->dataCodewordsUsed, automatic->leadingCodewords + (twelfths + 11) / 12);
    }
}

Ecc200Options RandomOptions(uint32_t& state, const std::string& data)
{
    Ecc200Options options = DefaultOptions();
    options.shape = static_cast<int32_t>(Next(state) % 4);
    const uint32_t scheme = Next(state) % 8;
    options.scheme = scheme < 5 ? ECC200_SCHEME_MINIMAL : ECC200_SCHEME_ISO;
    options.macro = Next(state) % 3 == 0 ? ECC200_MACRO_OFF : ECC200_MACRO_AUTO;
    switch (Next(state) % 8) {
    case 0:
        options.useEci = 1;
        options.eci = static_cast<int32_t>(Next(state) % 3 == 0 ? 20000 + Next(state) % 900000
                                                                : Next(state) % 1000);
        break;
    case 1: options.readerInit = 1; break;
    case 2:
        options.sequenceCount = 2 + static_cast<int32_t>(Next(state) % 15);
        options.sequencePosition = 1 + static_cast<int32_t>(Next(state) % options.sequenceCount);
        break;
    case 3: {
        static const uint8_t prefix[3] = {241, 27, 129};
        options.prefixLength = 1 + static_cast<int32_t>(Next(state) % 3);
        options.prefix = prefix;
        break;
    }
    default: break;
    }
    (void)data;
    return options;
}

}  // namespace

TEST(HostSize, RandomBytesGiveTheRuleSymbol)
{
    uint32_t state = 0x5eed1234u;
    Tally tally;
    for (int n = 0; n < 2500; n++) {
        const std::string& alphabet = Alphabets()[Next(state) % Alphabets().size()];
        // Mostly short, as labels are; now and then long enough for the large squares.
        const uint32_t roll = Next(state) % 100;
        const size_t length = roll < 80   ? Next(state) % 60
                              : roll < 97 ? Next(state) % 400
                                          : Next(state) % 1700;
        const std::string data = Draw(state, alphabet, length);
        const Ecc200Options options = RandomOptions(state, data);
        SCOPED_TRACE("case " + std::to_string(n) + ", " + std::to_string(length) + " bytes");
        ExpectRuleSymbol(data, options, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.symbols, 0);
    EXPECT_GT(tally.refusals, 0);
}

TEST(HostSize, RealisticLabelsGiveTheRuleSymbol)
{
    uint32_t state = 0x1abe1u;
    Tally tally;
    for (int n = 0; n < 1500; n++) {
        const std::string data = RealisticLabel(state);
        Ecc200Options options = RandomOptions(state, data);
        SCOPED_TRACE("label " + std::to_string(n));
        ExpectRuleSymbol(data, options, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.symbols, 0);
}

TEST(HostSize, Gs1AndTextGiveTheRuleSymbol)
{
    uint32_t state = 0x65310u;
    Tally tally;
    const std::vector<std::string> texts = {"caf\xc3\xa9 cr\xc3\xa8me", "\xe2\x82\xac 12,50",
                                            "Stra\xc3\x9f"
                                            "e 7",
                                            "plain ASCII text"};
    for (int n = 0; n < 1000; n++) {
        Ecc200Options options = DefaultOptions();
        options.shape = static_cast<int32_t>(Next(state) % 4);
        options.scheme = Next(state) % 4 == 0 ? ECC200_SCHEME_ISO : ECC200_SCHEME_MINIMAL;
        std::string data;
        if (n % 2 == 0) {
            data = Gs1Strings(state);
            options.gs1 = ECC200_GS1_NOCHECK;
            options.gs1Separator = Next(state) % 4 == 0 ? 1 : 0;
            if (!options.gs1Separator && Next(state) % 5 == 0) {
                options.sequenceCount = 2 + static_cast<int32_t>(Next(state) % 3);
                options.sequencePosition = 1 + static_cast<int32_t>(Next(state) % 2);
            }
        } else {
            data = texts[Next(state) % texts.size()];
            for (uint32_t k = Next(state) % 12; k > 0; k--)
                data += texts[Next(state) % texts.size()];
            options.text = 1;
        }
        SCOPED_TRACE("case " + std::to_string(n) + ": " + data);
        ExpectRuleSymbol(data, options, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.symbols, 0);
}

// Every length from 1 to 200 of each alphabet, drawn afresh: the data ends in every scheme at
// every distance from each size's capacity, where the end rules leave codewords out.
TEST(HostSize, EveryLengthGivesTheRuleSymbol)
{
    uint32_t state = 0xe9d5u;
    Tally tally;
    for (const std::string& alphabet : Alphabets()) {
        for (size_t length = 1; length <= 200; length++) {
            const std::string data = Draw(state, alphabet, length);
            Ecc200Options options = DefaultOptions();
            options.shape = static_cast<int32_t>(length % 4);
            options.scheme = length % 5 == 0 ? ECC200_SCHEME_ISO : ECC200_SCHEME_MINIMAL;
            SCOPED_TRACE(std::to_string(length) + " bytes");
            ExpectRuleSymbol(data, options, tally);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(tally.symbols, 0);
}

// Ecc200EncodeSequence with an automatic size: the first size of the shape, smallest first,
// whose `count` symbols the same call with that size fixed makes, member for member.
TEST(HostSize, SequencesGiveTheRuleSymbols)
{
    uint32_t state = 0x5e9u;
    std::vector<Ecc200Symbol> automatic(ECC200_HOST_MAX_SEQUENCE);
    std::vector<Ecc200Symbol> rule(ECC200_HOST_MAX_SEQUENCE);
    int made = 0;
    for (int n = 0; n < 300; n++) {
        const std::string& alphabet = Alphabets()[Next(state) % Alphabets().size()];
        const int32_t count = 2 + static_cast<int32_t>(Next(state) % 5);
        const std::string data =
            n % 3 == 0
                ? RealisticLabel(state)
                : Draw(state, alphabet, count + Next(state) % (Next(state) % 4 == 0 ? 900 : 120));
        Ecc200Options options = DefaultOptions();
        options.shape = static_cast<int32_t>(Next(state) % 4);
        const uint32_t scheme = Next(state) % 10;
        options.scheme = scheme < 6   ? ECC200_SCHEME_MINIMAL
                         : scheme < 8 ? ECC200_SCHEME_ISO
                                      : ECC200_SCHEME_BASE256;
        SCOPED_TRACE("sequence " + std::to_string(n) + " of " + std::to_string(count));
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const auto length = static_cast<int32_t>(data.size());
        int32_t automaticMade = 0;
        const int32_t result = Ecc200EncodeSequence(bytes, length, &options, count,
                                                    automatic.data(), count, &automaticMade);
        int32_t ruleMade = 0;
        bool fits = false;
        for (int32_t i = 0; i < Ecc200SizeCount() && !fits; i++) {
            Ecc200Size size;
            Ecc200GetSize(i, &size);
            if (!Admits(options.shape, size)) continue;
            Ecc200Options fixed = options;
            fixed.rows = size.rows;
            fixed.cols = size.cols;
            fits = Ecc200EncodeSequence(bytes, length, &fixed, count, rule.data(), count,
                                        &ruleMade) == ECC200_OK;
        }
        ASSERT_EQ(result == ECC200_OK, fits) << automatic[0].message;
        if (!fits) continue;
        made++;
        ASSERT_EQ(automaticMade, ruleMade);
        for (int32_t k = 0; k < ruleMade; k++) {
            SCOPED_TRACE("member " + std::to_string(k + 1));
            ASSERT_TRUE(SameSymbol(automatic[k], rule[k]));
        }
    }
    EXPECT_GT(made, 0);
}
