// SPDX-License-Identifier: MIT
// Minimal encodation: the fewest data codewords that ISO/IEC 16022 allows for a share of the
// input and the free room of the stream, as a shortest path over (boundary, scheme state),
// then written through the codeword stream.
//
// The rule. A path runs over the boundaries 0..n between the n bytes of the share, at each in
// a scheme state: ASCII; C40, Text or X12 with 0..2 values waiting for a triple; EDIFACT with
// 0..3 values waiting for a group; the end of a Base 256 field. Its edges are the schemes'
// rules, each costing the codewords it writes:
//   ASCII     a byte: b + 1; for 128..255 Upper Shift 235, then b - 127; for GS read as FNC1
//             232, where FNC1 may stand (below). Two digits: one codeword, 130 + their value.
//   latch     from ASCII: 230 C40, 239 Text, 238 X12, 240 EDIFACT, one codeword.
//   C40, Text a byte of v values (1..4: its cell in the value table, a shift value in front
//             of a shift set's cell, Shift 2 and Upper Shift in front of an extended byte's):
//             two codewords per triple completed. X12: a byte of its set is one value, the
//             same packing. EDIFACT: a byte 32..94 is one value, three codewords per group of
//             four completed.
//   unlatch   C40, Text, X12 on a triple boundary: 254. EDIFACT with k values waiting: the k
//             values and the unlatch value 31, six bits each, in whole codewords (1, 2, 3, 3
//             for k = 0..3), where at least three codewords are free at the group's start
//             (readers take fewer as the end of the symbol).
//   Base 256  from ASCII over m bytes back to ASCII: the latch 231, one length codeword for
//             m <= 249 or two above, the m bytes; never across GS read as FNC1.
// FNC1 stands only where readers take it for FNC1: as the ASCII codeword 232 neither second in
// the share (readers take it for the AIM flag) nor first unless the GS1 flag is meant
// (fnc1Flag); in C40 and Text (Shift 2, FNC1) not as the share's first byte when the flag is
// meant, which only ASCII gives; never in Base 256 (a plain byte there), X12 or EDIFACT. The
// one path that keeping only the cheapest cost per state would lose, a byte alone so that FNC1
// comes third where a digit pair would put it second, is an edge of its own.
// The path closes at n by the end-of-symbol rules (BestMinimalEnd): ASCII as it is; C40, Text,
// X12 on a triple boundary with 254, left out where at most one codeword follows (readers
// return to ASCII there by themselves); C40 and Text with two values waiting, completed by the
// pad value Shift 1; EDIFACT on a group boundary with its unlatch, left out with one or two
// codewords left; a Base 256 field of 250 or more bytes that ends exactly at the symbol's end,
// with the length codeword 0; the last bytes in ASCII without an unlatch, in the one codeword
// left behind C40, Text or X12, or the one or two behind EDIFACT.
// Among paths of equal length the first in a fixed order is kept (each step says which); the
// fast edition (minimal_encodation_fast.cpp) keeps the same, so both write the same codewords.
#include "encodation/minimal_encodation.h"

#include <stddef.h>

#include <initializer_list>
#include <memory>
#include <new>

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// A cost and some codewords more; a path that does not exist stays MinimalNever.
static int32_t Plus(int32_t cost, int32_t codewords)
{
    return cost >= MinimalNever ? MinimalNever : cost + codewords;
}

int32_t MinimalByteValuesByRule(bool text, uint8_t b, bool fnc1, uint8_t* values)
{
    if (fnc1) {
        values[0] = Shift2Value;
        values[1] = Fnc1Value;
        return 2;
    }
    int32_t count = 0;
    if (b >= 128) {
        values[count++] = Shift2Value;
        values[count++] = UpperShiftValue;
        b = static_cast<uint8_t>(b - 128);
    }
    // Every byte 0..127 stands in exactly one cell: its row is the value, a shift set s puts
    // Shift s in front.
    const C40ValueRow* table = text ? TextValueTable : C40ValueTable;
    for (int32_t value = 0; value < 40; value++) {
        for (int32_t set = 0; set < 4; set++) {
            if (table[value][set] != b) continue;
            if (set != 0) values[count++] = static_cast<uint8_t>(set - 1);
            values[count++] = static_cast<uint8_t>(value);
            return count;
        }
    }
    return count;
}

