// SPDX-License-Identifier: MIT
// Minimal encodation through the edition's entry points. Against an exhaustive search: every
// split of a short input into runs, every scheme for every run, each run costed on its own by
// the rules of ISO/IEC 16022, the cheapest that fits the room; the encoder must use exactly
// that many data codewords, and fail exactly where no split fits. Against streams derived by
// hand: the scheme each short input takes, the end rules, FNC1's places, the choice among
// paths of equal length, the report, and the fit and longest fit of a share.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "symbol/stage_fixture.h"
#include "symbol/symbol.h"

namespace {

enum Scheme { Ascii, C40, Text, X12, Edifact, Base256, SchemeCount };

bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// ASCII codewords of a run: digit pairs from the left, 2 for bytes of 128 and above.
int AsciiCost(const std::string& run)
{
    int cost = 0;
    for (size_t i = 0; i < run.size(); i++) {
        if (i + 1 < run.size() && Digit(run[i]) && Digit(run[i + 1])) {
            cost += 1;
            i++;
        } else {
            cost += static_cast<uint8_t>(run[i]) >= 128 ? 2 : 1;
        }
    }
    return cost;
}

// C40 and Text values of one byte: 1 in the basic set (space, digits, capitals for C40 or
// small letters for Text), 2 for the rest below 128, Shift 2 and Upper Shift in front of the
// values of byte - 128 above.
int C40Values(uint8_t c, bool text)
{
    if (c >= 128) return 2 + C40Values(static_cast<uint8_t>(c - 128), text);
    const bool letter = text ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z');
    return (c == ' ' || Digit(c) || letter) ? 1 : 2;
}

bool InX12(uint8_t c)
{
    return c == 13 || c == '*' || c == '>' || c == ' ' || Digit(c) || (c >= 'A' && c <= 'Z');
}

bool InEdifact(uint8_t c) { return c >= 32 && c <= 94; }

constexpr int Never = 1 << 20;

struct Search {
    std::string data;
    int cap;
    int best = Never;

    // Tries every run that starts at pos; used codewords so far, the scheme before and how
    // that scheme ended (whether it left room for ASCII without an unlatch).
    void From(size_t pos, int used)
    {
        if (used > cap) return;
        if (pos == data.size()) {
            best = std::min(best, used);
            return;
        }
        for (size_t end = pos + 1; end <= data.size(); end++) {
            const std::string run = data.substr(pos, end - pos);
            const bool last = end == data.size();
            for (int s = 0; s < SchemeCount; s++)
                Run(static_cast<Scheme>(s), run, pos, end, last, used);
        }
    }

    // After a C40, Text, X12 run on a triple boundary, or an EDIFACT run on a group boundary,
    // the rest of the data in ASCII without an unlatch, where the symbol's end allows it.
    void ImplicitTail(size_t end, int used, bool edifact)
    {
        const std::string tail = data.substr(end);
        if (tail.empty()) return;
        const int cost = AsciiCost(tail);
        if (!edifact && cost == 1 && used + 1 == cap) best = std::min(best, cap);
        const int room = cap - used;
        if (edifact && room >= 1 && room <= 2 && cost <= room) best = std::min(best, used + cost);
    }

