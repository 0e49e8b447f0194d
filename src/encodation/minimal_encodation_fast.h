// SPDX-License-Identifier: MIT
// What the fast edition's two searches of the minimal encodation share (the portable one in
// minimal_encodation_fast.cpp, the AVX2 one in minimal_encodation_avx2.cpp): the byte tables
// worked out at compile time, the Base 256 fields and the ASCII edges of a boundary, and the
// entry points of the searches. Everything here has internal linkage, so that each file
// compiles it for its own instruction set.
#ifndef ECC200_ENCODATION_MINIMAL_ENCODATION_FAST_H
#define ECC200_ENCODATION_MINIMAL_ENCODATION_FAST_H

#include <stdint.h>

#include "encodation/minimal_encodation.h"

// The fast edition's searches (MinimalSearch): the portable one, the AVX2 one (only where
// MinimalAvx2Runs()), and the one of this CPU (minimal_encodation_dispatch.cpp, alone in its
// file so that a test build can link its own in its place).
MinimalPath MinimalSearchPortable(const MinimalShare& share, MinimalTrace* trace,
                                  int32_t* longestFit);
MinimalPath MinimalSearchAvx2(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit);
MinimalPath MinimalSearchOfCpu(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit);
bool MinimalAvx2Runs();
// The ASCII codewords of the share where the fast edition proves, from a lower bound on every
// other path (minimal_encodation_fast.cpp), that the rule's search would write it in ASCII
// alone, with digit pairs as it takes them; else -1 (GS read as FNC1 is never proved). In one
// pass, about ten instructions a byte; EncodeMinimal then writes the share without a search,
// and refuses it when the codewords exceed the room (no path is shorter).
int32_t MinimalAsciiAloneCodewords(const MinimalShare& share);

