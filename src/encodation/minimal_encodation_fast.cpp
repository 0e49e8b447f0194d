// SPDX-License-Identifier: MIT
// Minimal encodation, fast edition: the shortest-path search of minimal_encodation.cpp, with
// the same states, edges, order among equals and trace, pushed forward from each boundary;
// the path is written by the rule's writer (WriteMinimalPath). This is the portable search;
// CPUs with AVX2 run minimal_encodation_avx2.cpp, chosen by minimal_encodation_dispatch.cpp.
// Each acceleration, measured by taking it out of this file (bench, whole symbols with this
// search, medians of 5, AMD EPYC, 2027-01-04):
// - The values of each byte in C40 and Text from a table worked out from the value tables at
//   compile time, in the search and for the writer, instead of a search of the table's cells:
//   minimal/W2 2.80 -> 0.58 us, minimal/W6 92 -> 14.9 us.
// - Base 256 fields of up to 249 bytes: the cheapest start from a window of starts ascending
//   in cost, kept as the bytes pass, instead of a scan over the 249 starts before each
//   boundary: minimal/W2 1.03 -> 0.58 us, minimal/W6 144 -> 14.9 us.
// - The states of the boundary at hand in locals, the rows that the end rules read stored
//   only where they read them, instead of a ring of eight rows of every state: minimal/W3
//   39.0 -> 30.2 us, minimal/W2 0.68 -> 0.58 us.
// - Shares that ASCII alone encodes best, proved so in one pass from a lower bound on every
//   other path and written without a search (MinimalAsciiAloneCodewords): minimal/W1 0.187 ->
//   0.050 us, minimal/W3 24.95 -> 7.58 us (with the AVX2 search beside it).
#include "encodation/minimal_encodation_fast.h"

#include <string.h>

#include "symbol/symbol.h"

namespace {

constexpr int32_t Inf = MinimalNever;

// C40 or Text states (k values waiting, k = 0..2) one byte of v = 1..4 values further: k
// becomes (k + v) mod 3, each completed triple two codewords.
inline void AdvanceTriples(int32_t* t, int32_t v)
{
    const int32_t c0 = t[0], c1 = t[1], c2 = t[2];
    switch (v) {
    case 1:
        t[1] = c0;
        t[2] = c1;
        t[0] = c2 + 2;
        break;
    case 2:
        t[2] = c0;
        t[0] = c1 + 2;
        t[1] = c2 + 2;
        break;
    case 3:
        t[0] = c0 + 2;
        t[1] = c1 + 2;
        t[2] = c2 + 2;
        break;
    default:
        t[1] = c0 + 2;
        t[2] = c1 + 2;
        t[0] = c2 + 4;
        break;
    }
}

// The search of SearchByRule (minimal_encodation.cpp), a MinimalSearch, its edges pushed
// forward from each boundary: the same costs, back-pointers, longest fit and end. The states
// of the boundary at hand live in locals, not in memory; the rows that BestMinimalEnd reads
// are stored only where it reads them (every boundary for the longest fit, else the last
// five). Unreachable states hold Inf or a little more, which no comparison with the capacity
// lets through. About 1.6 KB of frame.
}  // namespace

