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
// rectangles, 31..48 the DMRE rectangles.
extern const SymbolSpec SymbolSizeTable[CoreSizeCount];

// A row the core's request may name: the export's rows and the DMRE rows.
inline bool CoreIsSizeIndex(int32_t sizeIndex)
{
    return Ecc200IsSizeIndex(sizeIndex) ||
           (sizeIndex >= FirstDmreSizeIndex && sizeIndex < CoreSizeCount);
}

// Sizes of the work buffers, each enough for the largest symbol (144x144).
constexpr int32_t CodewordBufferBytes = 2180;    // 1558 data + 620 error correction codewords
constexpr int32_t BlockWorkBytes = 256;          // largest block 175 + 68, plus one cleared byte
constexpr int32_t MatrixBufferBytes = 20736;     // 144 * 144; the largest mapping matrix is 132 * 132
constexpr int32_t RegionTileBytes = 680;         // largest tile 26 * 26
constexpr int32_t GeneratorCoefficients = 70;    // largest block has 68 ecc codewords: 69 coefficients
constexpr int32_t ImageBufferBytes = ECC200_MAX_IMAGE_BYTES;

// The record every stage after validation shares. Lives in EncodeSymbol's frame.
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
    int32_t shortBlockData;     // 155 for 144x144, else 0
    int32_t shortBlockCount;    // 2 for 144x144, else 0
    int32_t inputPos;           // next input byte to encode
    int32_t codewordCount;      // codewords in the stream; never above dataCodewords
    int32_t inputLength;
    const uint8_t* inputData;
    uint8_t* image;
    uint8_t* codewords;         // CodewordBufferBytes: data, then error correction codewords
    uint8_t* blockWork;         // BlockWorkBytes: one Reed-Solomon block
    uint8_t* matrix;            // MatrixBufferBytes: the mapping matrix, 0xFF while unfilled
    uint8_t* regionTile;        // RegionTileBytes: one framed data region
    const int16_t* logTable;
    const int16_t* expTable;
    int16_t* generator;         // GeneratorCoefficients
    int32_t gsAsFnc1;
    int32_t lastSymbol;         // 1 while building the last symbol of an FNC1 sequence
};

// The five work buffers, back to back: 23992 bytes per thread. Each call clears the part its
// symbol size uses.
struct WorkBuffers {
    uint8_t codewords[CodewordBufferBytes];
    uint8_t blockWork[BlockWorkBytes];
    uint8_t matrix[MatrixBufferBytes];
    uint8_t regionTile[RegionTileBytes];
    int16_t generator[GeneratorCoefficients];
};
static_assert(sizeof(WorkBuffers) == 23992, "work buffers are 23992 bytes");

// Fills state from a request that ValidateRequest accepted and from the size table row of
// request.sizeIndex, sets request.errorDetail to 0 and clears the calling thread's work
// buffers as far as a symbol of that size uses them. Always returns 0.
int32_t InitSymbolState(EncodeRequest& request, SymbolState& state);

#endif
