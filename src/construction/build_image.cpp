// SPDX-License-Identifier: MIT
// Image assembly: the mapping matrix cut into data regions, each framed, into the image.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// Dark at even columns: the top row of every frame, long enough for the widest symbol.
static const uint8_t AlternatingRow[144] = {
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
};

// Copies one region row of regionCols (8..24) bytes in up to three 8-byte pieces. The last piece may run
// up to 7 bytes past the row; those bytes, in the image, belong to the border and regions to
// its right or to the next image row, which are all written after it, and in the matrix are
// still inside the buffer (the largest matrix leaves 3312 bytes of it unused).
static inline void CopyRegionRow(uint8_t* to, const uint8_t* from, int32_t regionCols)
{
    memcpy(to, from, 8);
    if (regionCols > 8) memcpy(to + 8, from + 8, 8);
    if (regionCols > 16) memcpy(to + 16, from + 16, 8);
}

// Writes the rows x cols image: each data region framed by its solid left column and bottom
// row and its alternating top row (dark at even columns) and right column (dark at odd
// rows), the frames side by side so that neighbouring borders form the alignment patterns.
// Region (i, j) is the matrix part at rows i * regionRows.., columns j * regionCols..; its
// frame starts at image row i * (regionRows + 2), column j * (regionCols + 2). Every image
// byte is written once, row by row, straight from the matrix; the tile buffer is not used.
int32_t BuildImage(SymbolState& state)
{
    const int32_t cols = state.cols;
    const int32_t hRegions = state.matrixCols / state.regionCols;
    const int32_t vRegions = state.matrixRows / state.regionRows;
    const int32_t tileCols = state.regionCols + 2;
    uint8_t* out = state.image;

    for (int32_t i = 0; i < vRegions; i++) {
        // The top row of a frame alternates from dark; tileCols is even, so across the image.
        memcpy(out, AlternatingRow, static_cast<size_t>(cols));
        out += cols;
        // The region's rows: left border dark, data, right border dark on odd tile rows.
        for (int32_t y = 0; y < state.regionRows; y++) {
            const uint8_t* from = state.matrix + (i * state.regionRows + y) * state.matrixCols;
            const uint8_t right = static_cast<uint8_t>((y + 1) & 1);
            for (int32_t j = 0; j < hRegions; j++) {
                uint8_t* to = out + j * tileCols;
                to[0] = 1;
                CopyRegionRow(to + 1, from + j * state.regionCols, state.regionCols);
                to[tileCols - 1] = right;
            }
            out += cols;
        }
        // The bottom row of a frame is solid dark.
        memset(out, 1, static_cast<size_t>(cols));
        out += cols;
    }
    return 0;
}
