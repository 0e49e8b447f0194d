// SPDX-License-Identifier: MIT
// ASCII encodation, fast edition: EncodeAsciiByRule (ascii_encodation.cpp) with runs of digit
// pairs, and in a fixed mode runs of bytes alone, written in one step. The look-ahead is asked
// in its form with a memo kept across the encoder's questions (look_ahead_fast.h, whose gain
// that file states).
//
// - digit pairs in one step, four pairs per eight bytes, where no question is open: W3
//   automatic 5.90 -> 4.33 us, ASCII 5.50 -> 4.31 us, W1 automatic 45.8 -> 40.1 ns (bench
//   medians, AMD EPYC);
// - a run of digits that ends the data written whole, without the questions of its last pairs:
//   W1 1,319 -> 1,147 instructions a symbol (callgrind, AVX2 paths);
// - with SSE2, the run's end found sixteen bytes a step and eight pairs written per step: W1
//   948 -> 897 instructions a symbol, W3 99,922 -> 96,385 (callgrind, AVX2 paths);
// - in a fixed mode, with SSE2, runs of bytes that are one codeword each (no digit pair, no
//   extended byte, no FNC1) found and written sixteen at a time: W2 ASCII 96 -> 63 ns (bench
//   medians, AMD EPYC), 2,902 -> 2,134 instructions a symbol (callgrind, AVX2 paths).
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// ---- Runs of digit pairs ---------------------------------------------------------------------
//
// A run of digits is most of some data (W3 is 3116 digits), and each pair is one codeword.
// Behind a pair that four more digits follow, the look-ahead of ISO/IEC 16022 answers ASCII
// whatever came before (ASCII counts 600, every other scheme at least 1100: the fast
// look-ahead's fourth-byte table and LookAheadByRule agree), so automatic mode writes such
// pairs without asking, as a fixed mode writes every pair: the run's end found eight bytes at
// a time, then four pairs per step. The last pairs of a run, whose answer the counts decide, go one by one.

// Whether the four bytes at p are digits, as LookAhead tests them.
static bool FourDigits(const uint8_t* p)
{
    uint32_t four;
    __builtin_memcpy(&four, p, 4);
    const uint32_t x = four ^ 0x30303030u;
    return (((x + 0x76767676u) | x) & 0x80808080u) == 0;
}

// The end of the run of digits from pos on: the first byte that is no digit, or length.
static int32_t DigitRunEnd(const uint8_t* data, int32_t pos, int32_t length)
{
#if defined(__SSE2__)
    // Sixteen bytes a step: a byte minus '0' is a digit's value where it is at most 9.
    while (length - pos >= 16) {
        const __m128i d = _mm_sub_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)), _mm_set1_epi8('0'));
        const uint32_t digits = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
        if (digits != 0xFFFFu) return pos + __builtin_ctz(~digits);
        pos += 16;
    }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (length - pos >= 8) {
        uint64_t eight;
        __builtin_memcpy(&eight, data + pos, 8);
        // As in LookAhead: a byte minus '0' in 0..9 sets no high bit in x nor in x + 0x76;
        // carries start only at bytes already marked, so the lowest mark is exact.
        const uint64_t x = eight ^ 0x3030303030303030u;
        const uint64_t marks = ((x + 0x7676767676767676u) | x) & 0x8080808080808080u;
        if (marks != 0) return pos + (__builtin_ctzll(marks) >> 3);
        pos += 8;
    }
#endif
    while (pos < length && IsDigit(data[pos])) pos++;
    return pos;
}

// The codeword of the digit pair at in, as the rule gives it: 130 + 10 * first + second.
static uint8_t DigitPairCodeword(const uint8_t* in)
{
    return static_cast<uint8_t>(130 + 10 * (in[0] - '0') + (in[1] - '0'));
}

#if defined(__SSE2__)
// The codewords of the eight digit pairs at in, sixteen bytes at once: each 16-bit lane holds a
// pair, 10 * first + second + 130 (130..229, so the pack to bytes keeps it).
static void EightDigitPairs(const uint8_t* in, uint8_t* out)
{
    const __m128i d =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_set1_epi8('0'));
    const __m128i first = _mm_and_si128(d, _mm_set1_epi16(0x00FF));
    const __m128i second = _mm_srli_epi16(d, 8);
    const __m128i pairs = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(first, _mm_set1_epi16(10)), second), _mm_set1_epi16(130));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, pairs));
}
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The codewords of the four digit pairs at in, eight bytes at once: with d the digit values,
// 10 d[k] + d[k + 1] stays within each byte (at most 99), and the even bytes are the pairs'.
static void FourDigitPairs(const uint8_t* in, uint8_t* out)
{
    uint64_t eight;
    __builtin_memcpy(&eight, in, 8);
    const uint64_t d = eight ^ 0x3030303030303030u;
    uint64_t lanes = ((10 * d + (d >> 8)) & 0x00FF00FF00FF00FFu) + 0x0082008200820082u;
    lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFu;
    const uint32_t four = static_cast<uint32_t>(lanes | (lanes >> 16));
    __builtin_memcpy(out, &four, 4);
}
#endif

