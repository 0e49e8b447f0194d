// SPDX-License-Identifier: MIT
// Reed-Solomon, the AVX2 path: sixteen data codewords a step, as on the GFNI path
// (reed_solomon_gfni.cpp): the register moved up sixteen powers takes XOR over k of
// t[k] * row k. Here a product of t[k] with a row is two nibble look-ups (PSHUFB): the table
// of t[k] times 0..15 indexed by the row bytes' low nibbles, XOR the table of t[k] times
// 0, 16, ..., 240 indexed by their high nibbles.
// Measured (Release, 144x144, all 10 blocks, bench stage table, this machine): the byte-a-step
// SSE2 division before ~8.6 us -> this path ~2.5 us.
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#include <immintrin.h>
#include <string.h>

#define ECC200_AVX2 __attribute__((target("avx2")))

// Vectors is the number of 32-byte registers a row takes (1 to 3).
template <int Vectors>
ECC200_AVX2 static void DivideInChunks(int32_t dataCount, int32_t index, uint8_t* block)
{
    const int32_t eccCount = RsEccCounts[index];
    const uint8_t* rows = rsBlockTables.chunkRows + rsBlockTables.chunkOffset[index];
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);

    __m256i reg[Vectors];
    for (int v = 0; v < Vectors; v++) reg[v] = _mm256_setzero_si256();
    const int32_t first = dataCount % RsChunk;
    alignas(16) uint8_t padded[RsChunk] = {};
    memcpy(padded + RsChunk - first, block, static_cast<size_t>(first));
    alignas(16) uint8_t t[RsChunk];
    for (int32_t pos = first == 0 ? 0 : first - RsChunk; pos < dataCount; pos += RsChunk) {
        const uint8_t* chunk = pos < 0 ? padded : block + pos;
        const __m128i top = _mm256_castsi256_si128(reg[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(t),
                        _mm_xor_si128(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk))));
        __m256i sum[Vectors][2];
        for (int v = 0; v < Vectors; v++) {
            const __m256i above = v + 1 < Vectors ? reg[v + 1] : _mm256_setzero_si256();
            sum[v][0] = _mm256_permute2x128_si256(reg[v], above, 0x21);
            sum[v][1] = _mm256_setzero_si256();
        }
        for (int k = 0; k < RsChunk; k++) {
            const uint8_t(*products)[16] = rsBlockTables.products[t[k]];
            const __m256i low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(products[0])));
            const __m256i high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(products[1])));
            for (int v = 0; v < Vectors; v++) {
                const __m256i r = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows + (k * Vectors + v) * 32));
                const __m256i p = _mm256_xor_si256(
                    _mm256_shuffle_epi8(low, _mm256_and_si256(r, lowNibble)),
                    _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(r, 4), lowNibble)));
                sum[v][k & 1] = _mm256_xor_si256(sum[v][k & 1], p);
            }
        }
        for (int v = 0; v < Vectors; v++) reg[v] = _mm256_xor_si256(sum[v][0], sum[v][1]);
    }
    alignas(32) uint8_t remainder[32 * Vectors];
    for (int v = 0; v < Vectors; v++) _mm256_store_si256(reinterpret_cast<__m256i*>(remainder + 32 * v), reg[v]);
    memcpy(block + dataCount, remainder, static_cast<size_t>(eccCount));
    block[dataCount + eccCount] = 0;
}

void ReedSolomonAvx2(int32_t dataCount, int32_t index, uint8_t* block)
{
    switch (rsBlockTables.rowBytes[index]) {
    case 32: DivideInChunks<1>(dataCount, index, block); return;
    case 64: DivideInChunks<2>(dataCount, index, block); return;
    default: DivideInChunks<3>(dataCount, index, block); return;
    }
}
#endif
