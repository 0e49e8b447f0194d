// SPDX-License-Identifier: MIT
// Reed-Solomon, the AVX2 path: sixteen data codewords a step, as on the GFNI path
// (reed_solomon_gfni.cpp): the register moved up sixteen powers takes XOR over k of
// t[k] * row k. Here a product of t[k] with a row is two nibble look-ups (PSHUFB): the table
// of t[k] times 0..15 indexed by the row bytes' low nibbles, XOR the table of t[k] times
// 0, 16, ..., 240 indexed by their high nibbles.
// The path of CPUs with AVX2 but without GFNI. Measured against the portable path: W3 6.57 ->
// 4.60 us (Release, medians of 10, one core of an AMD EPYC with AVX-512 and GFNI; whole symbols
// from builds with one path and the portable placement forced, as on such CPUs). The blocks of
// one register (DivideOneVector) with their rows' high nibbles as compile-time data and a whole
// block's ecc stored in two moves: W1 985 -> 948 instructions a symbol, W8 10x10-22x22 3,640 ->
// 3,570 (callgrind, AVX2 paths); one such block called straight, without the loop over blocks:
// with ComputeEcc's frameless call (compute_ecc_fast.cpp) W1 897 -> 851, W8 10x10-22x22 3,556
// -> 3,510; a whole block of fewer than sixteen data codewords in a leaf of its own
// (DivideShortBlock): W1 851 -> 827, W8 10x10-22x22 3,510 -> 3,498.
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  include <immintrin.h>

#  define ECC200_AVX2 __attribute__((target("avx2")))

// t * r for the 32 bytes r, t given by its two product tables (broadcast to both halves).
ECC200_AVX2 static inline __m256i Times(__m256i low, __m256i high, __m256i r)
{
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    return _mm256_xor_si256(
        _mm256_shuffle_epi8(low, _mm256_and_si256(r, lowNibble)),
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(r, 4), lowNibble)));
}

ECC200_AVX2 static inline __m256i ProductTable(int32_t t, int32_t half)
{
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(rsBlockTables.products[t][half])));
}

// Part v of row k; Vectors is the number of 32-byte registers a row takes (2 or 4; one register
// takes DivideOneVector below).
// The sixteen bytes of a 128-bit lane in general registers, as words of the machine's width.
#  if defined(__x86_64__)
using Word = uint64_t;
#  else
using Word = uint32_t;
#  endif
constexpr int WordBytes = sizeof(Word);
struct LeadWords {
    Word word[16 / WordBytes];
};
ECC200_AVX2 static inline LeadWords LeadWordsOf(__m128i tv)
{
#  if defined(__x86_64__)
    return {{static_cast<uint64_t>(_mm_cvtsi128_si64(tv)),
             static_cast<uint64_t>(_mm_extract_epi64(tv, 1))}};
#  else
    return {{static_cast<uint32_t>(_mm_cvtsi128_si32(tv)),
             static_cast<uint32_t>(_mm_extract_epi32(tv, 1)),
             static_cast<uint32_t>(_mm_extract_epi32(tv, 2)),
             static_cast<uint32_t>(_mm_extract_epi32(tv, 3))}};
#  endif
}

template <int Vectors>
ECC200_AVX2 static inline __m256i Row(const uint8_t* rows, int32_t k, int v)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(rows + (k * Vectors + v) * 32));
}

