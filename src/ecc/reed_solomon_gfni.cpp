// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX-512 path: sixteen data codewords a step. The remainder is
// linear in the data, so with t[k] = the k-th codeword of the step XOR the register's k-th
// highest coefficient, the register moved up sixteen powers takes XOR over k of t[k] * row k,
// row k = x^(n + 15 - k) mod g(x) (rs_block_tables.h, worked out by the rule). Each product of
// a codeword with a whole row is one GF2P8AFFINEQB: the row's bytes through the bit matrix of
// "times t[k]" in the field of 301; the matrices are tables too, one per codeword value.
// Leading zero codewords do not change the remainder, so a block whose length is no multiple
// of sixteen starts with a short step, as if zeros stood in front.
// Measured (Release, bench stage table "RS .../144x144": all 10 blocks of 144x144, medians,
// AMD EPYC with GFNI and AVX-512): AVX2 path 2.7 us -> this path 0.8 us (the byte-a-step SSE2
// division that was here before: 8.6 us).
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  include <immintrin.h>

// GCC 12 takes the deliberately undefined lanes inside its AVX-512 intrinsics for
// uninitialised variables.
#  if defined(__GNUC__) && !defined(__clang__)
#    pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#  endif

#  define ECC200_GFNI_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,gfni")))

// The vector operations, for 32-byte (rows of up to 32 codewords, 14x14 to 26x26 and the
// rectangles: half the work of a 64-byte register) and 64-byte registers.
ECC200_GFNI_AVX512 static inline __m256i Zero(__m256i) { return _mm256_setzero_si256(); }
ECC200_GFNI_AVX512 static inline __m512i Zero(__m512i) { return _mm512_setzero_si512(); }
ECC200_GFNI_AVX512 static inline __m256i Xor(__m256i a, __m256i b)
{
    return _mm256_xor_si256(a, b);
}
ECC200_GFNI_AVX512 static inline __m512i Xor(__m512i a, __m512i b)
{
    return _mm512_xor_si512(a, b);
}
// Bytes of x times the field element whose bit matrix is in every 64-bit lane of m.
ECC200_GFNI_AVX512 static inline __m256i Times(__m256i x, __m256i m)
{
    return _mm256_gf2p8affine_epi64_epi8(x, m, 0);
}
ECC200_GFNI_AVX512 static inline __m512i Times(__m512i x, __m512i m)
{
    return _mm512_gf2p8affine_epi64_epi8(x, m, 0);
}
ECC200_GFNI_AVX512 static inline void Broadcast(__m256i& v, uint64_t m)
{
    v = _mm256_set1_epi64x(static_cast<long long>(m));
}
ECC200_GFNI_AVX512 static inline void Broadcast(__m512i& v, uint64_t m)
{
    v = _mm512_set1_epi64(static_cast<long long>(m));
}
// Bytes 16.. of low, then the first 16 of high: the register moved up sixteen powers.
ECC200_GFNI_AVX512 static inline __m256i Down16(__m256i low, __m256i high)
{
    return _mm256_permute2x128_si256(low, high, 0x21);
}
ECC200_GFNI_AVX512 static inline __m512i Down16(__m512i low, __m512i high)
{
    return _mm512_alignr_epi32(high, low, 4);
}
ECC200_GFNI_AVX512 static inline __m128i Top(__m256i v) { return _mm256_castsi256_si128(v); }
ECC200_GFNI_AVX512 static inline __m128i Top(__m512i v) { return _mm512_castsi512_si128(v); }
// A whole vector of row bytes (rows are aligned and padded to whole vectors).
ECC200_GFNI_AVX512 static inline __m256i Load(const uint8_t* p, __m256i)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
ECC200_GFNI_AVX512 static inline __m512i Load(const uint8_t* p, __m512i)
{
    return _mm512_load_si512(p);
}
// Stores only the bytes of mask.
ECC200_GFNI_AVX512 static inline void Store(uint8_t* p, __mmask64 mask, __m256i v)
{
    _mm256_mask_storeu_epi8(p, static_cast<__mmask32>(mask), v);
}
ECC200_GFNI_AVX512 static inline void Store(uint8_t* p, __mmask64 mask, __m512i v)
{
    _mm512_mask_storeu_epi8(p, mask, v);
}

