// SPDX-License-Identifier: MIT
// Minimal encodation against an exhaustive search: every split of a short input into runs,
// every scheme for every run, each run costed on its own by the rules of ISO/IEC 16022, the
// cheapest that fits the room. The encoder must use exactly that many data codewords, and
// fail exactly where no split fits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "interface/encode_request.h"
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

}  // namespace
