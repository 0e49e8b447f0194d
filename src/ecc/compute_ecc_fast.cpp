// SPDX-License-Identifier: MIT
// Block interleaving, the fast edition's ComputeEcc: the codewords of its rule,
// ComputeEccByRule (compute_ecc.cpp), which copies each block out into blockWork, codes it and
// deals its ecc back; here every block is coded in place in the stream.
// Measured against copying each block out to the same path and back: W3 3.87 -> 3.31 us
// (Release, medians of 10, one core of an AMD EPYC with AVX-512 and GFNI, GFNI+AVX-512 path).
#include "ecc/ecc.h"

#include "symbol/symbol.h"

// Every block is coded where it stands: the encoder reads block b's data codewords from the
// stream with the stride N and writes its ecc to its places with the same stride (one block:
// stride 1, straight through), the blocks of one length in one call. The fields are read
// once: a byte store may alias the state.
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
