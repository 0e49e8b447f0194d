// SPDX-License-Identifier: MIT
// Minimal encodation, fast edition: the shortest-path search of minimal_encodation.cpp, with
// the same states, edges, order among equals and trace, pushed forward from each boundary;
// the path is written as the rule's writer (WriteMinimalPath) writes it, by a writer of its
// own, or without a search where ASCII alone is proved cheapest. This is the portable search;
// CPUs with AVX2 run minimal_encodation_avx2.cpp, chosen by minimal_encodation_dispatch.cpp.
// Each acceleration, measured by taking it out of this file (bench, whole symbols with this
// search, medians of 5, AMD EPYC, 2027-01-04):
// - The values of each byte in C40 and Text from a table worked out from the value tables at
//   compile time, in the search and for the writer, instead of a search of the table's cells:
//   minimal/W2 2.80 -> 0.58 us, minimal/W6 92 -> 14.9 us.
// - Base 256 fields of up to 249 bytes: the cheapest start from a window of starts ascending
//   in cost, kept as the bytes pass, instead of a scan over the 249 starts before each
//   boundary: minimal/W2 1.03 -> 0.58 us, minimal/W6 144 -> 14.9 us.
// - That window kept only while short fields are close to cheapest (ShortFieldAt: a lower
//   bound on its keys shows where none can be, and it is built again from the ASCII costs
//   where one may be): minimal/W5 14.2 -> 12.7 us, minimal/W4 19.1 -> 18.4 us, minimal/W6
//   portable 13.9 -> 13.3 us.
// - The states of the boundary at hand in locals, the rows that the end rules read stored
//   only where they read them, instead of a ring of eight rows of every state: minimal/W3
//   39.0 -> 30.2 us, minimal/W2 0.68 -> 0.58 us.
// - Shares that ASCII alone encodes best, proved so in one pass from a lower bound on every
//   other path and written without a search (MinimalAsciiAloneCodewords): minimal/W1 0.187 ->
//   0.050 us, minimal/W3 24.95 -> 7.58 us (with the AVX2 search beside it); there each
//   digit run past its first digit in one step, found eight bytes at a time (DigitsFrom):
//   minimal/W3 5.94 -> 2.49 us (the proof 78k -> 4.2k instructions a W3 symbol, callgrind),
//   and the writer's digit runs found so too: minimal/W3 2.49 -> 2.06 us (its 22.7k -> 6.2k).
// - The writer with a loop per segment, the stream in locals, the plan's value counts (mod 3)
//   and X12 values from tables, shares without GS read as FNC1 asking nothing of GS, three
//   bytes of one C40 or Text value each packed as one triple, instead of the rule's writer
//   byte by byte (WriteMinimalPath), measured in three steps: minimal/W7 22.2 -> 20.4, 16.5
//   -> 15.6 and 15.8 -> 15.3 us, minimal/W6 12.2 -> 11.0, 9.1 -> 8.5 and 9.0 -> 8.5 us,
//   minimal/W4 18.9 -> 17.6 us in the last, minimal/W5 17.7 -> 15.7 us in the first (the
//   writer 534k -> 159k instructions over 4 W7 symbols, callgrind).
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
        // 1. The long Base 256 field that ends here (the short one is asked below).
        LongFieldAt<true>(f, share, i);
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
        FieldsIntoAscii<true>(f, share, i, ascii, how);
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
        const uint32_t cls = AsciiByteAt<true>(e, share, i, ascii);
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
static_assert(AsciiBounds.of[55] == (8 | BoundDigit) && AsciiBounds.of[97] == 8 &&
                  AsciiBounds.of[33] == 9 && AsciiBounds.of[0xE9] == (12 | BoundExtended),
              "'7' (55) and 'a' (97) one value, '!' (33) EDIFACT's, 0xE9 Base 256's");

