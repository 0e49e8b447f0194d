// SPDX-License-Identifier: MIT
// Module placement: the codeword stream into the image by the ECC 200 placement rule.
#include "construction/construction.h"

#include <string.h>

#include "symbol/symbol.h"

// ---- The rule --------------------------------------------------------------------------------
//
// ECC 200 symbol character placement (ISO/IEC 16022, annex F), in the mapping matrix of
// R = matrixRows by C = matrixCols modules. Each codeword fills an 8-module shape; the shapes
// are laid along diagonals that sweep alternately up-right and down-left; a module that would
// fall above the top edge or left of the left edge wraps to the opposite side; four corner
// shapes replace the ordinary one at fixed points; and in the sizes whose matrix holds 4
// modules more than the codewords fill, a fixed 2x2 pattern takes the lower right corner.
// A module not yet filled holds 0xFF.

// Where the modules of the mapping matrix lie in the image: module (r, c) is image byte
// rowStart[r] + colStart[c], past the borders of the regions above and to its left.
struct ModuleMap {
    int32_t rowStart[MaxMatrixSide];
    int32_t colStart[MaxMatrixSide];
};

static void MapModules(const SymbolState& state, ModuleMap& map)
{
    for (int32_t r = 0; r < state.matrixRows; r++)
        map.rowStart[r] = (r + 1 + 2 * (r / state.regionRows)) * state.cols;
    for (int32_t c = 0; c < state.matrixCols; c++)
        map.colStart[c] = c + 1 + 2 * (c / state.regionCols);
}

static uint8_t& Module(const PlacementGrid& grid, int32_t row, int32_t col)
{
    return grid.image[grid.rowStart[row] + grid.colStart[col]];
}

// The wrap-around: above the top edge to the bottom, shifted in column; left of the left edge
// to the right, shifted in row.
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
    // Only the 24-row mapping matrices of the DMRE sizes 26x40 and 26x48 (ISO/IEC 21471) wrap
    // past the bottom edge here; the wrap continues to the top, as every edge wraps.
    if (row >= grid.rows) row -= grid.rows;
    Module(grid, row, col) = static_cast<uint8_t>((grid.codewords[k - 1] >> bit) & 1);
}

// The "utah" shape: bit 7 at (row - 2, col - 2), bit 0 at the anchor (row, col).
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

// The four corner shapes of ISO/IEC 16022: (row, col) of bits 7 down to 0 in a mapping matrix
// of R rows and C columns. The rule below and the compile-time plans both read them here.
struct CornerModules {
    int32_t module[8][2];
};
// clang-format off
static constexpr CornerModules CornerShape(int32_t corner, int32_t R, int32_t C)
{
    switch (corner) {
    case 1: return {{{R - 1, 0}, {R - 1, 1},     {R - 1, 2}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}}};
    case 2: return {{{R - 3, 0}, {R - 2, 0},     {R - 1, 0}, {0, C - 4}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}}};
    case 3: return {{{R - 3, 0}, {R - 2, 0},     {R - 1, 0}, {0, C - 2}, {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}}};
    default: return {{{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 3}, {1, C - 2}, {1, C - 1}}};
    }
}
// clang-format on

static void PlaceCorner(const PlacementGrid& grid, int32_t corner, int32_t k)
{
    const CornerModules shape = CornerShape(corner, grid.rows, grid.cols);
    for (int32_t i = 0; i < 8; i++)
        SetModule(grid, shape.module[i][0], shape.module[i][1], k, 7 - i);
}

void PlaceCorner1(const PlacementGrid& grid, int32_t k) { PlaceCorner(grid, 1, k); }
void PlaceCorner2(const PlacementGrid& grid, int32_t k) { PlaceCorner(grid, 2, k); }
void PlaceCorner3(const PlacementGrid& grid, int32_t k) { PlaceCorner(grid, 3, k); }
void PlaceCorner4(const PlacementGrid& grid, int32_t k) { PlaceCorner(grid, 4, k); }

