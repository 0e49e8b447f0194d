// SPDX-License-Identifier: MIT
// Minimal encodation: the fewest data codewords of ISO/IEC 16022 for the data and the room,
// as a shortest path over positions x schemes, then written through the codeword stream.
#include "encodation/encodation.h"

#include <new>
#include <string.h>

#include <initializer_list>

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

namespace {

constexpr int32_t Inf = 1 << 28;
constexpr int32_t MaxPositions = MaxMinimalInput + 1;

// Path states at a boundary between input bytes. C40, Text and X12 count the values waiting
// for a triple (0..2), EDIFACT those waiting for a group of four (0..3); Base 256 is inside a
// field of at most 249 bytes (one length codeword) or of 250 and more (two).
enum : int32_t {
    StAscii = 0,
    StC40 = 1,  // + waiting values
    StText = 4,
    StX12 = 7,
    StEdifact = 10,
    StShortField = 14,
    StLongField = 15,
    StateCount = 16,
};

// How the ASCII state of a position was reached (low nibble of a trace entry).
enum : uint8_t {
    FromStart = 0,
    FromByte = 1,
    FromPair = 2,
    FromC40 = 3,      // unlatch of C40, Text, X12: FromC40 + 0, 1, 2
    FromEdifact = 6,  // EDIFACT unlatch with 0..3 values waiting: FromEdifact + k
    FromShortField = 10,
    FromLongField = 11,
    FromByteAndFnc1 = 12,  // a byte alone, then FNC1: where a digit pair would put FNC1 second
};
// High nibble of a trace entry: the no-waiting state of C40, Text, X12, EDIFACT was latched
// from ASCII at this position rather than reached by a byte.
constexpr uint8_t LatchedBit[4] = {0x10, 0x20, 0x40, 0x80};

// A plan entry per input byte, written where the trace is no longer read.
enum : uint8_t {
    PlanModeMask = 7,      // 0 ASCII, 1 C40, 2 Text, 3 X12, 4 EDIFACT, 5 Base 256
    PlanStart = 8,         // a latch opens a new segment at this byte
    PlanPair = 16,         // this byte and the next are one digit-pair codeword
    PlanToEnd = 32,        // Base 256 field with length 0: it runs to the end of the symbol
    PlanImplicit = 64,     // ASCII behind C40, Text, X12 or EDIFACT without an unlatch
    PlanPairSecond = 128,  // the second digit of a pair
};
enum : int32_t {
    PlanAscii = 0,
    PlanC40 = 1,
    PlanText = 2,
    PlanX12 = 3,
    PlanEdifact = 4,
    PlanBase256 = 5
};

// Codewords of an EDIFACT unlatch that closes a group with k values waiting: the k values and
// the unlatch value, 6 bits each, to the next whole codeword.
constexpr int32_t EdifactCloseCodewords[4] = {1, 2, 3, 3};

// Where each byte 0..127 stands in the C40 and Text sets (set << 6 | value) and its X12 value,
// and per byte 0..255 (GS an ordinary byte) what each scheme takes for it: its C40 and Text
// values, whether X12 and EDIFACT hold it, its ASCII codewords.
struct ValueCells {
    uint8_t c40[128];
    uint8_t text[128];
    int8_t x12[128];
    uint8_t c40Values[256];
    uint8_t textValues[256];
    uint8_t inX12[256];
    uint8_t inEdifact[256];
    uint8_t asciiCodewords[256];
};

constexpr ValueCells MakeValueCells()
{
    ValueCells cells{};
    for (int32_t b = 0; b < 128; b++) {
        cells.c40[b] = 0xFF;
        cells.text[b] = 0xFF;
        cells.x12[b] = -1;
    }
    for (int32_t value = 0; value < 40; value++) {
        for (int32_t set = 0; set < 4; set++) {
            const int32_t c = C40ValueTable[value][set];
            if (c >= 0 && c < 128) cells.c40[c] = static_cast<uint8_t>(set << 6 | value);
            const int32_t t = TextValueTable[value][set];
            if (t >= 0 && t < 128) cells.text[t] = static_cast<uint8_t>(set << 6 | value);
        }
        cells.x12[X12ValueTable[value]] = static_cast<int8_t>(value);
    }
    for (int32_t b = 0; b < 256; b++) {
        const int32_t low = b & 127;
        // Shift 2 and Upper Shift in front of the values of b - 128.
        const int32_t extra = b >= 128 ? 2 : 0;
        cells.c40Values[b] = static_cast<uint8_t>(extra + ((cells.c40[low] >> 6) == 0 ? 1 : 2));
        cells.textValues[b] = static_cast<uint8_t>(extra + ((cells.text[low] >> 6) == 0 ? 1 : 2));
        cells.inX12[b] = b < 128 && cells.x12[b] >= 0;
        cells.inEdifact[b] = b >= EdifactValueSet[0] && b <= EdifactValueSet[62];
        cells.asciiCodewords[b] = b >= 128 ? 2 : 1;
    }
    return cells;
}

// Worked out from the value tables at compile time: read-only data.
constexpr ValueCells ValueCellsOfTables = MakeValueCells();
const ValueCells& Cells() { return ValueCellsOfTables; }



// What a share is encoded under.
struct Share {
    const uint8_t* data;
    int32_t length;    // 0..MaxMinimalInput
    int32_t capacity;  // free codewords of the stream
    bool fnc1;         // byte 29 is FNC1
    bool fnc1Flag;     // ASCII FNC1 may stand first (the GS1 flag)
};

// Byte 29 as FNC1 is held to the places where readers take it for FNC1: as the ASCII
// codeword 232 neither the second data codeword (readers take it for the AIM flag) nor the
// first unless the GS1 flag is meant; in C40 and Text not the first byte when the flag is
// meant, which only ASCII gives; never in Base 256 (a plain byte) or X12 and EDIFACT (no
// value). The one path the rule would lose, two digits written singly so that FNC1 comes
// third, is a unit of its own in the search.
bool IsFnc1(const Share& share, int32_t i) { return share.fnc1 && share.data[i] == 29; }

// ASCII codewords of byte i when the share has used `used` codewords before it.
int32_t AsciiCost(const Share& share, int32_t i, int32_t used)
{
    if (IsFnc1(share, i)) return (used == 1 || (used == 0 && !share.fnc1Flag)) ? Inf : 1;
    return share.data[i] >= 128 ? 2 : 1;
}

// Values a byte takes in C40 or Text, or 0 where it may not go.
int32_t C40ValueCount(const Share& share, const ValueCells& cells, bool text, int32_t i)
{
    if (IsFnc1(share, i)) return (i == 0 && share.fnc1Flag) ? 0 : 2;  // Shift 2, FNC1
    return text ? cells.textValues[share.data[i]] : cells.c40Values[share.data[i]];
}

// ASCII codewords of bytes from..end-1 alone (digit pairs taken from the left) behind `used`
// codewords, or Inf.
int32_t AsciiTailCost(const Share& share, int32_t from, int32_t end, int32_t used)
{
    int32_t cost = 0;
    for (int32_t i = from; i < end; i++) {
        if (i + 1 < end && IsDigit(share.data[i]) && IsDigit(share.data[i + 1])) {
            cost += 1;
            i += 1;
            continue;
        }
        const int32_t c = AsciiCost(share, i, used + cost);
        if (c >= Inf) return Inf;
        cost += c;
    }
    return cost;
}

// The back-pointers of one search, a byte or a bit per position: how ASCII was reached and
// which latches were taken (trace), the start of the short Base 256 field ending here
// (fieldOffset, later the plan of the byte before), whether a long field was already long
// one byte earlier (longContinues).
struct Trace {
    uint8_t trace[MaxPositions];
    uint8_t fieldOffset[MaxPositions + 1];
    uint8_t longContinues[(MaxPositions + 7) / 8];
};

// How the path ends. Plain: in state at position end under that state's end rule. ToEnd: a
// long Base 256 field whose length codeword is 0. Tail: from state (no values waiting) at
// from, the rest in ASCII without an unlatch.
enum : int32_t { EndNone = 0, EndPlain = 1, EndToEnd = 2, EndTail = 3 };
struct PathEnd {
    int32_t kind;
    int32_t state;
    int32_t from;
    int32_t used;  // codewords before padding
};

// The rolling costs of the last eight positions, enough for a tail of four bytes.
struct Costs {
    int32_t at[8][StateCount];
    uint8_t asciiFrom[8];
};

// The cheapest end at position end, from the costs of positions end-4..end.
PathEnd BestEnd(const Share& share, const Costs& costs, int32_t end)
{
    const int32_t cap = share.capacity;
    const int32_t* c = costs.at[end & 7];
    PathEnd best{EndNone, 0, end, Inf};
    auto offer = [&](int32_t kind, int32_t state, int32_t from, int32_t used) {
        if (used < best.used) best = PathEnd{kind, state, from, used};
    };
    if (c[StAscii] <= cap) offer(EndPlain, StAscii, end, c[StAscii]);
    // C40, Text, X12 with no value waiting: an unlatch before the pads, unless at most one
    // codeword is left, which readers take as ASCII by themselves.
    for (int32_t s : {StC40, StText, StX12}) {
        const int32_t n = c[s];
        if (n <= cap) offer(EndPlain, s, end, cap - n <= 1 ? n : n + 1);
    }
    // C40, Text with two values waiting: the pad value Shift 1 completes the triple.
    for (int32_t s : {StC40 + 2, StText + 2}) {
        const int32_t n = c[s] + 2;
        if (n <= cap) offer(EndPlain, s, end, cap - n <= 1 ? n : n + 1);
    }
    // EDIFACT on a group boundary: with one or two codewords left readers return to ASCII by
    // themselves, so the pads need no unlatch.
    {
        const int32_t n = c[StEdifact];
        if (n <= cap) offer(EndPlain, StEdifact, end, cap - n >= 3 ? n + 1 : n);
    }
    if (c[StShortField] <= cap) offer(EndPlain, StShortField, end, c[StShortField]);
    if (c[StLongField] <= cap) offer(EndPlain, StLongField, end, c[StLongField]);
    if (c[StLongField] == cap + 1) offer(EndToEnd, StLongField, end, cap);
    // The last bytes in ASCII without an unlatch: one codeword left behind C40, Text or X12,
    // one or two behind EDIFACT.
    for (int32_t from = end - 1; from >= 0 && from >= end - 4; from--) {
        // Behind a latch at least: an FNC1 in the tail is never among the first two codewords.
        const int32_t tail = AsciiTailCost(share, from, end, 2);
        if (tail > 2) continue;
        const int32_t* f = costs.at[from & 7];
        for (int32_t s : {StC40, StText, StX12})
            if (tail == 1 && f[s] + 1 == cap) offer(EndTail, s, from, cap);
        const int32_t room = cap - f[StEdifact];
        if (room >= 1 && room <= 2 && tail <= room)
            offer(EndTail, StEdifact, from, f[StEdifact] + tail);
    }
    return best;
}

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

// The shortest-path search over the share. With trace, records the back-pointers and returns
// the best end of the whole share; without, returns in *longestFit the largest end position
// whose prefix fits (0 when none does) and the best end of the whole share.
PathEnd Search(const Share& share, const ValueCells& cells, Trace* trace, int32_t* longestFit)
{
    Costs costs;
    int32_t asciiHistory[256];  // ASCII cost of the last 256 positions
    uint16_t window[256];       // entry positions of short fields, best first
    int32_t windowHead = 0, windowTail = 0;
    int32_t lastForbidden = -1;  // last byte no Base 256 field may hold
    const int32_t length = share.length;
    const int32_t cap = share.capacity;
    PathEnd end{EndNone, 0, 0, Inf};

    for (int32_t s = 0; s < StateCount; s++) costs.at[0][s] = costs.at[1][s] = Inf;
    costs.at[0][StAscii] = 0;
    costs.asciiFrom[0] = FromStart;
    costs.asciiFrom[1] = FromStart;
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t i = 0; i <= length; i++) {
        int32_t* c = costs.at[i & 7];
        if (i + 2 <= length) {
            for (int32_t s = 0; s < StateCount; s++) costs.at[(i + 2) & 7][s] = Inf;
            costs.asciiFrom[(i + 2) & 7] = FromStart;
        }
        // 1. Base 256 fields that end here.
        c[StShortField] = c[StLongField] = Inf;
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
                    const int32_t from = window[windowHead & 255];
                    c[StShortField] = asciiHistory[from & 255] + 2 + (i - from);
                    if (trace != nullptr) trace->fieldOffset[i] = static_cast<uint8_t>(i - from);
                }
                const int32_t longer = costs.at[(i - 1) & 7][StLongField];
                const int32_t grown = longer + 1;
                const int32_t from = i - 250;
                const int32_t fresh =
                    (from >= 0 && from > lastForbidden && asciiHistory[from & 255] < Inf)
                        ? asciiHistory[from & 255] + 3 + 250
                        : Inf;
                c[StLongField] = grown <= fresh ? grown : fresh;
                if (trace != nullptr) {
                    if (grown <= fresh)
                        trace->longContinues[i >> 3] |= static_cast<uint8_t>(1 << (i & 7));
                    else trace->longContinues[i >> 3] &= static_cast<uint8_t>(~(1 << (i & 7)));
                }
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
            // A group read by a reader needs three codewords left where it starts.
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
                    entry = static_cast<uint8_t>(entry | LatchedBit[m]);
                }
            }
        }
        if (trace != nullptr) trace->trace[i] = entry;
        if (longestFit != nullptr && i >= 1) {
            if (BestEnd(share, costs, i).kind != EndNone) *longestFit = i;
        }
        if (i == length) break;

        // 4. The byte at i in every scheme that can take it. Unreachable states hold Inf or
        // a little more, which no comparison with the capacity lets through.
        int32_t* next = costs.at[(i + 1) & 7];
        const uint8_t b = share.data[i];
        int32_t single = cells.asciiCodewords[b];
        int32_t c40Values = cells.c40Values[b];
        int32_t textValues = cells.textValues[b];
        if (share.fnc1 && b == 29) {
            single = AsciiCost(share, i, ascii);
            c40Values = textValues = C40ValueCount(share, cells, false, i);
        }
        if (ascii + single < next[StAscii]) {
            next[StAscii] = ascii + single;
            costs.asciiFrom[(i + 1) & 7] = FromByte;
        }
        if (i + 1 < length && IsDigit(b) && IsDigit(share.data[i + 1])) {
            costs.at[(i + 2) & 7][StAscii] = ascii + 1;
            costs.asciiFrom[(i + 2) & 7] = FromPair;
        }
        if (share.fnc1 && i + 1 < length && share.data[i + 1] == 29 && single < Inf &&
            ascii + single >= 2 && ascii + single + 1 < costs.at[(i + 2) & 7][StAscii]) {
            costs.at[(i + 2) & 7][StAscii] = ascii + single + 1;
            costs.asciiFrom[(i + 2) & 7] = FromByteAndFnc1;
        }
        if (c40Values > 0) {
            AdvanceTriples(next + StC40, c + StC40, c40Values);
            AdvanceTriples(next + StText, c + StText, textValues);
        }
        if (cells.inX12[b]) {
            next[StX12 + 1] = c[StX12];
            next[StX12 + 2] = c[StX12 + 1];
            next[StX12] = c[StX12 + 2] + 2;
        }
        if (cells.inEdifact[b]) {
            next[StEdifact + 1] = c[StEdifact];
            next[StEdifact + 2] = c[StEdifact + 1];
            next[StEdifact + 3] = c[StEdifact + 2];
            next[StEdifact] = c[StEdifact + 3] + 3;
        }
    }
    if (length == 0) {
        end = PathEnd{EndPlain, StAscii, 0, 0};
    } else {
        end = BestEnd(share, costs, length);
    }
    return end;
}

