// SPDX-License-Identifier: MIT
// The two rules of symbol construction of ISO/IEC 16022, each written once, as constexpr code
// that runs at compile time and at run time alike: the placement walk that lays the codeword
// bits into the mapping matrix, and the frames around the data regions. place_modules.cpp
// and build_image.cpp apply them to the image of a call; place_modules_fast.cpp runs them at
// compile time to derive its plans, so the plans cannot drift from them.
#ifndef ECC200_CONSTRUCTION_CONSTRUCTION_RULES_H
#define ECC200_CONSTRUCTION_CONSTRUCTION_RULES_H

#include <stdint.h>

// ---- The mapping matrix in the image ----------------------------------------------------------
//
// The mapping matrix is the data regions side by side without their frames. Its module
// (r, c) lies in the image at row ImageRowOf(r) and column ImageColOf(c): each region adds
// one module of frame on every side, so the module is pushed past the frames above and to the
// left of it.
constexpr int32_t ImageRowOf(int32_t r, int32_t regionRows) { return r + 1 + 2 * (r / regionRows); }
constexpr int32_t ImageColOf(int32_t c, int32_t regionCols) { return c + 1 + 2 * (c / regionCols); }

// ---- Module placement (ISO/IEC 16022, annex F) ------------------------------------------------
//
// In a mapping matrix of R = matrixRows by C = matrixCols modules each codeword fills an
// 8-module shape; the shapes are laid along diagonals that sweep alternately up-right and
// down-left; a module that would fall above the top edge or left of the left edge wraps to the
// opposite side; four corner shapes replace the ordinary one at fixed points; and where the
// codewords leave four modules over, a fixed 2x2 pattern takes the lower right corner.
//
// The walk sees the matrix through a visitor v, which answers and records:
//   v.Unfilled(row, col)     true while module (row, col) has not been set;
//   v.Set(row, col, k, bit)  module (row, col) takes bit `bit` (7 the most significant) of
//                            codeword k (counted from 1 in stream order);
//   v.Fixed(row, col, dark)  module (row, col) takes the fixed pattern's module, 1 dark.
// Rows and columns given to the visitor lie inside the matrix for the sizes of the size table.

// The wrap-around of a module position (rows and columns from -2, the reach of a shape): above
// the top edge to the bottom, shifted in column; then left of the left edge to the right,
// shifted in row. Only in the 24-row mapping matrices of the DMRE sizes 26x40 and 26x48
// (ISO/IEC 21471) does the second step push a row past the bottom edge; the wrap continues to
// the top there, as every edge wraps.
constexpr void WrapModule(int32_t R, int32_t C, int32_t& row, int32_t& col)
{
    if (row < 0) {
        row += R;
        col += 4 - ((R + 4) % 8);
    }
    if (col < 0) {
        col += C;
        row += 4 - ((C + 4) % 8);
    }
    if (row >= R) row -= R;
}

// One module of codeword k, through the wrap-around.
template <typename Visitor>
constexpr void VisitModule(Visitor& v, int32_t R, int32_t C, int32_t row, int32_t col, int32_t k,
                           int32_t bit)
{
    WrapModule(R, C, row, col);
    v.Set(row, col, k, bit);
}

// The ordinary ("utah") shape of codeword k: bit 7 at (row - 2, col - 2), bit 0 at the
// anchor (row, col).
template <typename Visitor>
constexpr void VisitShape(Visitor& v, int32_t R, int32_t C, int32_t row, int32_t col, int32_t k)
{
    VisitModule(v, R, C, row - 2, col - 2, k, 7);
    VisitModule(v, R, C, row - 2, col - 1, k, 6);
    VisitModule(v, R, C, row - 1, col - 2, k, 5);
    VisitModule(v, R, C, row - 1, col - 1, k, 4);
    VisitModule(v, R, C, row - 1, col, k, 3);
    VisitModule(v, R, C, row, col - 2, k, 2);
    VisitModule(v, R, C, row, col - 1, k, 1);
    VisitModule(v, R, C, row, col, k, 0);
}

// The four corner shapes: (row, col) of bits 7 down to 0. Never negative for the sizes of
// the size table, so the wrap-around leaves them as they are.
struct CornerModules {
    int32_t module[8][2];
};
// clang-format off
constexpr CornerModules CornerShape(int32_t corner, int32_t R, int32_t C)
{
    switch (corner) {
    case 1: return {{{R - 1, 0}, {R - 1, 1},     {R - 1, 2}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}}};
    case 2: return {{{R - 3, 0}, {R - 2, 0},     {R - 1, 0}, {0, C - 4}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}}};
    case 3: return {{{R - 3, 0}, {R - 2, 0},     {R - 1, 0}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}}};
    default: return {{{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 3}, {1, C - 2}, {1, C - 1}}};
    }
}
// clang-format on

