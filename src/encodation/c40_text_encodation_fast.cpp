// SPDX-License-Identifier: MIT
// C40 and Text encodation, fast edition: the codewords, cursor, mode and result of
// EncodeC40TextByRule (c40_text_encodation.cpp, the rule), found faster. Each acceleration
// against the same code without it, bench medians on one core of an AMD EPYC (AVX-512, GFNI):
// - the values of every byte worked out at compile time: W6 Text 5.34 -> 2.65 us;
// - three basic-set bytes in one step where no value waits, one look-ahead question behind
//   each triple in automatic mode: W7 automatic 8.44 -> 6.68 us;
// - in a fixed mode whole runs of such triples, counted first: W4 C40 7.01 -> 4.44 us;
// - in automatic mode, behind a triple whose next four bytes are natives that keep the
//   look-ahead in the scheme, no question, and runs of such triples counted from the masks of
//   up to 64 bytes, then packed (data of 64 bytes or more): W4 automatic 6.82 -> 4.95 us, W7
//   6.37 -> 4.40 us, W6 3.22 -> 2.75 us.
// The look-ahead is asked with one memo for the whole run (look_ahead_fast.h).
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#include <string.h>
#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// Markers in cells that stand for no byte; none of them matches a byte.
constexpr int16_t Shift1 = -11, Shift2 = -12, Shift3 = -13, Fnc1 = -1, UpperShift = -2;
constexpr int16_t Unassigned = -99;

// Where each byte 0..127 stands in a value table: set 0 (basic) to 3, and the row.
struct C40Cell {
    uint8_t set;
    uint8_t value;
};
struct C40Cells {
    C40Cell cell[128];
};

// The reverse of a value table, derived from it at compile time.
static constexpr C40Cells ReverseTable(const C40ValueRow* table)
{
    C40Cells cells{};
    for (int value = 0; value < 40; value++)
        for (int set = 0; set < 4; set++) {
            int byte = table[value][set];
            if (byte >= 0 && byte < 128)
                cells.cell[byte] = C40Cell{static_cast<uint8_t>(set), static_cast<uint8_t>(value)};
        }
    return cells;
}
static constexpr C40Cells C40Cells_ = ReverseTable(C40ValueTable);
static constexpr C40Cells TextCells_ = ReverseTable(TextValueTable);
static_assert(C40ValueTable[0][0] == Shift1 && C40ValueTable[1][0] == Shift2 &&
                  C40ValueTable[2][0] == Shift3 && C40ValueTable[27][2] == Fnc1 &&
                  C40ValueTable[30][2] == UpperShift && C40ValueTable[39][3] == Unassigned,
              "C40 markers");

// ---- The values of every byte, worked out at compile time ----------------------------------
//
// The values a byte takes in C40 or Text follow from its cell of the value table, as the rule's
// steps 1 to 3 give them: a basic set byte is its value; a shift set byte is Shift 1, 2 or 3
// and then its value; an extended byte is Shift 2, Upper Shift and then the values of the byte
// less 128; GS read as FNC1 is Shift 2 and value 27. ByteValues holds these one to four values
// for each byte and for FNC1 (entry 256), derived from the value tables, so the encoder does
// one lookup per byte instead of searching the table and walking the shifts. Bit 7 marks a
// value that is not its byte's last, as in PushC40Value.
struct ByteValueList {
    uint8_t count;
    uint8_t value[4];
};
struct ByteValueLists {
    ByteValueList byte[257];  // 0..255, then GS as FNC1
};
constexpr int32_t Fnc1Entry = 256;

