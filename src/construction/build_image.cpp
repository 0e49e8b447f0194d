// SPDX-License-Identifier: MIT
// Image assembly: the finder, timing and alignment patterns around the placed data regions.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// Dark at even columns: the top row of every frame, as long as the widest symbol.
static const uint8_t AlternatingRow[144] = {
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
};

// Draws the border of every region's frame in place. Region (i, j) has its frame at image
// rows i * (regionRows + 2) .. and columns j * (regionCols + 2) ..; the region sizes are even,
// so the alternating rows and columns run on unbroken from frame to frame and a whole image
// row of frame tops is one copy of AlternatingRow, a whole row of frame bottoms one fill.
int32_t BuildImage(SymbolState& state)
{
    const int32_t cols = state.cols;
    const int32_t hRegions = state.matrixCols / state.regionCols;
    const int32_t vRegions = state.matrixRows / state.regionRows;
    const int32_t tileCols = state.regionCols + 2;
    uint8_t* out = state.image;

    for (int32_t i = 0; i < vRegions; i++) {
        // The top row of the frames alternates from dark.
        memcpy(out, AlternatingRow, static_cast<size_t>(cols));
        out += cols;
        // The region rows: left border dark, right border dark on odd frame rows.
        for (int32_t y = 1; y <= state.regionRows; y++) {
            const uint8_t right = static_cast<uint8_t>(y & 1);
            for (int32_t j = 0; j < hRegions; j++) {
                out[j * tileCols] = 1;
                out[j * tileCols + tileCols - 1] = right;
            }
            out += cols;
        }
        // The bottom row of the frames is solid dark.
        memset(out, 1, static_cast<size_t>(cols));
        out += cols;
    }
    return 0;
}