// Vec is the register type; Vectors the number of registers a row takes: one 32-byte register
// up to 32 ecc codewords, one 64-byte register up to 64, two above.
template <typename Vec, int Vectors>
ECC200_GFNI_AVX512 static void DivideInChunks(int32_t dataCount, int32_t index, uint8_t* block)
{
    constexpr int32_t VecBytes = sizeof(Vec);
    const int32_t eccCount = RsEccCounts[index];
    const int32_t rowBytes = rsBlockTables.rowBytes[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const uint64_t* matrix = rsBlockTables.productMatrix;
    const Vec zero = Zero(Vec{});

    __mmask64 eccMask[Vectors];
    for (int v = 0; v < Vectors; v++) {
        const int32_t eccPart = eccCount - VecBytes * v >= 64 ? 64 : eccCount - VecBytes * v;
        eccMask[v] = eccPart == 64 ? ~__mmask64{0} : (__mmask64{1} << eccPart) - 1;
    }
    // The first step takes the dataCount % 16 leading codewords, as if zeros stood in front:
    // with the register still 0, codeword i meets row 16 - first + i.
    Vec reg[Vectors];
    for (int v = 0; v < Vectors; v++) reg[v] = zero;
    const int32_t first = dataCount % RsChunk;
    for (int32_t i = 0; i < first; i++) {
        Vec times;
        Broadcast(times, matrix[block[i]]);
        const uint8_t* r = rows + (RsChunk - first + i) * rowBytes;
        for (int v = 0; v < Vectors; v++) {
            reg[v] = Xor(reg[v], Times(Load(r + VecBytes * v, zero), times));
        }
    }
    // Then whole steps, the rows read from the tables (they stay in the first-level cache;
    // holding sixteen 64-byte rows in registers would spill them to the stack).
    if (dataCount >= RsChunk) {
        for (int32_t pos = first; pos < dataCount; pos += RsChunk) {
            // Keeps the compiler from hoisting the 32 row loads of two-register rows out of the
            // loop into 2 KB of spill slots.
            if (Vectors > 1) __asm__("" : "+r"(rows));
            const __m128i tv = _mm_xor_si128(
                Top(reg[0]), _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + pos)));
            // The sixteen codewords in general registers, to index the matrices with.
#  if defined(__x86_64__)
            const uint64_t word[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(tv)),
                                      static_cast<uint64_t>(_mm_extract_epi64(tv, 1))};
#  else
            const uint32_t word[4] = {static_cast<uint32_t>(_mm_cvtsi128_si32(tv)),
                                      static_cast<uint32_t>(_mm_extract_epi32(tv, 1)),
                                      static_cast<uint32_t>(_mm_extract_epi32(tv, 2)),
                                      static_cast<uint32_t>(_mm_extract_epi32(tv, 3))};
#  endif
            constexpr int WordBytes = sizeof(word[0]);
            Vec sum[Vectors][4];
            for (int v = 0; v < Vectors; v++) {
                sum[v][0] = Down16(reg[v], v + 1 < Vectors ? reg[v + 1] : zero);
                sum[v][1] = sum[v][2] = sum[v][3] = zero;
            }
#  pragma GCC unroll 16
            for (int k = 0; k < RsChunk; k++) {
                Vec times;
                Broadcast(times, matrix[(word[k / WordBytes] >> (8 * (k % WordBytes))) & 0xFF]);
                for (int v = 0; v < Vectors; v++) {
                    sum[v][k & 3] =
                        Xor(sum[v][k & 3],
                            Times(Load(rows + k * rowBytes + VecBytes * v, zero), times));
                }
            }
            for (int v = 0; v < Vectors; v++)
                reg[v] = Xor(Xor(sum[v][0], sum[v][1]), Xor(sum[v][2], sum[v][3]));
        }
    }
    for (int v = 0; v < Vectors; v++) Store(block + dataCount + VecBytes * v, eccMask[v], reg[v]);
    block[dataCount + eccCount] = 0;
}

void ReedSolomonGfniAvx512(int32_t dataCount, int32_t index, uint8_t* block)
{
    switch (rsBlockTables.rowBytes[index]) {
    case 32: DivideInChunks<__m256i, 1>(dataCount, index, block); return;
    case 64: DivideInChunks<__m512i, 1>(dataCount, index, block); return;
    default: DivideInChunks<__m512i, 2>(dataCount, index, block); return;  // 128
    }
}
#endif
