// SPDX-License-Identifier: MIT
// Symbol attributes: the size table and the per-call symbol state with its work buffers.
#ifndef ECC200_SYMBOL_SYMBOL_H
#define ECC200_SYMBOL_SYMBOL_H

#include <stdint.h>

#include "ecc200.h"

struct EncodeRequest;

// Attributes of one symbol size (the ECC 200 symbol attribute table of ISO/IEC 16022).
struct SymbolSpec {
    int16_t rows;           // symbol height in modules, finder and timing patterns included
    int16_t cols;           // symbol width in modules
    int16_t regionRows;     // data region height, without its border
    int16_t regionCols;     // data region width
    int16_t regionCount;    // number of data regions
    int16_t matrixRows;     // mapping matrix height (all regions without borders)
    int16_t matrixCols;     // mapping matrix width
    int16_t dataCodewords;  // data capacity in codewords
    int16_t eccCodewords;   // error correction codewords in all
    int16_t blockData;      // data codewords per interleaved block
    int16_t blockEcc;       // error correction codewords per block
    int16_t blockCount;     // number of blocks of blockData data codewords
};

// The export's sizes are rows 0..SymbolSizeCount - 1; the core's table goes on with the 18
// rectangular DMRE sizes of ISO/IEC 21471, which only the core's request reaches.
constexpr int32_t SymbolSizeCount = ECC200_SIZE_INDEX_COUNT;
constexpr int32_t FirstDmreSizeIndex = SymbolSizeCount;
constexpr int32_t DmreSizeCount = 18;
constexpr int32_t CoreSizeCount = SymbolSizeCount + DmreSizeCount;
// Rows 0..23 squares, 24 the short block group of 144x144 (never selectable), 25..30
// rectangles, 31..48 the DMRE rectangles: SymbolSizeTable[CoreSizeCount].
#include "symbol/symbol_size_table.h"

// A row the core's request may name: the export's rows and the DMRE rows.
inline bool CoreIsSizeIndex(int32_t sizeIndex)
{
    return Ecc200IsSizeIndex(sizeIndex) ||
           (sizeIndex >= FirstDmreSizeIndex && sizeIndex < CoreSizeCount);
}

// Sizes of the work buffers, each enough for the largest symbol (144x144).
constexpr int32_t CodewordBufferBytes = 2180;  // 1558 data + 620 error correction codewords
constexpr int32_t BlockWorkBytes = 256;        // largest block 175 + 68, plus one cleared byte
// The largest block has 68 ecc codewords: 69 coefficients.
constexpr int32_t GeneratorCoefficients = 70;
constexpr int32_t ImageBufferBytes = ECC200_MAX_IMAGE_BYTES;

// The work buffers of one call. They are a member of the SymbolState, so they live in the
// frame of the call that owns the state (EncodeSymbol's) and nowhere else: the library has no
// static, global or per-thread storage that a call writes, allocates nothing, and calls on any
// number of threads share nothing. (Process-wide buffers would make concurrent calls unsafe;
// per-thread ones would cost every thread of a host 24 KB of static TLS, or a heap block on
// its first call when the library is loaded with dlopen.) 2576 bytes: there is no mapping
// matrix and no region tile, since placement writes the modules straight into the image.
struct SymbolWork {
    uint8_t codewords[CodewordBufferBytes];
    uint8_t blockWork[BlockWorkBytes];
    int16_t generator[GeneratorCoefficients];
};

// The record every stage after validation shares. Lives in EncodeSymbol's frame, with the
// call's work buffers inside it; the pointers below point into `work` (a copy of the record
// would still point into the original, so it is never copied).
struct SymbolState {
    int32_t rows;
    int32_t cols;
    int32_t regionRows;
    int32_t regionCols;
    int32_t regionCount;
    int32_t matrixRows;
    int32_t matrixCols;
    int32_t dataCodewords;
    int32_t eccCodewords;
    int32_t blockData;
    int32_t blockEcc;
    int32_t blockCount;
    int32_t shortBlockData;   // 155 for 144x144, else 0
    int32_t shortBlockCount;  // 2 for 144x144, else 0
    // Error correction codeword k of block b stands at dataCodewords + (b + eccSlotOffset)
    // mod N + k * N, N the number of blocks: 0 in the arrangement of ISO/IEC 16022, and in the
    // industry's, where the whole stream is dealt round robin, (N - dataCodewords mod N) mod N
    // (2 for 144x144, 0 for every other size). 0..N-1.
    int32_t eccSlotOffset;
    int32_t inputPos;       // next input byte to encode
    int32_t codewordCount;  // codewords in the stream; never above dataCodewords
    int32_t inputLength;
    const uint8_t* inputData;
    uint8_t* image;      // rows * cols bytes: placement and image assembly write it
    uint8_t* codewords;  // CodewordBufferBytes: data, then error correction codewords
    uint8_t* blockWork;  // BlockWorkBytes: one block of the error correction rule at a time
    // Always null: there is no mapping matrix. Placement maps each matrix module to its place
    // in the image (past the finder and timing borders) and writes it there.
    uint8_t* matrix;
    // Always null: there is no region tile. Image assembly draws the borders in the image.
    uint8_t* regionTile;
    const int16_t* logTable;
    const int16_t* expTable;
    int16_t* generator;  // GeneratorCoefficients: the rule's g(x), rebuilt for every block
    int32_t gsAsFnc1;
    int32_t lastSymbol;  // 1 while building the last symbol of an FNC1 sequence
    int32_t sizeIndex;   // the SymbolSizeTable row the attributes come from
    // Null, or ImageBufferBytes that the encodation may use as scratch: the library's own
    // image buffer, which nothing reads before the image is drawn into it. Never the caller's
    // destination, which stays untouched on failure.
    uint8_t* imageScratch;
    SymbolWork work;  // the buffers codewords, blockWork and generator point into
};

// Fills state from a request that ValidateRequest accepted and from the size table row of
// request.sizeIndex, sets request.errorDetail to 0, points codewords, blockWork and generator
// into state.work and clears codewords as far as a symbol of that size uses them (blockWork
// and the generator keep what the frame held: the error correction rule clears its block and
// rebuilds the generator before it reads either, and the fast edition reads neither; matrix
// and regionTile become null). Cannot fail: always returns 0.
int32_t InitSymbolState(EncodeRequest& request, SymbolState& state);
// The rule (symbol_state.cpp); InitSymbolState is this in the rule edition and the same state
// from compile-time facts in the fast edition (symbol_state_fast.cpp).
int32_t InitSymbolStateByRule(EncodeRequest& request, SymbolState& state);

#endif
