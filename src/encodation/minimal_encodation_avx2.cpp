// SPDX-License-Identifier: MIT
// Minimal encodation, the AVX2 search: MinimalSearchPortable (minimal_encodation_fast.cpp)
// with the thirteen C40, Text, X12 and EDIFACT states of a boundary as 16-bit costs in two
// registers, so that a byte moves every scheme's states with two byte shuffles and two
// saturating adds from tables worked out at compile time, the cheapest unlatch (the first of
// equals in the rule's order) is one horizontal minimum, and the four latches are two minimums
// and one mask. The Base 256 fields and
// the ASCII edges are the portable search's (minimal_encodation_fast.h). The same costs,
// back-pointers, longest fit and end; chosen by minimal_encodation_dispatch.cpp.
// Measured against the portable search: minimal/W3 30.2 -> 23.8 us, minimal/W2 572 -> 476 ns
// (bench, whole symbols, medians of 5, AMD EPYC with AVX-512 and GFNI). Beside that:
// - The unlatches by one horizontal minimum and the latch bits by one mask, instead of a
//   compare, a branch and the lanes asked one by one: the search 295k -> 245k instructions a
//   W7 symbol (callgrind; with the next one minimal/W7 20.4 -> 18.2 us).
// - The search compiled apart for shares without GS read as FNC1, there each byte's rows of
//   Lanes from a table: minimal/W5 14.9 -> 13.6 us, minimal/W7 16.3 -> 15.8 us.
#include "encodation/minimal_encodation_fast.h"
#include "symbol/cpu_features.h"

#if defined(ECC200_CPU_X86)
#  include <immintrin.h>

#  define ECC200_MINIMAL_AVX2 __attribute__((target("avx2")))

namespace {

// A cost of a state in 16 bits: below Unreached some path reaches the state, at or above it
// none does (the adds saturate at 0x7FFF, so it stays there). Reached costs are below three
// codewords a byte.
constexpr int16_t Unreached = 0x4000;
static_assert(3 * MaxMinimalInput + 8 < Unreached, "every reached cost in 14 bits");

// The lanes: Triples holds C40 with k = 0..2 values waiting in 0..2 and Text in 3..5 (6 and 7
// unused); Others holds X12 in 0..2 and EDIFACT with k = 0..3 in 3..6 (7 unused). A byte
// moves a lane's cost from the lane `from` and adds `add` (Unreached where the scheme cannot
// take it); `shuffle` is `from` as the byte shuffle of two-byte lanes.
struct LaneStep {
    alignas(16) uint8_t shuffle[16];
    alignas(16) int16_t add[8];
};

constexpr void SetLane(LaneStep& s, int32_t lane, int32_t from, int32_t add)
{
    s.shuffle[2 * lane] = static_cast<uint8_t>(2 * from);
    s.shuffle[2 * lane + 1] = static_cast<uint8_t>(2 * from + 1);
    s.add[lane] = static_cast<int16_t>(add);
}

// C40 of c40 values and Text of text values (0..4; 0: the scheme cannot take the byte): the
// values waiting k become (k + v) mod 3, each completed triple two codewords.
constexpr LaneStep TripleStep(int32_t c40, int32_t text)
{
    LaneStep s{};
    for (int32_t lane = 0; lane < 8; lane++) SetLane(s, lane, lane, 0);
    const int32_t values[2] = {c40, text};
    for (int32_t g = 0; g < 2; g++) {
        const int32_t v = values[g];
        for (int32_t d = 0; d < 3; d++) {
            const int32_t k = ((d - v) % 3 + 3) % 3;
            if (v == 0) SetLane(s, 3 * g + d, 3 * g + d, Unreached);
            else SetLane(s, 3 * g + d, 3 * g + k, 2 * ((k + v) / 3));
        }
    }
    return s;
}

// X12 and EDIFACT, each taking the byte as one value or not at all.
constexpr LaneStep OtherStep(bool x12, bool edifact)
{
    LaneStep s{};
    for (int32_t lane = 0; lane < 8; lane++) SetLane(s, lane, lane, 0);
    for (int32_t d = 0; d < 3; d++) {
        if (x12) SetLane(s, d, (d + 2) % 3, d == 0 ? 2 : 0);
        else SetLane(s, d, d, Unreached);
    }
    for (int32_t d = 0; d < 4; d++) {
        if (edifact) SetLane(s, 3 + d, 3 + (d + 3) % 4, d == 0 ? 3 : 0);
        else SetLane(s, 3 + d, 3 + d, Unreached);
    }
    return s;
}

struct LaneTables {
    LaneStep triples[25];  // by 5 * C40 values + Text values
    LaneStep others[4];    // by X12 + 2 * EDIFACT
};

constexpr LaneTables MakeLaneTables()
{
    LaneTables t{};
    for (int32_t c40 = 0; c40 < 5; c40++)
        for (int32_t text = 0; text < 5; text++) t.triples[5 * c40 + text] = TripleStep(c40, text);
    for (int32_t i = 0; i < 4; i++) t.others[i] = OtherStep((i & 1) != 0, (i & 2) != 0);
    return t;
}

constexpr LaneTables Lanes = MakeLaneTables();
static_assert(Lanes.triples[5].add[0] == 2 && Lanes.triples[5].shuffle[0] == 4 &&
                  Lanes.triples[5].add[3] == Unreached && Lanes.others[3].shuffle[6] == 12 &&
                  Lanes.others[3].add[3] == 3,
              "one C40 value moves k = 2 to 0 with a triple; an EDIFACT group closes at lane 3");

// The rows of Lanes that a byte of class cls takes, and each byte's rows as it takes them
// where GS is an ordinary byte, worked out at compile time.
constexpr int32_t TripleLaneOf(uint32_t cls)
{
    return static_cast<int32_t>(5 * (cls & 7) + ((cls >> 3) & 7));
}
constexpr int32_t OtherLaneOf(uint32_t cls)
{
    return ((cls & ClassX12) != 0 ? 1 : 0) | ((cls & ClassEdifact) != 0 ? 2 : 0);
}
struct LaneIndexTable {
    uint8_t triple[256];
    uint8_t other[256];
};
constexpr LaneIndexTable MakeLaneIndex()
{
    LaneIndexTable t{};
    for (int32_t b = 0; b < 256; b++) {
        t.triple[b] = static_cast<uint8_t>(TripleLaneOf(ByteClasses.of[b]));
        t.other[b] = static_cast<uint8_t>(OtherLaneOf(ByteClasses.of[b]));
    }
    return t;
}
constexpr LaneIndexTable LaneOfByte = MakeLaneIndex();

// What an unlatch to ASCII adds in each lane: 254 after C40, Text, X12 with no value waiting,
// the EDIFACT close of k values; Unreached where no unlatch starts.
alignas(16) constexpr int16_t TripleClose[8] = {1,         Unreached, Unreached, 1,
                                                Unreached, Unreached, Unreached, Unreached};
alignas(16) constexpr int16_t OtherClose[8] = {1,
                                               Unreached,
                                               Unreached,
                                               EdifactCloseCodewords[0],
                                               EdifactCloseCodewords[1],
                                               EdifactCloseCodewords[2],
                                               EdifactCloseCodewords[3],
                                               Unreached};

ECC200_MINIMAL_AVX2 inline __m128i Load(const int16_t* lanes)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

ECC200_MINIMAL_AVX2 inline __m128i Step(__m128i lanes, const LaneStep& s)
{
    const __m128i moved =
        _mm_shuffle_epi8(lanes, _mm_load_si128(reinterpret_cast<const __m128i*>(s.shuffle)));
    return _mm_adds_epi16(moved, Load(s.add));
}

inline int32_t Wide(int16_t cost) { return cost < Unreached ? cost : MinimalNever; }

}  // namespace