MinimalPath MinimalSearchPortable(const MinimalShare& share, MinimalTrace* trace,
                                  int32_t* longestFit)
{
    MinimalCosts rows;
    FieldWindow f;
    StartFields(f);
    const int32_t length = share.length;
    const int32_t edifactLimit = share.capacity - 3;  // the most an EDIFACT unlatch may follow
    const int32_t storeFrom = longestFit != nullptr ? 0 : length - 4;

    // The states at boundary i: C40, Text, X12 with 0..2 values waiting, EDIFACT with 0..3, as
    // the byte in front of i leaves them (before the latches at i).
    int32_t t[StStateCountWithoutFields];
    for (int32_t s = 0; s < StStateCountWithoutFields; s++) t[s] = Inf;
    AsciiEdges e{0, FromStart, Inf, FromStart};
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t i = 0; i <= length; i++) {
        // 1. Base 256 fields that end here.
        FieldsAt(f, share, i);
        // 2. ASCII: by a byte or pair, or by closing another scheme here.
        int32_t ascii = e.reached;
        uint8_t how = e.reachedHow;
        for (int32_t k = 0; k < 3; k++) {
            if (t[3 * k] + 1 < ascii) {
                ascii = t[3 * k] + 1;
                how = static_cast<uint8_t>(FromC40 + k);
            }
        }
        for (int32_t k = 0; k < 4; k++) {
            const int32_t n = t[StEdifact - StC40 + k];
            if (n <= edifactLimit && n + EdifactCloseCodewords[k] < ascii) {
                ascii = n + EdifactCloseCodewords[k];
                how = static_cast<uint8_t>(FromEdifact + k);
            }
        }
        if (f.shortField < ascii) {
            ascii = f.shortField;
            how = FromShortField;
        }
        if (f.longField < ascii) {
            ascii = f.longField;
            how = FromLongField;
        }
        AsciiAt(f, i, ascii);
        // 3. Latches from ASCII into the schemes with waiting values.
        uint8_t entry = how;
        if (i < length && ascii < Inf) {
            const int32_t starts[4] = {0, 3, 6, StEdifact - StC40};
            for (int32_t m = 0; m < 4; m++) {
                if (ascii + 1 < t[starts[m]]) {
                    t[starts[m]] = ascii + 1;
                    entry = static_cast<uint8_t>(entry | MinimalLatchedBit[m]);
                }
            }
        }
        if (trace != nullptr) {
            trace->step[i] = entry;
            if (how == FromShortField) trace->fieldStart[i] = static_cast<uint16_t>(f.shortStart);
            if (how == FromLongField) trace->fieldStart[i] = static_cast<uint16_t>(f.longStart);
        }
        if (i >= storeFrom) {
            int32_t* row = rows.at[i & 7];
            row[StAscii] = ascii;
            for (int32_t s = 0; s < StStateCountWithoutFields; s++) row[StC40 + s] = t[s];
            row[StShortField] = f.shortField;
            row[StLongField] = f.longField;
            rows.longStart[i & 7] = f.longStart;
            if (longestFit != nullptr && i >= 1 && BestMinimalEnd(share, rows, i).kind != EndNone)
                *longestFit = i;
        }
        if (i == length) break;

        // 4. The byte at i in every scheme that can take it, Inf in the others.
        const uint32_t cls = AsciiByteAt(e, share, i, ascii);
        const int32_t c40Values = static_cast<int32_t>(cls & 7);
        const int32_t textValues = static_cast<int32_t>((cls >> 3) & 7);
        if (c40Values > 0) {
            AdvanceTriples(t, c40Values);
            AdvanceTriples(t + 3, textValues);
        } else {
            for (int32_t s = 0; s < 6; s++) t[s] = Inf;
        }
        if ((cls & ClassX12) != 0) {
            const int32_t x2 = t[8];
            t[8] = t[7];
            t[7] = t[6];
            t[6] = x2 + 2;
        } else {
            t[6] = t[7] = t[8] = Inf;
        }
        if ((cls & ClassEdifact) != 0) {
            const int32_t e3 = t[12];
            t[12] = t[11];
            t[11] = t[10];
            t[10] = t[9];
            t[9] = e3 + 3;
        } else {
            t[9] = t[10] = t[11] = t[12] = Inf;
        }
    }
    if (length == 0) return MinimalPath{EndPlain, StAscii, 0, 0};
    return BestMinimalEnd(share, rows, length);
}

namespace {

// ---- Shares that ASCII alone encodes best ---------------------------------------------------
//
// A lower bound on every other path, in twelfths of a codeword. A segment of another scheme
// over the bytes from boundary a to b costs at least its latch and w(x) twelfths for each
// byte x in it, w(x) the least of: 8 per C40 or Text value (two codewords a triple, the pad
// value and any values waiting at an unlatch only add), 8 where X12 takes x, 9 where EDIFACT
// does (three codewords a group of four; a close of k values waiting writes them), 12 (Base
// 256, its length codewords aside). A segment that returns to ASCII costs 21 twelfths more
// than its bytes: latch and unlatch 24, the latch and an EDIFACT close of three values waiting
// 21 (the three values and the unlatch value in three codewords), a Base 256 field's latch and
// length 24. One that ends the path, or leaves at most its last four bytes to ASCII without an
// unlatch, costs at least its latch, 12. And the ASCII pieces of a path between boundaries u
// and v cost at least A(v) - A(u), A the cheapest ASCII-only costs (with GS an ordinary byte a
// byte's ASCII codewords do not depend on where it stands).
//
// With D(p) = 12 A(p) - (the w of the first p bytes), a path through a segment from a to b
// costs no less than ASCII alone where D(b) - D(a) <= 21 for every a < b, and <= 12 for the
// b a last segment can end at (length - 4 .. length). Then every path to every boundary costs
// at least A there, so the search reaches ASCII at p at cost A(p) by the byte or pair edges,
// which it takes first among equals, and ends in ASCII, which its end rules take first: the
// search's path is ASCII alone, with its pairs as the search chose them.
constexpr uint32_t BoundWeightMask = 15;
constexpr uint32_t BoundDigit = 16;
constexpr uint32_t BoundExtended = 32;
constexpr int32_t SegmentOverhead = 21;
constexpr int32_t LastSegmentOverhead = 12;

struct AsciiBoundTable {
    uint8_t of[256];
};
constexpr AsciiBoundTable MakeAsciiBounds()
{
    AsciiBoundTable t{};
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t u = static_cast<uint8_t>(b);
        int32_t w = 12;
        if (8 * Values.c40[b].count < w) w = 8 * Values.c40[b].count;
        if (8 * Values.text[b].count < w) w = 8 * Values.text[b].count;
        if (IsX12Native(u) && 8 < w) w = 8;
        if (IsEdifactByte(u) && 9 < w) w = 9;
        t.of[b] = static_cast<uint8_t>(w | (IsDigit(u) ? BoundDigit : 0) |
                                       (IsExtended(u) ? BoundExtended : 0));
    }
    return t;
}
constexpr AsciiBoundTable AsciiBounds = MakeAsciiBounds();
static_assert(AsciiBounds.of['7'] == (8 | BoundDigit) && AsciiBounds.of['a'] == 8 &&
                  AsciiBounds.of['!'] == 9 && AsciiBounds.of[0xE9] == (12 | BoundExtended),
              "a digit and a Text letter one value, '!' EDIFACT's, 0xE9 Base 256's");

}  // namespace

