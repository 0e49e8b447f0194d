// SPDX-License-Identifier: MIT
// Module placement: the codeword stream into the mapping matrix by the ECC 200 rule.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// The placement of ISO/IEC 16022 is written once, generic over what a placed bit does: store
// its value in the matrix, or record where it goes. Positions above the top or left of the
// left edge wrap to the opposite side; this is defined for the matrix sizes of the size
// table, where every wrapped position lies inside the matrix.
template <typename Put>
static void PutWrapped(int32_t rows, int32_t cols, int32_t row, int32_t col, int32_t k,
                       int32_t bit, Put& put)
{
    if (row < 0) {
        row += rows;
        col += 4 - ((rows + 4) % 8);
    }
    if (col < 0) {
        col += cols;
        row += 4 - ((cols + 4) % 8);
    }
    put(row, col, k, bit);
}

// The ordinary shape anchored at its bottom right module (row, col), bit 7 first.
template <typename Put>
static void PutShape(int32_t rows, int32_t cols, int32_t row, int32_t col, int32_t k, Put& put)
{
    PutWrapped(rows, cols, row - 2, col - 2, k, 7, put);
    PutWrapped(rows, cols, row - 2, col - 1, k, 6, put);
    PutWrapped(rows, cols, row - 1, col - 2, k, 5, put);
    PutWrapped(rows, cols, row - 1, col - 1, k, 4, put);
    PutWrapped(rows, cols, row - 1, col, k, 3, put);
    PutWrapped(rows, cols, row, col - 2, k, 2, put);
    PutWrapped(rows, cols, row, col - 1, k, 1, put);
    PutWrapped(rows, cols, row, col, k, 0, put);
}

// The four corner shapes: (row, col) of bits 7 down to 0, as functions of R and C.
struct CornerModule {
    int8_t rowFromBottom;   // row = R - rowFromBottom when >= 1, else row = -rowFromBottom
    int8_t colFromRight;    // col = C - colFromRight when >= 1, else col = -colFromRight
};
static const CornerModule CornerShapes[4][8] = {
    {{1, 0}, {1, -1}, {1, -2}, {0, 2}, {0, 1}, {-1, 1}, {-2, 1}, {-3, 1}},   // corner 1
    {{3, 0}, {2, 0}, {1, 0}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {-1, 1}},       // corner 2
    {{3, 0}, {2, 0}, {1, 0}, {0, 2}, {0, 1}, {-1, 1}, {-2, 1}, {-3, 1}},     // corner 3
    {{1, 0}, {1, 1}, {0, 3}, {0, 2}, {0, 1}, {-1, 3}, {-1, 2}, {-1, 1}},     // corner 4
};

template <typename Put>
static void PutCorner(int32_t rows, int32_t cols, int32_t corner, int32_t k, Put& put)
{
    for (int32_t i = 0; i < 8; i++) {
        const CornerModule m = CornerShapes[corner - 1][i];
        const int32_t row = m.rowFromBottom >= 1 ? rows - m.rowFromBottom : -m.rowFromBottom;
        const int32_t col = m.colFromRight >= 1 ? cols - m.colFromRight : -m.colFromRight;
        PutWrapped(rows, cols, row, col, k, 7 - i, put);
    }
}

// The diagonal sweeps with the corner tests; unfilled(row, col) says whether an anchor is
// still free. Returns the number of codewords placed.
template <typename Put, typename Unfilled>
static int32_t Sweep(int32_t rows, int32_t cols, Put& put, Unfilled& unfilled)
{
    int32_t row = 4, col = 0, k = 1;
    do {
        if (row == rows && col == 0) PutCorner(rows, cols, 1, k++, put);
        if (row == rows - 2 && col == 0 && cols % 4 != 0) PutCorner(rows, cols, 2, k++, put);
        if (row == rows - 2 && col == 0 && cols % 8 == 4) PutCorner(rows, cols, 3, k++, put);
        if (row == rows + 4 && col == 2 && cols % 8 == 0) PutCorner(rows, cols, 4, k++, put);
        do {
            if (row < rows && col >= 0 && unfilled(row, col)) PutShape(rows, cols, row, col, k++, put);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < cols);
        row += 1;
        col += 3;
        do {
            if (row >= 0 && col < cols && unfilled(row, col)) PutShape(rows, cols, row, col, k++, put);
            row += 2;
            col -= 2;
        } while (row < rows && col >= 0);
        row += 3;
        col += 1;
    } while (row < rows || col < cols);
    return k - 1;
}