namespace {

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
constexpr uint16_t ClassValueMask = 63;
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
static_assert(ByteClasses.of[65] == (1 | 2 << 3 | ClassX12 | ClassEdifact) &&
                  ByteClasses.of[53] == (1 | 1 << 3 | ClassX12 | ClassEdifact | ClassDigit) &&
                  ByteClasses.of[0xE1] == (4 | 3 << 3 | ClassExtended),
              "the values and sets of 'A' (65), '5' (53) and 0xE1");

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

// The Base 256 fields that end at each boundary, from the ASCII costs before it: the short
// field from a window of starts ascending in cost, the long one grown by a byte or started
// 250 bytes back. Also the ASCII cost of the last 256 boundaries, which both read.
struct FieldWindow {
    // ASCII cost of the last 256 boundaries, NoAscii where ASCII is not reached (reached, it
    // is at most two codewords a byte).
    uint16_t asciiHistory[256];
    // Starts s of short fields with their ASCII cost there less s, ascending in that key, the
    // latest of equals: (key + WindowKeyBias) << WindowStartBits | s.
    int32_t window[256];
    int32_t head, tail;
    int32_t lastForbidden;  // last byte no Base 256 field may hold
    int32_t lastAscii;      // the ASCII cost at i - 1
    int32_t longField;      // the long field at i - 1, then at i
    int32_t longStart;
    int32_t shortField;  // the short field at i
    int32_t shortStart;
    // While lazy the window is not kept: lazyMin, at most the least key (ASCII cost less the
    // start, unbiased) of any start in it, shows where no short field can be cheapest, and
    // the window is built again from asciiHistory where one may be.
    bool lazy;
    int32_t lazyMin;
    int32_t lazyFrom;  // the start it was left lazy at: every start before it lost to that one
};

inline void StartFields(FieldWindow& f)
{
    f.head = f.tail = 0;
    f.lazy = true;
    f.lazyMin = MinimalNever;
    f.lazyFrom = 0;
    f.lastForbidden = -1;
    f.lastAscii = MinimalNever;
    f.longField = MinimalNever;
    f.longStart = 0;
}

// The Base 256 fields that end at boundary i (0..length), in two halves, so that the short
// field is asked only where it may be cheapest. Fnc1 false: share.fnc1 is false (the AVX2
// search is compiled for such shares apart, so that they ask nothing of GS). The first half,
// before ASCII at i is known: the long field at i (and the window emptied behind GS read as
// FNC1).
template <bool Fnc1>
inline void LongFieldAt(FieldWindow& f, const MinimalShare& share, int32_t i)
{
    f.shortField = MinimalNever;
    f.shortStart = 0;
    if (i < 1) return;
    if (Fnc1 && share.fnc1 && share.data[i - 1] == 29) {
        f.head = f.tail = 0;
        f.lazy = true;
        f.lazyMin = MinimalNever;
        f.lazyFrom = i;
        f.lastForbidden = i - 1;
        f.longField = MinimalNever;
        f.longStart = 0;
        return;
    }
    const int32_t grown = f.longField + 1;
    const int32_t from = i - 250;
    // from > lastForbidden >= -1: the start is a boundary of the share.
    const int32_t fresh =
        (from > f.lastForbidden && (!Fnc1 || f.asciiHistory[from & 255] != NoAscii))
            ? f.asciiHistory[from & 255] + 3 + 250
            : MinimalNever;
    if (grown > fresh) f.longStart = from;
    f.longField = grown <= fresh ? grown : fresh;
}

// Pushes start s (ASCII cost ascii there) into the window, the latest of equals kept.
inline void PushStart(FieldWindow& f, int32_t s, int32_t ascii)
{
    const int32_t key = (ascii - s + WindowKeyBias) << WindowStartBits;
    while (f.tail > f.head && f.window[(f.tail - 1) & 255] >= key) f.tail--;
    f.window[f.tail & 255] = key | s;
    f.tail++;
}

// The second half: the short field at i (1..length) where it may be cheaper than `other`
// (the ASCII cost at i by every other edge before it in the rule's order), else MinimalNever.
// The short field of the rule's search and its latest start of equals where it is cheaper;
// the window kept only while short fields are close to cheapest.
template <bool Fnc1>
inline void ShortFieldAt(FieldWindow& f, const MinimalShare& share, int32_t i, int32_t other)
{
    if (i < 1 || (Fnc1 && share.fnc1 && share.data[i - 1] == 29)) return;
    const int32_t s = i - 1;
    const bool reached = !Fnc1 || f.lastAscii < MinimalNever;
    if (f.lazy) {
        if (reached && f.lastAscii - s < f.lazyMin) f.lazyMin = f.lastAscii - s;
        if (f.lazyMin >= MinimalNever || f.lazyMin + 2 + i >= other) return;
        // 1. A short field may be cheapest: the window from the ASCII costs at the starts
        // since it was left (those before lost to that start, which leaves later), since GS
        // and at most 249 bytes back. Each start is read once a lazy stretch: linear time.
        f.head = f.tail = 0;
        int32_t first = f.lastForbidden + 1 > i - 249 ? f.lastForbidden + 1 : i - 249;
        if (first < f.lazyFrom) first = f.lazyFrom;
        for (int32_t start = first; start <= s; start++) {
            const uint16_t ascii = f.asciiHistory[start & 255];
            if (!Fnc1 || ascii != NoAscii) PushStart(f, start, ascii);
        }
        f.lazy = false;
    } else {
        if (reached) PushStart(f, s, f.lastAscii);
        // Starts enter one per boundary in order, so at most one leaves.
        if (f.tail > f.head && (f.window[f.head & 255] & WindowStartMask) < i - 249) f.head++;
    }
    if (f.tail > f.head) {
        const int32_t best = f.window[f.head & 255];
        f.shortStart = best & WindowStartMask;
        f.shortField = (best >> WindowStartBits) - WindowKeyBias + 2 + i;
        // 2. Only the newest start is left: the least key is known again without the window.
        if (f.tail - f.head == 1 && f.shortStart == s) {
            f.lazy = true;
            f.lazyMin = (best >> WindowStartBits) - WindowKeyBias;
            f.lazyFrom = s;
        }
    }
}

// The ASCII cost at boundary i is known: the fields read it from here on.
inline void AsciiAt(FieldWindow& f, int32_t i, int32_t ascii)
{
    f.asciiHistory[i & 255] = static_cast<uint16_t>(ascii < MinimalNever ? ascii : NoAscii);
    f.lastAscii = ascii;
}

// The Base 256 fields, the last edges into boundary i in the rule's order: the cheaper field
// takes the ASCII cost there (how says which), which the fields then read from here on.
template <bool Fnc1>
inline void FieldsIntoAscii(FieldWindow& f, const MinimalShare& share, int32_t i, int32_t& ascii,
                            uint8_t& how)
{
    ShortFieldAt<Fnc1>(f, share, i, ascii);
    if (f.shortField < ascii) {
        ascii = f.shortField;
        how = FromShortField;
    }
    if (f.longField < ascii) {
        ascii = f.longField;
        how = FromLongField;
    }
    AsciiAt(f, i, ascii);
}

// The edges of ASCII from boundary i at cost ascii: by the byte at i to i + 1, by a digit pair
// or a byte then FNC1 to i + 2. `reached` and `pair` (with how) hold the cheapest ways into
// i + 1 and i + 2 found so far; on return `reached` is i + 1's and `pair` i + 2's. Gives the
// byte's class, with its C40 and Text values as the byte takes them here.
struct AsciiEdges {
    int32_t reached;
    uint8_t reachedHow;
    int32_t pair;
    uint8_t pairHow;
};

template <bool Fnc1>
inline uint32_t AsciiByteAt(AsciiEdges& e, const MinimalShare& share, int32_t i, int32_t ascii)
{
    const uint8_t b = share.data[i];
    uint32_t cls = ByteClasses.of[b];
    int32_t single = (cls & ClassExtended) != 0 ? 2 : 1;
    if (Fnc1 && share.fnc1 && b == 29) {
        const int32_t codewords = MinimalAsciiCodewords(share, i, ascii);
        single = codewords == 0 ? MinimalNever : codewords;
        const uint32_t values = static_cast<uint32_t>(MinimalC40Values(share, false, i));
        cls = (cls & ~ClassValueMask) | values | values << 3;
    }
    e.reached = e.pair;
    e.reachedHow = e.pairHow;
    if (ascii + single < e.reached) {
        e.reached = ascii + single;
        e.reachedHow = FromByte;
    }
    e.pair = MinimalNever;
    e.pairHow = FromStart;
    if (i + 1 < share.length && (cls & ClassDigit) != 0 && IsDigit(share.data[i + 1])) {
        e.pair = ascii + 1;
        e.pairHow = FromPair;
    }
    if (Fnc1 && share.fnc1 && i + 1 < share.length && share.data[i + 1] == 29 &&
        single < MinimalNever && ascii + single >= 2 && ascii + single + 1 < e.pair) {
        e.pair = ascii + single + 1;
        e.pairHow = FromByteAndFnc1;
    }
    return cls;
}

}  // namespace

#endif
