// SPDX-License-Identifier: MIT
// Block interleaving: every block's error correction codewords behind the data codewords.
#include "ecc/ecc.h"

#include <string.h>

#include "symbol/symbol.h"

// Data codeword k of block b is stream codeword b + k * N, its error correction codeword k
// goes to dataCodewords + b + k * N, N = blockCount + shortBlockCount. The short blocks
// (144x144 only) come last. Reads the padded data codewords, writes the ecc behind them.
int32_t ComputeEcc(SymbolState& state)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    if (blocks <= 0) return 0;
    // One block is the stream itself: its codewords are coded in place, the error correction
    // landing right behind the data. The encoder also clears the byte after that, which is
    // not the stream's, so it is put back.
    if (blocks == 1) {
        uint8_t* behind = state.codewords + state.dataCodewords + state.blockEcc;
        const uint8_t kept = *behind;
        ReedSolomonEncode(state.dataCodewords, state.blockEcc, state.codewords, state.logTable,
                          state.expTable, state.generator);
        *behind = kept;
        return 0;
    }
    for (int32_t b = 0; b < blocks; b++) {
        memset(state.blockWork, 0, static_cast<size_t>(state.blockData + state.blockEcc + 1));
        const int32_t length = b < state.blockCount ? state.blockData : state.shortBlockData;
        for (int32_t k = 0; k < length; k++) state.blockWork[k] = state.codewords[b + k * blocks];
        ReedSolomonEncode(length, state.blockEcc, state.blockWork, state.logTable, state.expTable,
                          state.generator);
        for (int32_t k = 0; k < state.blockEcc; k++)
            state.codewords[state.dataCodewords + b + k * blocks] = state.blockWork[length + k];
    }
    return 0;
}