MinimalShare MinimalShareOf(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    const int32_t from = state.inputPos;
    const int32_t length = end > from ? end - from : 0;
    const int32_t free = state.dataCodewords - state.codewordCount;
    return MinimalShare{state.inputData + (length > 0 ? from : 0), length, free > 0 ? free : 0,
                        state.gsAsFnc1 == 1, fnc1Flag};
}

bool MinimalBeyondRoom(const SymbolState& state, int32_t end)
{
    const int32_t free = state.dataCodewords - state.codewordCount;
    const int32_t length = end - state.inputPos;
    return length > 0 && (length > MaxMinimalInput || length > 2 * (free > 0 ? free : 0));
}

MinimalTrace* MinimalTraceIn(uint8_t* imageScratch)
{
    static_assert(sizeof(MinimalTrace) + alignof(MinimalTrace) <= ImageBufferBytes,
                  "the trace fits the image buffer");
    void* place = imageScratch;
    size_t room = ImageBufferBytes;
    std::align(alignof(MinimalTrace), sizeof(MinimalTrace), place, room);
    return new (place) MinimalTrace;
}

int32_t MinimalAsciiCodewords(const MinimalShare& share, int32_t i, int32_t used)
{
    if (IsFnc1(share, i)) return (used == 1 || (used == 0 && !share.fnc1Flag)) ? 0 : 1;
    return share.data[i] >= 128 ? 2 : 1;
}

int32_t MinimalC40Values(const MinimalShare& share, bool text, int32_t i)
{
    if (IsFnc1(share, i)) return (i == 0 && share.fnc1Flag) ? 0 : 2;
    uint8_t values[4];
    return MinimalByteValuesByRule(text, share.data[i], false, values);
}

// ASCII codewords of bytes from..end-1 alone, digit pairs taken from the left, behind a latch
// at least (so FNC1 is never among the share's first two codewords); MinimalNever where a byte
// cannot go.
static int32_t AsciiTailCodewords(const MinimalShare& share, int32_t from, int32_t end)
{
    int32_t cost = 0;
    for (int32_t i = from; i < end; i++) {
        if (i + 1 < end && IsDigit(share.data[i]) && IsDigit(share.data[i + 1])) {
            cost += 1;
            i += 1;
            continue;
        }
        const int32_t codewords = MinimalAsciiCodewords(share, i, 2 + cost);
        if (codewords == 0) return MinimalNever;
        cost += codewords;
    }
    return cost;
}

// The end rules in their order; the first of equals is kept.
MinimalPath BestMinimalEnd(const MinimalShare& share, const MinimalCosts& costs, int32_t end)
{
    const int32_t cap = share.capacity;
    const int32_t* c = costs.at[end & 7];
    MinimalPath best{EndNone, StAscii, end, MinimalNever};
    auto offer = [&](int32_t kind, int32_t state, int32_t from, int32_t used) {
        if (used <= cap && used < best.used) best = MinimalPath{kind, state, from, used};
    };
    // 1. ASCII as it stands.
    offer(EndPlain, StAscii, end, c[StAscii]);
    // 2. C40, Text, X12 on a triple boundary: 254 before the pads, left out where at most one
    // codeword follows.
    for (int32_t s : {StC40, StText, StX12}) {
        const int32_t n = c[s];
        if (n <= cap) offer(EndPlain, s, end, cap - n <= 1 ? n : n + 1);
    }
    // 3. C40, Text with two values waiting: the pad value Shift 1 completes the triple.
    for (int32_t s : {StC40 + 2, StText + 2}) {
        const int32_t n = Plus(c[s], 2);
        if (n <= cap) offer(EndPlain, s, end, cap - n <= 1 ? n : n + 1);
    }
    // 4. EDIFACT on a group boundary: the unlatch where three or more codewords are left.
    const int32_t n = c[StEdifact];
    if (n <= cap) offer(EndPlain, StEdifact, end, cap - n >= 3 ? n + 1 : n);
    // 5. A long Base 256 field one codeword over the room: the length 0 says that it runs to
    // the symbol's end, and the second length codeword goes.
    if (c[StLongField] == cap + 1) offer(EndToEnd, StLongField, costs.longStart[end & 7], cap);
    // 6. The last bytes in ASCII without an unlatch, from the latest start back.
    for (int32_t from = end - 1; from >= 0 && from >= end - 4; from--) {
        const int32_t tail = AsciiTailCodewords(share, from, end);
        if (tail > 2) continue;
        const int32_t* f = costs.at[from & 7];
        // One codeword left behind C40, Text, X12 on a triple boundary.
        for (int32_t s : {StC40, StText, StX12})
            if (tail == 1 && f[s] + 1 == cap) offer(EndTail, s, from, cap);
        // One or two behind EDIFACT on a group boundary.
        const int32_t room = cap - f[StEdifact];
        if (room >= 1 && room <= 2 && tail <= room)
            offer(EndTail, StEdifact, from, f[StEdifact] + tail);
    }
    return best;
}

