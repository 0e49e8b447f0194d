// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX-512 path: sixteen data codewords a step. The remainder is
// linear in the data, so with t[k] = the k-th codeword of the step XOR the register's k-th
// highest coefficient, the register moved up sixteen powers takes XOR over k of t[k] * row k,
// row k = x^(n + 15 - k) mod g(x) (rs_block_tables.h, worked out by the rule). Each product of
// a codeword with a whole row is one GF2P8AFFINEQB: the row's bytes through the bit matrix of
// "times t[k]" in the field of 301. The sixteen rows live in registers for the whole block.
// Leading zero codewords do not change the remainder, so a block whose length is no multiple
// of sixteen starts with a step padded by zeros in front.
// Measured (Release, 144x144, all 10 blocks, bench stage table, this machine): the byte-a-step
// SSE2 division before ~8.6 us -> this path ~0.9 us.
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#include <immintrin.h>
#include <string.h>

// GCC 12 takes the deliberately undefined lanes inside its AVX-512 intrinsics for
// uninitialised variables.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define ECC200_GFNI_AVX512 __attribute__((target("avx512f,avx512bw,gfni")))

// Vectors is the number of 64-byte registers a row takes: 1 for up to 64 ecc codewords, 2 above.
template <int Vectors>
ECC200_GFNI_AVX512 static void DivideInChunks(int32_t dataCount, int32_t index, uint8_t* block)
{
    const int32_t eccCount = RsEccCounts[index];
    const int32_t rowBytes = rsBlockTables.rowBytes[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const uint64_t* matrix = rsBlockTables.productMatrix;

    __mmask64 rowMask[Vectors];
    __mmask64 eccMask[Vectors];
    for (int v = 0; v < Vectors; v++) {
        const int32_t rowPart = rowBytes - 64 * v >= 64 ? 64 : rowBytes - 64 * v;
        const int32_t eccPart = eccCount - 64 * v >= 64 ? 64 : eccCount - 64 * v;
        rowMask[v] = rowPart == 64 ? ~__mmask64{0} : (__mmask64{1} << rowPart) - 1;
        eccMask[v] = eccPart == 64 ? ~__mmask64{0} : (__mmask64{1} << eccPart) - 1;
    }
    __m512i row[RsChunk][Vectors];
    for (int k = 0; k < RsChunk; k++)
        for (int v = 0; v < Vectors; v++)
            row[k][v] = _mm512_maskz_loadu_epi8(rowMask[v], rows + k * rowBytes + 64 * v);

    __m512i reg[Vectors];
    for (int v = 0; v < Vectors; v++) reg[v] = _mm512_setzero_si512();
    const int32_t first = dataCount % RsChunk;
    alignas(16) uint8_t padded[RsChunk] = {};
    memcpy(padded + RsChunk - first, block, static_cast<size_t>(first));
    alignas(16) uint8_t t[RsChunk];
    for (int32_t pos = first == 0 ? 0 : first - RsChunk; pos < dataCount; pos += RsChunk) {
        const uint8_t* chunk = pos < 0 ? padded : block + pos;
        const __m128i top = _mm512_castsi512_si128(reg[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(t),
                        _mm_xor_si128(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk))));
        __m512i sum[Vectors][2];
        for (int v = 0; v < Vectors; v++) {
            const __m512i above = v + 1 < Vectors ? reg[v + 1] : _mm512_setzero_si512();
            sum[v][0] = _mm512_alignr_epi32(above, reg[v], 4);
            sum[v][1] = _mm512_setzero_si512();
        }
        for (int k = 0; k < RsChunk; k++) {
            const __m512i times = _mm512_set1_epi64(static_cast<long long>(matrix[t[k]]));
            for (int v = 0; v < Vectors; v++)
                sum[v][k & 1] = _mm512_xor_si512(sum[v][k & 1], _mm512_gf2p8affine_epi64_epi8(row[k][v], times, 0));
        }
        for (int v = 0; v < Vectors; v++) reg[v] = _mm512_xor_si512(sum[v][0], sum[v][1]);
    }
    for (int v = 0; v < Vectors; v++) _mm512_mask_storeu_epi8(block + dataCount + 64 * v, eccMask[v], reg[v]);
    block[dataCount + eccCount] = 0;
}

void ReedSolomonGfniAvx512(int32_t dataCount, int32_t index, uint8_t* block)
{
    if (rsBlockTables.rowBytes[index] <= 64)
        DivideInChunks<1>(dataCount, index, block);
    else
        DivideInChunks<2>(dataCount, index, block);
}
#endif
