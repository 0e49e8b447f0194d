// SPDX-License-Identifier: MIT
// The GFNI Reed-Solomon division, sixteen data codewords a step, for the two GFNI paths: the
// file that includes this defines ECC200_GFNI_TARGET (the function target attribute) and
// ECC200_GFNI_ZMM (1: AVX-512 with 64-byte registers and byte-masked stores, 0: AVX2 only).
// Included once per path file, never from a header.
//
// The remainder is linear in the data, so with t[k] = the k-th codeword of the step XOR the
// register's k-th highest coefficient, the register moved up sixteen powers takes XOR over k
// of t[k] * row k, row k = x^(n + 15 - k) mod g(x) (rs_block_tables.h, worked out at compile
// time). Each product of a codeword with a whole row is one GF2P8AFFINEQB: the row's bytes
// through the bit matrix of "times t[k]" in the field of 301 (one table entry per codeword
// value). Leading zero codewords do not change the remainder, so a block whose length is no
// multiple of sixteen starts with a short step, as if zeros stood in front.
// A one-block stream (stride 1) is read sixteen codewords in one load and its ecc written in
// masked stores (Contiguous below), against codeword by codeword: W1 80 -> 65 ns on GFNI+AVX2
// (portable placement), 47 -> 41 ns on GFNI+AVX-512 (Release, medians of 10, one core of an
// AMD EPYC with AVX-512 and GFNI; whole symbols from builds with one path forced).
#ifndef ECC200_ECC_RS_GFNI_KERNEL_H
#define ECC200_ECC_RS_GFNI_KERNEL_H

#include <immintrin.h>

#include "ecc/rs_block_tables.h"

// GCC 12 takes the deliberately undefined lanes inside its AVX-512 intrinsics for
// uninitialised variables.
#if defined(__GNUC__) && !defined(__clang__)
#  pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The vector operations on 32-byte registers (rows of up to 32 codewords: half the work of a
// 64-byte register) and, with AVX-512, 64-byte ones.
ECC200_GFNI_TARGET static inline __m256i Zero(__m256i) { return _mm256_setzero_si256(); }
ECC200_GFNI_TARGET static inline __m256i Xor(__m256i a, __m256i b)
{
    return _mm256_xor_si256(a, b);
}
// Bytes of x times the field element whose bit matrix is in every 64-bit lane of m.
ECC200_GFNI_TARGET static inline __m256i Times(__m256i x, __m256i m)
{
    return _mm256_gf2p8affine_epi64_epi8(x, m, 0);
}
ECC200_GFNI_TARGET static inline void Broadcast(__m256i& v, uint64_t m)
{
    v = _mm256_set1_epi64x(static_cast<long long>(m));
}
// Bytes 16.. of low, then the first 16 of high: the register moved up sixteen powers.
ECC200_GFNI_TARGET static inline __m256i Down16(__m256i low, __m256i high)
{
    return _mm256_permute2x128_si256(low, high, 0x21);
}
ECC200_GFNI_TARGET static inline __m128i Top(__m256i v) { return _mm256_castsi256_si128(v); }
// A whole vector of row bytes (rows are aligned and padded to whole vectors).
ECC200_GFNI_TARGET static inline __m256i Load(const uint8_t* p, __m256i)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}
ECC200_GFNI_TARGET static inline void Store(uint8_t* p, __m256i v)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
}
// Stores the first bytes (1..32) of v.
ECC200_GFNI_TARGET static inline void StoreFirst(uint8_t* p, int32_t bytes, __m256i v)
{
#if ECC200_GFNI_ZMM
    _mm256_mask_storeu_epi8(p, static_cast<__mmask32>((uint64_t{1} << bytes) - 1), v);
#else
    alignas(32) uint8_t lanes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    for (int32_t j = 0; j < bytes; j++) p[j] = lanes[j];
#endif
}