int32_t ValuesOfByte(const Share& share, const ValueCells& cells, int32_t plan, int32_t i)
{
    return C40ValueCount(share, cells, plan == PlanText, i);
}

// Follows the back-pointers from the end to the start and leaves the plan of byte j in
// fieldOffset[j + 1]: every step reads the trace at its own position before it writes plans
// of the bytes behind that position, which no later step reads. Returns the plan mode of a
// latch that opens no segment, right before an ASCII tail (readers return to ASCII by
// themselves there), else 0.
int32_t WritePlan(const Share& share, const ValueCells& cells, Trace& t, const PathEnd& end)
{
    int32_t tailLatch = 0;
    uint8_t* plan = t.fieldOffset + 1;
    int32_t pos = end.from;
    int32_t state = end.state;
    if (end.kind == EndTail) {
        for (int32_t i = end.from; i < share.length; i++) {
            if (i + 1 < share.length && IsDigit(share.data[i]) && IsDigit(share.data[i + 1])) {
                plan[i] = PlanAscii | PlanPair;
                plan[i + 1] = PlanAscii | PlanPairSecond;
                i++;
            } else {
                plan[i] = PlanAscii;
            }
        }
        plan[end.from] |= PlanImplicit;
    }
    while (pos > 0 || state != StAscii) {
        if (state == StAscii) {
            const uint8_t how = t.trace[pos] & 0x0F;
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
            } else if (how >= FromC40 && how < FromEdifact) {
                state = StC40 + 3 * (how - FromC40);
            } else if (how >= FromEdifact && how < FromShortField) {
                state = StEdifact + (how - FromEdifact);
            } else if (how == FromShortField) {
                state = StShortField;
            } else if (how == FromLongField) {
                state = StLongField;
            } else {
                return tailLatch;  // the start; nothing else reaches ASCII at position 0
            }
            continue;
        }
        if (state == StShortField || state == StLongField) {
            int32_t from;
            if (state == StShortField) {
                from = pos - t.fieldOffset[pos];
            } else {
                int32_t p = pos;
                while ((t.longContinues[p >> 3] >> (p & 7)) & 1) p--;
                from = p - 250;
            }
            for (int32_t j = from; j < pos; j++) plan[j] = PlanBase256;
            plan[from] |= PlanStart;
            if (end.kind == EndToEnd && pos == share.length) plan[from] |= PlanToEnd;
            pos = from;
            state = StAscii;
            continue;
        }
        if (state >= StEdifact) {
            const int32_t k = state - StEdifact;
            if (k == 0 && (t.trace[pos] & LatchedBit[3])) {
                if (end.kind == EndTail && pos == end.from) tailLatch = PlanEdifact;
                else plan[pos] |= PlanStart;
                state = StAscii;
                continue;
            }
            plan[pos - 1] = PlanEdifact;
            state = StEdifact + (k + 3) % 4;
            pos -= 1;
            continue;
        }
        // C40, Text, X12.
        const int32_t scheme = (state - StC40) / 3;
        const int32_t k = (state - StC40) % 3;
        if (k == 0 && (t.trace[pos] & LatchedBit[scheme])) {
            if (end.kind == EndTail && pos == end.from) tailLatch = PlanC40 + scheme;
            else plan[pos] |= PlanStart;
            state = StAscii;
            continue;
        }
        const int32_t planMode = PlanC40 + scheme;
        const int32_t values =
            planMode == PlanX12 ? 1 : ValuesOfByte(share, cells, planMode, pos - 1);
        plan[pos - 1] = static_cast<uint8_t>(planMode);
        state = StC40 + 3 * scheme + ((k - values) % 3 + 3) % 3;
        pos -= 1;
    }
    return tailLatch;
}

