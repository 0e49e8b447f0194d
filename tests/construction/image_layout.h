// SPDX-License-Identifier: MIT
// Where a module of the mapping matrix lies in the symbol image, by the layout of the data
// regions in ISO/IEC 16022 (each region row and column adds its two border modules), written
// here from that layout and not taken from the library.
#ifndef ECC200_TESTS_CONSTRUCTION_IMAGE_LAYOUT_H
#define ECC200_TESTS_CONSTRUCTION_IMAGE_LAYOUT_H

#include <stdint.h>

#include "symbol/symbol.h"

inline int32_t ImageIndex(const SymbolSpec& s, int32_t r, int32_t c)
{
    return (r + 1 + 2 * (r / s.regionRows)) * s.cols + c + 1 + 2 * (c / s.regionCols);
}

#endif