static constexpr ByteValueLists MakeByteValues(const C40Cells& cells)
{
    ByteValueLists lists{};
    for (int32_t b = 0; b < 256; b++) {
        ByteValueList& list = lists.byte[b];
        int32_t low = b;
        if (b >= 128) {
            list.value[list.count++] = 1 | 0x80;   // Shift 2
            list.value[list.count++] = 30 | 0x80;  // Upper Shift
            low = b - 128;
        }
        const C40Cell cell = cells.cell[low];
        if (cell.set != 0) list.value[list.count++] = static_cast<uint8_t>((cell.set - 1) | 0x80);
        list.value[list.count++] = cell.value;
    }
    lists.byte[Fnc1Entry] = ByteValueList{2, {1 | 0x80, 27, 0, 0}};  // Shift 2, FNC1
    return lists;
}
static constexpr ByteValueLists C40ByteValues = MakeByteValues(C40Cells_);
static constexpr ByteValueLists TextByteValues = MakeByteValues(TextCells_);
constexpr int32_t LetterA = 'A', LetterAExtended = 128 + 'a';
static_assert(C40ByteValues.byte[LetterA].count == 1 &&
                  C40ByteValues.byte[LetterA].value[0] == 14 &&
                  TextByteValues.byte[LetterA].count == 2 &&
                  TextByteValues.byte[LetterA].value[0] == (2 | 0x80) &&
                  C40ByteValues.byte[LetterAExtended].count == 4,
              "C40 'A' is basic value 14; Text 'A' is Shift 3, 1; extended 'a' takes four values");

// ---- Three basic-set bytes in one step -----------------------------------------------------
//
// Most C40 and Text data is runs of basic-set bytes (capitals, digits and the space in C40;
// lower case, digits and the space in Text), each one value. When no value waits and the next
// three bytes are basic, their pair is PackValueTriple(a, b, c) at once: one capacity check,
// two stores, no list or shift of leftovers. BasicValues holds each byte's value when it is one
// basic-set value, else NotBasic, derived from the lists above; GS is never basic, so reading
// it as FNC1 takes the byte-by-byte path. A triple without room for both codewords also goes
// byte by byte, which writes the first codeword and fails as the rule says.
constexpr uint8_t NotBasic = 0xFF;
struct BasicValueTable {
    uint8_t value[256];
};
static constexpr BasicValueTable MakeBasicValues(const ByteValueLists& lists)
{
    BasicValueTable basic{};
    for (int32_t b = 0; b < 256; b++)
        basic.value[b] = lists.byte[b].count == 1 ? lists.byte[b].value[0] : NotBasic;
    return basic;
}
static constexpr BasicValueTable C40BasicValues = MakeBasicValues(C40ByteValues);
static constexpr BasicValueTable TextBasicValues = MakeBasicValues(TextByteValues);
// The relation to the value table: a byte is basic with value v exactly when it stands in
// row v of the basic set.
static constexpr bool BasicValuesMatch(const BasicValueTable& basic, const C40ValueRow* table)
{
    int32_t basicBytes = 0;
    for (int32_t b = 0; b < 256; b++) {
        if (basic.value[b] == NotBasic) continue;
        if (basic.value[b] >= 40 || table[basic.value[b]][0] != b) return false;
        basicBytes += 1;
    }
    for (int32_t v = 0; v < 40; v++)
        if (table[v][0] >= 0 && basic.value[table[v][0]] != v) return false;
    return basicBytes == 37 && basic.value[29] == NotBasic;
}
static_assert(BasicValuesMatch(C40BasicValues, C40ValueTable) &&
                  BasicValuesMatch(TextBasicValues, TextValueTable),
              "37 basic bytes per set, each in its row of the basic set; GS is not one");

// ---- Runs of natives in automatic mode ------------------------------------------------------
//
// After a triple the look-ahead is asked with no value waiting. Where four or more bytes are
// left and the next four are natives of the scheme (its basic set), it answers at the fourth
// byte from its table, and the answer depends only on which of the four are digits
// (StaysOverFourNatives): so over a run of natives the triples whose next four bytes stay in
// the scheme are packed without asking, and the first triple behind which it may not goes the
// way of every other triple.

// Which of 16 bytes are natives of the scheme and which are digits (bit k: byte k).
struct NativeMasks {
    uint64_t natives, digits;
};

template <bool text>
static inline NativeMasks NativesOf16(const uint8_t* data)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8(text ? 'a' : 'A'));
    const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
    const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const __m128i native = _mm_or_si128(_mm_or_si128(letter, digit), space);
    return NativeMasks{static_cast<uint32_t>(_mm_movemask_epi8(native)),
                       static_cast<uint32_t>(_mm_movemask_epi8(digit))};
#else
    NativeMasks masks{0, 0};
    for (int32_t k = 0; k < 16; k++) {
        const uint8_t c = data[k];
        masks.natives |= static_cast<uint64_t>(text ? IsTextNative(c) : IsC40Native(c)) << k;
        masks.digits |= static_cast<uint64_t>(IsDigit(c)) << k;
    }
    return masks;
