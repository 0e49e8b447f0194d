// SPDX-License-Identifier: MIT
// Block interleaving, the fast edition's ComputeEcc: the codewords of its rule,
// ComputeEccByRule (compute_ecc.cpp), which copies each block out into blockWork, codes it and
// deals its ecc back; here every block is coded in place in the stream.
// Measured against copying each block out to the same path and back: W3 3.87 -> 3.31 us
// (Release, medians of 10, one core of an AMD EPYC with AVX-512 and GFNI, GFNI+AVX-512 path).
// One block (every square up to 48x48) coded without the slot arithmetic and without a frame of
// ComputeEcc's own: W1 1,011 -> 999 instructions a symbol, and with the AVX2 path's own direct
// call for it (reed_solomon_avx2.cpp) 897 -> 851 (callgrind, AVX2 paths).
#include "ecc/ecc.h"

#include "symbol/symbol.h"

// Every block is coded where it stands: the encoder reads block b's data codewords from the
// stream with the stride N and writes its ecc to its places with the same stride (one block:
// stride 1, straight through), the adjacent blocks of one length whose places do not wrap
// round in one call: the long blocks, then the short ones, each run split where
// (b + eccSlotOffset) mod N wraps to 0 (in the industry's 144x144 the short blocks' places
// come first). The fields are read once: a byte store may alias the state.
template <typename EncodeBlocks>
static inline void Interleave(const SymbolState& state, EncodeBlocks encode)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    const int32_t longBlocks = state.blockCount;
    const int32_t shortBlocks = state.shortBlockCount;
    const int32_t eccCount = state.blockEcc;
    const int32_t longData = state.blockData;
    const int32_t shortData = state.shortBlockData;
    const int32_t offset = state.eccSlotOffset;
    const uint8_t* const stream = state.codewords;
    uint8_t* const ecc = state.codewords + state.dataCodewords;
    // One block (every square up to 48x48): straight through, without the slot arithmetic.
    if (blocks == 1) {
        encode(1, longData, eccCount, stream, 1, ecc);
        return;
    }
    auto run = [&](int32_t first, int32_t count, int32_t dataCount) {
        const int32_t slot = (first + offset) % blocks;
        const int32_t before = count < blocks - slot ? count : blocks - slot;
        encode(before, dataCount, eccCount, stream + first, blocks, ecc + slot);
        if (before < count)
            encode(count - before, dataCount, eccCount, stream + first + before, blocks, ecc);
    };
    run(0, longBlocks, longData);
    if (shortBlocks > 0) run(longBlocks, shortBlocks, shortData);
}

// Apart, so that the one block's call below needs no frame.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static void
InterleaveOnBestPath(const SymbolState& state)
{
    Interleave(state, ReedSolomonEncodeInterleaved);
}

// One block (every square up to 48x48) is coded straight through, without a frame of its own.
int32_t ComputeEcc(SymbolState& state)
{
    if (state.blockCount + state.shortBlockCount == 1)
        ReedSolomonEncodeInterleaved(1, state.blockData, state.blockEcc, state.codewords, 1,
                                     state.codewords + state.dataCodewords);
    else InterleaveOnBestPath(state);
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
