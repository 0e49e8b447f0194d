// SPDX-License-Identifier: MIT
// The tables the accelerated Reed-Solomon paths divide with, one set per error correction
// block size of the size table, in the fast edition only. They are worked out at compile time
// from the field tables (reed_solomon_tables.cpp), which also checks them against the worked
// values of the five-codeword block; the differential tests hold every path to the rule.
#ifndef ECC200_ECC_RS_BLOCK_TABLES_H
#define ECC200_ECC_RS_BLOCK_TABLES_H

#include <stdint.h>

// The error correction block sizes of the size table: those of ISO/IEC 16022, and 15, 22, 27,
// 32, 34, 38, 41, 46 and 50, which only the DMRE sizes of ISO/IEC 21471 have.
constexpr int32_t RsEccCounts[] = {5,  7,  10, 11, 12, 14, 15, 18, 20, 22, 24, 27, 28,
                                   32, 34, 36, 38, 41, 42, 46, 48, 50, 56, 62, 68};
constexpr int32_t RsBlockSizeCount = sizeof(RsEccCounts) / sizeof(RsEccCounts[0]);
constexpr int32_t RsLargestEcc = 68;

// Bytes of one table row: the remainder register of eccCount bytes, zero padded to 32 or a
// multiple of 64 bytes, so that whole 32- or 64-byte vector loads of a row see zeros beyond it.
constexpr int32_t RsRowBytes(int32_t eccCount)
{
    return eccCount <= 32 ? 32 : (eccCount + 63) / 64 * 64;
}
// The portable path's rows: whole 64-bit words.
constexpr int32_t RsDivisionRowBytes(int32_t eccCount) { return (eccCount + 7) / 8 * 8; }

// Codewords the vector paths take in one step.
constexpr int32_t RsChunk = 16;

// The block sizes whose remainder fits one 32-byte register: RsEccCounts[0..RsOneVectorSizes).
constexpr int32_t RsOneVectorSizes = 14;
static_assert(RsEccCounts[RsOneVectorSizes - 1] == 32 && RsEccCounts[RsOneVectorSizes] > 32,
              "the one-register sizes come first");
constexpr int32_t RsRowsTotal()
{
    int32_t bytes = 0;
    for (int32_t n : RsEccCounts) bytes += RsRowBytes(n);
    return bytes;
}
constexpr int32_t RsDivisionRowsTotal()
{
    int32_t bytes = 0;
    for (int32_t n : RsEccCounts) bytes += RsDivisionRowBytes(n);
    return bytes;
}

// Remainders are kept highest power first, byte j the coefficient of x^(n-1-j), n = eccCount.
struct RsBlockTables {
    // Index into the arrays below for each eccCount 0..68; -1 where no size has it.
    int8_t indexOfEcc[RsLargestEcc + 1];
    int32_t rowBytes[RsBlockSizeCount];          // of chunkRows
    int32_t divisionRowBytes[RsBlockSizeCount];  // of divisionRows
    // Offset of the first row of each block size in chunkRows (16 rows) and in divisionRows (64).
    int32_t chunkOffset[RsBlockSizeCount];
    int32_t divisionOffset[RsBlockSizeCount];
    // Row k (0..15): x^(n + 15 - k) mod g(x), the ecc of the data block 1 followed by 15 - k
    // zeros. The remainder is linear in the data, so sixteen codewords t[0..15] whose x^n
    // multiple is divided at once leave XOR over k of t[k] * row k.
    alignas(64) uint8_t chunkRows[RsChunk * RsRowsTotal()];
    // For the one-register sizes (index < RsOneVectorSizes), the high nibbles of the chunk rows
    // (each byte 0..15, row k at [index][k]), so that the AVX2 path indexes the product tables
    // with them as they stand (the low nibbles are one AND of the row away).
    alignas(32) uint8_t chunkHighNibbles[RsOneVectorSizes][RsChunk][32];
    // Rows f (0..15) and 16 + f: the ecc of the one-codeword blocks f and f * 16, which is
    // f * (x^n mod g), that is f * g(x) without its leading term, in register order. One step
    // of the long division adds row (v & 15) and row 16 + (v >> 4) for the feedback value v.
    // Rows 32 + f and 48 + f: the same for the two-codeword blocks f, 0 and f * 16, 0, that is
    // f * (x^(n+1) mod g), for steps of two codewords.
    alignas(64) uint8_t divisionRows[4 * 16 * RsDivisionRowsTotal()];
    // products[t][0][i] = t * i and products[t][1][i] = t * (i * 16), i 0..15: any product
    // with t from two 16-entry look-ups by the nibbles of the other factor.
    alignas(16) uint8_t products[256][2][16];
    // The 8x8 bit matrix of x -> t * x in the layout of GF2P8AFFINEQB: byte 7 - i of entry t
    // has bit b set when bit i of t * 2^b is set.
    uint64_t productMatrix[256];
};

extern const RsBlockTables rsBlockTables;

// The encoders of the paths, straight on an interleaved stream: blocks (>= 1) adjacent blocks
// of dataCount (0..255) data codewords each; data codeword k of block j is
// data[j + k * stride] (k 0..dataCount-1), and its ecc codeword k goes to ecc[j + k * stride];
// nothing else is read or written. stride >= blocks (stride 1 and ecc = data + dataCount: one
// whole block). index = indexOfEcc[eccCount].
void ReedSolomonPortable(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                         int32_t stride, uint8_t* ecc);
#if defined(__x86_64__) || defined(__i386__)
#  define ECC200_RS_X86 1
void ReedSolomonAvx2(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                     int32_t stride, uint8_t* ecc);
void ReedSolomonGfniAvx512(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                           int32_t stride, uint8_t* ecc);
void ReedSolomonGfniAvx2(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                         int32_t stride, uint8_t* ecc);
#endif

#endif