#endif
}

// The masks of the bytes from pos on, limit (16 or 64) of them or up to the end of the data.
// A rest of fewer than 16 bytes always ends the data, so it is read from the data's last 16.
template <bool text>
static inline NativeMasks NativesFrom(const uint8_t* data, int32_t pos, int32_t length,
                                      int32_t limit)
{
    const int32_t n = length - pos < limit ? length - pos : limit;
    NativeMasks masks{0, 0};
    int32_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const NativeMasks block = NativesOf16<text>(data + pos + k);
        masks.natives |= block.natives << k;
        masks.digits |= block.digits << k;
    }
    if (k == n) return masks;
    const int32_t rest = n - k;
    if (length >= 16) {
        const NativeMasks block = NativesOf16<text>(data + length - 16);
        masks.natives |= (block.natives >> (16 - rest)) << k;
        masks.digits |= (block.digits >> (16 - rest)) << k;
        return masks;
    }
    for (; k < n; k++) {
        const uint8_t c = data[pos + k];
        masks.natives |= static_cast<uint64_t>(text ? IsTextNative(c) : IsC40Native(c)) << k;
        masks.digits |= static_cast<uint64_t>(IsDigit(c)) << k;
    }
    return masks;
}

// The digits of a window whose four bytes from each position would not stay in the scheme
// (bit j: bytes j..j+3), the patterns StaysOverFourNatives leaves out: digits at j + 1..j + 3,
// or at j, j + 1 and j + 3 but not j + 2.
static_assert(StaysOverFourNatives == (0xFFFFu & ~((1u << 0xB) | (1u << 0xE) | (1u << 0xF))),
              "the patterns that leave the scheme are 0xB, 0xE and 0xF");
static inline uint64_t LeavingAt(uint64_t digits)
{
    const uint64_t d1 = digits >> 1, d2 = digits >> 2, d3 = digits >> 3;
    return (d1 & d2 & d3) | (digits & d1 & ~d2 & d3);
}

// Bits 3, 6, ..., 63: where the look-ahead is asked behind the triples of a window.
constexpr uint64_t AfterTriples = [] {
    uint64_t bits = 0;
    for (int32_t j = 3; j < 64; j += 3) bits |= uint64_t{1} << j;
    return bits;
}();

// Packs the triples from pos on while the three bytes and the four behind them are natives,
// those four keep the look-ahead in the scheme, and two codewords are free; moves pos and
// count behind them. Returns the position before which no run needs to be tried again: behind
// the first byte that is no native, where the first 16 bytes show one. Each window of up to 64
// bytes (16 first: short runs are the common case) counts its triples from its masks, then
// packs them.
template <bool text>
static inline int32_t PackNativeRun(const uint8_t* data, int32_t& pos, int32_t length,
                                    uint8_t* stream, int32_t& count, int32_t capacity,
                                    const uint8_t* basic)
{
    if (length - pos < 16 || capacity - count < 2) return length;
    // The caller has found the four bytes from pos basic; the triple needs three more.
    if (((basic[data[pos + 4]] | basic[data[pos + 5]] | basic[data[pos + 6]]) & 0x80) != 0)
        return pos + 1;
    int32_t limit = 16;
    while (length - pos >= 7 && capacity - count >= 2) {
        const NativeMasks masks = NativesFrom<text>(data, pos, length, limit);
        // Triples by the natives: the one at o needs bytes o..o + 6.
        const int32_t natives =
            masks.natives == ~uint64_t{0} ? 64 : __builtin_ctzll(~masks.natives);
        int32_t triples = natives >= 7 ? (natives - 7) / 3 + 1 : 0;
        const int32_t full = triples;
        // By the look-ahead: the triple at o needs bytes o + 3..o + 6 to stay.
        const uint64_t leaving = LeavingAt(masks.digits) & AfterTriples;
        if (leaving != 0) {
            const int32_t byDigits = (__builtin_ctzll(leaving) - 3) / 3;
            triples = byDigits < triples ? byDigits : triples;
        }
        const int32_t byRoom = (capacity - count) / 2;
        triples = byRoom < triples ? byRoom : triples;
        const uint8_t* const in = data + pos;
        uint8_t* const out = stream + count;
        for (int32_t t = 0; t < triples; t++) {
            const int32_t packed =
                PackValueTriple(basic[in[3 * t]], basic[in[3 * t + 1]], basic[in[3 * t + 2]]);
            out[2 * t] = static_cast<uint8_t>(packed >> 8);
            out[2 * t + 1] = static_cast<uint8_t>(packed);
        }
        pos += 3 * triples;
        count += 2 * triples;
        // On only behind a window of natives read whole; the next one starts at its last
        // four bytes' first triple.
        if (triples < full || natives < limit) return pos + 1;
        limit = 64;
    }
    return pos + 1;
}

