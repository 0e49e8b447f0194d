// SPDX-License-Identifier: MIT
// The symbol state of one call, and the calling thread's work buffers.
#include "symbol/symbol.h"

#include <string.h>

#include "ecc/ecc.h"
#include "interface/encode_request.h"

// One set of work buffers per thread: calls from different threads never share a stream or a
// matrix, and the library still allocates nothing itself. Every call clears them first, so no
// trace of an earlier symbol survives into the next.
static thread_local WorkBuffers workBuffers;

// Fills state from request and row request.sizeIndex (0..30, not 24, as validated) and clears
// the work buffers as far as a symbol of this size uses them: its whole codeword stream, one
// block, its mapping matrix and tile, and the generator of its blocks. Bytes beyond are never read
// for this size, so what a larger symbol left there cannot reach the result.
int32_t InitSymbolState(EncodeRequest& request, SymbolState& state)
{
    // 1. No short blocks unless the size says so.
    state.shortBlockData = 0;
    state.shortBlockCount = 0;

    // 2. The size table row, widened to 32 bits.
    const SymbolSpec& size = SymbolSizeTable[request.sizeIndex];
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

    // 4. Input, destination and options.
    state.inputData = request.inputData;
    state.inputLength = request.inputLength;
    state.image = request.image;
    state.inputPos = 0;
    state.codewordCount = 0;
    state.gsAsFnc1 = request.gsAsFnc1;
    state.lastSymbol = 0;
    request.errorDetail = 0;

    // 5. and 6. Clear the buffers and point at them and at the field tables.
    const int32_t streamBytes =
        state.dataCodewords + state.blockEcc * (state.blockCount + state.shortBlockCount);
    memset(workBuffers.codewords, 0, static_cast<size_t>(streamBytes));
    memset(workBuffers.blockWork, 0,
           static_cast<size_t>(state.blockData + state.blockEcc + 1));
    memset(workBuffers.matrix, 0, static_cast<size_t>(state.matrixRows * state.matrixCols));
    memset(workBuffers.regionTile, 0,
           static_cast<size_t>((state.regionRows + 2) * (state.regionCols + 2)));
    memset(workBuffers.generator, 0, static_cast<size_t>(state.blockEcc + 1) * sizeof(int16_t));
    state.codewords = workBuffers.codewords;
    state.blockWork = workBuffers.blockWork;
    state.matrix = workBuffers.matrix;
    state.regionTile = workBuffers.regionTile;
    state.generator = workBuffers.generator;
    state.logTable = logTable;
    state.expTable = expTable;
    return 0;
}