// The lower right 2x2 modules that the codewords leave over: dark on the diagonal.
static void PlaceFixedPattern(const PlacementGrid& grid)
{
    const int32_t R = grid.rows, C = grid.cols;
    Module(grid, R - 1, C - 1) = 1;
    Module(grid, R - 2, C - 2) = 1;
    Module(grid, R - 2, C - 1) = 0;
    Module(grid, R - 1, C - 2) = 0;
}

int32_t PlaceModulesByRule(SymbolState& state)
{
    ModuleMap map;
    MapModules(state, map);
    const int32_t R = state.matrixRows, C = state.matrixCols;
    const PlacementGrid grid{R, C, map.rowStart, map.colStart, state.image, state.codewords};

    // 1. Every module unfilled. (These are image bytes; the border modules between them are
    // BuildImage's.)
    for (int32_t r = 0; r < R; r++)
        for (int32_t c = 0; c < C; c++) Module(grid, r, c) = 0xFF;

    // 2. The first diagonal starts at row 4, column 0; k is the next codeword.
    int32_t row = 4, col = 0, k = 1;
    do {
        // 3.1 to 3.4. The corner shapes, each where its size's sweep meets it.
        if (row == R && col == 0) PlaceCorner1(grid, k++);
        if (row == R - 2 && col == 0 && C % 4 != 0) PlaceCorner2(grid, k++);
        if (row == R - 2 && col == 0 && C % 8 == 4) PlaceCorner3(grid, k++);
        if (row == R + 4 && col == 2 && C % 8 == 0) PlaceCorner4(grid, k++);
        // 3.5. Up and to the right; an anchor already filled is skipped.
        do {
            if (row < R && col >= 0 && Module(grid, row, col) == 0xFF)
                PlaceShape(grid, row, col, k++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < C);
        // 3.6.
        row += 1;
        col += 3;
        // 3.7. Down and to the left.
        do {
            if (row >= 0 && col < C && Module(grid, row, col) == 0xFF)
                PlaceShape(grid, row, col, k++);
            row += 2;
            col -= 2;
        } while (row < R && col >= 0);
        // 3.8.
        row += 3;
        col += 1;
        // 4. Until the sweeps have left the matrix on both sides.
    } while (row < R || col < C);

    // 5. Only the last module is tested.
    if (Module(grid, R - 1, C - 1) == 0xFF) PlaceFixedPattern(grid);
    return 0;
}

// ---- The acceleration ------------------------------------------------------------------------
//
// The modules that a codeword's bits go to depend on the size alone, so for every size of
// the table the walk above is run once at compile time, recording for each bit of each
// codeword its byte in the image; a call then only spreads each codeword's bits over its
// eight recorded bytes. No unfilled marks, no map, no wrap tests. The plans are constexpr
// data in read-only memory (185 KB for the 30 sizes; a call reads its own size's, 34.8 KB for
// 144x144).
// Differential test: tests/construction/place_modules_test.cpp (every size, random streams).
// Measured (bench, medians of 7, one core): 144x144 placement 34.3 us by the rule -> 3.6 us
// from the plans; whole calls W5 (144x144) 53.5 us -> 21.5 us, W1 (14x14) 452 ns -> 145 ns.

// The recording walk: the rule's sweep and shapes, with SetModule replaced by noting where
// the module lies. Its result must be, and is tested to be, the rule's placement.
struct PlanWalk {
    const SymbolSpec& size;
    uint16_t* position;  // 8 per codeword, bit 7 first
    bool* filled;        // R * C
    int32_t placed;      // bits recorded so far

    constexpr int32_t ImageByte(int32_t row, int32_t col) const
    {
        return (row + 1 + 2 * (row / size.regionRows)) * size.cols + col + 1 +
               2 * (col / size.regionCols);
    }
    constexpr void Set(int32_t row, int32_t col)
    {
        const int32_t R = size.matrixRows, C = size.matrixCols;
        if (row < 0) {
            row += R;
            col += 4 - ((R + 4) % 8);
        }
        if (col < 0) {
            col += C;
            row += 4 - ((C + 4) % 8);
        }
        filled[row * C + col] = true;
        position[placed++] = static_cast<uint16_t>(ImageByte(row, col));
    }
    constexpr void Shape(int32_t row, int32_t col)
    {
        Set(row - 2, col - 2);
        Set(row - 2, col - 1);
        Set(row - 1, col - 2);
        Set(row - 1, col - 1);
        Set(row - 1, col);
        Set(row, col - 2);
        Set(row, col - 1);
        Set(row, col);
    }
    // (row, col) of bits 7 to 0 of a corner shape (CornerShape).
    constexpr void Corner(const int32_t (&modules)[8][2])
    {
        for (int32_t i = 0; i < 8; i++) Set(modules[i][0], modules[i][1]);
    }
};

constexpr int32_t PlannedBits(const SymbolSpec& size)
{
    return size.matrixRows * size.matrixCols / 8 * 8;
}

constexpr int32_t AllPlannedBits()
{
    int32_t total = 0;
    for (int32_t i = 0; i < SymbolSizeCount; i++)
        if (Ecc200IsSizeIndex(i)) total += PlannedBits(SymbolSizeTable[i]);
    return total;
}

struct PlacementPlans {
    int32_t first[SymbolSizeCount];             // first position of the size; row 24 has none
    int32_t codewords[SymbolSizeCount];         // floor(R * C / 8)
    uint16_t fixedPattern[SymbolSizeCount][4];  // dark, light, light, dark; or all 0 if none
    bool hasFixedPattern[SymbolSizeCount];
    uint16_t position[AllPlannedBits()];
};

constexpr int32_t LargestMatrix = MaxMatrixSide * MaxMatrixSide;

constexpr PlacementPlans MakePlacementPlans()
{
    PlacementPlans plans{};
    int32_t next = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.first[index] = next;
        if (!Ecc200IsSizeIndex(index)) continue;
        const SymbolSpec& size = SymbolSizeTable[index];
        const int32_t R = size.matrixRows, C = size.matrixCols;
        bool filled[LargestMatrix] = {};
        PlanWalk walk{size, plans.position + next, filled, 0};
        int32_t row = 4, col = 0;
        do {
            if (row == R && col == 0) walk.Corner(CornerShape(1, R, C).module);
            if (row == R - 2 && col == 0 && C % 4 != 0) walk.Corner(CornerShape(2, R, C).module);
            if (row == R - 2 && col == 0 && C % 8 == 4) walk.Corner(CornerShape(3, R, C).module);
            if (row == R + 4 && col == 2 && C % 8 == 0) walk.Corner(CornerShape(4, R, C).module);
            do {
                if (row < R && col >= 0 && !filled[row * C + col]) walk.Shape(row, col);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < C);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < C && !filled[row * C + col]) walk.Shape(row, col);
                row += 2;
                col -= 2;
            } while (row < R && col >= 0);
            row += 3;
            col += 1;
        } while (row < R || col < C);
        if (!filled[R * C - 1]) {
            plans.hasFixedPattern[index] = true;
            plans.fixedPattern[index][0] = static_cast<uint16_t>(walk.ImageByte(R - 1, C - 1));
            plans.fixedPattern[index][1] = static_cast<uint16_t>(walk.ImageByte(R - 2, C - 1));
            plans.fixedPattern[index][2] = static_cast<uint16_t>(walk.ImageByte(R - 1, C - 2));
            plans.fixedPattern[index][3] = static_cast<uint16_t>(walk.ImageByte(R - 2, C - 2));
        }
        plans.codewords[index] = walk.placed / 8;
        next += walk.placed;
    }
    return plans;
}

