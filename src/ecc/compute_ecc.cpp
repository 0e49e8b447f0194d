// SPDX-License-Identifier: MIT
// Block interleaving of ISO/IEC 16022: every block's error correction codewords behind the
// data codewords, as the rule gives it.
//
// A symbol with N = blockCount + shortBlockCount blocks deals its data codewords out in turn:
// data codeword k of block b is stream codeword b + k * N, so stream codeword i belongs to
// block i mod N (with one block the stream is the block). Blocks 0..blockCount-1 have
// blockData data codewords, the shortBlockCount blocks after them shortBlockData: 144x144 is
// the only such size, 8 blocks of 156 and then 2 of 155. Every block has blockEcc error
// correction codewords, and codeword k of block b goes to index dataCodewords + b + k * N.
// The industry's arrangement of 144x144 (symbol/encode_request.h) shifts the blocks' places
// behind the data by eccSlotOffset: codeword k of block b goes to dataCodewords +
// (b + eccSlotOffset) mod N + k * N, so that the whole stream is dealt round robin.
#include "ecc/ecc.h"

#include "symbol/symbol.h"

// Reads codewords[0..dataCodewords), the padded data codewords, and writes the
// blockEcc * N error correction codewords at codewords[dataCodewords..). Uses blockWork for
// one block at a time (it keeps the last block), and logTable, expTable and generator through
// ReedSolomonEncode (generator keeps the last block's polynomial). Reads eccSlotOffset; does
// not read eccCodewords or codewordCount. Always returns 0: it cannot fail.
int32_t ComputeEccByRule(SymbolState& state)
{
    // 1. The number of blocks.
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    if (blocks <= 0) return 0;

    // 2. Each block in turn.
    for (int32_t b = 0; b < blocks; b++) {
        // 2.1. Clear the block buffer as far as the long block and the byte behind it reach.
        for (int32_t k = 0; k < state.blockData + state.blockEcc + 1; k++) state.blockWork[k] = 0;

        // 2.2. The block's number of data codewords.
        const int32_t dataCount = b < state.blockCount ? state.blockData : state.shortBlockData;

        // 2.3. Gather its data codewords from the stream.
        for (int32_t k = 0; k < dataCount; k++)
            state.blockWork[k] = state.codewords[b + k * blocks];

        // 2.4. Its error correction codewords behind them.
        ReedSolomonEncode(dataCount, state.blockEcc, state.blockWork, state.logTable,
                          state.expTable, state.generator);

        // 2.5. Deal them out behind the data codewords, from the block's place on.
        const int32_t slot = (b + state.eccSlotOffset) % blocks;
        for (int32_t k = 0; k < state.blockEcc; k++)
            state.codewords[state.dataCodewords + slot + k * blocks] =
                state.blockWork[dataCount + k];
    }

    // 3. Done.
    return 0;
}