// Stores bit b of codeword k (1-based) as 0 or 1.
struct StoreBit {
    const PlacementGrid& grid;
    void operator()(int32_t row, int32_t col, int32_t k, int32_t bit) const
    {
        grid.matrix[row * grid.cols + col] = static_cast<uint8_t>((grid.codewords[k - 1] >> bit) & 1);
    }
};

void SetModule(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k, int32_t bit)
{
    StoreBit put{grid};
    PutWrapped(grid.rows, grid.cols, row, col, k, bit, put);
}

void PlaceShape(const PlacementGrid& grid, int32_t row, int32_t col, int32_t k)
{
    StoreBit put{grid};
    PutShape(grid.rows, grid.cols, row, col, k, put);
}

void PlaceCorner1(const PlacementGrid& grid, int32_t k) { StoreBit put{grid}; PutCorner(grid.rows, grid.cols, 1, k, put); }
void PlaceCorner2(const PlacementGrid& grid, int32_t k) { StoreBit put{grid}; PutCorner(grid.rows, grid.cols, 2, k, put); }
void PlaceCorner3(const PlacementGrid& grid, int32_t k) { StoreBit put{grid}; PutCorner(grid.rows, grid.cols, 3, k, put); }
void PlaceCorner4(const PlacementGrid& grid, int32_t k) { StoreBit put{grid}; PutCorner(grid.rows, grid.cols, 4, k, put); }

// The lower right 2x2 modules that the codewords leave over in the 12x12, 16x16, 20x20 and
// 24x24 symbols: dark on the diagonal, light off it.
static void PlaceFixedPattern(uint8_t* matrix, int32_t rows, int32_t cols)
{
    matrix[(rows - 1) * cols + cols - 1] = 1;
    matrix[(rows - 2) * cols + cols - 2] = 1;
    matrix[(rows - 2) * cols + cols - 1] = 0;
    matrix[(rows - 1) * cols + cols - 2] = 0;
}

// Each codeword's eight bits as eight module bytes, bit 7 in the lowest byte.
struct SpreadTable {
    uint64_t spread[256];
};
static constexpr SpreadTable MakeSpreadTable()
{
    SpreadTable table{};
    for (int32_t c = 0; c < 256; c++)
        for (int32_t i = 0; i < 8; i++)
            table.spread[c] |= static_cast<uint64_t>((c >> (7 - i)) & 1) << (8 * i);
    return table;
}
static constexpr SpreadTable SpreadBits = MakeSpreadTable();

// The positions never change for a size, so they are found once per process: for every
// size of the table, the module that each codeword bit goes to, in codeword order, bit 7
// first (92624 positions in all). Built on first use under the guard of a function-local
// static, so concurrent first calls are safe; afterwards only read.
constexpr int32_t PlannedPositions = 92624;
constexpr int32_t PlanKeySide = 132 / 2 + 1;   // matrix sides are even, at most 132
struct PlacementPlans {
    int32_t offset[SymbolSizeCount];      // first position of each size, -1 for row 24
    int32_t codewordCount[SymbolSizeCount];
    int8_t sizeOfMatrix[PlanKeySide * PlanKeySide];  // (rows / 2, cols / 2) to size, or -1
    uint16_t position[PlannedPositions];  // module index r * C + c
    // Per codeword: the anchor module of an ordinary shape that does not wrap, whose eight
    // modules then lie at fixed offsets from it, or IrregularShape (corner or wrapped shape).
    uint16_t anchor[PlannedPositions / 8];
};
constexpr uint16_t IrregularShape = 0xFFFF;

static uint8_t planFilled[MatrixBufferBytes];  // scratch of the one-time build