// Whether the look-ahead, asked at pos in the scheme, answers the scheme from the next four
// bytes alone: four or more left, all four basic, and their digits (values 4 to 13 in both
// sets) in a pattern of stays.
static inline bool StaysWithoutAsking(const uint8_t* data, int32_t pos, int32_t length,
                                      const uint8_t* basic, uint32_t stays)
{
    if (length - pos < 4) return false;
    const uint32_t v0 = basic[data[pos]], v1 = basic[data[pos + 1]], v2 = basic[data[pos + 2]],
                   v3 = basic[data[pos + 3]];
    if (((v0 | v1 | v2 | v3) & 0x80) != 0) return false;
    const uint32_t digits = (v0 - 4 < 10 ? 1u : 0u) | (v1 - 4 < 10 ? 2u : 0u) |
                            (v2 - 4 < 10 ? 4u : 0u) | (v3 - 4 < 10 ? 8u : 0u);
    return ((stays >> digits) & 1) != 0;
}
static_assert(C40BasicValues.value[uint8_t{'0'}] == 4 && C40BasicValues.value[uint8_t{'9'}] == 13 &&
                  TextBasicValues.value[uint8_t{'0'}] == 4 &&
                  TextBasicValues.value[uint8_t{'9'}] == 13 &&
                  C40BasicValues.value[uint8_t{' '}] == 3 &&
                  C40BasicValues.value[uint8_t{'A'}] == 14 &&
                  TextBasicValues.value[uint8_t{'a'}] == 14,
              "the digits are the basic values 4 to 13, and no other byte is");

