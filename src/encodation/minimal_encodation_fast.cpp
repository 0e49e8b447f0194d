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