static_assert(ECC200_MAX_IMAGE_BYTES <= 65536, "image bytes are recorded in 16 bits");
static constexpr PlacementPlans Plans = MakePlacementPlans();
static_assert(Plans.codewords[0] == 8 && Plans.codewords[23] == 2178 && Plans.codewords[25] == 12,
              "every size places floor(R * C / 8) codewords");
static_assert(Plans.position[0] == 3 * 10 + 7 && Plans.position[8] == 1 * 10 + 1,
              "10x10: bit 7 of codeword 1 at matrix (2, 6), of codeword 2 at (0, 0)");

// ---- Runs: the plans read codeword by codeword --------------------------------------------
//
// The utah shape puts bits 7 and 6 of a codeword side by side in one row, bits 5, 4, 3 side by
// side in the next and bits 2, 1, 0 in the one after. Where the shape neither wraps nor
// crosses a region border, its eight image bytes are therefore three runs of 2, 3 and 3
// adjacent bytes, copied from a table of each byte value's eight module bytes instead of
// stored one by one. The plans above are regrouped at compile time into three lists, written
// in this order:
// - wide: the 3-module runs are copied as 4 bytes. The byte behind each run belongs to another
//   codeword (in the interior the one anchored a row down and three columns right, on the next
//   diagonal) that is written later: further down this list, or in a later list. That is
//   checked for every such codeword against the owner of the byte behind its runs, so every
//   image byte still ends as the plans have it, and no border byte is touched.
// - narrow: runs whose byte behind is a border module or was written before: copies of 2, 3
//   and 3 bytes.
// - scattered: every other codeword (corner shapes, wrapped and border-crossing shapes), byte
//   by byte from its eight recorded positions.
// Which codewords form runs is read off the recorded positions, so the runs write exactly the
// bytes the plans name.
// Measured (callgrind, instructions per call): 144x144 placement 71,900 -> 36,400 (52,800 with
// narrow copies only), 14x14 616 -> 370; bench stage/PlaceModules/144x144 3.6 us -> 2.65 us
// (medians, one pinned core); before, eight stores per codeword from the plans.

