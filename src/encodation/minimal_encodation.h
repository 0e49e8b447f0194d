// SPDX-License-Identifier: MIT
// The minimal encodation's path as a search leaves it, and what both searches share with the
// one writer of a path (all in minimal_encodation.cpp): the share of the input, the FNC1
// placement rules, the end-of-symbol rules, the path states and the writer. The rule's search
// is in minimal_encodation.cpp, the fast edition's in minimal_encodation_fast.cpp; both fill
// the same trace and choose the same path among paths of equal length.
#ifndef ECC200_ENCODATION_MINIMAL_ENCODATION_H
#define ECC200_ENCODATION_MINIMAL_ENCODATION_H

#include <stdint.h>

#include "encodation/encodation.h"
#include "symbol/encode_request.h"
#include "symbol/symbol.h"

#if defined(__GNUC__)
#  define ECC200_MINIMAL_NOINLINE __attribute__((noinline))
#else
#  define ECC200_MINIMAL_NOINLINE
#endif

// A cost no path reaches: above any capacity, and a sum of it and a few codewords stays far
// below INT32_MAX.
constexpr int32_t MinimalNever = 1 << 28;
constexpr int32_t MinimalPositions = MaxMinimalInput + 1;  // boundaries 0..length

// What a share is encoded under.
struct MinimalShare {
    const uint8_t* data;
    int32_t length;    // 0..MaxMinimalInput
    int32_t capacity;  // free codewords of the stream
    bool fnc1;         // byte 29 is FNC1 (gsAsFnc1)
    bool fnc1Flag;     // ASCII FNC1 may stand first (the GS1 flag)
};
// The input from inputPos to end under the free room of the stream.
MinimalShare MinimalShareOf(const SymbolState& state, int32_t end, bool fnc1Flag);
// Whether the input from inputPos to end has more bytes than even digit pairs could put into
// the free room (or than MaxMinimalInput): then it fits no path and no search is run.
bool MinimalBeyondRoom(const SymbolState& state, int32_t end);

// Path states at a boundary between input bytes. C40, Text and X12 count the values waiting
// for a triple (0..2), EDIFACT those waiting for a group of four (0..3); the two field states
// are the cheapest Base 256 field of at most 249 bytes (one length codeword) and of 250 or
// more (two) ending at the boundary.
enum MinimalState : int32_t {
    StAscii = 0,
    StC40 = 1,  // + waiting values
    StText = 4,
    StX12 = 7,
    StEdifact = 10,
    StShortField = 14,
    StLongField = 15,
    MinimalStateCount = 16,
};

// The costs (codewords of the share so far) of every path state at the last eight boundaries,
// row p & 7, and where the long field of each row starts. Enough for a tail of four bytes.
struct MinimalCosts {
    int32_t at[8][MinimalStateCount];
    int32_t longStart[8];
};

// The values of the C40 and Text sets that stand for no byte: Shift s is the value s - 1;
// FNC1 and Upper Shift are cells of the shift 2 set.
constexpr int32_t Shift1Value = 0;
constexpr int32_t Shift2Value = 1;
constexpr int32_t Fnc1Value = 27;
constexpr int32_t UpperShiftValue = 30;
static_assert(C40ValueTable[0][0] == -11 && C40ValueTable[1][0] == -12 &&
                  C40ValueTable[2][0] == -13 && TextValueTable[0][0] == -11 &&
                  TextValueTable[1][0] == -12 && TextValueTable[2][0] == -13,
              "Shift 1, 2, 3 are the values 0, 1, 2");
static_assert(C40ValueTable[Fnc1Value][2] == -1 && TextValueTable[Fnc1Value][2] == -1 &&
                  C40ValueTable[UpperShiftValue][2] == -2 &&
                  TextValueTable[UpperShiftValue][2] == -2,
              "FNC1 and Upper Shift are shift 2 values");