// Each data codeword is read where it stands in the stream (stride 1: a whole block).
template <int Vectors>
ECC200_AVX2 static void DivideInChunks(int32_t dataCount, int32_t index, const uint8_t* data,
                                       int32_t stride, uint8_t* ecc)
{
    const int32_t eccCount = RsEccCounts[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];

    // The first step takes the dataCount % 16 leading codewords, as if zeros stood in front:
    // with the register still 0, codeword i meets row 16 - first + i.
    __m256i reg[Vectors];
    for (int v = 0; v < Vectors; v++) reg[v] = _mm256_setzero_si256();
    const int32_t first = dataCount % RsChunk;
    for (int32_t i = 0; i < first; i++) {
        const int32_t f = data[i * stride];
        const __m256i low = ProductTable(f, 0), high = ProductTable(f, 1);
        for (int v = 0; v < Vectors; v++)
            reg[v] = _mm256_xor_si256(reg[v],
                                      Times(low, high, Row<Vectors>(rows, RsChunk - first + i, v)));
    }
    // Then whole steps.
    for (int32_t pos = first; pos < dataCount; pos += RsChunk) {
        // Keeps the compiler from hoisting the row loads out of the loop into kilobytes of
        // spill slots: sixteen registers cannot hold them.
        __asm__("" : "+r"(rows));
        // The register's sixteen highest coefficients in general registers, to XOR with the
        // codewords and index the product tables with.
        const LeadWords lead = LeadWordsOf(_mm256_castsi256_si128(reg[0]));
        const Word* const word = lead.word;
        const uint8_t* const step = data + pos * stride;
        __m256i sum[Vectors][2];
        for (int v = 0; v < Vectors; v++) {
            const __m256i above = v + 1 < Vectors ? reg[v + 1] : _mm256_setzero_si256();
            sum[v][0] = _mm256_permute2x128_si256(reg[v], above, 0x21);
            sum[v][1] = _mm256_setzero_si256();
        }
        // A word at a time, each unrolled, so that every byte's shift is a constant.
        for (int w = 0; w < RsChunk / WordBytes; w++) {
            const auto bytes = word[w];
#  pragma GCC unroll 8
            for (int b = 0; b < WordBytes; b++) {
                const int32_t k = w * WordBytes + b;
                const int32_t t =
                    static_cast<int32_t>((bytes >> (8 * b)) & 0xFF) ^ step[k * stride];
                const __m256i low = ProductTable(t, 0), high = ProductTable(t, 1);
                for (int v = 0; v < Vectors; v++)
                    sum[v][b & 1] =
                        _mm256_xor_si256(sum[v][b & 1], Times(low, high, Row<Vectors>(rows, k, v)));
            }
        }
        for (int v = 0; v < Vectors; v++) reg[v] = _mm256_xor_si256(sum[v][0], sum[v][1]);
    }
    alignas(32) uint8_t remainder[32 * Vectors];
    for (int v = 0; v < Vectors; v++)
        _mm256_store_si256(reinterpret_cast<__m256i*>(remainder + 32 * v), reg[v]);
    for (int32_t j = 0; j < eccCount; j++) ecc[j * stride] = remainder[j];
}

// The sizes of one register (eccCount <= 32: the squares up to 26x26 and most rectangles):
// DivideInChunks<1> with each row's high nibbles read as they stand in chunkHighNibbles, so a
// product is two shuffles of the t tables by table bytes and one AND, and a whole block's ecc
// (stride 1) stored in two overlapping moves.
// t times row k of the block size's chunk rows (rows) and high nibbles (high).
ECC200_AVX2 static inline __m256i TimesSplitRow(__m256i lowT, __m256i highT, const uint8_t* rows,
                                                const uint8_t* high, int32_t k)
{
    const __m256i row = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows + k * 32));
    const __m256i rowHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(high + k * 32));
    return _mm256_xor_si256(
        _mm256_shuffle_epi8(lowT, _mm256_and_si256(row, _mm256_set1_epi8(0x0F))),
        _mm256_shuffle_epi8(highT, rowHigh));
}

// The first n (5..32) bytes of remainder to ecc, in two moves that may overlap.
static inline void StoreEcc(const uint8_t* remainder, int32_t n, uint8_t* ecc)
{
    if (n >= 16) {
        __builtin_memcpy(ecc, remainder, 16);
        __builtin_memcpy(ecc + n - 16, remainder + n - 16, 16);
    } else if (n >= 8) {
        __builtin_memcpy(ecc, remainder, 8);
        __builtin_memcpy(ecc + n - 8, remainder + n - 8, 8);
    } else {
        __builtin_memcpy(ecc, remainder, 4);
        __builtin_memcpy(ecc + n - 4, remainder + n - 4, 4);
    }
}

