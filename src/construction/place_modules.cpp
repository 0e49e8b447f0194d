// SPDX-License-Identifier: MIT
// Module placement: the codeword stream into the mapping matrix by the ECC 200 rule.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// Stores bit (7..0) of codeword k (1-based) at (row, col), wrapping a position above the top
// or left of the left edge to the opposite side as ISO/IEC 16022 lays down. Defined for the
// matrix sizes of the size table, where every wrapped position lies inside the matrix.
void SetModule(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k, int32_t bit)
{
    if (row < 0) {
        row += grid.rows;
        col += 4 - ((grid.rows + 4) % 8);
    }
    if (col < 0) {
        col += grid.cols;
        row += 4 - ((grid.cols + 4) % 8);
    }
    grid.matrix[row * grid.cols + col] = static_cast<uint8_t>((grid.codewords[k - 1] >> bit) & 1);
}

// The ordinary 8-module shape anchored at (row, col), its bottom right module; bit 7 first.
void PlaceShape(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k)
{
    SetModule(grid, row - 2, col - 2, k, 7);
    SetModule(grid, row - 2, col - 1, k, 6);
    SetModule(grid, row - 1, col - 2, k, 5);
    SetModule(grid, row - 1, col - 1, k, 4);
    SetModule(grid, row - 1, col, k, 3);
    SetModule(grid, row, col - 2, k, 2);
    SetModule(grid, row, col - 1, k, 1);
    SetModule(grid, row, col, k, 0);
}

// The four corner shapes; (row, col) per bit from 7 down to 0.
void PlaceCorner1(const PlacementGrid& grid, int32_t k)
{
    const int32_t r = grid.rows, c = grid.cols;
    SetModule(grid, r - 1, 0, k, 7);
    SetModule(grid, r - 1, 1, k, 6);
    SetModule(grid, r - 1, 2, k, 5);
    SetModule(grid, 0, c - 2, k, 4);
    SetModule(grid, 0, c - 1, k, 3);
    SetModule(grid, 1, c - 1, k, 2);
    SetModule(grid, 2, c - 1, k, 1);
    SetModule(grid, 3, c - 1, k, 0);
}

void PlaceCorner2(const PlacementGrid& grid, int32_t k)
{
    const int32_t r = grid.rows, c = grid.cols;
    SetModule(grid, r - 3, 0, k, 7);
    SetModule(grid, r - 2, 0, k, 6);
    SetModule(grid, r - 1, 0, k, 5);
    SetModule(grid, 0, c - 4, k, 4);
    SetModule(grid, 0, c - 3, k, 3);
    SetModule(grid, 0, c - 2, k, 2);
    SetModule(grid, 0, c - 1, k, 1);
    SetModule(grid, 1, c - 1, k, 0);
}

void PlaceCorner3(const PlacementGrid& grid, int32_t k)
{
    const int32_t r = grid.rows, c = grid.cols;
    SetModule(grid, r - 3, 0, k, 7);
    SetModule(grid, r - 2, 0, k, 6);
    SetModule(grid, r - 1, 0, k, 5);
    SetModule(grid, 0, c - 2, k, 4);
    SetModule(grid, 0, c - 1, k, 3);
    SetModule(grid, 1, c - 1, k, 2);
    SetModule(grid, 2, c - 1, k, 1);
    SetModule(grid, 3, c - 1, k, 0);
}

void PlaceCorner4(const PlacementGrid& grid, int32_t k)
{
    const int32_t r = grid.rows, c = grid.cols;
    SetModule(grid, r - 1, 0, k, 7);
    SetModule(grid, r - 1, c - 1, k, 6);
    SetModule(grid, 0, c - 3, k, 5);
    SetModule(grid, 0, c - 2, k, 4);
    SetModule(grid, 0, c - 1, k, 3);
    SetModule(grid, 1, c - 3, k, 2);
    SetModule(grid, 1, c - 2, k, 1);
    SetModule(grid, 1, c - 1, k, 0);
}

// Fills the matrixRows x matrixCols mapping matrix with floor(R * C / 8) codewords from
// state.codewords along the diagonal sweeps, the corner shapes where they fall, and the fixed
// 2x2 pattern in the lower right corner where four modules are left over.
int32_t PlaceModules(SymbolState& state)
{
    const PlacementGrid grid{state.matrixRows, state.matrixCols, state.matrix, state.codewords};
    const int32_t rows = grid.rows, cols = grid.cols;
    uint8_t* matrix = grid.matrix;

    // 1. Every module unfilled.
    memset(matrix, 0xFF, static_cast<size_t>(rows * cols));

    // 2. and 3. Corner tests, then an upward and a downward sweep, until both edges are passed.
    int32_t row = 4, col = 0, k = 1;
    do {
        if (row == rows && col == 0) PlaceCorner1(grid, k++);
        if (row == rows - 2 && col == 0 && cols % 4 != 0) PlaceCorner2(grid, k++);
        if (row == rows - 2 && col == 0 && cols % 8 == 4) PlaceCorner3(grid, k++);
        if (row == rows + 4 && col == 2 && cols % 8 == 0) PlaceCorner4(grid, k++);
        do {
            if (row < rows && col >= 0 && matrix[row * cols + col] == 0xFF)
                PlaceShape(grid, row, col, k++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < cols);
        row += 1;
        col += 3;
        do {
            if (row >= 0 && col < cols && matrix[row * cols + col] == 0xFF)
                PlaceShape(grid, row, col, k++);
            row += 2;
            col -= 2;
        } while (row < rows && col >= 0);
        row += 3;
        col += 1;
    } while (row < rows || col < cols);

    // 5. The fixed pattern where the codewords leave four modules over.
    if (matrix[rows * cols - 1] == 0xFF) {
        matrix[(rows - 1) * cols + cols - 1] = 1;
        matrix[(rows - 2) * cols + cols - 2] = 1;
        matrix[(rows - 2) * cols + cols - 1] = 0;
        matrix[(rows - 1) * cols + cols - 2] = 0;
    }
    return 0;
}
