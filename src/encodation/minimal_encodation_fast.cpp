// SPDX-License-Identifier: MIT
// Minimal encodation, fast edition: the shortest-path search of minimal_encodation.cpp, with
// the same states, edges, order among equals and trace, pushed forward from each boundary;
// the path is written by the rule's writer (WriteMinimalPath). Together: minimal/W2 5.5 ->
// 0.91 us, minimal/W6 280 -> 24 us against the rule alone, and 3116 digits at 144x144 566 ->
// 43 us, 10x a plain symbol (bench, whole symbols, AMD EPYC). Each acceleration, measured by
// taking it out of this file:
// - The values of each byte in C40 and Text from a table worked out from the value tables at
//   compile time, in the search and for the writer, instead of a search of the table's cells:
//   minimal/W2 4.7 -> 0.91 us, minimal/W6 159 -> 24 us.
// - Base 256 fields of up to 249 bytes: the cheapest start from a window of starts ascending
//   in cost, kept as the bytes pass, instead of a scan over the 249 starts before each
//   boundary: minimal/W2 1.28 -> 0.91 us, minimal/W6 148 -> 24 us.
#include "encodation/minimal_encodation.h"

#include <string.h>

#include "symbol/symbol.h"

namespace {

constexpr int32_t Inf = MinimalNever;

// The C40 or Text values of one byte (GS an ordinary byte), as MinimalByteValuesByRule gives
// them.
struct ByteValues {
    uint8_t count;
    uint8_t values[4];
};
struct ValueTables {
    ByteValues c40[256];
    ByteValues text[256];
};

// The cells of the value tables searched once per byte, at compile time.
constexpr ByteValues ValuesIn(const C40ValueRow* table, int32_t b)
{
    ByteValues v{};
    if (b >= 128) {
        v.values[v.count++] = Shift2Value;
        v.values[v.count++] = UpperShiftValue;
    }
    const int32_t low = b & 127;
    for (int32_t value = 0; value < 40; value++) {
        for (int32_t set = 0; set < 4; set++) {
            if (table[value][set] != low) continue;
            if (set != 0) v.values[v.count++] = static_cast<uint8_t>(set - 1);
            v.values[v.count++] = static_cast<uint8_t>(value);
            return v;
        }
    }
    return v;
}

constexpr ValueTables MakeValueTables()
{
    ValueTables t{};
    for (int32_t b = 0; b < 256; b++) {
        t.c40[b] = ValuesIn(C40ValueTable, b);
        t.text[b] = ValuesIn(TextValueTable, b);
    }
    return t;
}

// Worked out from the value tables at compile time: read-only data.
constexpr ValueTables Values = MakeValueTables();
static_assert(Values.c40[65].count == 1 && Values.text[65].count == 2 &&
                  Values.c40[0xE1].count == 4 && Values.text[0xC1].count == 4,
              "one value for a basic cell, two for a shift set's, two more above 127");

// What the search asks of a byte, worked out at compile time: its C40 and Text values (bits
// 0..2 and 3..5), whether X12 and EDIFACT take it (6, 7), whether it is a digit (8) and
// whether ASCII needs Upper Shift for it (9). GS read as FNC1 is asked apart.
constexpr uint16_t ClassX12 = 1 << 6;
constexpr uint16_t ClassEdifact = 1 << 7;
constexpr uint16_t ClassDigit = 1 << 8;
constexpr uint16_t ClassExtended = 1 << 9;
struct ByteClassTable {
    uint16_t of[256];
};
constexpr ByteClassTable MakeByteClasses()
{
    ByteClassTable t{};
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t u = static_cast<uint8_t>(b);
        t.of[b] = static_cast<uint16_t>(
            Values.c40[b].count | Values.text[b].count << 3 | (IsX12Native(u) ? ClassX12 : 0) |
            (IsEdifactByte(u) ? ClassEdifact : 0) | (IsDigit(u) ? ClassDigit : 0) |
            (IsExtended(u) ? ClassExtended : 0));
    }
    return t;
}
constexpr ByteClassTable ByteClasses = MakeByteClasses();

