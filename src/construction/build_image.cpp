// SPDX-License-Identifier: MIT
// Image assembly: the finder, timing and alignment patterns around the placed data regions,
// as the frames of ISO/IEC 16022 (DrawFrames in construction_rules.h).
#include "construction/construction.h"

#include "construction/construction_rules.h"
#include "symbol/symbol.h"

// The regions tile every image exactly: rows = vRegions * (regionRows + 2) and cols =
// hRegions * (regionCols + 2), so the frames drawn side by side from the top left end at the
// image's edges; and their sides are even, as DrawFrames draws them. regionCount is not
// consulted.
constexpr bool RegionsTileEveryImage()
{
    for (int32_t i = 0; i < CoreSizeCount; i++) {
        const SymbolSpec& s = SymbolSizeTable[i];
        if (s.regionRows % 2 != 0 || s.regionCols % 2 != 0) return false;
        if (s.matrixRows % s.regionRows != 0 || s.matrixCols % s.regionCols != 0) return false;
        if (s.rows != s.matrixRows / s.regionRows * (s.regionRows + 2) ||
            s.cols != s.matrixCols / s.regionCols * (s.regionCols + 2))
            return false;
    }
    return true;
}
static_assert(RegionsTileEveryImage(),
              "whole frames of even sides from the top left to the image's edges");

int32_t BuildImage(SymbolState& state)
{
    DrawFrames(state.rows, state.cols, state.regionRows, state.regionCols, state.image);
    return 0;
}