// The writer of a plan: one open segment at a time.
struct Writer {
    EncodeRequest* request;
    SymbolState* state;
    EncodationReport* report;
    const ValueCells* cells;
    int32_t mode;          // plan mode of the open segment
    int32_t segmentStart;  // stream count where it began
    uint8_t values[3];     // C40, Text, X12 values waiting
    int32_t waiting;
    uint32_t group;  // EDIFACT values waiting, 6 bits each from the top
    int32_t inGroup;
    int32_t full;  // a codeword found the stream full
};

constexpr EncodationMode PlanModes[6] = {EncodationMode::Ascii,   EncodationMode::C40,
                                         EncodationMode::Text,    EncodationMode::X12,
                                         EncodationMode::Edifact, EncodationMode::Base256};

void Put(Writer& w, int32_t value) { w.full |= AppendCodeword(*w.state, value); }

// One C40, Text or X12 value; every third writes the pair of codewords. Which value ends a
// byte does not matter here: the plan never leaves a triple unfinished but at the end.
void PushValue(Writer& w, int32_t value, int32_t)
{
    w.values[w.waiting] = static_cast<uint8_t>(value);
    if (++w.waiting < 3) return;
    w.waiting = 0;
    const int32_t packed = 1600 * w.values[0] + 40 * w.values[1] + w.values[2] + 1;
    Put(w, packed >> 8);
    Put(w, packed & 0xFF);
}