constexpr bool FormsRuns(const uint16_t* p)
{
    return p[1] == p[0] + 1 && p[3] == p[2] + 1 && p[4] == p[2] + 2 && p[6] == p[5] + 1 &&
           p[7] == p[5] + 2;
}

// A codeword as three runs: its index in the stream, and the first image byte of the runs of
// bits 7-6, 5-3 and 2-0.
struct RunCodeword {
    uint16_t k;
    uint16_t start[3];
};
// A codeword placed bit by bit: its index and the image byte of each bit, bit 7 first.
struct ScatteredCodeword {
    uint16_t k;
    uint16_t position[8];
};

enum PlacementList : int32_t { WideList = 0, NarrowList = 1, ScatteredList = 2 };

// Sorts the codewords of one size into the three lists; `visit(list, k, positions)` sees each
// codeword once, in k order within each list.
template <typename Visit>
constexpr void SortCodewords(int32_t index, Visit visit)
{
    constexpr int32_t Unowned = -1, FixedOwner = 65535;
    int32_t owner[ECC200_MAX_IMAGE_BYTES] = {};
    bool wide[CodewordBufferBytes] = {};
    const SymbolSpec& size = SymbolSizeTable[index];
    for (int32_t i = 0; i < size.rows * size.cols; i++) owner[i] = Unowned;
    const uint16_t* first = Plans.position + Plans.first[index];
    const int32_t count = Plans.codewords[index];
    for (int32_t k = 0; k < count; k++)
        for (int32_t i = 0; i < 8; i++) owner[first[8 * k + i]] = k;
    if (Plans.hasFixedPattern[index])
        for (int32_t i = 0; i < 4; i++) owner[Plans.fixedPattern[index][i]] = FixedOwner;
    // A byte behind a run may be written early if its owner comes later.
    auto later = [&](int32_t byte, int32_t k) {
        const int32_t o = owner[byte];
        return o != Unowned && (o == FixedOwner || o > k || !wide[o]);
    };
    for (int32_t k = 0; k < count; k++) {
        const uint16_t* p = first + 8 * k;
        if (FormsRuns(p) && later(p[2] + 3, k) && later(p[5] + 3, k)) {
            wide[k] = true;
            visit(WideList, k, p);
        }
    }
    for (int32_t k = 0; k < count; k++) {
        const uint16_t* p = first + 8 * k;
        if (!wide[k]) visit(FormsRuns(p) ? NarrowList : ScatteredList, k, p);
    }
}