// Writes the pairs of the run from inputPos on that need no question: in automatic mode
// (`behind` 4) those that four digits follow, or all where the run ends the data (the
// look-ahead's tables answer ASCII there too), in a fixed mode (0) all, as far as the stream
// has room. Returns how many; a pair beyond the room is left to the caller, which fails it.
// The codewords go straight into the stream: their number is cut to the free room first, so
// each lands where AppendCodeword would put it and none where it would refuse.
static int32_t WriteDigitPairs(SymbolState& state, int32_t behind)
{
    const int32_t start = state.inputPos;
    const uint8_t* const in = state.inputData + start;
    const int32_t runEnd = DigitRunEnd(state.inputData, start, state.inputLength);
    if (runEnd == state.inputLength) behind = 0;
    int32_t pairs = (runEnd - start - behind) / 2;
    const int32_t room = state.dataCodewords - state.codewordCount;
    if (pairs > room) pairs = room;
    if (pairs <= 0) return 0;
    uint8_t* const out = state.codewords + state.codewordCount;
#if defined(__SSE2__)
    if (pairs >= 8) {
        // Eight pairs per step, a last step overlapping as below.
        for (int32_t i = 0; i + 8 <= pairs; i += 8) EightDigitPairs(in + 2 * i, out + i);
        if ((pairs & 7) != 0) EightDigitPairs(in + 2 * (pairs - 8), out + pairs - 8);
    } else
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (pairs >= 4) {
        // Four pairs per step; where the pairs are no multiple of four a last step overlaps
        // the one before it (writing the same codewords again).
        for (int32_t i = 0; i + 4 <= pairs; i += 4) FourDigitPairs(in + 2 * i, out + i);
        if ((pairs & 3) != 0) FourDigitPairs(in + 2 * (pairs - 4), out + pairs - 4);
    } else
#endif
    {
        for (int32_t i = 0; i < pairs; i++) out[i] = DigitPairCodeword(in + 2 * i);
    }
    state.codewordCount += pairs;
    state.inputPos = start + 2 * pairs;
    return pairs;
}

// ---- Runs of bytes alone, in a fixed mode -------------------------------------------------
//
// In a fixed mode nothing is asked between the units, and most bytes of text, part numbers and
// URLs are units of one byte and one codeword, the byte plus one. A byte is such a unit where
// it is below 128, is no GS read as FNC1, and no digit pair starts at it; a run of them that
// starts at a unit boundary is written as byte additions. Where no pair starts at any byte of
// the run, none ends in it either, so the unit boundaries inside are every byte.

#if defined(__SSE2__)
// The digit bytes of v as 0xFF lanes: a byte minus '0' is a digit's value where it is at most 9.
static __m128i DigitLanes(__m128i v)
{
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
}

// The end of the run of one-codeword bytes from pos on, for data of 16 bytes or more: sixteen
// bytes a step while 17 can be read (the byte behind each step tells whether a digit there
// starts a pair), then the rest from the data's last 16 bytes, read at once (a digit in the
// last byte of the data starts no pair).
static int32_t ByteRunEnd(const uint8_t* data, int32_t pos, int32_t length, bool gsAsFnc1)
{
    const __m128i gs = _mm_set1_epi8(gsAsFnc1 ? 29 : 0);
    const __m128i gsWanted = _mm_set1_epi8(gsAsFnc1 ? -1 : 0);
    while (length - pos >= 17) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + 1));
        const __m128i pairStart = _mm_and_si128(DigitLanes(v), DigitLanes(w));
        const __m128i fnc1 = _mm_and_si128(_mm_cmpeq_epi8(v, gs), gsWanted);
        // The sign bits are the extended bytes.
        const uint32_t stops = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(pairStart, fnc1)) | _mm_movemask_epi8(v));
        if (stops != 0) return pos + __builtin_ctz(stops);
        pos += 16;
    }
    const int32_t from = length - 16;  // pos - from is 0..16
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const uint32_t digits = static_cast<uint32_t>(_mm_movemask_epi8(DigitLanes(v)));
    const uint32_t fnc1 =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, gs), gsWanted)));
    const uint32_t stops =
        (digits & (digits >> 1)) | fnc1 | static_cast<uint32_t>(_mm_movemask_epi8(v)) | (1u << 16);
    return pos + __builtin_ctz(stops >> (pos - from));
}

