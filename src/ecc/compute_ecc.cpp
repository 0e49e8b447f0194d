// SPDX-License-Identifier: MIT
// Block interleaving of ISO/IEC 16022: every block's error correction codewords behind the
// data codewords.
//
// The rule: a symbol with N = blockCount + shortBlockCount blocks deals its data codewords out
// in turn, so data codeword k of block b is stream codeword b + k * N (stream codeword i
// belongs to block i mod N; one block is the stream itself). Every block has blockEcc error
// correction codewords, and codeword k of block b goes to dataCodewords + b + k * N. The
// blocks 0..blockCount-1 have blockData data codewords; the shortBlockCount blocks after them
// have shortBlockData: 144x144 is the only such size, 8 blocks of 156 and then 2 of 155, each
// with 62 error correction codewords, 1558 data and 620 error correction codewords in all.
#include "ecc/ecc.h"

#include "symbol/symbol.h"

// The fields are read once: a byte store may alias the state, so reading them in the loops
// would reload them on every codeword.
template <typename EncodeBlock>
static void Interleave(const SymbolState& state, EncodeBlock encode)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    const int32_t longBlocks = state.blockCount;
    const int32_t eccCount = state.blockEcc;
    uint8_t* const stream = state.codewords;
    uint8_t* const ecc = state.codewords + state.dataCodewords;
    uint8_t* const block = state.blockWork;
    for (int32_t b = 0; b < blocks; b++) {
        const int32_t length = b < longBlocks ? state.blockData : state.shortBlockData;
        // Gather block b's data codewords, have its ecc written behind them, scatter the ecc.
        // (The copies unrolled: 144x144 ComputeEcc 1.85 us -> 1.57 us, bench stage table.)
#pragma GCC unroll 8
        for (int32_t k = 0; k < length; k++) block[k] = stream[b + k * blocks];
        encode(length, eccCount, block);
#pragma GCC unroll 8
        for (int32_t k = 0; k < eccCount; k++) ecc[b + k * blocks] = block[length + k];
    }
}

int32_t ComputeEcc(SymbolState& state)
{
    Interleave(state, ReedSolomonEncodeBlock);
    return 0;
}

int32_t ComputeEccOnPath(SymbolState& state, RsPath path)
{
    Interleave(state, [path](int32_t dataCount, int32_t eccCount, uint8_t* block) {
        ReedSolomonEncodeOnPath(path, dataCount, eccCount, block);
    });
    return 0;
}