// Codewords of an EDIFACT unlatch that closes a group with k = 0..3 values waiting: the k
// values and the unlatch value, six bits each, to the next whole codeword.
constexpr int32_t EdifactCloseCodewords[4] = {1, 2, 3, 3};

// A step of the trace, one per boundary. Low nibble: how the ASCII state was reached.
enum MinimalStep : uint8_t {
    FromStart = 0,
    FromByte = 1,
    FromPair = 2,
    FromC40 = 3,      // unlatch of C40, Text, X12: FromC40 + 0, 1, 2
    FromEdifact = 6,  // EDIFACT unlatch with 0..3 values waiting: FromEdifact + k
    FromShortField = 10,
    FromLongField = 11,
    FromByteAndFnc1 = 12,  // a byte alone, then FNC1: where a digit pair would put FNC1 second
};
// High nibble: the no-waiting state of C40, Text, X12, EDIFACT was latched from ASCII at this
// boundary rather than reached by a byte.
constexpr uint8_t MinimalLatchedBit[4] = {0x10, 0x20, 0x40, 0x80};

// The back-pointers of one search and, behind them, the plan the writer makes of them: a step
// per boundary, the start of the Base 256 field by which ASCII was reached there, and a plan
// entry per input byte. 12.5 KB, in the image scratch or a frame of its own.
struct MinimalTrace {
    uint8_t step[MinimalPositions];
    uint16_t fieldStart[MinimalPositions];
    uint8_t plan[MinimalPositions];
};
// A trace placed in the image scratch (ImageBufferBytes), aligned; nothing in it is cleared.
MinimalTrace* MinimalTraceIn(uint8_t* imageScratch);

// How the cheapest path ends. Plain: in state at the share's end under that state's end rule.
// ToEnd: a long Base 256 field from `from` whose length codeword is 0 (it runs to the end of
// the symbol). Tail: from state (no values waiting) at `from`, the rest in ASCII without an
// unlatch.
enum MinimalEndKind : int32_t { EndNone = 0, EndPlain = 1, EndToEnd = 2, EndTail = 3 };
struct MinimalPath {
    int32_t kind;
    int32_t state;
    int32_t from;
    int32_t used;  // codewords of the share before padding
};

// ASCII codewords of byte i behind `used` codewords of the share: 1, 2 for 128..255, and for
// GS read as FNC1 1 where FNC1 may stand, 0 where it may not.
int32_t MinimalAsciiCodewords(const MinimalShare& share, int32_t i, int32_t used);
// C40 (text false) or Text values of byte i, 1..4, or 0 where it may not go (by the rule).
int32_t MinimalC40Values(const MinimalShare& share, bool text, int32_t i);
// The cheapest way to end the path at boundary end (1..length) from the costs of the
// boundaries end-4..end, by the end-of-symbol rules, first of equals in their fixed order.
MinimalPath BestMinimalEnd(const MinimalShare& share, const MinimalCosts& costs, int32_t end);

// A search over a share: with trace, records the back-pointers; with longestFit, leaves there
// the largest boundary p >= 1 whose first p bytes close within the room (0 when none does).
// Returns the cheapest end of the whole share.
using MinimalSearch = MinimalPath (*)(const MinimalShare& share, MinimalTrace* trace,
                                      int32_t* longestFit);
// EncodeMinimal, MinimalFits and MinimalLongestFit (encodation.h) with a search: the rule's
// (minimal_encodation.cpp) or the fast edition's. The trace goes into the image scratch where
// the state has one, else into a frame of its own.
bool MinimalFitsWith(MinimalSearch search, const SymbolState& state, int32_t end, bool fnc1Flag);
int32_t MinimalLongestFitWith(MinimalSearch search, const SymbolState& state, bool fnc1Flag);

// The EDIFACT unlatch value, alone in the upper six bits of a codeword.
constexpr uint32_t EdifactUnlatchValue = 31;
static_assert(EdifactUnlatchValue << 2 == EdifactUnlatchCodeword, "124 is the unlatch value");

inline bool IsFnc1(const MinimalShare& share, int32_t i)
{
    return share.fnc1 && share.data[i] == 29;
}

