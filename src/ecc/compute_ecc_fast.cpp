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

// Every block is coded where it stands: the encoder reads block b's data codewords from the
// stream with the stride N and writes its ecc to its places with the same stride (one block:
// stride 1, straight through), the blocks of one length in one call. No block is copied out
// and back (bench "stage/ComputeEcc/144x144", GFNI+AVX-512, medians, A/B on one loaded
// machine: 1.63 us with the copies -> 1.29 us coded in place, 0.98 us with two blocks side by
// side). The fields are read once: a byte store may alias the state.
template <typename EncodeBlocks>
static inline void Interleave(const SymbolState& state, EncodeBlocks encode)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    const int32_t longBlocks = state.blockCount;
    const int32_t shortBlocks = state.shortBlockCount;
    const int32_t eccCount = state.blockEcc;
    const int32_t shortData = state.shortBlockData;
    const uint8_t* const stream = state.codewords;
    uint8_t* const ecc = state.codewords + state.dataCodewords;
    encode(longBlocks, state.blockData, eccCount, stream, blocks, ecc);
    if (shortBlocks > 0)
        encode(shortBlocks, shortData, eccCount, stream + longBlocks, blocks, ecc + longBlocks);
}

int32_t ComputeEcc(SymbolState& state)
{
    Interleave(state, ReedSolomonEncodeInterleaved);
    return 0;
}

int32_t ComputeEccOnPath(SymbolState& state, RsPath path)
{
    Interleave(state, [path](int32_t blocks, int32_t dataCount, int32_t eccCount,
                             const uint8_t* data, int32_t stride, uint8_t* ecc) {
        ReedSolomonEncodeInterleavedOnPath(path, blocks, dataCount, eccCount, data, stride, ecc);
    });
    return 0;
}