void FlushEdifact(Writer& w, int32_t codewords)
{
    for (int32_t i = 0; i < codewords; i++)
        Put(w, static_cast<int32_t>((w.group >> (16 - 8 * i)) & 0xFF));
    w.group = 0;
    w.inGroup = 0;
}

// Closes the open segment: before the next one, or at the end of the data (atEnd), or before
// ASCII that readers reach without an unlatch (implicit).
void CloseSegment(Writer& w, bool atEnd, bool implicit)
{
    SymbolState& state = *w.state;
    const int32_t free = state.dataCodewords - state.codewordCount;
    switch (w.mode) {
    case PlanC40:
    case PlanText:
        if (w.waiting == 2) PushValue(w, 0, 0);  // pad value Shift 1, only at the end
        if (w.waiting != 0) w.full = 1;
        if (!implicit && (!atEnd || state.dataCodewords - state.codewordCount >= 2))
            Put(w, UnlatchCodeword);
        break;
    case PlanX12:
        if (w.waiting != 0) w.full = 1;
        if (!implicit && (!atEnd || free >= 2)) Put(w, UnlatchCodeword);
        break;
    case PlanEdifact:
        if (w.inGroup == 0 && (implicit || (atEnd && free < 3))) break;
        w.group |= 31u << (18 - 6 * w.inGroup);
        FlushEdifact(w, EdifactCloseCodewords[w.inGroup]);
        break;
    default: break;
    }
    ReportSegment(w.report, PlanModes[w.mode], state.codewordCount - w.segmentStart);
    w.segmentStart = state.codewordCount;
}