static const PlacementPlans& Plans()
{
    static const PlacementPlans& plans = [] () -> const PlacementPlans& {
        static PlacementPlans built;
        memset(built.sizeOfMatrix, -1, sizeof(built.sizeOfMatrix));
        int32_t next = 0;
        for (int32_t index = 0; index < SymbolSizeCount; index++) {
            built.offset[index] = -1;
            built.codewordCount[index] = 0;
            if (index == 24) continue;
            const int32_t rows = SymbolSizeTable[index].matrixRows;
            const int32_t cols = SymbolSizeTable[index].matrixCols;
            uint16_t* position = built.position + next;
            memset(planFilled, 0, static_cast<size_t>(rows * cols));
            auto record = [&](int32_t row, int32_t col, int32_t k, int32_t bit) {
                planFilled[row * cols + col] = 1;
                position[(k - 1) * 8 + (7 - bit)] = static_cast<uint16_t>(row * cols + col);
            };
            auto unfilled = [&](int32_t row, int32_t col) { return planFilled[row * cols + col] == 0; };
            const int32_t placed = Sweep(rows, cols, record, unfilled);
            for (int32_t k = 0; k < placed; k++) {
                const uint16_t* p = position + 8 * k;
                const int32_t a = p[7];
                const bool regular = p[0] == a - 2 * cols - 2 && p[1] == a - 2 * cols - 1 &&
                                     p[2] == a - cols - 2 && p[3] == a - cols - 1 &&
                                     p[4] == a - cols && p[5] == a - 2 && p[6] == a - 1;
                built.anchor[next / 8 + k] = regular ? static_cast<uint16_t>(a) : IrregularShape;
            }
            built.offset[index] = next;
            built.codewordCount[index] = placed;
            built.sizeOfMatrix[(rows / 2) * PlanKeySide + cols / 2] = static_cast<int8_t>(index);
            next += placed * 8;
        }
        return built;
    }();
    return plans;
}

// Fills the matrixRows x matrixCols mapping matrix with floor(R * C / 8) codewords from
// state.codewords along the diagonal sweeps, the corner shapes where they fall, and the fixed
// 2x2 pattern where four modules are left over. Every module is written exactly once.
int32_t PlaceModules(SymbolState& state)
{
    const int32_t rows = state.matrixRows, cols = state.matrixCols;
    uint8_t* matrix = state.matrix;
    const uint8_t* codewords = state.codewords;

    // The sizes of the table take their known positions.
    const PlacementPlans& plans = Plans();
    const int32_t index = (rows % 2 == 0 && cols % 2 == 0 && rows > 0 && cols > 0 &&
                           rows / 2 < PlanKeySide && cols / 2 < PlanKeySide)
                              ? plans.sizeOfMatrix[(rows / 2) * PlanKeySide + cols / 2]
                              : -1;
    if (index >= 0) {
        const uint16_t* position = plans.position + plans.offset[index];
        const uint16_t* anchor = plans.anchor + plans.offset[index] / 8;
        const int32_t count = plans.codewordCount[index];
        for (int32_t k = 0; k < count; k++, position += 8) {
            const uint64_t bits = SpreadBits.spread[codewords[k]];
            if (anchor[k] != IrregularShape) {
                uint8_t* m = matrix + anchor[k];
                m[-2 * cols - 2] = static_cast<uint8_t>(bits);
                m[-2 * cols - 1] = static_cast<uint8_t>(bits >> 8);
                m[-cols - 2] = static_cast<uint8_t>(bits >> 16);
                m[-cols - 1] = static_cast<uint8_t>(bits >> 24);
                m[-cols] = static_cast<uint8_t>(bits >> 32);
                m[-2] = static_cast<uint8_t>(bits >> 40);
                m[-1] = static_cast<uint8_t>(bits >> 48);
                m[0] = static_cast<uint8_t>(bits >> 56);
            } else {
                matrix[position[0]] = static_cast<uint8_t>(bits);
                matrix[position[1]] = static_cast<uint8_t>(bits >> 8);
                matrix[position[2]] = static_cast<uint8_t>(bits >> 16);
                matrix[position[3]] = static_cast<uint8_t>(bits >> 24);
                matrix[position[4]] = static_cast<uint8_t>(bits >> 32);
                matrix[position[5]] = static_cast<uint8_t>(bits >> 40);
                matrix[position[6]] = static_cast<uint8_t>(bits >> 48);
                matrix[position[7]] = static_cast<uint8_t>(bits >> 56);
            }
        }
        if (count * 8 < rows * cols) PlaceFixedPattern(matrix, rows, cols);
        return 0;
    }

    // 1. to 4. Any other geometry: every module unfilled, then the sweeps.
    memset(matrix, 0xFF, static_cast<size_t>(rows * cols));
    const PlacementGrid grid{rows, cols, matrix, codewords};
    StoreBit put{grid};
    auto unfilled = [&](int32_t row, int32_t col) { return matrix[row * cols + col] == 0xFF; };
    Sweep(rows, cols, put, unfilled);

    // 5. Only the last module is tested.
    if (matrix[rows * cols - 1] == 0xFF) PlaceFixedPattern(matrix, rows, cols);
    return 0;
}