template <typename Visitor>
constexpr void VisitCorner(Visitor& v, int32_t R, int32_t C, int32_t corner, int32_t k)
{
    const CornerModules shape = CornerShape(corner, R, C);
    for (int32_t i = 0; i < 8; i++)
        VisitModule(v, R, C, shape.module[i][0], shape.module[i][1], k, 7 - i);
}

// The walk, on a matrix whose every module is unfilled (step 1 is the visitor's: the rule
// marks the image bytes, a compile-time plan starts with nothing set). Returns the number of
// codewords placed, floor(R * C / 8).
template <typename Visitor>
constexpr int32_t WalkPlacement(Visitor& v, int32_t R, int32_t C)
{
    // 2. The first diagonal starts at row 4, column 0; k is the next codeword.
    int32_t row = 4, col = 0, k = 1;
    do {
        // 3.1 to 3.4. The corner shapes, each where its size's sweep meets it.
        if (row == R && col == 0) VisitCorner(v, R, C, 1, k++);
        if (row == R - 2 && col == 0 && C % 4 != 0) VisitCorner(v, R, C, 2, k++);
        if (row == R - 2 && col == 0 && C % 8 == 4) VisitCorner(v, R, C, 3, k++);
        if (row == R + 4 && col == 2 && C % 8 == 0) VisitCorner(v, R, C, 4, k++);
        // 3.5. Up and to the right; an anchor already filled is skipped.
        do {
            if (row < R && col >= 0 && v.Unfilled(row, col)) VisitShape(v, R, C, row, col, k++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < C);
        // 3.6.
        row += 1;
        col += 3;
        // 3.7. Down and to the left.
        do {
            if (row >= 0 && col < C && v.Unfilled(row, col)) VisitShape(v, R, C, row, col, k++);
            row += 2;
            col -= 2;
        } while (row < R && col >= 0);
        // 3.8.
        row += 3;
        col += 1;
        // 4. Until the sweeps have left the matrix on both sides.
    } while (row < R || col < C);

    // 5. The fixed pattern, dark on the diagonal; only the last module is tested.
    if (v.Unfilled(R - 1, C - 1)) {
        v.Fixed(R - 1, C - 1, 1);
        v.Fixed(R - 2, C - 2, 1);
        v.Fixed(R - 2, C - 1, 0);
        v.Fixed(R - 1, C - 2, 0);
    }
    return k - 1;
}

// ---- The frames of the data regions -----------------------------------------------------------
//
// Every data region of regionRows x regionCols modules has a frame of one module on every
// side: the left column and the bottom row solid dark, the top row alternating from dark (dark
// at the frame's even columns), the right column alternating from light (dark at the frame's
// odd rows). The frames of neighbouring regions touch and form the alignment patterns.
//
// Draws them into an image of rows x cols bytes (1 dark, 0 light), the regions' frames side by
// side from the top left; writes exactly the frame modules and reads nothing. The region sides
// of the size table are even, so the top rows of a row of frames alternate unbroken across
// the image (pairs of a dark and a light module), the region rows come in pairs (the right
// column dark, then light), and a frame's corners are the same whichever of its lines draws
// them: here the rows, where ISO/IEC 16022 draws the columns first.
constexpr void DrawFrames(int32_t rows, int32_t cols, int32_t regionRows, int32_t regionCols,
                          uint8_t* image)
{
    const int32_t frameRows = regionRows + 2, frameCols = regionCols + 2;
    for (int32_t top = 0; top < rows; top += frameRows) {
        // The top and bottom rows of one row of frames.
        uint8_t* topRow = image + top * cols;
        uint8_t* bottomRow = topRow + (frameRows - 1) * cols;
        for (int32_t x = 0; x < cols; x += 2) {
            topRow[x] = 1;
            topRow[x + 1] = 0;
            bottomRow[x] = 1;
            bottomRow[x + 1] = 1;
        }
        // Their left and right columns between, frame by frame, two region rows at a time.
        for (int32_t left = 0; left < cols; left += frameCols) {
            uint8_t* line = topRow + cols + left;
            for (int32_t y = 0; y < regionRows; y += 2, line += 2 * cols) {
                line[0] = 1;
                line[frameCols - 1] = 1;
                line[cols] = 1;
                line[cols + frameCols - 1] = 0;
            }
        }
    }
}

#endif