#if ECC200_GFNI_ZMM
ECC200_GFNI_TARGET static inline __m512i Zero(__m512i) { return _mm512_setzero_si512(); }
ECC200_GFNI_TARGET static inline __m512i Xor(__m512i a, __m512i b)
{
    return _mm512_xor_si512(a, b);
}
ECC200_GFNI_TARGET static inline __m512i Times(__m512i x, __m512i m)
{
    return _mm512_gf2p8affine_epi64_epi8(x, m, 0);
}
ECC200_GFNI_TARGET static inline void Broadcast(__m512i& v, uint64_t m)
{
    v = _mm512_set1_epi64(static_cast<long long>(m));
}
ECC200_GFNI_TARGET static inline __m512i Down16(__m512i low, __m512i high)
{
    return _mm512_alignr_epi32(high, low, 4);
}
ECC200_GFNI_TARGET static inline __m128i Top(__m512i v) { return _mm512_castsi512_si128(v); }
ECC200_GFNI_TARGET static inline __m512i Load(const uint8_t* p, __m512i)
{
    return _mm512_load_si512(p);
}
ECC200_GFNI_TARGET static inline void Store(uint8_t* p, __m512i v) { _mm512_store_si512(p, v); }
// Stores the first bytes (1..64) of v.
ECC200_GFNI_TARGET static inline void StoreFirst(uint8_t* p, int32_t bytes, __m512i v)
{
    _mm512_mask_storeu_epi8(p, bytes == 64 ? ~__mmask64{0} : (__mmask64{1} << bytes) - 1, v);
}
#endif

// Vec is the register type; Vectors the number of registers a row of rowBytes takes.
// Contiguous: stride 1 (a whole block, or a one-block symbol's stream), so sixteen data
// codewords are one vector load and the ecc one masked store; otherwise each data codeword is
// read where it stands in the interleaved stream (data[k * stride]), and the ecc dealt out to
// its places (ecc[k * stride]) from the register. Blocks: 1, or 2 adjacent interleaved blocks
// of one length at once (the second's codewords at data + 1 and ecc + 1), whose steps are
// independent, so that one block's chain of extract, product and sum runs while the other's
// waits: two 144x144 blocks at a time, its ComputeEcc 921 -> 745 ns on GFNI+AVX-512 (bench
// stage/ComputeEcc, AMD EPYC with AVX-512 and GFNI; four at a time: 842 ns). GFNI+AVX2, with
// half the registers, gained nothing (1.37 us either way) and keeps one block at a time.
template <typename Vec, int Vectors, bool Contiguous, int Blocks = 1>
ECC200_GFNI_TARGET static void DivideInChunks(int32_t dataCount, int32_t index, const uint8_t* data,
                                              int32_t stride, uint8_t* ecc)
{
    static_assert(Blocks == 1 || !Contiguous, "two blocks at once only interleaved");
    constexpr int32_t VecBytes = sizeof(Vec);
    const int32_t eccCount = RsEccCounts[index];
    const int32_t rowBytes = rsBlockTables.rowBytes[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const uint64_t* matrix = rsBlockTables.productMatrix;
    const Vec zero = Zero(Vec{});
    if (Contiguous) stride = 1;

    // The first step takes the dataCount % 16 leading codewords, as if zeros stood in front:
    // with the register still 0, codeword i meets row 16 - first + i.
    Vec reg[Blocks][Vectors];
    for (int b = 0; b < Blocks; b++)
        for (int v = 0; v < Vectors; v++) reg[b][v] = zero;
    const int32_t first = dataCount % RsChunk;
    for (int32_t i = 0; i < first; i++) {
        const uint8_t* r = rows + (RsChunk - first + i) * rowBytes;
        for (int b = 0; b < Blocks; b++) {
            Vec times;
            Broadcast(times, matrix[data[b + i * stride]]);
            for (int v = 0; v < Vectors; v++)
                reg[b][v] = Xor(reg[b][v], Times(Load(r + VecBytes * v, zero), times));
        }
    }
    // Then whole steps, the rows read from the tables (they stay in the first-level cache).
    for (int32_t pos = first; pos < dataCount; pos += RsChunk) {
        // Keeps the compiler from hoisting the row loads of rows of several registers out of
        // the loop into kilobytes of spill slots.
        if (Vectors > 1 || Blocks > 1) __asm__("" : "+r"(rows));
        constexpr int WordBytes = sizeof(uint64_t) == sizeof(uintptr_t) ? 8 : 4;
        constexpr int Words = RsChunk / WordBytes;
        // Four partial sums per block, to keep the XOR chains short.
        constexpr int Sums = 4;
        Vec sum[Blocks][Vectors][Sums];
        uintptr_t word[Blocks][Words];
        for (int b = 0; b < Blocks; b++) {
            // The sixteen codewords (register bytes only, when strided) in general registers,
            // to index the matrices with.
            __m128i tv = Top(reg[b][0]);
            if (Contiguous)
                tv = _mm_xor_si128(tv,
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)));
#if defined(__x86_64__)
            word[b][0] = static_cast<uintptr_t>(_mm_cvtsi128_si64(tv));
            word[b][1] = static_cast<uintptr_t>(_mm_extract_epi64(tv, 1));
#else
            word[b][0] = static_cast<uintptr_t>(_mm_cvtsi128_si32(tv));
            word[b][1] = static_cast<uintptr_t>(_mm_extract_epi32(tv, 1));
            word[b][2] = static_cast<uintptr_t>(_mm_extract_epi32(tv, 2));
            word[b][3] = static_cast<uintptr_t>(_mm_extract_epi32(tv, 3));
#endif
            for (int v = 0; v < Vectors; v++) {
                sum[b][v][0] = Down16(reg[b][v], v + 1 < Vectors ? reg[b][v + 1] : zero);
                for (int p = 1; p < Sums; p++) sum[b][v][p] = zero;
            }
        }
        const uint8_t* const step = data + pos * stride;
#pragma GCC unroll 16
        for (int k = 0; k < RsChunk; k++) {
            const uint8_t* const row = rows + k * rowBytes;
            for (int b = 0; b < Blocks; b++) {
                uint32_t t =
                    static_cast<uint32_t>(word[b][k / WordBytes] >> (8 * (k % WordBytes))) & 0xFF;
                if (!Contiguous) t ^= step[b + k * stride];
                Vec times;
                Broadcast(times, matrix[t]);
                for (int v = 0; v < Vectors; v++)
                    sum[b][v][k % Sums] =
                        Xor(sum[b][v][k % Sums], Times(Load(row + VecBytes * v, zero), times));
            }
        }
        for (int b = 0; b < Blocks; b++)
            for (int v = 0; v < Vectors; v++) {
                Vec total = sum[b][v][0];
                for (int p = 1; p < Sums; p++) total = Xor(total, sum[b][v][p]);
                reg[b][v] = total;
            }
    }
    if (Contiguous) {
        for (int v = 0; v < Vectors && VecBytes * v < eccCount; v++) {
            const int32_t part = eccCount - VecBytes * v;
            StoreFirst(ecc + VecBytes * v, part < VecBytes ? part : VecBytes, reg[0][v]);
        }
    } else {
        for (int b = 0; b < Blocks; b++) {
            alignas(64) uint8_t remainder[VecBytes * Vectors];
            for (int v = 0; v < Vectors; v++) Store(remainder + VecBytes * v, reg[b][v]);
            for (int32_t j = 0; j < eccCount; j++) ecc[b + j * stride] = remainder[j];
        }
    }
}

