// SPDX-License-Identifier: MIT
// The fast minimal encodation held to its rule: EncodeMinimal, MinimalFits and
// MinimalLongestFit (and each of the fast edition's searches, portable and AVX2, through the
// same writer) against their ...ByRule forms on the same shares, with the result,
// detail, codewords, input position and report. Random shares of every scheme's bytes at
// every size (the DMRE rows included), GS as FNC1 with and without the GS1 flag, behind a
// prefix or a structured append header, the trace in the image scratch and on the stack;
// and inputs built to meet each rule where paths of equal length part.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "encodation/minimal_encodation_fast.h"
#include "symbol/stage_fixture.h"

namespace {

struct Share {
    int32_t sizeIndex;
    Bytes data;
    int32_t gsAsFnc1 = 0;
    bool fnc1Flag = true;
    int32_t leading = 0;        // codewords in the stream before the share (prefix or header)
    int32_t inputPos = 0;       // where the share starts
    bool toLongestFit = false;  // the share ends at the longest fit, as in a sequence
    bool scratch = true;        // the trace in the image scratch, else on the stack
};

struct Outcome {
    int32_t result = 0;
    int32_t detail = 0;
    int32_t inputPos = 0;
    Bytes stream;
    std::vector<int32_t> segments;  // mode, codewords, ... of the report
    int32_t used = 0;
    bool fits = false;
    int32_t longest = 0;
    bool operator==(const Outcome& o) const
    {
        return result == o.result && detail == o.detail && inputPos == o.inputPos &&
               stream == o.stream && segments == o.segments && used == o.used && fits == o.fits &&
               longest == o.longest;
    }
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "result " << o.result << " detail " << o.detail << " inputPos " << o.inputPos << " fits "
        << o.fits << " longest " << o.longest << " used " << o.used << " stream";
    for (uint8_t c : o.stream) *os << ' ' << static_cast<int>(c);
    *os << " segments";
    for (int32_t s : o.segments) *os << ' ' << s;
}

struct Edition {
    int32_t (*encode)(EncodeRequest&, SymbolState&, int32_t, bool, EncodationReport*);
    bool (*fits)(const SymbolState&, int32_t, bool);
    int32_t (*longest)(const SymbolState&, bool);
};
const Edition Fast{EncodeMinimal, MinimalFits, MinimalLongestFit};
const Edition Rule{EncodeMinimalByRule, MinimalFitsByRule, MinimalLongestFitByRule};

// The fast edition with one search of its own, whichever this CPU would be given: the
// portable search and the AVX2 one, through the same writer.
template <MinimalSearch Search>
int32_t EncodeWith(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                   EncodationReport* report)
{
    return EncodeMinimalWith(Search, MinimalByteValues, request, state, end, fnc1Flag, report);
}
template <MinimalSearch Search>
bool FitsWith(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsWith(Search, state, end, fnc1Flag);
}
template <MinimalSearch Search>
int32_t LongestFitWith(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitWith(Search, state, fnc1Flag);
}
const Edition Portable{EncodeWith<MinimalSearchPortable>, FitsWith<MinimalSearchPortable>,
                       LongestFitWith<MinimalSearchPortable>};
const Edition Avx2{EncodeWith<MinimalSearchAvx2>, FitsWith<MinimalSearchAvx2>,
                   LongestFitWith<MinimalSearchAvx2>};

Outcome RunEdition(const Edition& edition, const Share& share)
{
    StageFixture f(share.sizeIndex, static_cast<int32_t>(EncodationMode::Minimal), share.data,
                   share.gsAsFnc1);
    for (int32_t i = 0; i < share.leading; i++) AppendCodeword(f.state, 1 + i);
    f.state.inputPos = share.inputPos;
    f.state.imageScratch = share.scratch ? f.image.data() : nullptr;
    Outcome o;
    o.fits = edition.fits(f.state, f.state.inputLength, share.fnc1Flag);
    o.longest = edition.longest(f.state, share.fnc1Flag);
    const int32_t end = share.toLongestFit ? o.longest : f.state.inputLength;
    EncodationReport report{};
    o.result = edition.encode(f.request, f.state, end, share.fnc1Flag, &report);
    o.detail = f.request.errorDetail;
    o.inputPos = f.state.inputPos;
    o.stream = f.Stream();
    o.used = report.dataCodewordsUsed;
    for (int32_t i = 0; i < report.segmentCount && i < MaxReportSegments; i++) {
        o.segments.push_back(report.segment[i].mode);
        o.segments.push_back(report.segment[i].codewords);
    }
    return o;
}

std::string Describe(const Share& s)
{
    std::string bytes;
    for (size_t i = 0; i < s.data.size() && i < 80; i++) {
        const uint8_t c = s.data[i];
        bytes +=
            (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    }
    if (s.data.size() > 80) bytes += "...";
    return "size " + std::to_string(s.sizeIndex) + ", " + std::to_string(s.data.size()) +
           " bytes \"" + bytes + "\", gs " + std::to_string(s.gsAsFnc1) + ", flag " +
           std::to_string(s.fnc1Flag) + ", leading " + std::to_string(s.leading) + ", from " +
           std::to_string(s.inputPos) + (s.toLongestFit ? ", to the longest fit" : "") +
           (s.scratch ? "" : ", trace on the stack");
}

// The fast edition as this CPU runs it, its portable search, and its AVX2 search where the
// CPU runs AVX2, against the rule on one share; false on the first difference.
bool Same(const Share& share)
{
    const Outcome rule = RunEdition(Rule, share);
    for (const Edition* fast : {&Fast, &Portable, &Avx2}) {
        if (fast == &Avx2 && !MinimalAvx2Runs()) continue;
        const Outcome o = RunEdition(*fast, share);
        const char* name = fast == &Fast ? "dispatched" : fast == &Portable ? "portable" : "AVX2";
        EXPECT_EQ(o, rule) << name << " search, " << Describe(share);
        if (!(o == rule)) return false;
    }
    return true;
}

struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

// Alphabets that lead each scheme and the ties between them: digits (pairs), C40 and X12
// capitals, Text letters, the X12 terminators, EDIFACT punctuation, GS, extended bytes (Base
// 256, Upper Shift), the byte 234, and the symbols only ASCII, C40, Text and Base 256 take.
const char* const Alphabets[] = {
    "0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
    "abcdefghijklmnopqrstuvwxyz 0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*>\r ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ=+:'?.,-/ 0123^",
    "Hello, World! {[(<~>)]} `|",
    "AB1*\r>a\x1d.\xea\xe9\x80\xff ",
    "\0350123456789",  // GS (octal 035) and the digits
};
constexpr int32_t AlphabetCount = sizeof(Alphabets) / sizeof(Alphabets[0]);

Bytes RandomData(Random& random, int32_t length)
{
    Bytes data;
    const int32_t pieces = 1 + random.Below(4);
    while (static_cast<int32_t>(data.size()) < length) {
        const int32_t alphabet = random.Below(AlphabetCount + 1);
        const int32_t run = 1 + random.Below(length / pieces + 1);
        for (int32_t i = 0; i < run && static_cast<int32_t>(data.size()) < length; i++) {
            if (alphabet == AlphabetCount) {
                data.push_back(static_cast<uint8_t>(random.Below(256)));
            } else {
                const char* a = Alphabets[alphabet];
                data.push_back(static_cast<uint8_t>(a[random.Below(static_cast<int32_t>(
                    std::strlen(a) + (alphabet == 6 ? 1 : 0)))]));  // 6 holds byte 0 too
            }
        }
    }
    return data;
}

// Random shares at every size, around the room in every scheme's density and past it.
TEST(MinimalEncodationFast, AgreesWithTheRuleOnRandomShares)
{
    const std::vector<int32_t> sizes = CoreSizes();
    Random random{20270211u};
    for (int32_t n = 0; n < 12000; n++) {
        Share share;
        share.sizeIndex = sizes[random.Below(static_cast<int32_t>(sizes.size()))];
        const int32_t capacity = SymbolSizeTable[share.sizeIndex].dataCodewords;
        // Mostly the small sizes, where every end rule meets the room.
        if (capacity > 200 && random.Below(4) != 0) continue;
        share.leading = random.Below(3) == 0 ? random.Below(6) : 0;
        if (share.leading > capacity) share.leading = capacity;
        const int32_t free = capacity - share.leading;
        share.data = RandomData(random, random.Below(2 * free + 6));
        share.gsAsFnc1 = random.Below(3) == 0 ? 1 : 0;
        share.fnc1Flag = random.Below(2) == 0;
        if (random.Below(4) == 0 && !share.data.empty())
            share.inputPos = random.Below(static_cast<int32_t>(share.data.size()) + 1);
        share.toLongestFit = random.Below(4) == 0;
        share.scratch = random.Below(3) != 0;
        if (!Same(share)) return;
    }
}

Bytes Repeat(const Bytes& piece, int32_t times)
{
    Bytes out;
    for (int32_t i = 0; i < times; i++) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Inputs that meet each rule where paths of equal length part, at sizes where they just fit,
// just do not, and have room to spare.
TEST(MinimalEncodationFast, AgreesWithTheRuleWherePathsTie)
{
    const Bytes families[] = {
        // Base 256 fields across their one/two length codeword bound, behind ASCII and
        // broken by GS (FNC1 where gs is 1), and fields that end at the symbol's end.
        Repeat({0xE9}, 249),
        Repeat({0xE9}, 250),
        Join({BytesOf("AB"), Repeat({0xC8}, 251), BytesOf("12")}),
        Join({Repeat({0xC8}, 120), {29}, Repeat({0xC8}, 300), BytesOf("ab")}),
        Join({Repeat({0xFF}, 260), {29}, Repeat({0x80}, 5)}),
        Repeat({0xFF}, 278),
        Repeat({0xFF}, 366),
        Join({Repeat({'9'}, 40), Repeat({0xE0}, 300), Repeat({'9'}, 41)}),
        // Short fields far from cheapest for a stretch, then cheapest again (the window built
        // anew): text, then extended bytes, digits and extended bytes in turn.
        Join({Repeat(BytesOf("abc "), 70), Repeat({0xE9}, 9), BytesOf("x"), Repeat({0xC0}, 4)}),
        Join({Repeat(Join({Repeat({0xF1}, 5), BytesOf("123456")}), 30), Repeat({0xF1}, 260)}),
        // ... where the cheapest start is over 200 bytes back: digit pairs, then bytes of one
        // codeword each in every scheme, then extended bytes.
        Join({BytesOf("1234"), {0xE9}, Repeat({0x01}, 215), Repeat({0xE9}, 12)}),
        // C40, Text, X12 of equal values; EDIFACT beside them; the end rules' tails.
        Repeat(BytesOf("A "), 60),
        Repeat(BytesOf("AB*"), 40),
        Join({Repeat(BytesOf("ABC"), 30), BytesOf("12")}),
        Join({Repeat(BytesOf(".,"), 45), BytesOf("1")}),
        Join({Repeat(BytesOf("=+:'"), 30), BytesOf("AB")}),
        Repeat(BytesOf("a1b2"), 40),
        // GS as FNC1 first, second, third, in C40 and Text, beside digit pairs.
        Join({{29}, BytesOf("12"), {29}, BytesOf("3456"), {29}, BytesOf("A")}),
        Join({BytesOf("1"), {29}, BytesOf("2"), {29}, {29}, BytesOf("ab")}),
        Join({BytesOf("12"), {29}, BytesOf("ABC"), {29}, BytesOf("abc"), {29}}),
        Repeat(Join({{29}, BytesOf("01")}), 30),
        // Long digit runs and the far side of the bound.
        Repeat(BytesOf("0123456789"), 311),
        Join({Repeat(BytesOf("0123456789"), 300), BytesOf("ABC")}),
    };
    const int32_t sizes[] = {0, 1, 2, 3, 5, 8, 12, 14, 15, 16, 18, 20, 23, 25, 26, 30, 31, 36, 48};
    for (const Bytes& family : families) {
        for (int32_t size : sizes) {
            const int32_t capacity = SymbolSizeTable[size].dataCodewords;
            for (int32_t gs : {0, 1}) {
                for (bool flag : {true, false}) {
                    // The whole input, and each prefix of it whose length is near the room.
                    for (int32_t cut : {-1, capacity - 2, capacity, 2 * capacity - 1}) {
                        Share share;
                        share.sizeIndex = size;
                        share.data = family;
                        if (cut >= 0 && cut < static_cast<int32_t>(family.size()))
                            share.data.resize(static_cast<size_t>(cut));
                        share.gsAsFnc1 = gs;
                        share.fnc1Flag = flag;
                        if (!Same(share)) return;
                    }
                }
            }
        }
    }
}

// The smallest square (sizes 0..23) with at least `codewords` data codewords, else 144x144.
int32_t SmallestSquareHolding(int32_t codewords)
{
    for (int32_t size = 0; size < 24; size++)
        if (SymbolSizeTable[size].dataCodewords >= codewords) return size;
    return 23;
}

// Runs of one kind of byte, of every length 0..200 for digits (0..60 for the others), with a
// few bytes of other kinds at either end, at the smallest square that holds the ASCII
// codewords and the one below: the fast edition agrees with the rule, and wherever it proves
// ASCII alone cheapest the rule's path is one ASCII segment of as many codewords, or no path
// fits the room. The proof must hold for a good share of these (digit runs above all).
TEST(MinimalEncodationFast, AgreesWithTheRuleOnRunsAndTheirEnds)
{
    const Bytes kinds[] = {BytesOf("0123456789"), BytesOf("ABCDEFGHIJ"), BytesOf("abcdefghij"),
                           BytesOf("!\"#$%&"), Bytes{0xE9, 0x80, 0xFF}};
    const Bytes ends[] = {Bytes{},         BytesOf("A"),     BytesOf("ab"), Bytes{0xE9},
                          BytesOf("AB1"),  BytesOf("1"),     BytesOf("."),  Bytes{29},
                          BytesOf("a1b2"), Bytes{0xE9, 0xE9}};
    int32_t proved = 0, shares = 0;
    for (const Bytes& kind : kinds) {
        const int32_t longest = kind[0] == '0' ? 200 : 60;
        for (int32_t length = 0; length <= longest; length++) {
            Bytes run;
            for (int32_t i = 0; i < length; i++) run.push_back(kind[i % kind.size()]);
            for (const Bytes& head : ends) {
                for (const Bytes& tail : ends) {
                    if (length % 7 != 0 && &tail - ends > 3 && &head - ends > 3) continue;
                    const Bytes data = Join({head, run, tail});
                    const int32_t gs = (length & 1) != 0 ? 1 : 0;
                    StageFixture f(0, static_cast<int32_t>(EncodationMode::Minimal), data, gs);
                    MinimalShare share =
                        MinimalShareOf(f.state, static_cast<int32_t>(data.size()), true);
                    const int32_t ascii = MinimalAsciiAloneCodewords(share);
                    const int32_t fit = SmallestSquareHolding(ascii > 0 ? ascii : 1 + length / 2);
                    for (int32_t size : {fit, fit > 0 ? fit - 1 : fit}) {
                        Share s;
                        s.sizeIndex = size;
                        s.data = data;
                        s.gsAsFnc1 = gs;
                        if (!Same(s)) return;
                        shares++;
                        if (ascii < 0) continue;
                        proved++;
                        const Outcome rule = RunEdition(Rule, s);
                        if (ascii > SymbolSizeTable[size].dataCodewords) {
                            EXPECT_NE(rule.result, 0) << Describe(s);
                        } else if (ascii > 0) {
                            const std::vector<int32_t> one{
                                static_cast<int32_t>(EncodationMode::Ascii), ascii};
                            EXPECT_EQ(rule.segments, one) << Describe(s);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(proved, shares / 4) << "the ASCII proof held for " << proved << " of " << shares;
}

// Long digit runs (1000 and more, up to the most a share holds), alone, behind and before a
// few other bytes, and broken by one byte in the middle or among the last boundaries: the
// fast edition agrees with the rule, and where it proves ASCII alone the rule writes one
// ASCII segment of as many codewords (or nothing fits). Runs alone are always proved.
TEST(MinimalEncodationFast, AgreesWithTheRuleOnLongDigitRuns)
{
    Random random{4711u};
    const Bytes ends[] = {Bytes{}, BytesOf("A"), BytesOf("ab"), Bytes{0xE9}, BytesOf(".,.,.")};
    for (int32_t length : {999, 1000, 1001, 1556, 1557, 3115, 3116}) {
        Bytes run;
        for (int32_t i = 0; i < length; i++)
            run.push_back(static_cast<uint8_t>('0' + random.Below(10)));
        for (int32_t cut : {-1, length / 2, length - 2, length - 4, length - 5, length - 7}) {
            for (const Bytes& head : ends) {
                for (const Bytes& tail : ends) {
                    Bytes body = run;
                    if (cut >= 0) body[static_cast<size_t>(cut)] = 'x';
                    const Bytes data = Join({head, body, tail});
                    if (data.size() > static_cast<size_t>(MaxMinimalInput)) continue;
                    if (cut >= 0 && &head - ends != &tail - ends) continue;
                    StageFixture f(0, static_cast<int32_t>(EncodationMode::Minimal), data, 0);
                    const MinimalShare share =
                        MinimalShareOf(f.state, static_cast<int32_t>(data.size()), false);
                    const int32_t ascii = MinimalAsciiAloneCodewords(share);
                    if (head.empty() && tail.empty() && cut < 0) {
                        EXPECT_GT(ascii, 0) << length << " digits alone";
                    }
                    const int32_t fit = SmallestSquareHolding(ascii > 0 ? ascii : 1 + length / 2);
                    for (int32_t size : {fit, fit > 0 ? fit - 1 : fit}) {
                        Share s;
                        s.sizeIndex = size;
                        s.data = data;
                        if (!Same(s)) return;
                        if (ascii < 0) continue;
                        const Outcome rule = RunEdition(Rule, s);
                        if (ascii > SymbolSizeTable[size].dataCodewords) {
                            EXPECT_NE(rule.result, 0) << Describe(s);
                        } else {
                            const std::vector<int32_t> one{
                                static_cast<int32_t>(EncodationMode::Ascii), ascii};
                            EXPECT_EQ(rule.segments, one) << Describe(s);
                        }
                    }
                }
            }
        }
    }
}

// A structured append sequence in minimal mode: each symbol's share behind the four header
// codewords ends at the longest fit from where the earlier ones stopped; only the first may
// open with the GS1 flag.
TEST(MinimalEncodationFast, AgreesWithTheRuleAlongSequences)
{
    Random random{99u};
    const std::vector<int32_t> sizes = CoreSizes();
    for (int32_t n = 0; n < 300; n++) {
        const int32_t size = sizes[random.Below(static_cast<int32_t>(sizes.size()))];
        const int32_t capacity = SymbolSizeTable[size].dataCodewords;
        if (capacity <= 4 || capacity > 300) continue;
        const Bytes data = RandomData(random, random.Below(6 * capacity));
        const int32_t gs = random.Below(2);
        int32_t pos = 0;
        for (int32_t symbol = 1; symbol <= 8 && pos < static_cast<int32_t>(data.size()); symbol++) {
            Share share{size, data};  // copied in place: gcc 12 at -O3 warns of the assignment
            share.gsAsFnc1 = gs;
            share.fnc1Flag = symbol == 1;
            share.leading = 4;
            share.inputPos = pos;
            share.toLongestFit = true;
            if (!Same(share)) return;
            const Outcome rule = RunEdition(Rule, share);
            if (rule.longest == pos) break;
            pos = rule.longest;
        }
    }
}

// The AVX2 search, which the tests above hold to the rule where this CPU runs it, reports
// here whether it ran: a short share of every scheme's bytes against the portable search.
TEST(MinimalEncodationFast, Avx2SearchRunsWhereTheCpuHasIt)
{
    if (!MinimalAvx2Runs()) GTEST_SKIP() << "AVX2: this CPU or its OS does not run it";
    Share share;
    share.sizeIndex = 10;
    share.data = Join({BytesOf("AB*\r>ab.=12"), Repeat({0xE9}, 20), BytesOf("HELLO 123456")});
    EXPECT_EQ(RunEdition(Avx2, share), RunEdition(Portable, share)) << Describe(share);
    EXPECT_EQ(RunEdition(Avx2, share), RunEdition(Rule, share)) << Describe(share);
}

// The writer's values of a byte in C40 and Text, from the fast edition's table, against the
// rule's search of the value tables: every byte, GS read as FNC1 or not.
TEST(MinimalEncodationFast, ByteValuesAgreeWithTheRule)
{
    for (bool text : {false, true}) {
        for (int32_t b = 0; b < 256; b++) {
            for (bool fnc1 : {false, true}) {
                uint8_t rule[4] = {0, 0, 0, 0}, fast[4] = {0, 0, 0, 0};
                const int32_t ruleCount =
                    MinimalByteValuesByRule(text, static_cast<uint8_t>(b), fnc1, rule);
                const int32_t fastCount =
                    MinimalByteValues(text, static_cast<uint8_t>(b), fnc1, fast);
                ASSERT_EQ(fastCount, ruleCount) << "byte " << b << (text ? " in Text" : " in C40");
                ASSERT_GE(ruleCount, 1);
                for (int32_t j = 0; j < ruleCount; j++)
                    EXPECT_EQ(fast[j], rule[j]) << "byte " << b << " value " << j;
            }
        }
    }
}

}  // namespace