// The shortest paths over the share, boundary by boundary: every state at p from the states at
// p - 1 (and p - 2 for a digit pair, the starts of the fields for Base 256). With trace,
// records the back-pointers; with longestFit, leaves there the largest boundary p >= 1 at
// which the share's first p bytes close by an end rule within the room (0 when none does: no
// edge looks past p, so the costs at p are those of the first p bytes). Returns the cheapest
// end of the whole share. About 1.6 KB of frame.
static MinimalPath SearchByRule(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
    MinimalCosts costs;
    int32_t ascii[256];     // the ASCII cost at the last 256 boundaries, by p & 255
    int32_t fieldFrom = 0;  // the first boundary a Base 256 field may start at: behind any FNC1
    const int32_t n = share.length;
    const int32_t cap = share.capacity;
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t p = 0; p <= n; p++) {
        int32_t* c = costs.at[p & 7];
        const int32_t* before = costs.at[(p - 1) & 7];
        for (int32_t s = 0; s < MinimalStateCount; s++) c[s] = MinimalNever;
        int32_t shortStart = 0;
        int32_t& longStart = costs.longStart[p & 7];
        longStart = 0;

        if (p >= 1) {
            const int32_t i = p - 1;
            const uint8_t b = share.data[i];
            // 1. C40, Text, X12, EDIFACT by the byte in front of p: each state from the one
            // state at p - 1 that the byte's values lead here.
            for (int32_t base : {StC40, StText}) {
                const int32_t v = MinimalC40Values(share, base == StText, i);
                if (v == 0) continue;
                for (int32_t k = 0; k < 3; k++)
                    c[base + (k + v) % 3] = Plus(before[base + k], 2 * ((k + v) / 3));
            }
            if (IsX12Native(b)) {
                for (int32_t k = 0; k < 3; k++)
                    c[StX12 + (k + 1) % 3] = Plus(before[StX12 + k], k == 2 ? 2 : 0);
            }
            if (IsEdifactByte(b)) {
                for (int32_t k = 0; k < 4; k++)
                    c[StEdifact + (k + 1) % 4] = Plus(before[StEdifact + k], k == 3 ? 3 : 0);
            }
            // 2. Base 256 fields that end at p.
            if (IsFnc1(share, i)) {
                fieldFrom = p;
            } else {
                // Up to 249 bytes, from ASCII at s: 231, the length, p - s bytes. The latest
                // start of equals.
                for (int32_t s = i; s >= fieldFrom && s >= p - 249; s--) {
                    const int32_t cost = Plus(ascii[s & 255], 2 + (p - s));
                    if (cost < c[StShortField]) {
                        c[StShortField] = cost;
                        shortStart = s;
                    }
                }
                // 250 or more: one that ended at p - 1 grown by this byte, or one of exactly
                // 250 bytes with its two length codewords. The earlier start of equals.
                const int32_t grown = Plus(before[StLongField], 1);
                const int32_t fresh =
                    p - 250 >= fieldFrom ? Plus(ascii[(p - 250) & 255], 3 + 250) : MinimalNever;
                c[StLongField] = grown <= fresh ? grown : fresh;
                longStart = grown <= fresh ? costs.longStart[(p - 1) & 7] : p - 250;
            }
        }

        // 3. ASCII at p: the first of the cheapest of a digit pair, a byte alone then FNC1, a
        // byte, the unlatch of C40, Text, X12, of EDIFACT with 0..3 values waiting, a short
        // Base 256 field, a long one.
        int32_t best = p == 0 ? 0 : MinimalNever;
        uint8_t how = FromStart;
        auto offer = [&](int32_t cost, uint8_t from) {
            if (cost < best) {
                best = cost;
                how = from;
            }
        };
        if (p >= 2 && IsDigit(share.data[p - 2]) && IsDigit(share.data[p - 1]))
            offer(Plus(ascii[(p - 2) & 255], 1), FromPair);
        if (p >= 2 && IsFnc1(share, p - 1)) {
            const int32_t used = ascii[(p - 2) & 255];
            const int32_t alone = MinimalAsciiCodewords(share, p - 2, used);
            if (alone > 0 && used + alone >= 2) offer(Plus(used, alone + 1), FromByteAndFnc1);
        }
        if (p >= 1) {
            const int32_t used = ascii[(p - 1) & 255];
            const int32_t codewords = MinimalAsciiCodewords(share, p - 1, used);
            if (codewords > 0) offer(Plus(used, codewords), FromByte);
        }
        for (int32_t k = 0; k < 3; k++)
            offer(Plus(c[StC40 + 3 * k], 1), static_cast<uint8_t>(FromC40 + k));
        for (int32_t k = 0; k < 4; k++) {
            const int32_t cost = c[StEdifact + k];
            if (cost < MinimalNever && cap - cost >= 3)
                offer(cost + EdifactCloseCodewords[k], static_cast<uint8_t>(FromEdifact + k));
        }
        offer(c[StShortField], FromShortField);
        offer(c[StLongField], FromLongField);
        c[StAscii] = best;
        ascii[p & 255] = best;

        // 4. Latches at p where a byte follows: the no-waiting states from ASCII for one
        // codeword, where that is fewer than by a byte.
        uint8_t step = how;
        if (p < n) {
            const int32_t starts[4] = {StC40, StText, StX12, StEdifact};
            for (int32_t m = 0; m < 4; m++) {
                if (Plus(best, 1) < c[starts[m]]) {
                    c[starts[m]] = best + 1;
                    step = static_cast<uint8_t>(step | MinimalLatchedBit[m]);
                }
            }
        }
        if (trace != nullptr) {
            trace->step[p] = step;
            if (how == FromShortField) trace->fieldStart[p] = static_cast<uint16_t>(shortStart);
            if (how == FromLongField) trace->fieldStart[p] = static_cast<uint16_t>(longStart);
        }
        if (longestFit != nullptr && p >= 1 && BestMinimalEnd(share, costs, p).kind != EndNone)
            *longestFit = p;
    }
    if (n == 0) return MinimalPath{EndPlain, StAscii, 0, 0};
    return BestMinimalEnd(share, costs, n);
}