struct ListSizes {
    int32_t runs = 0;
    int32_t scattered = 0;
};

constexpr ListSizes CountLists()
{
    ListSizes sizes;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        if (!Ecc200IsSizeIndex(index)) continue;
        SortCodewords(index, [&](int32_t list, int32_t, const uint16_t*) {
            if (list == ScatteredList) sizes.scattered++;
            else sizes.runs++;
        });
    }
    return sizes;
}
constexpr ListSizes AllLists = CountLists();

struct RunPlans {
    // Per size: its wide runs, then its narrow runs, from firstRun; its scattered codewords.
    int32_t firstRun[SymbolSizeCount];
    int32_t wideCount[SymbolSizeCount];
    int32_t narrowCount[SymbolSizeCount];
    int32_t firstScattered[SymbolSizeCount];
    int32_t scatteredCount[SymbolSizeCount];
    uint16_t fixedPattern[SymbolSizeCount][4];  // as in the plans
    bool hasFixedPattern[SymbolSizeCount];
    RunCodeword run[AllLists.runs];
    ScatteredCodeword scattered[AllLists.scattered];
};

constexpr RunPlans MakeRunPlans()
{
    RunPlans plans{};
    int32_t runs = 0, scattered = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.firstRun[index] = runs;
        plans.firstScattered[index] = scattered;
        if (!Ecc200IsSizeIndex(index)) continue;
        SortCodewords(index, [&](int32_t list, int32_t k, const uint16_t* p) {
            const uint16_t k16 = static_cast<uint16_t>(k);
            if (list == ScatteredList) {
                ScatteredCodeword& s = plans.scattered[scattered++];
                s.k = k16;
                for (int32_t i = 0; i < 8; i++) s.position[i] = p[i];
                return;
            }
            plans.run[runs++] = RunCodeword{k16, {p[0], p[2], p[5]}};
            if (list == WideList) plans.wideCount[index]++;
            else plans.narrowCount[index]++;
        });
        plans.scatteredCount[index] = scattered - plans.firstScattered[index];
        plans.hasFixedPattern[index] = Plans.hasFixedPattern[index];
        for (int32_t i = 0; i < 4; i++) plans.fixedPattern[index][i] = Plans.fixedPattern[index][i];
    }
    return plans;
}
static constexpr RunPlans Runs = MakeRunPlans();
static_assert(Runs.wideCount[23] + Runs.narrowCount[23] + Runs.scatteredCount[23] == 2178 &&
                  Runs.wideCount[0] + Runs.narrowCount[0] + Runs.scatteredCount[0] == 8,
              "every codeword of a size is in one of its lists");

// Each byte value's eight bits as eight module bytes (0 or 1), bit 7 first. One entry more:
// the 4-byte copy of the last run of byte 255 reads one byte past its eight.
struct SpreadTable {
    uint8_t module[257][8];
};
static constexpr SpreadTable MakeSpreadTable()
{
    SpreadTable table{};
    for (int32_t c = 0; c < 256; c++)
        for (int32_t i = 0; i < 8; i++)
            table.module[c][i] = static_cast<uint8_t>((c >> (7 - i)) & 1);
    return table;
}
static constexpr SpreadTable SpreadBits = MakeSpreadTable();