    void Run(Scheme s, const std::string& run, size_t pos, size_t end, bool last, int used)
    {
        const int n = static_cast<int>(run.size());
        switch (s) {
        case Ascii: From(end, used + AsciiCost(run)); return;
        case C40:
        case Text:
        case X12: {
            int values = 0;
            for (char c : run) {
                if (s == X12 && !InX12(static_cast<uint8_t>(c))) return;
                values += s == X12 ? 1 : C40Values(static_cast<uint8_t>(c), s == Text);
            }
            const int body = 1 + 2 * (values / 3);
            if (values % 3 == 0) {
                if (!last) {
                    ImplicitTail(end, used + body, false);
                    From(end, used + body + 1);
                } else {
                    // An unlatch before the pads; one codeword left is read as ASCII anyway.
                    const int total = used + body;
                    From(end, cap - total <= 1 ? total : total + 1);
                }
            } else if (values % 3 == 2 && s != X12 && last) {
                // The pad value Shift 1 completes the last triple.
                const int total = used + body + 2;
                From(end, cap - total <= 1 ? total : total + 1);
            }
            return;
        }
        case Edifact: {
            for (char c : run)
                if (!InEdifact(static_cast<uint8_t>(c))) return;
            const int groups = used + 1 + 3 * (n / 4);
            const int waiting = n % 4;
            if (waiting == 0) {
                if (!last) ImplicitTail(end, groups, true);
                const int room = cap - groups;
                // With one or two codewords left a reader returns to ASCII by itself.
                if (last && room >= 0 && room <= 2) From(end, groups);
                else if (room >= 3) From(end, groups + 1);
            } else if (cap - groups >= 3) {
                // The waiting values and the unlatch value, six bits each, to whole codewords.
                From(end, groups + (6 * (waiting + 1) + 7) / 8);
            }
            return;
        }
        case Base256: From(end, used + 1 + (n <= 249 ? 1 : 2) + n); return;
        default: return;
        }
        (void)pos;
    }
};

int OracleMinimum(const std::string& data, int cap)
{
    Search search{data, cap};
    search.From(0, 0);
    return search.best;
}

struct Outcome {
    int32_t result;
    int32_t used;
    std::vector<uint8_t> stream;
};

Outcome EncodeMinimally(int32_t sizeIndex, const std::string& data)
{
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    EncodeRequest request =
        StandAloneRequest(sizeIndex, static_cast<int32_t>(EncodationMode::Minimal),
                          reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<int32_t>(data.size()), image.data());
    EncodationReport report{};
    Outcome out{EncodeSymbolReported(request, &report), report.dataCodewordsUsed, {}};
    if (out.result == ResultEncodeFailed) {
        EXPECT_EQ(request.errorDetail, DetailDataTooLong);
    }
    return out;
}

std::string Show(const std::string& data)
{
    std::string out;
    for (unsigned char c : data) {
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else out += "\\x" + std::to_string(c);
    }
    return out;
}

// The sizes with 3 to 12 data codewords: every end rule meets the capacity somewhere.
const int32_t SmallSizes[] = {0, 1, 25, 2, 26, 3};

TEST(MinimalEncodation, MatchesAnExhaustiveSearchOnShortInputs)
{
    // Bytes of every scheme's reach: digits (pairs), C40 and X12 capitals, Text letters, the
    // X12 terminators, EDIFACT punctuation, a byte that only ASCII, C40, Text and Base 256
    // take, and extended bytes.
    const std::string alphabet = std::string("01AZa*\r.>` _") + "\xC8\x80";
    std::mt19937 rng(20261224);
    int compared = 0;
    for (int trial = 0; trial < 1500; trial++) {
        const int length = 1 + static_cast<int>(rng() % 7);
        std::string data;
        for (int i = 0; i < length; i++) data += alphabet[rng() % alphabet.size()];
        for (int32_t sizeIndex : SmallSizes) {
            const int cap = SymbolSizeTable[sizeIndex].dataCodewords;
            const int want = OracleMinimum(data, cap);
            const Outcome got = EncodeMinimally(sizeIndex, data);
            SCOPED_TRACE("\"" + Show(data) + "\" in " + std::to_string(cap) + " codewords");
            if (want == Never) {
                EXPECT_EQ(got.result, ResultEncodeFailed) << "no split fits, yet it encoded";
            } else {
                ASSERT_EQ(got.result, ResultOk) << "a split of " << want << " codewords fits";
                EXPECT_EQ(got.used, want);
                compared++;
            }
        }
    }
    EXPECT_GT(compared, 1000) << "too few inputs fitted to compare";
}

// Worked by hand: each needs one rule at the end of the symbol.
TEST(MinimalEncodation, EndRulesLeaveOutWhatTheSymbolEndImplies)
{
    struct Case {
        const char* why;
        int32_t sizeIndex;
        std::string data;
        int32_t used;
    };
    const Case cases[] = {
        // 230 and three pairs take nine capitals in 7 codewords; the tenth is one ASCII
        // codeword in the last place, with no unlatch (unlatch and ASCII would need 9).
        {"C40, then the last byte in ASCII in the last codeword", 2, "ABCDEFGHIJ", 8},
        // 240 and two groups: 7 codewords, one left, which readers take as ASCII; 8 in ASCII.
        {"EDIFACT ending one codeword before the end without an unlatch", 2, ".,.,.,.,", 7},
        // 231, length and three bytes; ASCII needs 6, C40 7.
        {"Base 256 for extended bytes", 2, "\xC8\xC9\xCA", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome got = EncodeMinimally(c.sizeIndex, c.data);
        ASSERT_EQ(got.result, ResultOk);
        EXPECT_EQ(got.used, c.used);
    }
}

// The stream EncodeMinimal leaves for the whole input, pads included, with the share's free
// room limited to `free` codewords where it is not -1.
struct Written {
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    Bytes stream;
};

Written EncodeShare(int32_t sizeIndex, const Bytes& data, int32_t gsAsFnc1, bool fnc1Flag,
                    int32_t free)
{
    StageFixture f(sizeIndex, static_cast<int32_t>(EncodationMode::Minimal), data, gsAsFnc1);
    if (free >= 0) f.LimitFree(free);
    const int32_t result =
        EncodeMinimal(f.request, f.state, f.state.inputLength, fnc1Flag, nullptr);
    return {result, f.request.errorDetail, f.state.inputPos, f.Stream()};
}

// Worked by hand from the values of ISO/IEC 16022 (GS is octal 035): C40 A..Z are 14..39,
// Text a..z 14..39, X12 '*' 1, a triple V = 1600 a + 40 b + c + 1 in two codewords; an EDIFACT
// byte is its low six bits; a Base 256 codeword is v + (149 P mod 255) + 1 (mod 256) at stream
// position P; pads are 129, then 129 + (149 P mod 253) + 1 (less 254 above 254). Where paths
// of equal length part, the search's order decides (minimal_encodation.cpp).
TEST(MinimalEncodation, KnownStreams)
{
    struct Case {
        const char* why;
        int32_t sizeIndex;
        std::string data;
        int32_t gsAsFnc1;
        bool fnc1Flag;
        int32_t free;  // -1: the symbol's capacity
        Bytes stream;
    };
    // clang-format off
    const Case cases[] = {
        {"digit pairs fill 10x10",
         0, "123456", 0, true, -1, {142, 164, 186}},
        {"one capital, then 129 and a randomised pad",
         0, "A", 0, true, -1, {66, 129, 70}},
        // Eight codewords either way: C40 ABC DEF GHI with J alone in the last codeword, or A
        // in ASCII and BCD EFG HIJ (24658, 29581, 34504) in C40 to the symbol's end. C40 on a
        // triple boundary at the end comes before an ASCII tail; X12 has the same values, and
        // C40 comes before it.
        {"C40 ending the symbol on a triple boundary, before a tail and before X12",
         2, "ABCDEFGHIJ", 0, true, -1, {66, 230, 96, 82, 115, 141, 134, 200}},
        // Seven codewords three ways: AB in ASCII and CDE FGH (26299, 31222) in C40; C40 with
        // the pad value; EDIFACT. C40 on a triple boundary comes first.
        {"C40 on a triple boundary before its pad value and before EDIFACT",
         2, "ABCDEFGH", 0, true, -1, {66, 67, 230, 102, 187, 121, 246, 129}},
        // GS may not be ASCII's first codeword here, nor stand in EDIFACT, X12 or Base 256:
        // C40 from the start, Shift 2, FNC1, A (2695) and B, C with the pad value 0 (24641).
        {"C40's pad value Shift 1 completes the last triple",
         1, "\035ABC", 1, false, -1, {230, 10, 135, 96, 65}},
        {"Text for small letters, the symbol full without an unlatch",
         1, "abcdef", 0, true, -1, {239, 89, 233, 109, 36}},
        // A * B 22456, * C * 2242; C40 needs two values for '*': 7 codewords.
        {"X12 for capitals with its terminators",
         1, "A*B*C*", 0, true, -1, {238, 87, 184, 8, 194}},
        // . , . , as 46, 44, 46, 44: 186, 203, 172.
        {"EDIFACT groups with one codeword left: no unlatch",
         2, ".,.,.,.,", 0, true, -1, {240, 186, 203, 172, 186, 203, 172, 129}},
        // The length 3 at P 2 is 47; 200, 201, 202 at P 3..5.
        {"Base 256 for extended bytes",
         2, "\xC8\xC9\xCA", 0, true, -1, {231, 47, 137, 32, 182, 129, 161, 56}},
        {"FNC1 first as the GS1 flag",
         0, "\03512", 1, true, -1, {232, 142, 129}},
        // Shift 2, FNC1, '1' = 1, 27, 5: 2686; then 254 and '2' in ASCII.
        {"no FNC1 first without the flag: C40 carries it",
         1, "\03512", 1, false, -1, {230, 10, 126, 254, 51}},
        {"the same with one codeword less: '2' in the last codeword, no unlatch",
         1, "\03512", 1, false, 4, {230, 10, 126, 51}},
        // Shift 2, FNC1, B = 1, 27, 15: 2696.
        {"no FNC1 second: A alone, then C40 for FNC1 and B",
         1, "A\035B", 1, true, -1, {66, 230, 10, 136, 129}},
        {"digits alone so that FNC1 comes third, not behind their pair",
         0, "12\035", 1, true, -1, {50, 51, 232}},
        {"GS as an ordinary byte where it is not FNC1",
         0, "12\035", 0, true, -1, {142, 30, 129}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Written got =
            EncodeShare(c.sizeIndex, BytesOf(c.data), c.gsAsFnc1, c.fnc1Flag, c.free);
        EXPECT_EQ(got.result, ResultOk);
        EXPECT_EQ(got.stream, c.stream);
        EXPECT_EQ(got.inputPos, static_cast<int32_t>(c.data.size()));
    }
}

// A Base 256 field of 250 bytes or more that ends at the symbol's end carries the length 0
// (one codeword, not two): 278 bytes 255 fill the 280 codewords of 64x64 exactly, 279 do not
// fit, and nothing else packs them so tightly.
TEST(MinimalEncodation, FieldToTheEndOfTheSymbol)
{
    auto randomised = [](int32_t value, int32_t position) {
        const int32_t v = value + (149 * position) % 255 + 1;
        return static_cast<uint8_t>(v > 255 ? v - 256 : v);
    };
    Bytes want = {LatchBase256, randomised(0, 2)};
    for (int32_t position = 3; position <= 280; position++)
        want.push_back(randomised(255, position));
    const Written fits = EncodeShare(15, Bytes(278, 255), 0, true, -1);
    EXPECT_EQ(fits.result, ResultOk);
    EXPECT_EQ(fits.stream, want);

    const Written over = EncodeShare(15, Bytes(279, 255), 0, true, -1);
    EXPECT_EQ(over.result, ResultEncodeFailed);
    EXPECT_EQ(over.detail, DetailDataTooLong);
    EXPECT_TRUE(over.stream.empty()) << "nothing is written when no path fits";
    EXPECT_EQ(over.inputPos, 0);
}

// The report names each scheme with its latch and data: A in ASCII, then 230 and three
// triples (the stream of KnownStreams) without an unlatch at the symbol's end.
TEST(MinimalEncodation, ReportsTheSegments)
{
    const std::string data = "ABCDEFGHIJ";
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    EncodeRequest request = StandAloneRequest(2, static_cast<int32_t>(EncodationMode::Minimal),
                                              reinterpret_cast<const uint8_t*>(data.data()),
                                              static_cast<int32_t>(data.size()), image.data());
    EncodationReport report{};
    ASSERT_EQ(EncodeSymbolReported(request, &report), ResultOk);
    EXPECT_EQ(report.leadingCodewords, 0);
    ASSERT_EQ(report.segmentCount, 2);
    EXPECT_EQ(report.segment[0].mode, static_cast<int32_t>(EncodationMode::Ascii));
    EXPECT_EQ(report.segment[0].codewords, 1);
    EXPECT_EQ(report.segment[1].mode, static_cast<int32_t>(EncodationMode::C40));
    EXPECT_EQ(report.segment[1].codewords, 7);
    EXPECT_EQ(report.dataCodewordsUsed, 8);
}

// MinimalFits for a whole share, MinimalLongestFit for the longest share from inputPos on.
TEST(MinimalEncodation, FitAndLongestFit)
{
    struct Case {
        const char* why;
        int32_t sizeIndex;
        std::string data;
        int32_t inputPos;
        int32_t free;  // -1: the symbol's capacity
        bool fits;     // the share to the end of the input
        int32_t longest;
    };
    const Case cases[] = {
        {"three pairs in three codewords, not a seventh digit", 0, "123456789", 0, -1, false, 6},
        {"the same behind three other bytes", 0, "ABC123456789", 3, -1, false, 9},
        // 230 and two triples: 6 capitals; EDIFACT holds 5 (240, a group, E in the last one).
        {"six capitals in C40 fill 12x12", 1, "ABCDEFGHIJKL", 0, -1, false, 6},
        {"three capitals in ASCII fill 10x10", 0, "AAA", 0, -1, true, 3},
        {"four do not: C40 and EDIFACT need four", 0, "AAAA", 0, -1, false, 3},
        {"an extended byte needs two codewords anywhere", 0, "\xC8", 0, 1, false, 0},
        {"no input fits no room", 0, "", 0, 0, true, 0},
        {"a byte does not", 0, "A", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, static_cast<int32_t>(EncodationMode::Minimal), BytesOf(c.data));
        if (c.free >= 0) f.LimitFree(c.free);
        f.state.inputPos = c.inputPos;
        EXPECT_EQ(MinimalFits(f.state, f.state.inputLength, true), c.fits);
        EXPECT_EQ(MinimalLongestFit(f.state, true), c.longest);
        EXPECT_EQ(f.state.codewordCount, 0) << "neither writes a codeword";
    }
}

}  // namespace