// The X12 value of byte b, or -1 outside the set.
inline int32_t X12ValueOf(uint8_t b)
{
    for (int32_t value = 0; value < 40; value++)
        if (X12ValueTable[value] == b) return value;
    return -1;
}

// The writer below is written once and used by both editions: it is a template over the
// function that gives a byte's C40 or Text values (Values: int32_t(bool text, uint8_t b, bool
// fnc1, uint8_t* values), as MinimalByteValuesByRule), so that each edition's writer calls its
// own with no call between files. Follows the trace back from the path, writes the share
// through AppendCodeword, reports its segments and pads; moves inputPos to end (the share's
// end). 0, or 30 with 100.
// ---- The writer of a path, for both editions ---------------------------------------------

// A plan entry per input byte: its scheme (PlanAscii..PlanBase256) and flags.
enum : uint8_t {
    PlanModeMask = 7,
    PlanStart = 8,         // a latch opens a new segment at this byte
    PlanPair = 16,         // this byte and the next are one digit-pair codeword
    PlanToEnd = 32,        // a Base 256 field with length 0: it runs to the end of the symbol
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
constexpr EncodationMode PlanModes[6] = {EncodationMode::Ascii,   EncodationMode::C40,
                                         EncodationMode::Text,    EncodationMode::X12,
                                         EncodationMode::Edifact, EncodationMode::Base256};
constexpr int32_t PlanLatches[6] = {0, LatchC40, LatchText, LatchX12, LatchEdifact, LatchBase256};

// Follows the back-pointers from the path's end to the start and fills the plan of every byte.
// Returns the plan mode of a latch that takes no byte, right before an ASCII tail (readers
// return to ASCII by themselves there, and the path counted it), else PlanAscii.
template <typename Values>
int32_t MakePlan(const MinimalShare& share, MinimalTrace& t, const MinimalPath& path, Values values)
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
        for (int32_t j = path.from; j < share.length; j++) plan[j] = PlanBase256;
        plan[path.from] |= PlanStart | PlanToEnd;
        pos = path.from;
        state = StAscii;
    }
    while (pos > 0 || state != StAscii) {
        if (state == StAscii) {
            const uint8_t how = t.step[pos] & 0x0F;
            if (how == FromStart) return tailLatch;  // only boundary 0 is the start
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
                for (int32_t j = from; j < pos; j++) plan[j] = PlanBase256;
                plan[from] |= PlanStart;
                pos = from;
            } else if (how < FromEdifact) {
                state = StC40 + 3 * (how - FromC40);
            } else {
                state = StEdifact + (how - FromEdifact);
            }
            continue;
        }
        // C40, Text, X12 (plan modes 1..3) or EDIFACT, with k values waiting at pos: back over
        // the segment's bytes to its latch.
        const int32_t scheme = state >= StEdifact ? PlanEdifact : PlanC40 + (state - StC40) / 3;
        int32_t k = state >= StEdifact ? state - StEdifact : (state - StC40) % 3;
        const uint8_t latched = MinimalLatchedBit[scheme - PlanC40];
        while (k != 0 || (t.step[pos] & latched) == 0) {
            plan[pos - 1] = static_cast<uint8_t>(scheme);
            if (scheme == PlanEdifact) {
                k = (k + 3) & 3;
            } else {
                uint8_t byteValues[4];
                const int32_t count = scheme == PlanX12
                                          ? 1
                                          : values(scheme == PlanText, share.data[pos - 1],
                                                   IsFnc1(share, pos - 1), byteValues);
                k -= count % 3;
                k += k < 0 ? 3 : 0;
            }
            pos -= 1;
        }
        if (path.kind == EndTail && pos == path.from) tailLatch = scheme;
        else plan[pos] |= PlanStart;
        state = StAscii;
    }
    return tailLatch;
}