void WriteC40Byte(Writer& w, const Share& share, int32_t i)
{
    const uint8_t* cells = w.mode == PlanC40 ? w.cells->c40 : w.cells->text;
    uint8_t b = share.data[i];
    if (IsFnc1(share, i)) {
        PushValue(w, 1, 1);   // Shift 2
        PushValue(w, 27, 0);  // FNC1
        return;
    }
    if (b >= 128) {
        PushValue(w, 1, 1);   // Shift 2
        PushValue(w, 30, 1);  // Upper Shift
        b = static_cast<uint8_t>(b - 128);
    }
    const int32_t set = cells[b] >> 6;
    if (set != 0) PushValue(w, set - 1, 1);
    PushValue(w, cells[b] & 63, 0);
}

// Writes the share by its plan (fieldOffset + 1), then pads.
int32_t WritePlanned(EncodeRequest& request, SymbolState& state, const Share& share,
                     const ValueCells& cells, const uint8_t* plan, int32_t tailLatch,
                     EncodationReport* report)
{
    static const int32_t Latches[6] = {0,        LatchC40,     LatchText,
                                       LatchX12, LatchEdifact, LatchBase256};
    Writer w{&request,  &state, report, &cells, PlanAscii, state.codewordCount,
             {0, 0, 0}, 0,      0,      0,      0};
    const uint8_t* data = share.data;
    int32_t fieldLeft = 0;
    for (int32_t i = 0; i < share.length; i++) {
        const uint8_t p = plan[i];
        const int32_t mode = p & PlanModeMask;
        if (p & PlanPairSecond) continue;
        if ((p & PlanImplicit) && tailLatch != 0) {
            // A latch of no data, so that the ASCII tail stands where the path counted it;
            // the scheme before it closes as before any latch.
            CloseSegment(w, false, false);
            w.mode = PlanAscii;
            Put(w, Latches[tailLatch]);
            ReportSegment(report, PlanModes[tailLatch], 1);
            w.segmentStart = state.codewordCount;
        }
        if (mode != w.mode || (p & PlanStart)) {
            CloseSegment(w, false, (p & PlanImplicit) != 0);
            w.mode = mode;
            if (mode == PlanC40) Put(w, LatchC40);
            if (mode == PlanText) Put(w, LatchText);
            if (mode == PlanX12) Put(w, LatchX12);
            if (mode == PlanEdifact) Put(w, LatchEdifact);
            if (mode == PlanBase256) {
                int32_t count = 1;
                while (i + count < share.length && plan[i + count] == PlanBase256) count++;
                Put(w, LatchBase256);
                if (p & PlanToEnd) {
                    Put(w, Randomize255(0, state.codewordCount + 1));
                } else if (count <= 249) {
                    Put(w, Randomize255(count, state.codewordCount + 1));
                } else {
                    Put(w, Randomize255(count / 250 + 249, state.codewordCount + 1));
                    Put(w, Randomize255(count % 250, state.codewordCount + 1));
                }
                fieldLeft = count;
            }
        }
        switch (mode) {
        case PlanAscii:
            if (p & PlanPair) {
                Put(w, 130 + 10 * (data[i] - '0') + (data[i + 1] - '0'));
            } else if (IsFnc1(share, i)) {
                Put(w, Fnc1Codeword);
            } else if (data[i] >= 128) {
                Put(w, UpperShiftCodeword);
                Put(w, data[i] - 127);
            } else {
                Put(w, data[i] + 1);
            }
            break;
        case PlanC40:
        case PlanText: WriteC40Byte(w, share, i); break;
        case PlanX12: PushValue(w, cells.x12[data[i]], 0); break;
        case PlanEdifact:
            w.group |= static_cast<uint32_t>(data[i] & 63) << (18 - 6 * w.inGroup);
            w.inGroup += 1;
            if (w.inGroup == 4) FlushEdifact(w, 3);
            break;
        default:
            if (fieldLeft <= 0) w.full = 1;
            fieldLeft -= 1;
            Put(w, Randomize255(data[i], state.codewordCount + 1));
            break;
        }
    }
    CloseSegment(w, true, false);
    if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
    if (w.full != 0) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    PadCodewords(state);
    return ResultOk;
}

