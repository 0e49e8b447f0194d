// SPDX-License-Identifier: MIT
// Symbol construction: module placement straight into the image, and the image's frames.
//
// There is no mapping matrix buffer. The mapping matrix of ISO/IEC 16022 (all data regions
// side by side, matrixRows x matrixCols modules) is only a coordinate system: its module
// (r, c) lies in the image past the frames of the regions above and to the left of it
// (ImageRowOf, ImageColOf in construction_rules.h). Placement writes every such module there;
// BuildImage then draws the frames around them. Both write state.image, rows x cols bytes;
// neither can fail. The rules themselves, the placement walk and the frames, are written once
// in construction_rules.h.
#ifndef ECC200_CONSTRUCTION_CONSTRUCTION_H
#define ECC200_CONSTRUCTION_CONSTRUCTION_H

#include <stdint.h>

struct SymbolState;

// The longest side of any mapping matrix of the size table (132 x 132 in 144 x 144).
constexpr int32_t MaxMatrixSide = 132;

// What the shape operations see: the matrix geometry, where its modules lie, and the
// codewords. Not the state. In a symbol, rowStart[r] = ImageRowOf(r, regionRows) * cols and
// colStart[c] = ImageColOf(c, regionCols), worked out per call (264 entries at most).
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
// The rule, module by module (place_modules.cpp):
int32_t PlaceModulesByRule(SymbolState& state);
// The fast edition's placement, the same contract and result from plans worked out at compile
// time (place_modules_fast.cpp; not in the rule edition). Reads state.sizeIndex, codewords and
// image only.
int32_t PlaceModules(SymbolState& state);

// Draws, in state.image, each region's frame (construction_rules.h): solid dark left column
// and bottom row, alternating top row (dark at even columns) and right column (dark at odd
// rows), so that neighbouring frames form the alignment patterns. Writes exactly the frame
// modules, reads nothing: the data modules are the placement's. Cannot fail: always returns 0.
int32_t BuildImage(SymbolState& state);

// The pipeline's stage: the whole image of the codeword stream, data modules and frames; the
// contract of PlaceModulesByRule and BuildImage together. The rule edition runs those two
// (rule_edition.cpp); the fast edition the fastest path this CPU runs
// (image_from_codewords_fast.cpp). Cannot fail: always returns 0.
int32_t ImageFromCodewords(SymbolState& state);

#endif
