// SPDX-License-Identifier: MIT
// Symbol construction: module placement into the mapping matrix, and image assembly.
#ifndef ECC200_CONSTRUCTION_CONSTRUCTION_H
#define ECC200_CONSTRUCTION_CONSTRUCTION_H

#include <stdint.h>

struct SymbolState;

// The shape operations see the matrix geometry, the matrix and the codewords, not the state.
struct PlacementGrid {
    int32_t rows;               // matrixRows
    int32_t cols;               // matrixCols
    uint8_t* matrix;            // rows * cols modules
    const uint8_t* codewords;   // codeword k (1-based) is codewords[k - 1]
};

void SetModule(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k, int32_t bit);
void PlaceShape(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k);
void PlaceCorner1(const PlacementGrid& grid, int32_t k);
void PlaceCorner2(const PlacementGrid& grid, int32_t k);
void PlaceCorner3(const PlacementGrid& grid, int32_t k);
void PlaceCorner4(const PlacementGrid& grid, int32_t k);
int32_t PlaceModules(SymbolState& state);

int32_t BuildImage(SymbolState& state);

#endif