Share ShareOf(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    const int32_t from = state.inputPos;
    const int32_t length = end > from ? end - from : 0;
    const int32_t free = state.dataCodewords - state.codewordCount;
    return Share{state.inputData + (length > 0 ? from : 0), length, free > 0 ? free : 0,
                 state.gsAsFnc1 == 1, fnc1Flag};
}

}  // namespace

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

// The search, its plan and the writing, in the caller's frame: about 7 KB of trace and 2 KB of
// rolling costs, the same for any input.
#if defined(__GNUC__)
#  define ECC200_MINIMAL_NOINLINE __attribute__((noinline))
#else
#  define ECC200_MINIMAL_NOINLINE
#endif
static_assert(sizeof(Trace) <= ImageBufferBytes, "the back-pointers fit the image buffer");
static int32_t EncodeMinimalTraced(EncodeRequest& request, SymbolState& state, const Share& share,
                                   int32_t end, Trace& trace, EncodationReport* report);
static int32_t EncodeMinimalOnStack(EncodeRequest& request, SymbolState& state, const Share& share,
                                    int32_t end, EncodationReport* report);

int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report)
{
    if (end > state.inputLength) end = state.inputLength;
    // 1. More bytes than even digit pairs could hold never fit; the trace is bounded by that.
    const int32_t free = state.dataCodewords - state.codewordCount;
    if (end > state.inputPos && (end - state.inputPos > MaxMinimalInput ||
                                 end - state.inputPos > 2 * (free > 0 ? free : 0))) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    const Share share = ShareOf(state, end, fnc1Flag);
    // 2. to 3. With the back-pointers in the library's own image buffer where the call has
    // one (nothing reads it before the image is drawn), else in a frame of their own.
    if (state.imageScratch != nullptr)
        return EncodeMinimalTraced(request, state, share, end, *new (state.imageScratch) Trace,
                                   report);
    return EncodeMinimalOnStack(request, state, share, end, report);
}