// Encodes from inputPos behind the driver's latch until the data ends or, in automatic mode,
// the look-ahead names another scheme after a completed pair; then closes with the end rules
// and hands Ascii on. valueTable is C40ValueTable or TextValueTable. With runs (automatic mode
// only), the questions behind triples are first answered from the four bytes ahead, and runs of
// natives are packed without asking.
template <bool automatic, bool runs>
static int32_t EncodeC40TextIn(EncodeRequest& request, SymbolState& state,
                               const C40ValueRow* valueTable, EncodationMode& currentMode)
{
    // 1. The scheme we are in; no value waits behind the latch.
    const EncodationMode scheme = currentMode;
    const bool gsAsFnc1 = request.gsAsFnc1 == 1;
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    const ByteValueLists& lists = valueTable == TextValueTable ? TextByteValues : C40ByteValues;
    // The waiting values (at most two between bytes), room for a byte's four behind them.
    uint8_t values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t waiting = 0;

    // 2. to 5. Byte by byte; the look-ahead is asked only when no value waits. The stream's
    // count and capacity are kept here and written back before the look-ahead reads the state:
    // the codeword stores could alias the state, which would otherwise be reread every time.
    // So codewords are stored in place, each only where AppendCodeword would store it: a
    // triple in automatic mode once two codewords are free, a run once the triples that fit
    // are counted, a pair of the byte path once two are free, or with one free its first
    // codeword alone before the pair fails, as AppendValueTriple writes it.
    const uint8_t* const data = state.inputData;
    const int32_t length = state.inputLength;
    const int32_t capacity = state.dataCodewords;
    uint8_t* const stream = state.codewords;
    int32_t pos = state.inputPos;
    int32_t count = state.codewordCount;
    const uint8_t* const basic =
        valueTable == TextValueTable ? TextBasicValues.value : C40BasicValues.value;
    int32_t nextRun = pos;  // no run of natives is tried before this byte
    constexpr uint32_t stays = StaysOverFourNatives;
    while (pos < length) {
        // A triple of basic-set bytes where no value waits, the look-ahead asked behind it as
        // the byte-by-byte path below asks it. The first byte is tested alone first: mixed
        // data mostly fails there.
        if (waiting == 0 && automatic) {
            const int32_t a = basic[data[pos]];
            if ((a & 0x80) == 0 && length - pos >= 3 && capacity - count >= 2) {
                const int32_t b = basic[data[pos + 1]], c = basic[data[pos + 2]];
                if (((b | c) & 0x80) == 0) {
                    const int32_t packed = PackValueTriple(a, b, c);
                    stream[count] = static_cast<uint8_t>(packed >> 8);
                    stream[count + 1] = static_cast<uint8_t>(packed);
                    count += 2;
                    pos += 3;
                    if (runs && StaysWithoutAsking(data, pos, length, basic, stays)) {
                        if (pos >= nextRun)
                            nextRun = scheme == EncodationMode::Text
                                          ? PackNativeRun<true>(data, pos, length, stream, count,
                                                                capacity, basic)
                                          : PackNativeRun<false>(data, pos, length, stream, count,
                                                                 capacity, basic);
                        continue;
                    }
                    state.inputPos = pos;
                    state.codewordCount = count;
                    LookAhead(state, currentMode, memo);
                    if (currentMode != scheme) break;
                    continue;
                }
            }
        } else if (waiting == 0) {
            // No look-ahead: as many triples as the data and the room allow, counted first.
            const int32_t byData = (length - pos) / 3, byRoom = (capacity - count) / 2;
            const int32_t triples = byData < byRoom ? byData : byRoom;
            const uint8_t* const in = data + pos;
            uint8_t* const out = stream + count;
            int32_t done = 0;
            for (; done < triples; done++) {
                const int32_t a = basic[in[3 * done]], b = basic[in[3 * done + 1]],
                              c = basic[in[3 * done + 2]];
                if (((a | b | c) & 0x80) != 0) break;
                const int32_t packed = PackValueTriple(a, b, c);
                out[2 * done] = static_cast<uint8_t>(packed >> 8);
                out[2 * done + 1] = static_cast<uint8_t>(packed);
            }
            pos += 3 * done;
            count += 2 * done;
            if (pos >= length) break;
        }
        const uint8_t b = data[pos];
        pos += 1;
        const ByteValueList& list = lists.byte[gsAsFnc1 && b == 29 ? Fnc1Entry : b];
        // The byte's values join the waiting ones; every three make a pair (at most two).
        memcpy(values + waiting, list.value, 4);
        waiting += list.count;
        if (waiting < 3) continue;
        for (int32_t first = 0; first + 3 <= waiting; first += 3) {
            // A completed pair; when only one codeword is free its first is still written.
            const int32_t packed = PackValueTriple(values[first] & 0x7F, values[first + 1] & 0x7F,
                                                   values[first + 2] & 0x7F);
            if (count + 2 > capacity) {
                if (count < capacity) stream[count++] = static_cast<uint8_t>(packed / 256);
                state.inputPos = pos;
                state.codewordCount = count;
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
            stream[count] = static_cast<uint8_t>(packed / 256);
            stream[count + 1] = static_cast<uint8_t>(packed % 256);
            count += 2;
        }
        // What is left after the pairs (at most two values) moves to the front.
        const int32_t paired = waiting >= 6 ? 6 : 3;
        values[0] = values[paired];
        values[1] = values[paired + 1];
        waiting -= paired;
        if (automatic && waiting == 0) {
            state.inputPos = pos;
            state.codewordCount = count;
            LookAhead(state, currentMode, memo);
            if (currentMode != scheme) break;
        }
    }
    state.inputPos = pos;
    state.codewordCount = count;

    // 6. and 7. The rule's end rules, then ASCII.
    return EndC40Text(request, state, values, waiting, currentMode);
}

int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode)
{
    if (request.mode != static_cast<int32_t>(EncodationMode::Auto))
        return EncodeC40TextIn<false, false>(request, state, valueTable, currentMode);
    // Short data has short runs, where telling the four bytes apart costs more than asking: W2
    // and the labels of W8 ask every question as it comes, in a loop of their own.
    if (state.inputLength - state.inputPos >= 64)
        return EncodeC40TextIn<true, true>(request, state, valueTable, currentMode);
    return EncodeC40TextIn<true, false>(request, state, valueTable, currentMode);
}
