// SPDX-License-Identifier: MIT
// Image assembly: the mapping matrix cut into data regions, each framed, into the image.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// Writes the rows x cols image: each data region in a tile with its solid left column and
// bottom row and its alternating top row and right column, tiles side by side so that their
// borders form the alignment patterns. Reads the matrix; leaves the last tile in regionTile.
int32_t BuildImage(SymbolState& state)
{
    // 1. and 2.
    memset(state.image, 0, static_cast<size_t>(state.rows * state.cols));
    const int32_t hRegions = state.matrixCols / state.regionCols;
    const int32_t vRegions = state.matrixRows / state.regionRows;
    const int32_t tileRows = state.regionRows + 2;
    const int32_t tileCols = state.regionCols + 2;
    uint8_t* tile = state.regionTile;

    // 3. Region by region, top to bottom, left to right.
    for (int32_t i = 0; i < vRegions; i++) {
        for (int32_t j = 0; j < hRegions; j++) {
            for (int32_t y = 0; y < state.regionRows; y++)
                memcpy(tile + (y + 1) * tileCols + 1,
                       state.matrix + (i * state.regionRows + y) * state.matrixCols +
                           j * state.regionCols,
                       static_cast<size_t>(state.regionCols));
            for (int32_t t = 0; t < tileRows; t++) {
                tile[t * tileCols] = 1;
                tile[t * tileCols + tileCols - 1] = static_cast<uint8_t>(t & 1);
            }
            for (int32_t t = 0; t < tileCols; t++) {
                tile[t] = static_cast<uint8_t>((t & 1) == 0);
                tile[(tileRows - 1) * tileCols + t] = 1;
            }
            for (int32_t y = 0; y < tileRows; y++)
                memcpy(state.image + (i * tileRows + y) * state.cols + j * tileCols,
                       tile + y * tileCols, static_cast<size_t>(tileCols));
        }
    }
    return 0;
}
