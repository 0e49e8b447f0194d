// SPDX-License-Identifier: MIT
// Module placement by the rule: the codeword stream into the image, module by module, along
// the placement walk of ISO/IEC 16022 (annex F; WalkPlacement in construction_rules.h), with
// 0xFF marking a module not yet filled.
#include "construction/construction.h"

#include "construction/construction_rules.h"
#include "symbol/symbol.h"

static uint8_t& Module(const PlacementGrid& grid, int32_t row, int32_t col)
{
    return grid.image[grid.rowStart[row] + grid.colStart[col]];
}

// The walk's visitor on a grid: a module is its image byte, 0xFF while unfilled.
struct GridModules {
    const PlacementGrid& grid;

    bool Unfilled(int32_t row, int32_t col) const { return Module(grid, row, col) == 0xFF; }
    void Set(int32_t row, int32_t col, int32_t k, int32_t bit) const
    {
        Module(grid, row, col) = static_cast<uint8_t>((grid.codewords[k - 1] >> bit) & 1);
    }
    void Fixed(int32_t row, int32_t col, uint8_t dark) const { Module(grid, row, col) = dark; }
};

void SetModule(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k, int32_t bit)
{
    GridModules modules{grid};
    VisitModule(modules, grid.rows, grid.cols, row, col, k, bit);
}

void PlaceShape(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k)
{
    GridModules modules{grid};
    VisitShape(modules, grid.rows, grid.cols, row, col, k);
}

void PlaceCorner1(const PlacementGrid& grid, int32_t k)
{
    GridModules modules{grid};
    VisitCorner(modules, grid.rows, grid.cols, 1, k);
}
void PlaceCorner2(const PlacementGrid& grid, int32_t k)
{
    GridModules modules{grid};
    VisitCorner(modules, grid.rows, grid.cols, 2, k);
}
void PlaceCorner3(const PlacementGrid& grid, int32_t k)
{
    GridModules modules{grid};
    VisitCorner(modules, grid.rows, grid.cols, 3, k);
}
void PlaceCorner4(const PlacementGrid& grid, int32_t k)
{
    GridModules modules{grid};
    VisitCorner(modules, grid.rows, grid.cols, 4, k);
}

int32_t PlaceModulesByRule(SymbolState& state)
{
    // Where the modules of the mapping matrix lie in the image.
    const int32_t R = state.matrixRows, C = state.matrixCols;
    int32_t rowStart[MaxMatrixSide], colStart[MaxMatrixSide];
    for (int32_t r = 0; r < R; r++) rowStart[r] = ImageRowOf(r, state.regionRows) * state.cols;
    for (int32_t c = 0; c < C; c++) colStart[c] = ImageColOf(c, state.regionCols);
    const PlacementGrid grid{R, C, rowStart, colStart, state.image, state.codewords};

    // 1. Every module unfilled. (These are image bytes; the frame modules between them are
    // BuildImage's.)
    for (int32_t r = 0; r < R; r++)
        for (int32_t c = 0; c < C; c++) Module(grid, r, c) = 0xFF;

    // 2. to 5. The walk.
    GridModules modules{grid};
    WalkPlacement(modules, R, C);
    return 0;
}