// The writer of a plan: one open segment at a time. The stream's codewords and count are
// the state's, the count kept here while the plan is written (a byte store through the
// stream would otherwise make the compiler reload it from the state at every codeword).
struct Writer {
    uint8_t* out;      // the state's codewords
    int32_t count;     // codewords in the stream
    int32_t capacity;  // the state's dataCodewords
    EncodationReport* report;
    int32_t mode;          // plan mode of the open segment
    int32_t segmentStart;  // stream count where it began
    uint8_t values[3];     // C40, Text, X12 values waiting for their triple
    int32_t waiting;
    uint32_t group;  // EDIFACT values waiting, six bits each from bit 23 down
    int32_t inGroup;
    int32_t full;  // a codeword found the stream full
};

// AppendCodeword on the writer's count: the low 8 bits, or full.
inline void Put(Writer& w, int32_t codeword)
{
    if (w.count >= w.capacity) {
        w.full = 1;
        return;
    }
    w.out[w.count++] = static_cast<uint8_t>(codeword);
}

// One value of a triple (C40, Text, X12 pack alike); the third writes the triple's two
// codewords.
inline void PushValue(Writer& w, int32_t value)
{
    w.values[w.waiting] = static_cast<uint8_t>(value);
    if (++w.waiting < 3) return;
    w.waiting = 0;
    const int32_t packed = PackValueTriple(w.values[0], w.values[1], w.values[2]);
    Put(w, packed / 256);
    Put(w, packed % 256);
}

// The first `codewords` bytes of the EDIFACT group, from bit 23 down; the group starts anew.
inline void FlushEdifact(Writer& w, int32_t codewords)
{
    for (int32_t i = 0; i < codewords; i++)
        Put(w, static_cast<int32_t>((w.group >> (16 - 8 * i)) & 0xFF));
    w.group = 0;
    w.inGroup = 0;
}

// Closes the open segment: before the next one, at the end of the data (atEnd), or before
// ASCII that readers reach without an unlatch (implicit). Reports it.
inline void CloseSegment(Writer& w, bool atEnd, bool implicit)
{
    const int32_t free = w.capacity - w.count;
    switch (w.mode) {
    case PlanC40:
    case PlanText:
        // Two values waiting at the end: the pad value Shift 1 completes the triple.
        if (w.waiting == 2) PushValue(w, Shift1Value);
        [[fallthrough]];
    case PlanX12:
        if (w.waiting != 0) w.full = 1;
        if (!implicit && (!atEnd || w.capacity - w.count >= 2)) Put(w, UnlatchCodeword);
        break;
    case PlanEdifact:
        if (w.inGroup == 0 && (implicit || (atEnd && free < 3))) break;
        w.group |= EdifactUnlatchValue << (18 - 6 * w.inGroup);
        FlushEdifact(w, EdifactCloseCodewords[w.inGroup]);
        break;
    default: break;
    }
    ReportSegment(w.report, PlanModes[w.mode], w.count - w.segmentStart);
    w.segmentStart = w.count;
}

// Opens the segment of plan entry p at byte i: its latch and, for Base 256, the length field
// of the run of bytes planned into the field.
inline void OpenSegment(Writer& w, const MinimalShare& share, const uint8_t* plan, int32_t i)
{
    const uint8_t p = plan[i];
    w.mode = p & PlanModeMask;
    if (w.mode == PlanAscii) return;
    Put(w, PlanLatches[w.mode]);
    if (w.mode != PlanBase256) return;
    int32_t count = 1;
    while (i + count < share.length && plan[i + count] == PlanBase256) count++;
    if (p & PlanToEnd) {
        Put(w, Randomize255(0, w.count + 1));
    } else if (count <= 249) {
        Put(w, Randomize255(count, w.count + 1));
    } else {
        Put(w, Randomize255(count / 250 + 249, w.count + 1));
        Put(w, Randomize255(count % 250, w.count + 1));
    }
}