// One block, with the register width and count for the block size: Small registers for rows
// of 32 bytes, Large ones for longer rows.
template <typename Small, typename Large, bool Contiguous>
ECC200_GFNI_TARGET static inline void DivideBlock(int32_t dataCount, int32_t index,
                                                  const uint8_t* data, int32_t stride, uint8_t* ecc)
{
    constexpr int32_t LargeVectors = sizeof(Large) == 64 ? 1 : 2;
    switch (rsBlockTables.rowBytes[index]) {
    case 32: DivideInChunks<Small, 1, Contiguous>(dataCount, index, data, stride, ecc); return;
    case 64:
        DivideInChunks<Large, LargeVectors, Contiguous>(dataCount, index, data, stride, ecc);
        return;
    default:  // 128
        DivideInChunks<Large, 2 * LargeVectors, Contiguous>(dataCount, index, data, stride, ecc);
        return;
    }
}

// The path's entry: blocks adjacent interleaved blocks of dataCount data codewords (block j's
// data codeword k at data[j + k * stride]) one after another, or two at a time where that
// pays (rows of one 64-byte register: 33 to 64 ecc codewords, as in 104x104 and 144x144), a
// one-block stream straight through.
template <typename Small, typename Large>
ECC200_GFNI_TARGET static inline void DivideOnPath(int32_t blocks, int32_t dataCount, int32_t index,
                                                   const uint8_t* data, int32_t stride,
                                                   uint8_t* ecc)
{
    if (stride == 1) {
        DivideBlock<Small, Large, true>(dataCount, index, data, 1, ecc);
        return;
    }
    int32_t b = 0;
    if (sizeof(Large) == 64 && rsBlockTables.rowBytes[index] == 64)
        for (; b + 2 <= blocks; b += 2)
            DivideInChunks<Large, 1, false, 2>(dataCount, index, data + b, stride, ecc + b);
    for (; b < blocks; b++)
        DivideBlock<Small, Large, false>(dataCount, index, data + b, stride, ecc + b);
}

#endif
