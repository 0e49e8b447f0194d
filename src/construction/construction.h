// SPDX-License-Identifier: MIT
// Symbol construction: module placement straight into the image, and the image's borders.
//
// There is no mapping matrix buffer. The mapping matrix of ISO/IEC 16022 (all data regions
// side by side, matrixRows x matrixCols modules) is only a coordinate system: its module
// (r, c) lies in the image at row r + 1 + 2 * floor(r / regionRows) and column
// c + 1 + 2 * floor(c / regionCols), past the finder and timing borders of the regions above
// and to the left. PlaceModules writes every such module there; BuildImage then draws the
// borders around them. Both write state.image, rows x cols bytes; neither can fail.
#ifndef ECC200_CONSTRUCTION_CONSTRUCTION_H
#define ECC200_CONSTRUCTION_CONSTRUCTION_H

#include <stdint.h>

struct SymbolState;

// The longest side of any mapping matrix of the size table (132 x 132 in 144 x 144).
constexpr int32_t MaxMatrixSide = 132;

// What the shape operations see: the matrix geometry, where its modules lie, and the
// codewords. Not the state. In a symbol, rowStart[r] = (r + 1 + 2 * (r / regionRows)) * cols
// and colStart[c] = c + 1 + 2 * (c / regionCols), worked out per call (264 entries at most).
struct PlacementGrid {
    int32_t rows;              // matrixRows R
    int32_t cols;              // matrixCols C
    const int32_t* rowStart;   // R entries
    const int32_t* colStart;   // C entries
    uint8_t* image;            // module (r, c) is image[rowStart[r] + colStart[c]]
    const uint8_t* codewords;  // codeword k (1-based) is codewords[k - 1]
};

// The placement rule of ISO/IEC 16022, one module, shape or corner at a time. Rows and
// columns are those of the mapping matrix; SetModule takes rows from -2 and columns from -2
// (the wrap-around brings them inside for the sizes of the size table) and stores bit `bit`
// (7 most significant) of codeword k as 0 or 1.
void SetModule(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k, int32_t bit);
// The ordinary ("utah") shape of codeword k with its bit 0 at the anchor (row, col).
void PlaceShape(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k);
void PlaceCorner1(const PlacementGrid& grid, int32_t k);
void PlaceCorner2(const PlacementGrid& grid, int32_t k);
void PlaceCorner3(const PlacementGrid& grid, int32_t k);
void PlaceCorner4(const PlacementGrid& grid, int32_t k);

// Places the floor(matrixRows * matrixCols / 8) codewords of state.codewords (the whole
// stream, data then error correction; nothing else of the buffer is read) into state.image
// and, where four modules are left over (12x12, 16x16, 20x20, 24x24), the fixed 2x2 pattern.
// Writes exactly the data modules of the image, each 0 or 1, whatever the image held; the
// border modules stay as they were, for BuildImage. Needs a state from InitSymbolState (a
// size table row); cannot fail: always returns 0.
// The rule as ISO/IEC 16022 gives it, module by module:
int32_t PlaceModulesByRule(SymbolState& state);
// The same contract and result from plans worked out at compile time (the pipeline's stage;
// see place_modules.cpp). Reads state.sizeIndex, codewords and image only.
int32_t PlaceModules(SymbolState& state);

// Draws, in state.image, each region's border: solid dark left column and bottom row,
// alternating top row (dark at even columns) and right column (dark at odd rows), so that
// neighbouring borders form the alignment patterns. Writes exactly the border modules, reads
// nothing: the data modules are PlaceModules'. Cannot fail: always returns 0.
int32_t BuildImage(SymbolState& state);

// The whole image of the codeword stream, modules and frames, by the fastest path this CPU
// runs: PlaceModules and BuildImage, or on x86-64 with AVX-512 VBMI (where
// PlacementCpuRunsPermuted says so) PlaceModulesPermuted, which draws both at once for the
// sizes of up to 128 codewords and hands the others to the two stages.
int32_t ImageFromCodewords(SymbolState& state);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
bool PlacementCpuRunsPermuted();
int32_t PlaceModulesPermuted(SymbolState& state);
#endif

#endif
