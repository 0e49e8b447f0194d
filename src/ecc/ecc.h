// SPDX-License-Identifier: MIT
// Error correction: GF(256) tables, Reed-Solomon encoder, block interleaving.
#ifndef ECC200_ECC_ECC_H
#define ECC200_ECC_ECC_H

#include <stdint.h>

// GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (301), alpha = 2:
// expTable[i] = alpha^i, expTable[255] = 1; logTable[expTable[i]] = i for i 1..255, so
// logTable[1] = 255; logTable[0] = -255 is never read.
#include "ecc/gf256_tables.h"

struct SymbolState;

// The rule of ISO/IEC 16022, as written: builds g(x) = (x + a^1)...(x + a^eccCount) in
// generator[0..eccCount] (coefficient of x^k at k; entries above eccCount stay as they were)
// with the logTable/expTable passed, then writes the eccCount (0..69) error correction
// codewords of the dataCount (0..) data codewords at the start of block behind them and clears
// the byte after them, using the same tables. block holds dataCount + eccCount + 1 bytes.
// Reads and writes nothing else. Cannot fail. About dataCount * eccCount table products: the
// encoder of the rule edition, and the yardstick of the fast edition's paths.
void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block, const int16_t* logTable,
                       const int16_t* expTable, int16_t* generator);

// The fast edition only (ECC200_FAST_SOURCES): the accelerated encoders. Each writes exactly
// what ReedSolomonEncode writes for the field of expTable and logTable above, with tables
// worked out at compile time from those two (reed_solomon_tables.cpp); they take no tables and
// no generator buffer, and eccCount must be the ecc block size of a row of the size table
// (rs_block_tables.h: RsEccCounts). dataCount 0..255. Cannot fail.
enum class RsPath : int32_t {
    Portable = 0,    // plain C++: the long division two codewords a step, products from table rows
    Avx2 = 1,        // AVX2 nibble shuffles (pshufb), sixteen codewords a step
    GfniAvx512 = 2,  // GFNI affine products on AVX-512 registers, sixteen codewords a step
    GfniAvx2 = 3,    // the same on AVX2 registers, for CPUs with GFNI but no AVX-512
};
constexpr int32_t RsPathCount = 4;

// True when this CPU and its operating system can run the path (for the vector paths: the
// instructions, and register state that the OS saves, by CPUID and XGETBV). Portable always.
bool RsPathAvailable(RsPath path);

// The best available path: GfniAvx512, else GfniAvx2, else Avx2, else Portable.
RsPath BestRsPath();

// Encodes blocks (>= 1) adjacent interleaved blocks of dataCount data codewords each on the
// path given, which must be available: data codeword k of block j is data[j + k * stride]
// (stride >= blocks), its error correction codeword k goes to ecc[j + k * stride]; nothing
// else is read or written (no byte is cleared).
void ReedSolomonEncodeInterleavedOnPath(RsPath path, int32_t blocks, int32_t dataCount,
                                        int32_t eccCount, const uint8_t* data, int32_t stride,
                                        uint8_t* ecc);

// The same on BestRsPath(), chosen once at load time where the platform resolves indirect
// functions (ELF with glibc), else checked per call. Keeps no state of its own.
void ReedSolomonEncodeInterleaved(int32_t blocks, int32_t dataCount, int32_t eccCount,
                                  const uint8_t* data, int32_t stride, uint8_t* ecc);

// The block form, as ReedSolomonEncode writes it (ecc behind the data, the byte after them
// cleared), on the path given (which must be available), and on BestRsPath(). For tests and
// the bench.
void ReedSolomonEncodeOnPath(RsPath path, int32_t dataCount, int32_t eccCount, uint8_t* block);
void ReedSolomonEncodeBlock(int32_t dataCount, int32_t eccCount, uint8_t* block);

// Block interleaving of ISO/IEC 16022, pipeline stage 5: reads the padded data codewords
// codewords[0..dataCodewords), writes the blockEcc * (blockCount + shortBlockCount)
// interleaved error correction codewords behind them, and nothing else of codewords. Always
// returns 0: it cannot fail. The rule edition binds it to ComputeEccByRule (rule_edition.cpp).
// The fast edition's (compute_ecc_fast.cpp) codes the blocks straight from and to their
// interleaved places with ReedSolomonEncodeInterleaved, so it reads neither state.blockWork
// (no block is copied out), nor state.logTable/expTable (the paths' tables were worked out
// from the same field tables), nor state.generator (the paths need no generator).
int32_t ComputeEcc(SymbolState& state);

// The rule of the same stage (compute_ecc.cpp): each block copied out of the stream into
// state.blockWork, coded by ReedSolomonEncode with state.logTable, expTable and generator,
// and its error correction codewords dealt back behind the data. blockWork keeps the last
// block and generator its polynomial. Same codewords as ComputeEcc.
int32_t ComputeEccByRule(SymbolState& state);

// The compact edition (compute_ecc_compact.cpp, built where the fast edition's tables are too
// large: the WebAssembly module): the codewords of ComputeEccByRule from product rows worked
// out per call in its own frame; reads neither blockWork nor generator. Returns 0.
int32_t ComputeEccCompact(SymbolState& state);

// The fast edition only: ComputeEcc with every block coded on the path given, which must be
// available. Returns 0.
int32_t ComputeEccOnPath(SymbolState& state, RsPath path);

#endif