// The search, for shares with (Fnc1) and without GS read as FNC1.
template <bool Fnc1>
ECC200_MINIMAL_AVX2 MinimalPath SearchAvx2(const MinimalShare& share, MinimalTrace* trace,
                                           int32_t* longestFit)
{
    MinimalCosts rows;
    FieldWindow f;
    StartFields(f);
    const int32_t length = share.length;
    const int32_t storeFrom = longestFit != nullptr ? 0 : length - 4;
    // An EDIFACT unlatch needs at most cap - 3 codewords before it: lanes below cap - 2.
    const __m128i edifactBelow = _mm_set1_epi16(static_cast<int16_t>(share.capacity - 2));
    const __m128i unreached = _mm_set1_epi16(Unreached);
    const __m128i most = _mm_set1_epi16(0x7FFF);
    // Lanes 0..2 and 7 of Others unlatch whatever their cost (X12; 1, 2, 7 add Unreached).
    const __m128i anyCost = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, -1);
    const __m128i tripleClose = Load(TripleClose), otherClose = Load(OtherClose);
    // Lanes 0 and 3 of Triples to lanes 0 and 1, lanes 0, 3..6 of Others to 2..6.
    const __m128i unlatchOrderTriples =
        _mm_setr_epi8(0, 1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i unlatchOrderOthers =
        _mm_setr_epi8(-1, -1, -1, -1, 0, 1, 6, 7, 8, 9, 10, 11, 12, 13, -1, -1);
    // Bytes 0, 3 (Triples) and 8, 11 (Others) of the packed compares to bytes 4..7.
    const __m128i latchBits =
        _mm_setr_epi8(-1, -1, -1, -1, 0, 3, 8, 11, -1, -1, -1, -1, -1, -1, -1, -1);

    __m128i triples = unreached, others = unreached;
    AsciiEdges e{0, FromStart, MinimalNever, FromStart};
    if (longestFit != nullptr) *longestFit = 0;

    for (int32_t i = 0; i <= length; i++) {
        // 1. The long Base 256 field that ends here (the short one is asked below).
        LongFieldAt<Fnc1>(f, share, i);
        // 2. ASCII: by a byte or pair, or by closing another scheme here.
        int32_t ascii = e.reached;
        uint8_t how = e.reachedHow;
        const __m128i closeTriples = _mm_adds_epi16(triples, tripleClose);
        const __m128i closeOthers =
            _mm_blendv_epi8(unreached, _mm_adds_epi16(others, otherClose),
                            _mm_or_si128(anyCost, _mm_cmpgt_epi16(edifactBelow, others)));
        // The seven unlatches in the rule's order in one register (lane 7 never cheapest): the
        // first of the least, and whether it is below ASCII by a byte or pair.
        const __m128i ordered = _mm_blend_epi16(
            _mm_blend_epi16(_mm_shuffle_epi8(closeOthers, unlatchOrderOthers),
                            _mm_shuffle_epi8(closeTriples, unlatchOrderTriples), 0x03),
            most, 0x80);
        const int32_t least = _mm_cvtsi128_si32(_mm_minpos_epu16(ordered));
        const int32_t leastCost = least & 0xFFFF;
        if (leastCost < Unreached && leastCost < ascii) {
            const int32_t k = least >> 16;
            ascii = leastCost;
            how = static_cast<uint8_t>(k < 3 ? FromC40 + k : FromEdifact + (k - 3));
        }
        FieldsIntoAscii<Fnc1>(f, share, i, ascii, how);
        // 3. Latches from ASCII into the no-waiting lanes 0 and 3 of both registers.
        uint8_t entry = how;
        if (i < length && ascii < MinimalNever) {
            const __m128i latch =
                _mm_blend_epi16(most, _mm_set1_epi16(static_cast<int16_t>(ascii + 1)), 0x09);
            // Lanes 0 and 3 of both compares as bits 4..7: MinimalLatchedBit of C40, Text,
            // X12, EDIFACT.
            const __m128i latched = _mm_shuffle_epi8(
                _mm_packs_epi16(_mm_cmpgt_epi16(triples, latch), _mm_cmpgt_epi16(others, latch)),
                latchBits);
            triples = _mm_min_epi16(triples, latch);
            others = _mm_min_epi16(others, latch);
            entry = static_cast<uint8_t>(entry | _mm_movemask_epi8(latched));
        }
        if (trace != nullptr) {
            trace->step[i] = entry;
            if (how == FromShortField) trace->fieldStart[i] = static_cast<uint16_t>(f.shortStart);
            if (how == FromLongField) trace->fieldStart[i] = static_cast<uint16_t>(f.longStart);
        }
        if (i >= storeFrom) {
            alignas(16) int16_t t[8], o[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(t), triples);
            _mm_store_si128(reinterpret_cast<__m128i*>(o), others);
            int32_t* row = rows.at[i & 7];
            row[StAscii] = ascii;
            for (int32_t k = 0; k < 3; k++) {
                row[StC40 + k] = Wide(t[k]);
                row[StText + k] = Wide(t[3 + k]);
                row[StX12 + k] = Wide(o[k]);
            }
            for (int32_t k = 0; k < 4; k++) row[StEdifact + k] = Wide(o[3 + k]);
            row[StShortField] = f.shortField;
            row[StLongField] = f.longField;
            rows.longStart[i & 7] = f.longStart;
            if (longestFit != nullptr && i >= 1 && BestMinimalEnd(share, rows, i).kind != EndNone)
                *longestFit = i;
        }
        if (i == length) break;

        // 4. The byte at i in every scheme, Unreached in those that cannot take it.
        const uint32_t cls = AsciiByteAt<Fnc1>(e, share, i, ascii);
        if (Fnc1) {
            triples = Step(triples, Lanes.triples[TripleLaneOf(cls)]);
            others = Step(others, Lanes.others[OtherLaneOf(cls)]);
        } else {
            const uint8_t b = share.data[i];
            triples = Step(triples, Lanes.triples[LaneOfByte.triple[b]]);
            others = Step(others, Lanes.others[LaneOfByte.other[b]]);
        }
    }
    if (length == 0) return MinimalPath{EndPlain, StAscii, 0, 0};
    return BestMinimalEnd(share, rows, length);
}

ECC200_MINIMAL_AVX2 MinimalPath MinimalSearchAvx2(const MinimalShare& share, MinimalTrace* trace,
                                                  int32_t* longestFit)
{
    return share.fnc1 ? SearchAvx2<true>(share, trace, longestFit)
                      : SearchAvx2<false>(share, trace, longestFit);
}

bool MinimalAvx2Runs()
{
    __builtin_cpu_init();
    return CpuRunsAvx2();
}

#else

// No AVX2 here: the portable search stands in, and MinimalAvx2Runs() says so.
MinimalPath MinimalSearchAvx2(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
    return MinimalSearchPortable(share, trace, longestFit);
}

bool MinimalAvx2Runs() { return false; }

#endif