// A digit run in the loop below. Its first digit j = 1 comes behind a boundary of D = M0 and
// the least D up to it, lowest <= M0: each digit's w is 8, and the loop counts 1, 0, 1, 0, ...
// codewords for j = 1, 2, 3, 4, ... (a pair at its first digit), so D after digit j is
// M0 + 12 ceil(j / 2) - 8 j: M0 + 4 at j = 1, M0 - 2j + 6 for odd j, M0 - 2j for even j, never
// above M0 + 4. So while every digit stands before the last boundaries (one threshold,
// SegmentOverhead), the check at j = 1 (M0 + 4 - lowest) bounds every later one (D at j is at
// most M0 + 4, the least D behind it at most lowest), and past j = 1 nothing can fail. From
// j = 1 to j = J the codewords grow by (J - 1) / 2 (rounded down), D by 12 ((J - 1) / 2) -
// 8 (J - 1), and the least D of the run is at its last even j, M0 - 4 (J / 2): the loop takes
// the J - 1 digits in one step.
//
// The first boundary from `from` (before `stop`) whose byte is no digit, else stop: eight
// bytes at a time, a byte x a digit where x ^ '0' is 0..9 (its bit 7 clear, and adding 118 to
// its low seven bits leaves bit 7 clear; that add carries into no other byte).
inline int32_t DigitsFrom(const uint8_t* data, int32_t from, int32_t stop)
{
    int32_t k = from;
    for (; k + 8 <= stop; k += 8) {
        uint64_t w;
        memcpy(&w, data + k, 8);
        const uint64_t x = w ^ 0x3030303030303030u;
        if ((((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u) break;
    }
    while (k < stop && IsDigit(data[k])) k++;
    return k;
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
        // The rest of a digit run, up to the last boundaries, in closed form (see DigitsAfter).
        if (run == 1) {
            const int32_t stop = finalFrom - 1 < length ? finalFrom - 1 : length;
            const int32_t end = DigitsFrom(data, i + 1, stop);
            if (end > i + 1) {
                const int32_t digits = end - i;  // the run's J digits so far, the first at i
                const int32_t least = margin - 4 - 4 * (digits / 2);
                if (least < lowest) lowest = least;
                codewords += (digits - 1) / 2;
                margin += 12 * ((digits - 1) / 2) - 8 * (digits - 1);
                run = digits;
                i = end - 1;
            }
        }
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
            const int32_t j = DigitsFrom(data, i + 1, length);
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

namespace {

// ---- The writer of a path, with a loop per segment -------------------------------------------

// The X12 value of each byte (-1 outside the set), worked out at compile time.
struct X12Values {
    int8_t of[256];
};
constexpr X12Values MakeX12Values()
{
    X12Values t{};
    for (int32_t b = 0; b < 256; b++) {
        t.of[b] = -1;
        for (int32_t value = 0; value < 40; value++)
            if (X12ValueTable[value] == b) t.of[b] = static_cast<int8_t>(value);
    }
    return t;
}
constexpr X12Values X12Of = MakeX12Values();
static_assert(X12Of.of[13] == 0 && X12Of.of[32] == 3 && X12Of.of[65] == 14 && X12Of.of[97] == -1,
              "CR (13), space (32) and 'A' (65) are X12 values 0, 3 and 14; 'a' (97) none");

// The C40 and Text value counts of each byte mod 3, worked out at compile time.
struct CountMod3Table {
    uint8_t c40[256];
    uint8_t text[256];
};
constexpr CountMod3Table MakeCountMod3()
{
    CountMod3Table t{};
    for (int32_t b = 0; b < 256; b++) {
        t.c40[b] = static_cast<uint8_t>(Values.c40[b].count % 3);
        t.text[b] = static_cast<uint8_t>(Values.text[b].count % 3);
    }
    return t;
}
constexpr CountMod3Table CountMod3 = MakeCountMod3();

// The one C40 and Text value of each byte that has one, else 0xFF.
struct SingleValueTable {
    uint8_t c40[256];
    uint8_t text[256];
};
constexpr SingleValueTable MakeSingleValues()
{
    SingleValueTable t{};
    for (int32_t b = 0; b < 256; b++) {
        t.c40[b] = Values.c40[b].count == 1 ? Values.c40[b].values[0] : 0xFF;
        t.text[b] = Values.text[b].count == 1 ? Values.text[b].values[0] : 0xFF;
    }
    return t;
}
constexpr SingleValueTable SingleValues = MakeSingleValues();

// The rule's MakePlan (minimal_encodation.h), a byte's C40 and Text value counts read from the
// class table and a field's bytes planned with one fill.
int32_t MakePlanFast(const MinimalShare& share, MinimalTrace& t, const MinimalPath& path)
{
    uint8_t* plan = t.plan;
    int32_t tailLatch = PlanAscii;
    int32_t pos = share.length;
    int32_t state = path.state;
    if (path.kind == EndTail) {
        for (int32_t i = path.from; i < share.length; i++) {
            if (i + 1 < share.length && IsDigit(share.data[i]) && IsDigit(share.data[i + 1])) {
                plan[i] = PlanAscii | PlanPair;
                plan[i + 1] = PlanAscii | PlanPairSecond;
                i++;
            } else {
                plan[i] = PlanAscii;
            }
        }
        plan[path.from] |= PlanImplicit;
        pos = path.from;
    } else if (path.kind == EndToEnd) {
        memset(plan + path.from, PlanBase256, static_cast<size_t>(share.length - path.from));
        plan[path.from] |= PlanStart | PlanToEnd;
        pos = path.from;
        state = StAscii;
    }
    while (pos > 0 || state != StAscii) {
        if (state == StAscii) {
            const uint8_t how = t.step[pos] & 0x0F;
            if (how == FromStart) return tailLatch;
            if (how == FromByte) {
                plan[pos - 1] = PlanAscii;
                pos -= 1;
            } else if (how == FromByteAndFnc1) {
                plan[pos - 2] = PlanAscii;
                plan[pos - 1] = PlanAscii;
                pos -= 2;
            } else if (how == FromPair) {
                plan[pos - 2] = PlanAscii | PlanPair;
                plan[pos - 1] = PlanAscii | PlanPairSecond;
                pos -= 2;
            } else if (how == FromShortField || how == FromLongField) {
                const int32_t from = t.fieldStart[pos];
                memset(plan + from, PlanBase256, static_cast<size_t>(pos - from));
                plan[from] |= PlanStart;
                pos = from;
            } else if (how < FromEdifact) {
                state = StC40 + 3 * (how - FromC40);
            } else {
                state = StEdifact + (how - FromEdifact);
            }
            continue;
        }
        const int32_t scheme = state >= StEdifact ? PlanEdifact : PlanC40 + (state - StC40) / 3;
        int32_t k = state >= StEdifact ? state - StEdifact : (state - StC40) % 3;
        const uint8_t latched = MinimalLatchedBit[scheme - PlanC40];
        if (scheme == PlanEdifact || scheme == PlanX12) {
            const int32_t modulus = scheme == PlanEdifact ? 3 : 2;  // k - 1 mod 4 or mod 3
            while (k != 0 || (t.step[pos] & latched) == 0) {
                plan[pos - 1] = static_cast<uint8_t>(scheme);
                k = k == 0 ? modulus : k - 1;
                pos -= 1;
            }
        } else if (!share.fnc1) {
            // GS an ordinary byte: each byte's value count mod 3 from a table.
            const uint8_t* mod = scheme == PlanText ? CountMod3.text : CountMod3.c40;
            while (k != 0 || (t.step[pos] & latched) == 0) {
                plan[pos - 1] = static_cast<uint8_t>(scheme);
                k -= mod[share.data[pos - 1]];
                k += k < 0 ? 3 : 0;
                pos -= 1;
            }
        } else {
            const uint32_t shift = scheme == PlanText ? 3 : 0;
            while (k != 0 || (t.step[pos] & latched) == 0) {
                plan[pos - 1] = static_cast<uint8_t>(scheme);
                const int32_t count =
                    IsFnc1(share, pos - 1)
                        ? 2
                        : static_cast<int32_t>((ByteClasses.of[share.data[pos - 1]] >> shift) & 7);
                k -= count % 3;
                k += k < 0 ? 3 : 0;
                pos -= 1;
            }
        }
        if (path.kind == EndTail && pos == path.from) tailLatch = scheme;
        else plan[pos] |= PlanStart;
        state = StAscii;
    }
    return tailLatch;
}

// The writer's stream in locals while a segment's bytes are written (a store through the
// stream would otherwise make the compiler reload the writer's fields at every codeword).
struct RunStream {
    uint8_t* out;
    int32_t count;
    int32_t capacity;
    int32_t full;
};

// Put (minimal_encodation.h) on the locals.
inline void PutRun(RunStream& r, int32_t codeword)
{
    if (r.count >= r.capacity) {
        r.full = 1;
        return;
    }
    r.out[r.count++] = static_cast<uint8_t>(codeword);
}

// C40, Text or X12 values of one segment, packed as PushValue packs them: `packed` holds the
// values waiting as 40 * first + second.
struct TripleRun {
    int32_t packed;
    int32_t waiting;
};
inline void PushRun(RunStream& r, TripleRun& t, int32_t value)
{
    t.packed = 40 * t.packed + value;
    if (++t.waiting < 3) return;
    const int32_t v = t.packed + 1;
    PutRun(r, v / 256);
    PutRun(r, v % 256);
    t.packed = 0;
    t.waiting = 0;
}

// Writes byte i and the bytes behind it in the open segment (plan entries of its mode without
// a start or the implicit mark; for ASCII with their pair marks), as WriteByte writes them one
// by one. Returns the first byte not written.
int32_t WriteSegmentRun(Writer& w, const MinimalShare& share, const uint8_t* plan, int32_t i)
{
    const uint8_t* data = share.data;
    const int32_t length = share.length;
    RunStream r{w.out, w.count, w.capacity, w.full};
    switch (w.mode) {
    case PlanAscii:
        do {
            const uint8_t b = data[i];
            if (plan[i] & PlanPair) {
                PutRun(r, 130 + 10 * (b - '0') + (data[i + 1] - '0'));
                i += 2;
                continue;
            }
            if (IsFnc1(share, i)) {
                PutRun(r, Fnc1Codeword);
            } else if (b >= 128) {
                PutRun(r, UpperShiftCodeword);
                PutRun(r, b - 127);
            } else {
                PutRun(r, b + 1);
            }
            i += 1;
        } while (i < length && (plan[i] & (PlanModeMask | PlanStart | PlanImplicit)) == PlanAscii);
        break;
    case PlanC40:
    case PlanText:
    case PlanX12: {
        TripleRun t{w.waiting == 0   ? 0
                    : w.waiting == 1 ? w.values[0]
                                     : 40 * w.values[0] + w.values[1],
                    w.waiting};
        const uint8_t mode = static_cast<uint8_t>(w.mode);
        if (mode == PlanX12) {
            do {
                PushRun(r, t, X12Of.of[data[i]]);
                i += 1;
            } while (i < length && plan[i] == PlanX12);
        } else {
            const ByteValues* table = mode == PlanText ? Values.text : Values.c40;
            if (!share.fnc1) {
                const uint8_t* single = mode == PlanText ? SingleValues.text : SingleValues.c40;
                do {
                    // Three bytes of one value each on a triple boundary: one triple.
                    if (t.waiting == 0 && i + 2 < length && plan[i + 1] == mode &&
                        plan[i + 2] == mode) {
                        const uint32_t a = single[data[i]], b = single[data[i + 1]],
                                       c = single[data[i + 2]];
                        if (((a | b | c) & 0x80) == 0) {
                            const int32_t v =
                                PackValueTriple(static_cast<int32_t>(a), static_cast<int32_t>(b),
                                                static_cast<int32_t>(c));
                            PutRun(r, v / 256);
                            PutRun(r, v % 256);
                            i += 3;
                            continue;
                        }
                    }
                    const ByteValues& v = table[data[i]];
                    PushRun(r, t, v.values[0]);
                    for (int32_t j = 1; j < v.count; j++) PushRun(r, t, v.values[j]);
                    i += 1;
                } while (i < length && plan[i] == mode);
            } else {
                do {
                    if (IsFnc1(share, i)) {
                        PushRun(r, t, Shift2Value);
                        PushRun(r, t, Fnc1Value);
                    } else {
                        const ByteValues& v = table[data[i]];
                        PushRun(r, t, v.values[0]);
                        for (int32_t j = 1; j < v.count; j++) PushRun(r, t, v.values[j]);
                    }
                    i += 1;
                } while (i < length && plan[i] == mode);
            }
        }
        w.waiting = t.waiting;
        w.values[0] = static_cast<uint8_t>(t.waiting == 2 ? t.packed / 40 : t.packed);
        w.values[1] = static_cast<uint8_t>(t.packed % 40);
        break;
    }
    case PlanEdifact:
        do {
            w.group |= static_cast<uint32_t>(data[i] & 63) << (18 - 6 * w.inGroup);
            w.inGroup += 1;
            if (w.inGroup == 4) {
                PutRun(r, static_cast<int32_t>(w.group >> 16));
                PutRun(r, static_cast<int32_t>((w.group >> 8) & 0xFF));
                PutRun(r, static_cast<int32_t>(w.group & 0xFF));
                w.group = 0;
                w.inGroup = 0;
            }
            i += 1;
        } while (i < length && plan[i] == PlanEdifact);
        break;
    default: {
        // Randomize255 at r.count + 1 on: 149 more (mod 255) a codeword.
        int32_t random = (149 * (r.count + 1)) % 255 + 1;
        do {
            const int32_t randomised = data[i] + random;
            PutRun(r, randomised <= 255 ? randomised : randomised - 256);
            random += random + 149 > 255 ? 149 - 255 : 149;
            i += 1;
        } while (i < length && plan[i] == PlanBase256);
        break;
    }
    }
    w.count = r.count;
    w.full = r.full;
    return i;
}

// WriteMinimalPath (minimal_encodation.h) with MakePlanFast and a loop per segment: the same
// codewords, report, padding and input position.
int32_t WriteMinimalPathFast(EncodeRequest& request, SymbolState& state, const MinimalShare& share,
                             MinimalTrace& trace, const MinimalPath& path, int32_t end,
                             EncodationReport* report)
{
    const int32_t tailLatch = MakePlanFast(share, trace, path);
    const uint8_t* plan = trace.plan;
    Writer w{state.codewords,
             state.codewordCount,
             state.dataCodewords,
             report,
             PlanAscii,
             state.codewordCount,
             {0, 0, 0},
             0,
             0,
             0,
             0};
    for (int32_t i = 0; i < share.length;) {
        const uint8_t p = plan[i];
        if (p & PlanPairSecond) {
            i++;
            continue;
        }
        if ((p & PlanImplicit) && tailLatch != PlanAscii) {
            CloseSegment(w, false, false);
            w.mode = PlanAscii;
            Put(w, PlanLatches[tailLatch]);
            ReportSegment(report, PlanModes[tailLatch], 1);
            w.segmentStart = w.count;
        }
        if ((p & PlanModeMask) != w.mode || (p & PlanStart)) {
            CloseSegment(w, false, (p & PlanImplicit) != 0);
            OpenSegment(w, share, plan, i);
        }
        i = WriteSegmentRun(w, share, plan, i);
    }
    CloseSegment(w, true, false);
    state.codewordCount = w.count;
    if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
    if (w.full != 0) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    PadCodewords(state);
    state.inputPos = end;
    return ResultOk;
}

int32_t EncodeTracedFast(EncodeRequest& request, SymbolState& state, const MinimalShare& share,
                         int32_t end, MinimalTrace& trace, EncodationReport* report)
{
    const MinimalPath path = MinimalSearchOfCpu(share, &trace, nullptr);
    if (path.kind == EndNone) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    return WriteMinimalPathFast(request, state, share, trace, path, end, report);
}

// The trace in a frame of its own, as EncodeOnStack (minimal_encodation.h).
ECC200_MINIMAL_NOINLINE int32_t EncodeOnStackFast(EncodeRequest& request, SymbolState& state,
                                                  const MinimalShare& share, int32_t end,
                                                  EncodationReport* report)
{
    MinimalTrace trace;
    return EncodeTracedFast(request, state, share, end, trace, report);
}

}  // namespace

// EncodeMinimalWith (minimal_encodation.h) with the proof of ASCII alone in front of the
// search and the fast writer behind it.
int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report)
{
    if (end > state.inputLength) end = state.inputLength;
    if (MinimalBeyondRoom(state, end)) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    const MinimalShare share = MinimalShareOf(state, end, fnc1Flag);
    // 1. Shares that ASCII alone encodes best: no search.
    const int32_t codewords = MinimalAsciiAloneCodewords(share);
    if (codewords > share.capacity) {
        // No path is shorter than ASCII's, so none fits.
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    if (codewords >= 0) {
        WriteAsciiAlone(state, share, end, report);
        return ResultOk;
    }
    // 2. The search, and the path written.
    if (state.imageScratch != nullptr)
        return EncodeTracedFast(request, state, share, end, *MinimalTraceIn(state.imageScratch),
                                report);
    return EncodeOnStackFast(request, state, share, end, report);
}

bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsWith(MinimalSearchOfCpu, state, end, fnc1Flag);
}

int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitWith(MinimalSearchOfCpu, state, fnc1Flag);
}