// The C40 or Text values of byte b (FNC1 where fnc1) from the tables; inlined into the writer.
inline int32_t ValuesOfByte(bool text, uint8_t b, bool fnc1, uint8_t* values)
{
    if (fnc1) {
        values[0] = Shift2Value;
        values[1] = Fnc1Value;
        return 2;
    }
    const ByteValues& v = text ? Values.text[b] : Values.c40[b];
    memcpy(values, v.values, sizeof(v.values));
    return v.count;
}

int32_t MinimalByteValues(bool text, uint8_t b, bool fnc1, uint8_t* values)
{
    return ValuesOfByte(text, b, fnc1, values);
}

int32_t MinimalAsciiAloneCodewords(const MinimalShare& share)
{
    const uint8_t* data = share.data;
    const int32_t length = share.length;
    const int32_t finalFrom = length - 4;  // boundaries a last segment may end at
    int32_t codewords = 0;
    int32_t margin = 0;  // D at the boundary at hand
    int32_t lowest = 0;  // the least D at the boundaries before it
    int32_t run = 0;     // digits in a row up to here
    for (int32_t i = 0; i < length; i++) {
        const uint8_t b = data[i];
        const uint32_t bound = AsciiBounds.of[b];
        if (share.fnc1 && b == 29) return -1;
        int32_t step;
        if ((bound & BoundDigit) != 0) {
            run += 1;
            step = run & 1;  // every second digit of a run closes a pair
        } else {
            run = 0;
            step = (bound & BoundExtended) != 0 ? 2 : 1;
        }
        codewords += step;
        margin += 12 * step - static_cast<int32_t>(bound & BoundWeightMask);
        if (margin - lowest > (i + 1 >= finalFrom ? LastSegmentOverhead : SegmentOverhead))
            return -1;
        if (margin < lowest) lowest = margin;
    }
    return codewords;
}

namespace {

// Writes the share in ASCII as the rule's search leaves it when ASCII alone is cheapest (see
// MinimalAsciiAloneCodewords): an odd run of digits has its lone digit first, then pairs
// (the search's back-pointers take a pair first among equals). The codewords fit the room.
void WriteAsciiAlone(SymbolState& state, const MinimalShare& share, int32_t end,
                     EncodationReport* report)
{
    const uint8_t* data = share.data;
    const int32_t length = share.length;
    uint8_t* out = state.codewords + state.codewordCount;
    const uint8_t* const first = out;
    int32_t i = 0;
    while (i < length) {
        const uint8_t b = data[i];
        if (IsDigit(b)) {
            int32_t j = i + 1;
            while (j < length && IsDigit(data[j])) j++;
            if (((j - i) & 1) != 0) *out++ = static_cast<uint8_t>(b + 1);
            for (i += (j - i) & 1; i < j; i += 2)
                *out++ = static_cast<uint8_t>(130 + 10 * (data[i] - '0') + (data[i + 1] - '0'));
        } else if (IsExtended(b)) {
            *out++ = UpperShiftCodeword;
            *out++ = static_cast<uint8_t>(b - 127);
            i++;
        } else {
            *out++ = static_cast<uint8_t>(b + 1);
            i++;
        }
    }
    const int32_t written = static_cast<int32_t>(out - first);
    state.codewordCount += written;
    ReportSegment(report, EncodationMode::Ascii, written);
    if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
    PadCodewords(state);
    state.inputPos = end;
}

}  // namespace

int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report)
{
    // 1. Shares that ASCII alone encodes best: no search.
    const int32_t stop = end < state.inputLength ? end : state.inputLength;
    if (!MinimalBeyondRoom(state, stop)) {
        const MinimalShare share = MinimalShareOf(state, stop, fnc1Flag);
        const int32_t codewords = MinimalAsciiAloneCodewords(share);
        if (codewords > share.capacity) {
            // No path is shorter than ASCII's, so none fits.
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
        if (codewords >= 0) {
            WriteAsciiAlone(state, share, stop, report);
            return ResultOk;
        }
    }
    // 2. The search.
    auto values = [](bool text, uint8_t b, bool fnc1, uint8_t* out) {
        return ValuesOfByte(text, b, fnc1, out);
    };
    return EncodeMinimalWith(MinimalSearchOfCpu, values, request, state, end, fnc1Flag, report);
}

bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsWith(MinimalSearchOfCpu, state, end, fnc1Flag);
}

int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitWith(MinimalSearchOfCpu, state, fnc1Flag);
}
