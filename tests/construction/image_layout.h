// SPDX-License-Identifier: MIT
// Where a module of the mapping matrix lies in the symbol image, and what the frames of the
// data regions fix, by the layout of ISO/IEC 16022 (each region row and column adds its two
// border modules), written here from that layout and not taken from the library.
#ifndef ECC200_TESTS_CONSTRUCTION_IMAGE_LAYOUT_H
#define ECC200_TESTS_CONSTRUCTION_IMAGE_LAYOUT_H

#include <stdint.h>

#include "symbol/symbol.h"

inline int32_t ImageIndex(const SymbolSpec& s, int32_t r, int32_t c)
{
    return (r + 1 + 2 * (r / s.regionRows)) * s.cols + c + 1 + 2 * (c / s.regionCols);
}

// The module that a region's frame fixes at image row y, column x: 1 dark, 0 light; -1 for a
// data module.
inline int32_t FrameModuleAt(const SymbolSpec& s, int32_t y, int32_t x)
{
    const int32_t ty = y % (s.regionRows + 2), tx = x % (s.regionCols + 2);
    if (ty == 0) return tx % 2 == 0 ? 1 : 0;                 // timing row, dark at even columns
    if (ty == s.regionRows + 1 || tx == 0) return 1;         // solid finder row and column
    if (tx == s.regionCols + 1) return ty % 2 == 1 ? 1 : 0;  // timing column, dark at odd rows
    return -1;
}

#endif