int32_t PlaceModules(SymbolState& state)
{
    const int32_t index = state.sizeIndex;
    // The plans cover the sizes of ISO/IEC 16022; the DMRE rectangles, which only the core's
    // request reaches, are placed by the rule itself.
    if (!Ecc200IsSizeIndex(index)) return PlaceModulesByRule(state);
    const uint8_t* codewords = state.codewords;
    uint8_t* image = state.image;

    const RunCodeword* run = Runs.run + Runs.firstRun[index];
    const RunCodeword* wideEnd = run + Runs.wideCount[index];
    for (; run < wideEnd; run++) {
        const uint8_t* bits = SpreadBits.module[codewords[run->k]];
        memcpy(image + run->start[0], bits, 2);
        memcpy(image + run->start[1], bits + 2, 4);
        memcpy(image + run->start[2], bits + 5, 4);
    }
    const RunCodeword* narrowEnd = run + Runs.narrowCount[index];
    for (; run < narrowEnd; run++) {
        const uint8_t* bits = SpreadBits.module[codewords[run->k]];
        memcpy(image + run->start[0], bits, 2);
        memcpy(image + run->start[1], bits + 2, 3);
        memcpy(image + run->start[2], bits + 5, 3);
    }
    const ScatteredCodeword* scattered = Runs.scattered + Runs.firstScattered[index];
    const ScatteredCodeword* scatteredEnd = scattered + Runs.scatteredCount[index];
    for (; scattered < scatteredEnd; scattered++) {
        const uint8_t* bits = SpreadBits.module[codewords[scattered->k]];
        const uint16_t* position = scattered->position;
        image[position[0]] = bits[0];
        image[position[1]] = bits[1];
        image[position[2]] = bits[2];
        image[position[3]] = bits[3];
        image[position[4]] = bits[4];
        image[position[5]] = bits[5];
        image[position[6]] = bits[6];
        image[position[7]] = bits[7];
    }
    if (Runs.hasFixedPattern[index]) {
        const uint16_t* fixed = Runs.fixedPattern[index];
        image[fixed[0]] = 1;
        image[fixed[1]] = 0;
        image[fixed[2]] = 0;
        image[fixed[3]] = 1;
    }
    return 0;
}