// Writes the run of one-codeword bytes from inputPos on, for data of 16 bytes or more, as far
// as the stream has room, and returns how many; a byte beyond the room is left to the caller,
// which fails it. The codewords go straight into the stream, as in WriteDigitPairs.
static int32_t WriteByteRun(SymbolState& state, bool gsAsFnc1)
{
    const int32_t start = state.inputPos;
    int32_t n = ByteRunEnd(state.inputData, start, state.inputLength, gsAsFnc1) - start;
    const int32_t room = state.dataCodewords - state.codewordCount;
    if (n > room) n = room;
    if (n <= 0) return 0;
    const uint8_t* const in = state.inputData + start;
    uint8_t* const out = state.codewords + state.codewordCount;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(v, _mm_set1_epi8(1)));
    }
    for (; i < n; i++) out[i] = static_cast<uint8_t>(in[i] + 1);
    state.codewordCount += n;
    state.inputPos = start + n;
    return n;
}
#endif

// The rule's steps with runs of pairs in one step. Encodes from inputPos until the data ends
// (End), the stream is full (30, detail 100), or in automatic mode the look-ahead names
// another scheme (its answer in currentMode). The look-ahead is asked after every digit pair
// that it is not known to answer ASCII for, and before every byte encoded alone.
int32_t EncodeAscii(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    const uint8_t* const data = state.inputData;
    const int32_t length = state.inputLength;
    for (;;) {
        // 1. End of the data.
        if (state.inputPos >= length) {
            currentMode = EncodationMode::End;
            return ResultOk;
        }
        // 2. and 3. A digit pair is one codeword, written before the look-ahead is asked.
        const int32_t unitStart = state.inputPos;
        const uint8_t c1 = data[unitStart];
        if (unitStart + 1 < length && IsDigit(c1) && IsDigit(data[unitStart + 1])) {
            // The pairs that need no question go in one step, where there are enough of them
            // to pay for it: in automatic mode one or more (four digits behind the first
            // pair), in a fixed mode four or more (eight digits).
            const int32_t probe = automatic ? 2 : 4;
            if (length - unitStart >= probe + 4 && FourDigits(data + unitStart + probe) &&
                (automatic || FourDigits(data + unitStart)) &&
                WriteDigitPairs(state, automatic ? 4 : 0) > 0) {
                if (automatic) currentMode = EncodationMode::Ascii;  // the look-ahead's answer
                continue;
            }
            if (AppendCodeword(state, DigitPairCodeword(data + unitStart)) != 0)
                return FailAsciiUnit(request, state, unitStart, currentMode);
            state.inputPos = unitStart + 2;
            if (!automatic) continue;
            LookAhead(state, currentMode, memo);
            if (currentMode == EncodationMode::Ascii) continue;
            return ResultOk;
        }
        // 4. A byte on its own: the look-ahead decides first, with inputPos on the byte. In
        // a fixed mode, the run of such bytes from here on in one step.
        if (automatic) {
            LookAhead(state, currentMode, memo);
            if (currentMode != EncodationMode::Ascii) return ResultOk;
        }
#if defined(__SSE2__)
        else if (length >= 16 && WriteByteRun(state, request.gsAsFnc1 == 1) > 0) {
            continue;
        }
#endif
        state.inputPos = unitStart + 1;
        // 5. Extended bytes: Upper Shift, then c1 - 127.
        if (IsExtended(c1)) {
            if (AppendCodeword(state, UpperShiftCodeword) != 0)
                return FailAsciiUnit(request, state, unitStart, currentMode);
            if (AppendCodeword(state, c1 - 127) != 0)
                return FailAsciiUnit(request, state, unitStart, currentMode);
            continue;
        }
        // 6. Everything else is one codeword; GS is FNC1 when the request says so.
        const int32_t codeword = (request.gsAsFnc1 == 1 && c1 == 29) ? Fnc1Codeword : c1 + 1;
        if (AppendCodeword(state, codeword) != 0)
            return FailAsciiUnit(request, state, unitStart, currentMode);
    }
}
