// SPDX-License-Identifier: MIT
// The symbol state of one call, with the call's own work buffers inside it.
#include "symbol/symbol.h"

#include <string.h>

#include "ecc/ecc.h"
#include "symbol/encode_request.h"

// Fills state from request and row request.sizeIndex (0..30, not 24, as validated). The work
// buffers are state.work, in the caller's frame, so they start with whatever that frame held
// before. The codeword stream is cleared as far as a symbol of this size uses it. The stages
// write every byte they read, so no result depends on the clearing; it is kept so that a stage
// fault could never carry the host's stack bytes into a symbol, and so that a write beyond the
// capacity shows as a non-zero byte in the stage tests. Bytes beyond are never read for this
// size. The block buffer and the generator are not cleared: the error correction rule
// (ComputeEccByRule) clears the block bytes it uses and ReedSolomonEncode rebuilds the
// generator before either is read, and the fast edition's error correction reads neither.
// Cannot fail: always returns 0.
int32_t InitSymbolStateByRule(EncodeRequest& request, SymbolState& state)
{
    // 1. No short blocks unless the size says so.
    state.shortBlockData = 0;
    state.shortBlockCount = 0;

    // 2. The size table row, widened to 32 bits.
    const SymbolSpec& size = SymbolSizeTable[request.sizeIndex];
    state.sizeIndex = request.sizeIndex;
    state.rows = size.rows;
    state.cols = size.cols;
    state.regionRows = size.regionRows;
    state.regionCols = size.regionCols;
    state.regionCount = size.regionCount;
    state.matrixRows = size.matrixRows;
    state.matrixCols = size.matrixCols;
    state.dataCodewords = size.dataCodewords;
    state.eccCodewords = size.eccCodewords;
    state.blockData = size.blockData;
    state.blockEcc = size.blockEcc;
    state.blockCount = size.blockCount;

    // 3. 144x144: 8 blocks of 156 data codewords, then 2 of 155.
    if (request.sizeIndex == 23) {
        state.shortBlockData = 155;
        state.shortBlockCount = 2;
    }

    // 4. Where the error correction codewords of each block go (encode_request.h).
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    state.eccSlotOffset = 0;
    if (request.arrangement144 == Arrangement144Industry)
        state.eccSlotOffset = (blocks - state.dataCodewords % blocks) % blocks;

    // 5. Input, destination and options.
    state.inputData = request.inputData;
    state.inputLength = request.inputLength;
    state.image = request.image;
    state.inputPos = 0;
    state.codewordCount = 0;
    state.gsAsFnc1 = request.gsAsFnc1;
    state.lastSymbol = 0;
    state.imageScratch = nullptr;
    request.errorDetail = 0;

    // 6. and 7. Clear the stream, and point at the buffers and at the field tables. No matrix
    // and no tile: placement and image assembly work in the image itself.
    const int32_t streamBytes =
        state.dataCodewords + state.blockEcc * (state.blockCount + state.shortBlockCount);
    memset(state.work.codewords, 0, static_cast<size_t>(streamBytes));
    state.codewords = state.work.codewords;
    state.blockWork = state.work.blockWork;
    state.matrix = nullptr;
    state.regionTile = nullptr;
    state.generator = state.work.generator;
    state.logTable = logTable;
    state.expTable = expTable;
    return 0;
}