// ---- Entry points --------------------------------------------------------------------------

// Adds codewords to the report's last segment when it is of the same scheme, else opens one.
// Segments of no codeword are left out.
void ReportSegment(EncodationReport* report, EncodationMode mode, int32_t codewords)
{
    if (report == nullptr || codewords <= 0) return;
    const int32_t last = report->segmentCount - 1;
    if (last >= 0 && last < MaxReportSegments &&
        report->segment[last].mode == static_cast<int32_t>(mode)) {
        report->segment[last].codewords += codewords;
        return;
    }
    if (report->segmentCount < MaxReportSegments)
        report->segment[report->segmentCount] =
            EncodationSegment{static_cast<int32_t>(mode), codewords};
    report->segmentCount += 1;
}

bool MinimalFitsWith(MinimalSearch search, const SymbolState& state, int32_t end, bool fnc1Flag)
{
    if (end > state.inputLength) end = state.inputLength;
    if (MinimalBeyondRoom(state, end)) return false;
    return search(MinimalShareOf(state, end, fnc1Flag), nullptr, nullptr).kind != EndNone;
}

int32_t MinimalLongestFitWith(MinimalSearch search, const SymbolState& state, bool fnc1Flag)
{
    const int32_t free = state.dataCodewords - state.codewordCount;
    if (free <= 0 || state.inputPos >= state.inputLength) return state.inputPos;
    const int32_t most = 2 * free < MaxMinimalInput ? 2 * free : MaxMinimalInput;
    const int32_t end =
        state.inputLength - state.inputPos > most ? state.inputPos + most : state.inputLength;
    int32_t fit = 0;
    search(MinimalShareOf(state, end, fnc1Flag), nullptr, &fit);
    return state.inputPos + fit;
}

int32_t EncodeMinimalByRule(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                            EncodationReport* report)
{
    return EncodeMinimalWith(SearchByRule, MinimalByteValuesByRule, request, state, end, fnc1Flag,
                             report);
}

bool MinimalFitsByRule(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsWith(SearchByRule, state, end, fnc1Flag);
}

int32_t MinimalLongestFitByRule(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitWith(SearchByRule, state, fnc1Flag);
}