ECC200_AVX2 __attribute__((noinline)) static void
DivideOneVector(int32_t dataCount, int32_t index, const uint8_t* data, int32_t stride, uint8_t* ecc)
{
    const int32_t eccCount = RsEccCounts[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const uint8_t* high = &rsBlockTables.chunkHighNibbles[index][0][0];
    __m256i reg = _mm256_setzero_si256();
    const int32_t first = dataCount % RsChunk;
    for (int32_t i = 0; i < first; i++) {
        const int32_t f = data[i * stride];
        reg = _mm256_xor_si256(reg, TimesSplitRow(ProductTable(f, 0), ProductTable(f, 1), rows,
                                                  high, RsChunk - first + i));
    }
    for (int32_t pos = first; pos < dataCount; pos += RsChunk) {
        __asm__("" : "+r"(rows), "+r"(high));  // as in DivideInChunks: no hoisted row loads
        const LeadWords lead = LeadWordsOf(_mm256_castsi256_si128(reg));
        const Word* const word = lead.word;
        const uint8_t* const step = data + pos * stride;
        __m256i sum[2] = {_mm256_permute2x128_si256(reg, _mm256_setzero_si256(), 0x21),
                          _mm256_setzero_si256()};
        for (int w = 0; w < RsChunk / WordBytes; w++) {
            const auto bytes = word[w];
#  pragma GCC unroll 8
            for (int b = 0; b < WordBytes; b++) {
                const int32_t k = w * WordBytes + b;
                const int32_t t =
                    static_cast<int32_t>((bytes >> (8 * b)) & 0xFF) ^ step[k * stride];
                sum[b & 1] =
                    _mm256_xor_si256(sum[b & 1], TimesSplitRow(ProductTable(t, 0),
                                                               ProductTable(t, 1), rows, high, k));
            }
        }
        reg = _mm256_xor_si256(sum[0], sum[1]);
    }
    uint8_t remainder[32];  // not aligned: no frame realignment for it
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(remainder), reg);
    if (stride == 1) {
        StoreEcc(remainder, eccCount, ecc);
        return;
    }
    for (int32_t j = 0; j < eccCount; j++) ecc[j * stride] = remainder[j];
}

ECC200_AVX2 static inline void DivideOnPath(int32_t dataCount, int32_t index, const uint8_t* data,
                                            int32_t stride, uint8_t* ecc)
{
    switch (rsBlockTables.rowBytes[index]) {
    case 32: DivideOneVector(dataCount, index, data, stride, ecc); return;
    case 64: DivideInChunks<2>(dataCount, index, data, stride, ecc); return;
    default: DivideInChunks<4>(dataCount, index, data, stride, ecc); return;  // 128
    }
}

// A whole block (stride 1) of fewer than sixteen data codewords, the smallest symbols': the first
// step of DivideOneVector alone, in a leaf with no frame to set up.
ECC200_AVX2 __attribute__((noinline)) static void
DivideShortBlock(int32_t dataCount, int32_t index, const uint8_t* data, uint8_t* ecc)
{
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const uint8_t* high = &rsBlockTables.chunkHighNibbles[index][0][0];
    __m256i reg = _mm256_setzero_si256();
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = data[i];
        reg = _mm256_xor_si256(reg, TimesSplitRow(ProductTable(f, 0), ProductTable(f, 1), rows,
                                                  high, RsChunk - dataCount + i));
    }
    uint8_t remainder[32];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(remainder), reg);
    StoreEcc(remainder, RsEccCounts[index], ecc);
}

__attribute__((noinline)) static void DivideEach(int32_t blocks, int32_t dataCount, int32_t index,
                                                 const uint8_t* data, int32_t stride, uint8_t* ecc)
{
    for (int32_t b = 0; b < blocks; b++) DivideOnPath(dataCount, index, data + b, stride, ecc + b);
}

// One block of one register, the small symbols' case, goes straight to its division.
void ReedSolomonAvx2(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                     int32_t stride, uint8_t* ecc)
{
    if (blocks == 1 && rsBlockTables.rowBytes[index] == 32) {
        if (dataCount < RsChunk && stride == 1)
            return DivideShortBlock(dataCount, index, data, ecc);
        return DivideOneVector(dataCount, index, data, stride, ecc);
    }
    DivideEach(blocks, dataCount, index, data, stride, ecc);
}
#endif
