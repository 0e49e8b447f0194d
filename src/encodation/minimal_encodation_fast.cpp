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

// The rolling costs, with how the ASCII state of the last eight boundaries was reached.
struct Costs {
    MinimalCosts rows;
    uint8_t asciiFrom[8];
};

// C40 or Text states one byte of values (1..4) further: k values waiting become k + values,
// each completed triple two codewords.
inline void AdvanceTriples(int32_t* next, const int32_t* c, int32_t values)
{
    switch (values) {
    case 1:
        next[1] = c[0];
        next[2] = c[1];
        next[0] = c[2] + 2;
        break;
    case 2:
        next[2] = c[0];
        next[0] = c[1] + 2;
        next[1] = c[2] + 2;
        break;
    case 3:
        next[0] = c[0] + 2;
        next[1] = c[1] + 2;
        next[2] = c[2] + 2;
        break;
    default:
        next[1] = c[0] + 2;
        next[2] = c[1] + 2;
        next[0] = c[2] + 4;
        break;
    }
}

// The search of SearchByRule (minimal_encodation.cpp), a MinimalSearch, its edges pushed
// forward from each boundary: the same costs, back-pointers, longest fit and end. Unreachable states hold Inf or a little more, which no comparison with the
// capacity lets through. About 2.1 KB of frame.
MinimalPath Search(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
    Costs costs;
    int32_t asciiHistory[256];  // ASCII cost of the last 256 boundaries
    uint16_t window[256];       // starts of short fields, ascending in cost, the latest of equals
    int32_t windowHead = 0, windowTail = 0;
    int32_t lastForbidden = -1;  // last byte no Base 256 field may hold
    const int32_t length = share.length;
    const int32_t cap = share.capacity;
    MinimalCosts& rows = costs.rows;

    for (int32_t s = 0; s < MinimalStateCount; s++) rows.at[0][s] = rows.at[1][s] = Inf;
    rows.at[0][StAscii] = 0;
    costs.asciiFrom[0] = FromStart;
    costs.asciiFrom[1] = FromStart;
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t i = 0; i <= length; i++) {
        int32_t* c = rows.at[i & 7];
        if (i + 2 <= length) {
            for (int32_t s = 0; s < MinimalStateCount; s++) rows.at[(i + 2) & 7][s] = Inf;
            costs.asciiFrom[(i + 2) & 7] = FromStart;
        }
        // 1. Base 256 fields that end here.
        c[StShortField] = c[StLongField] = Inf;
        int32_t shortStart = 0;
        int32_t& longStart = rows.longStart[i & 7];
        longStart = 0;
        if (i >= 1) {
            const uint8_t b = share.data[i - 1];
            if (share.fnc1 && b == 29) {
                windowHead = windowTail = 0;
                lastForbidden = i - 1;
            } else {
                const int32_t s = i - 1;
                if (asciiHistory[s & 255] < Inf) {
                    const int32_t key = asciiHistory[s & 255] - s;
                    while (windowTail > windowHead &&
                           asciiHistory[window[(windowTail - 1) & 255] & 255] -
                                   window[(windowTail - 1) & 255] >=
                               key)
                        windowTail--;
                    window[windowTail & 255] = static_cast<uint16_t>(s);
                    windowTail++;
                }
                while (windowTail > windowHead && window[windowHead & 255] < i - 249) windowHead++;
                if (windowTail > windowHead) {
                    shortStart = window[windowHead & 255];
                    c[StShortField] = asciiHistory[shortStart & 255] + 2 + (i - shortStart);
                }
                const int32_t grown = rows.at[(i - 1) & 7][StLongField] + 1;
                const int32_t from = i - 250;
                const int32_t fresh =
                    (from >= 0 && from > lastForbidden && asciiHistory[from & 255] < Inf)
                        ? asciiHistory[from & 255] + 3 + 250
                        : Inf;
                c[StLongField] = grown <= fresh ? grown : fresh;
                longStart = grown <= fresh ? rows.longStart[(i - 1) & 7] : from;
            }
        }
        // 2. ASCII: by a byte or pair (already in c), or by closing another scheme here.
        int32_t ascii = c[StAscii];
        uint8_t from = costs.asciiFrom[i & 7];
        for (int32_t k = 0; k < 3; k++) {
            const int32_t n = c[StC40 + 3 * k];
            if (n + 1 < ascii) {
                ascii = n + 1;
                from = static_cast<uint8_t>(FromC40 + k);
            }
        }
        for (int32_t k = 0; k < 4; k++) {
            const int32_t n = c[StEdifact + k];
            if (n < Inf && cap - n >= 3 && n + EdifactCloseCodewords[k] < ascii) {
                ascii = n + EdifactCloseCodewords[k];
                from = static_cast<uint8_t>(FromEdifact + k);
            }
        }
        if (c[StShortField] < ascii) {
            ascii = c[StShortField];
            from = FromShortField;
        }
        if (c[StLongField] < ascii) {
            ascii = c[StLongField];
            from = FromLongField;
        }
        c[StAscii] = ascii;
        asciiHistory[i & 255] = ascii;
        // 3. Latches from ASCII into the schemes with waiting values.
        uint8_t entry = from;
        if (i < length && ascii < Inf) {
            const int32_t starts[4] = {StC40, StText, StX12, StEdifact};
            for (int32_t m = 0; m < 4; m++) {
                if (ascii + 1 < c[starts[m]]) {
                    c[starts[m]] = ascii + 1;
                    entry = static_cast<uint8_t>(entry | MinimalLatchedBit[m]);
                }
            }
        }
        if (trace != nullptr) {
            trace->step[i] = entry;
            if (from == FromShortField) trace->fieldStart[i] = static_cast<uint16_t>(shortStart);
            if (from == FromLongField) trace->fieldStart[i] = static_cast<uint16_t>(longStart);
        }
        if (longestFit != nullptr && i >= 1) {
            if (BestMinimalEnd(share, rows, i).kind != EndNone) *longestFit = i;
        }
        if (i == length) break;

        // 4. The byte at i in every scheme that can take it.
        int32_t* next = rows.at[(i + 1) & 7];
        const uint8_t b = share.data[i];
        int32_t single = IsExtended(b) ? 2 : 1;
        int32_t c40Values = Values.c40[b].count;
        int32_t textValues = Values.text[b].count;
        if (share.fnc1 && b == 29) {
            const int32_t codewords = MinimalAsciiCodewords(share, i, ascii);
            single = codewords == 0 ? Inf : codewords;
            c40Values = textValues = MinimalC40Values(share, false, i);
        }
        if (ascii + single < next[StAscii]) {
            next[StAscii] = ascii + single;
            costs.asciiFrom[(i + 1) & 7] = FromByte;
        }
        if (i + 1 < length && IsDigit(b) && IsDigit(share.data[i + 1])) {
            rows.at[(i + 2) & 7][StAscii] = ascii + 1;
            costs.asciiFrom[(i + 2) & 7] = FromPair;
        }
        if (share.fnc1 && i + 1 < length && share.data[i + 1] == 29 && single < Inf &&
            ascii + single >= 2 && ascii + single + 1 < rows.at[(i + 2) & 7][StAscii]) {
            rows.at[(i + 2) & 7][StAscii] = ascii + single + 1;
            costs.asciiFrom[(i + 2) & 7] = FromByteAndFnc1;
        }
        if (c40Values > 0) {
            AdvanceTriples(next + StC40, c + StC40, c40Values);
            AdvanceTriples(next + StText, c + StText, textValues);
        }
        if (IsX12Native(b)) {
            next[StX12 + 1] = c[StX12];
            next[StX12 + 2] = c[StX12 + 1];
            next[StX12] = c[StX12 + 2] + 2;
        }
        if (IsEdifactByte(b)) {
            next[StEdifact + 1] = c[StEdifact];
            next[StEdifact + 2] = c[StEdifact + 1];
            next[StEdifact + 3] = c[StEdifact + 2];
            next[StEdifact] = c[StEdifact + 3] + 3;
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