// The C40, Text, X12 and EDIFACT states, StC40 .. StEdifact + 3.
constexpr int32_t StStateCountWithoutFields = StShortField - StC40;
static_assert(StText == StC40 + 3 && StX12 == StC40 + 6 && StEdifact == StC40 + 9 &&
                  StStateCountWithoutFields == 13,
              "the scheme states in a row");
static_assert(ByteClasses.of['A'] == (1 | 2 << 3 | ClassX12 | ClassEdifact) &&
                  ByteClasses.of['5'] == (1 | 1 << 3 | ClassX12 | ClassEdifact | ClassDigit) &&
                  ByteClasses.of[0xE1] == (4 | 3 << 3 | ClassExtended),
              "a byte's values and sets");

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

// A short field's key, the ASCII cost at its start s less s, lies in -MaxMinimalInput ..
// MaxMinimalInput + 2 (ASCII takes at most two codewords a byte); biased to be positive, it
// goes above the start's 12 bits.
constexpr int32_t WindowStartBits = 12;
constexpr int32_t WindowStartMask = (1 << WindowStartBits) - 1;
constexpr int32_t WindowKeyBias = 1 << WindowStartBits;
static_assert(MaxMinimalInput <= WindowStartMask && MaxMinimalInput < WindowKeyBias &&
                  (int64_t{MaxMinimalInput + 2 + WindowKeyBias} << WindowStartBits) < INT32_MAX,
              "a start in 12 bits, every key positive once biased, and the two in 31 bits");

constexpr uint16_t NoAscii = 0xFFFF;
static_assert(2 * MaxMinimalInput + 2 < NoAscii, "ASCII costs in 16 bits");