// Byte i (and the next for a digit pair) in the open segment's scheme.
template <typename Values>
void WriteByte(Writer& w, const MinimalShare& share, const uint8_t* plan, int32_t i, Values values)
{
    const uint8_t b = share.data[i];
    switch (w.mode) {
    case PlanAscii:
        if (plan[i] & PlanPair) Put(w, 130 + 10 * (b - '0') + (share.data[i + 1] - '0'));
        else if (IsFnc1(share, i)) Put(w, Fnc1Codeword);
        else if (b >= 128) {
            Put(w, UpperShiftCodeword);
            Put(w, b - 127);
        } else Put(w, b + 1);
        break;
    case PlanC40:
    case PlanText: {
        uint8_t byteValues[4];
        const int32_t count = values(w.mode == PlanText, b, IsFnc1(share, i), byteValues);
        for (int32_t j = 0; j < count; j++) PushValue(w, byteValues[j]);
        break;
    }
    case PlanX12: PushValue(w, X12ValueOf(b)); break;
    case PlanEdifact:
        w.group |= static_cast<uint32_t>(b & 63) << (18 - 6 * w.inGroup);
        w.inGroup += 1;
        if (w.inGroup == 4) FlushEdifact(w, 3);
        break;
    default: Put(w, Randomize255(b, w.count + 1)); break;
    }
}

template <typename Values>
int32_t WriteMinimalPath(EncodeRequest& request, SymbolState& state, const MinimalShare& share,
                         MinimalTrace& trace, const MinimalPath& path, int32_t end,
                         EncodationReport* report, Values values)
{
    // 1. The plan of every byte.
    const int32_t tailLatch = MakePlan(share, trace, path, values);
    const uint8_t* plan = trace.plan;
    // 2. The segments in order.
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
    for (int32_t i = 0; i < share.length; i++) {
        const uint8_t p = plan[i];
        if (p & PlanPairSecond) continue;
        if ((p & PlanImplicit) && tailLatch != PlanAscii) {
            // A latch of no data, so that the ASCII tail stands where the path counted it;
            // the segment before it closes as before any latch.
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
        WriteByte(w, share, plan, i, values);
    }
    CloseSegment(w, true, false);
    state.codewordCount = w.count;
    if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
    // 3. A path within the room always fits; the append rule has the last word all the same.
    if (w.full != 0) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    PadCodewords(state);
    state.inputPos = end;
    return ResultOk;
}

// ---- EncodeMinimal with a search and a writer -----------------------------------------------

// The search and the writing of one share, with its back-pointers in trace.
template <typename Values>
int32_t EncodeTraced(MinimalSearch search, Values values, EncodeRequest& request,
                     SymbolState& state, const MinimalShare& share, int32_t end,
                     MinimalTrace& trace, EncodationReport* report)
{
    const MinimalPath path = search(share, &trace, nullptr);
    if (path.kind == EndNone) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    return WriteMinimalPath(request, state, share, trace, path, end, report, values);
}

// The trace in a frame of its own (12.5 KB), out of line so that only calls without the
// image scratch carry it on the stack.
template <typename Values>
ECC200_MINIMAL_NOINLINE int32_t EncodeOnStack(MinimalSearch search, Values values,
                                              EncodeRequest& request, SymbolState& state,
                                              const MinimalShare& share, int32_t end,
                                              EncodationReport* report)
{
    MinimalTrace trace;
    return EncodeTraced(search, values, request, state, share, end, trace, report);
}

template <typename Values>
int32_t EncodeMinimalWith(MinimalSearch search, Values values, EncodeRequest& request,
                          SymbolState& state, int32_t end, bool fnc1Flag, EncodationReport* report)
{
    if (end > state.inputLength) end = state.inputLength;
    if (MinimalBeyondRoom(state, end)) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    const MinimalShare share = MinimalShareOf(state, end, fnc1Flag);
    if (state.imageScratch != nullptr)
        return EncodeTraced(search, values, request, state, share, end,
                            *MinimalTraceIn(state.imageScratch), report);
    return EncodeOnStack(search, values, request, state, share, end, report);
}

#endif