// ---- Whole images by byte permutation ---------------------------------------------------------
//
// In the sizes whose stream holds at most 128 codewords (10x10 to 36x36 and the rectangles up
// to 16x48) the whole stream fits two 64-byte registers, and AVX-512 VBMI picks any of its 128
// bytes into any lane of a third (VPERMI2B). So every image byte is worked out 64 at a time,
// the frames included: the codeword that owns the module is picked, its bit tested against
// the module's bit mask, and the frame's and the fixed pattern's dark modules added from a
// bit map. The tables below hold, per image byte, the owner's index and bit mask (0 for a
// module of the frame or the fixed pattern), derived at compile time from the plans above,
// and the dark bit map of the frames and the fixed pattern; BuildImage is not needed behind it.
// Differential test: tests/construction/place_modules_test.cpp runs this path, where the CPU
// has it, against the plans and BuildImage on every size.
// Measured (bench, whole calls, automatic mode, least of five medians pinned to one core, A/B
// on a loaded AMD EPYC with AVX-512 VBMI): W1 (14x14) 99 -> 62 ns, W2 (26x26) 505 -> 396 ns;
// fixed ASCII W1 85 -> 50 ns, W2 234 -> 135 ns. callgrind cannot run this path.
constexpr int32_t PermutedMaxCodewords = 128;
constexpr bool IsPermutedSize(int32_t index)
{
    return Ecc200IsSizeIndex(index) && Plans.codewords[index] <= PermutedMaxCodewords;
}
constexpr int32_t PermutedBlocks(int32_t index)
{
    return (SymbolSizeTable[index].rows * SymbolSizeTable[index].cols + 63) / 64;
}
constexpr int32_t AllPermutedBlocks()
{
    int32_t blocks = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++)
        if (IsPermutedSize(index)) blocks += PermutedBlocks(index);
    return blocks;
}
struct PermutedPlans {
    int32_t firstBlock[SymbolSizeCount];        // -1 for a size not covered
    uint8_t owner[AllPermutedBlocks() * 64];    // the codeword (0-based) of each image byte
    uint8_t bitMask[AllPermutedBlocks() * 64];  // its bit, or 0 for a fixed module
    uint64_t dark[AllPermutedBlocks()];         // fixed dark modules: bit i of block b, byte 64b+i
};
// The frames of ISO/IEC 16022 around the regions, as BuildImage draws them: the top row of
// each frame alternates from dark, the bottom row and the left column are dark, and the right
// column is dark on every other row from the first region row on.
constexpr bool FrameDark(const SymbolSpec& size, int32_t row, int32_t col)
{
    const int32_t r = row % (size.regionRows + 2), c = col % (size.regionCols + 2);
    if (r == 0) return col % 2 == 0;
    if (r == size.regionRows + 1) return true;
    if (c == 0) return true;
    if (c == size.regionCols + 1) return (r - 1) % 2 == 0;
    return false;
}
constexpr PermutedPlans MakePermutedPlans()
{
    PermutedPlans plans{};
    int32_t next = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.firstBlock[index] = -1;
        if (!IsPermutedSize(index)) continue;
        plans.firstBlock[index] = next;
        const SymbolSpec& size = SymbolSizeTable[index];
        uint8_t* owner = plans.owner + next * 64;
        uint8_t* bitMask = plans.bitMask + next * 64;
        uint64_t* dark = plans.dark + next;
        for (int32_t row = 0; row < size.rows; row++)
            for (int32_t col = 0; col < size.cols; col++)
                if (FrameDark(size, row, col)) {
                    const int32_t byte = row * size.cols + col;
                    dark[byte / 64] |= uint64_t{1} << (byte % 64);
                }
        const uint16_t* position = Plans.position + Plans.first[index];
        for (int32_t k = 0; k < Plans.codewords[index]; k++)
            for (int32_t i = 0; i < 8; i++) {
                const int32_t byte = position[8 * k + i];
                owner[byte] = static_cast<uint8_t>(k);
                bitMask[byte] = static_cast<uint8_t>(0x80 >> i);
            }
        if (Plans.hasFixedPattern[index]) {
            // dark, light, light, dark
            const uint16_t* fixed = Plans.fixedPattern[index];
            dark[fixed[0] / 64] |= uint64_t{1} << (fixed[0] % 64);
            dark[fixed[3] / 64] |= uint64_t{1} << (fixed[3] % 64);
        }
        next += PermutedBlocks(index);
    }
    return plans;
}
static constexpr PermutedPlans Permuted = MakePermutedPlans();
static_assert(Permuted.firstBlock[0] == 0 && Permuted.firstBlock[10] >= 0 &&
                  Permuted.firstBlock[11] < 0 && Permuted.firstBlock[30] >= 0,
              "10x10 to 36x36 and every rectangle take the permuted path, 40x40 and up not");

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#  include <immintrin.h>

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int32_t PlaceModulesPermuted(
    SymbolState& state)
{
    const int32_t index = state.sizeIndex;
    if (!IsPermutedSize(index)) {
        PlaceModules(state);
        return BuildImage(state);
    }
    const int32_t first = Permuted.firstBlock[index];
    const int32_t bytes = state.rows * state.cols;
    const __m512i low = _mm512_loadu_si512(state.codewords);
    const __m512i high = _mm512_loadu_si512(state.codewords + 64);
    const __m512i one = _mm512_set1_epi8(1);
    uint8_t* image = state.image;
    int32_t at = 0;
    for (int32_t b = first; at < bytes; b++, at += 64) {
        const __m512i owner = _mm512_loadu_si512(Permuted.owner + 64 * b);
        const __m512i bitMask = _mm512_loadu_si512(Permuted.bitMask + 64 * b);
        const __m512i picked = _mm512_permutex2var_epi8(low, owner, high);
        const __mmask64 dark = _mm512_test_epi8_mask(picked, bitMask) | Permuted.dark[b];
        const __m512i modules = _mm512_maskz_mov_epi8(dark, one);
        if (bytes - at >= 64) {
            _mm512_storeu_si512(image + at, modules);
        } else {
            const __mmask64 tail = (uint64_t{1} << (bytes - at)) - 1;
            _mm512_mask_storeu_epi8(image + at, tail, modules);
        }
    }
    return 0;
}
#endif
