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
// Follows the trace back from path, writes the share through AppendCodeword, reports its
// segments and pads; moves inputPos to end (the share's end). 0, or 30 with 100.
int32_t WriteMinimalPath(EncodeRequest& request, SymbolState& state, const MinimalShare& share,
                         MinimalTrace& trace, const MinimalPath& path, int32_t end,
                         EncodationReport* report);

// A search over a share: with trace, records the back-pointers; with longestFit, leaves there
// the largest boundary p >= 1 whose first p bytes close within the room (0 when none does).
// Returns the cheapest end of the whole share.
using MinimalSearch = MinimalPath (*)(const MinimalShare& share, MinimalTrace* trace,
                                      int32_t* longestFit);
// EncodeMinimal, MinimalFits and MinimalLongestFit (encodation.h) with a search: the rule's
// (minimal_encodation.cpp) or the fast edition's. The trace goes into the image scratch where
// the state has one, else into a frame of its own.
int32_t EncodeMinimalWith(MinimalSearch search, EncodeRequest& request, SymbolState& state,
                          int32_t end, bool fnc1Flag, EncodationReport* report);
bool MinimalFitsWith(MinimalSearch search, const SymbolState& state, int32_t end, bool fnc1Flag);
int32_t MinimalLongestFitWith(MinimalSearch search, const SymbolState& state, bool fnc1Flag);

#endif