// The search and the writing of one share, with its back-pointers in trace.
static int32_t EncodeMinimalTraced(EncodeRequest& request, SymbolState& state, const Share& share,
                                   int32_t end, Trace& trace, EncodationReport* report)
{
    const ValueCells& cells = Cells();
    // 2. The shortest path and its end.
    const PathEnd best = Search(share, cells, &trace, nullptr);
    if (best.kind == EndNone) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    // 3. The plan, then the codewords.
    const int32_t tailLatch = WritePlan(share, cells, trace, best);
    const int32_t result =
        WritePlanned(request, state, share, cells, trace.fieldOffset + 1, tailLatch, report);
    state.inputPos = result == ResultOk ? end : state.inputPos;
    return result;
}

// The back-pointers in this frame, kept out of line so that only calls without scratch
// carry them on the stack.
ECC200_MINIMAL_NOINLINE static int32_t EncodeMinimalOnStack(EncodeRequest& request,
                                                            SymbolState& state, const Share& share,
                                                            int32_t end, EncodationReport* report)
{
    Trace trace;
    return EncodeMinimalTraced(request, state, share, end, trace, report);
}

int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag)
{
    const int32_t free = state.dataCodewords - state.codewordCount;
    if (free <= 0 || state.inputPos >= state.inputLength) return state.inputPos;
    int32_t end = state.inputLength;
    const int32_t most = 2 * free < MaxMinimalInput ? 2 * free : MaxMinimalInput;
    if (end - state.inputPos > most) end = state.inputPos + most;
    const Share share = ShareOf(state, end, fnc1Flag);
    const ValueCells& cells = Cells();
    int32_t fit = 0;
    Search(share, cells, nullptr, &fit);
    return state.inputPos + fit;
}

bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    if (end > state.inputLength) end = state.inputLength;
    const int32_t free = state.dataCodewords - state.codewordCount;
    if (end > state.inputPos && (end - state.inputPos > MaxMinimalInput ||
                                 end - state.inputPos > 2 * (free > 0 ? free : 0)))
        return false;
    const Share share = ShareOf(state, end, fnc1Flag);
    const ValueCells& cells = Cells();
    return Search(share, cells, nullptr, nullptr).kind != EndNone;
}