// The search of SearchByRule (minimal_encodation.cpp), a MinimalSearch, its edges pushed
// forward from each boundary: the same costs, back-pointers, longest fit and end. The states
// of the boundary at hand live in locals, not in memory; the rows that BestMinimalEnd reads
// are stored only where it reads them (every boundary for the longest fit, else the last
// five). Unreachable states hold Inf or a little more, which no comparison with the capacity
// lets through. About 1.6 KB of frame.
MinimalPath Search(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
    MinimalCosts rows;
    // ASCII cost of the last 256 boundaries, NoAscii where ASCII is not reached (reached, it
    // is at most two codewords a byte).
    uint16_t asciiHistory[256];
    // Starts s of short fields with their ASCII cost there less s, ascending in that key, the
    // latest of equals: (key + WindowKeyBias) << WindowStartBits | s.
    int32_t window[256];
    int32_t windowHead = 0, windowTail = 0;
    int32_t lastForbidden = -1;  // last byte no Base 256 field may hold
    int32_t lastAscii = Inf;     // the ASCII cost at i - 1
    const int32_t length = share.length;
    const int32_t cap = share.capacity;
    const int32_t edifactLimit = cap - 3;  // the most an EDIFACT unlatch may start behind
    const int32_t storeFrom = longestFit != nullptr ? 0 : length - 4;
    const uint8_t* data = share.data;

    // The states at boundary i: C40, Text, X12 with 0..2 values waiting, EDIFACT with 0..3, as
    // the byte in front of i leaves them (before the latches at i).
    int32_t t[StStateCountWithoutFields];
    for (int32_t s = 0; s < StStateCountWithoutFields; s++) t[s] = Inf;
    int32_t reached = 0;  // ASCII at i by a byte, a pair or a byte then FNC1
    uint8_t reachedHow = FromStart;
    int32_t pair = Inf;  // ASCII at i + 1 by a pair or a byte then FNC1 from i - 1
    uint8_t pairHow = FromStart;
    int32_t longField = Inf, longStart = 0;  // the long field at i - 1, then at i
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t i = 0; i <= length; i++) {
        // 1. Base 256 fields that end here.
        int32_t shortField = Inf, shortStart = 0;
        if (i >= 1) {
            if (share.fnc1 && data[i - 1] == 29) {
                windowHead = windowTail = 0;
                lastForbidden = i - 1;
                longField = Inf;
                longStart = 0;
            } else {
                const int32_t s = i - 1;
                if (lastAscii < Inf) {
                    const int32_t key = (lastAscii - s + WindowKeyBias) << WindowStartBits;
                    while (windowTail > windowHead && window[(windowTail - 1) & 255] >= key)
                        windowTail--;
                    window[windowTail & 255] = key | s;
                    windowTail++;
                }
                // Starts enter one per boundary in order, so at most one leaves.
                if (windowTail > windowHead &&
                    (window[windowHead & 255] & WindowStartMask) < i - 249)
                    windowHead++;
                if (windowTail > windowHead) {
                    const int32_t best = window[windowHead & 255];
                    shortStart = best & WindowStartMask;
                    shortField = (best >> WindowStartBits) - WindowKeyBias + 2 + i;
                }
                const int32_t grown = longField + 1;
                const int32_t from = i - 250;
                const int32_t fresh =
                    (from >= 0 && from > lastForbidden && asciiHistory[from & 255] != NoAscii)
                        ? asciiHistory[from & 255] + 3 + 250
                        : Inf;
                if (grown > fresh) longStart = from;
                longField = grown <= fresh ? grown : fresh;
            }
        }
        // 2. ASCII: by a byte or pair, or by closing another scheme here.
        int32_t ascii = reached;
        uint8_t how = reachedHow;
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
        if (shortField < ascii) {
            ascii = shortField;
            how = FromShortField;
        }
        if (longField < ascii) {
            ascii = longField;
            how = FromLongField;
        }
        asciiHistory[i & 255] = static_cast<uint16_t>(ascii < Inf ? ascii : NoAscii);
        lastAscii = ascii;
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
            if (how == FromShortField) trace->fieldStart[i] = static_cast<uint16_t>(shortStart);
            if (how == FromLongField) trace->fieldStart[i] = static_cast<uint16_t>(longStart);
        }
        if (i >= storeFrom) {
            int32_t* row = rows.at[i & 7];
            row[StAscii] = ascii;
            for (int32_t s = 0; s < StStateCountWithoutFields; s++) row[StC40 + s] = t[s];
            row[StShortField] = shortField;
            row[StLongField] = longField;
            rows.longStart[i & 7] = longStart;
            if (longestFit != nullptr && i >= 1 && BestMinimalEnd(share, rows, i).kind != EndNone)
                *longestFit = i;
        }
        if (i == length) break;

        // 4. The byte at i in every scheme that can take it, Inf in the others.
        const uint8_t b = data[i];
        const uint32_t cls = ByteClasses.of[b];
        int32_t single = (cls & ClassExtended) != 0 ? 2 : 1;
        int32_t c40Values = static_cast<int32_t>(cls & 7);
        int32_t textValues = static_cast<int32_t>((cls >> 3) & 7);
        if (share.fnc1 && b == 29) {
            const int32_t codewords = MinimalAsciiCodewords(share, i, ascii);
            single = codewords == 0 ? Inf : codewords;
            c40Values = textValues = MinimalC40Values(share, false, i);
        }
        reached = pair;
        reachedHow = pairHow;
        if (ascii + single < reached) {
            reached = ascii + single;
            reachedHow = FromByte;
        }
        pair = Inf;
        pairHow = FromStart;
        if (i + 1 < length && (cls & ClassDigit) != 0 && IsDigit(data[i + 1])) {
            pair = ascii + 1;
            pairHow = FromPair;
        }
        if (share.fnc1 && i + 1 < length && data[i + 1] == 29 && single < Inf &&
            ascii + single >= 2 && ascii + single + 1 < pair) {
            pair = ascii + single + 1;
            pairHow = FromByteAndFnc1;
        }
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

int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report)
{
    auto values = [](bool text, uint8_t b, bool fnc1, uint8_t* out) {
        return ValuesOfByte(text, b, fnc1, out);
    };
    return EncodeMinimalWith(Search, values, request, state, end, fnc1Flag, report);
}

bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsWith(Search, state, end, fnc1Flag);
}

int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitWith(Search, state, fnc1Flag);
}
