// SPDX-License-Identifier: MIT
// The fast edition's module placement: the placement walk and the frames of
// construction_rules.h run at compile time, for every size of ISO/IEC 16022, into tables of
// image bytes, so that a call only spreads each codeword's bits over bytes known in advance.
// Each acceleration and what it gained, whole calls in automatic mode (bench, AMD EPYC with
// AVX-512 VBMI and GFNI, least of three medians on one pinned core):
// - plans worked out at compile time, in place of the walk with its wrap tests and unfilled
//   marks: W3 (144x144) 28.6 -> 6.0 us with eight stores per codeword;
// - runs, each codeword's eight modules as three copies of 2, 3 and 3 bytes in place of those
//   eight stores: W3 6.0 -> 4.2 us; the placement alone 71,900 -> 36,400 instructions at
//   144x144 and 616 -> 375 at 14x14 (callgrind);
// - whole images by byte permutation (AVX-512 VBMI), data modules and frames 64 at a time,
//   for the sizes of up to 128 codewords, in place of the runs and BuildImage: W1 (14x14)
//   67 -> 40 ns, W2 376 -> 297 ns;
// - the same whole images on AVX2 by 16-byte shuffles, from the same tables, where the CPU has
//   no VBMI: placement and frames of a W1 symbol 575 -> 165 instructions, of the symbol's
//   1,653 (callgrind, AVX2 paths);
// - whole images of 104x104 and 144x144 by gathers (AVX-512 VBMI), four image rows of up to
//   64 modules from one gather of stream windows, frames included, in place of the runs and
//   BuildImage: the 144x144 image 2.31 -> 0.70 us (bench stage/ImageFromCodewords against
//   stage/PlaceModules and stage/BuildImage), W3 3.34 -> 1.94 us, W7 6.30 -> 5.08 us.
// The DMRE rectangles, which only the core's request reaches and no workload uses, are placed
// by the rule. Differential tests: tests/construction/place_modules_fast_test.cpp.
#include "construction/place_modules_fast.h"

#include <string.h>

#include "construction/construction.h"
#include "construction/construction_rules.h"
#include "symbol/cpu_features.h"
#include "symbol/symbol.h"

// ---- The plans --------------------------------------------------------------------------------
//
// The walk of every size, recorded: for each bit of each codeword its byte in the image. The
// plans (185 KB) are a compile-time value only: the tables below are derived from them, and
// nothing at run time reads them, so they are not in the library.

constexpr int32_t AllPlannedBits()
{
    int32_t total = 0;
    for (int32_t i = 0; i < SymbolSizeCount; i++) {
        const SymbolSpec& s = SymbolSizeTable[i];
        if (Ecc200IsSizeIndex(i)) total += s.matrixRows * s.matrixCols / 8 * 8;
    }
    return total;
}

struct PlacementPlans {
    int32_t first[SymbolSizeCount];        // first position of the size; row 24 has none
    int32_t codewords[SymbolSizeCount];    // floor(R * C / 8)
    int32_t fixedCount[SymbolSizeCount];   // 4 where the fixed pattern is placed, else 0
    uint16_t fixedAt[SymbolSizeCount][4];  // its image bytes
    uint8_t fixedDark[SymbolSizeCount][4];
    uint16_t position[AllPlannedBits()];  // 8 per codeword, bit 7 first
};

// The walk's visitor at compile time: notes where each module lies in the image.
struct PlanRecorder {
    const SymbolSpec& size;
    PlacementPlans& plans;
    int32_t index;
    uint16_t* position;  // the size's first
    bool* filled;        // matrixRows * matrixCols, all false at the start

    constexpr uint16_t ImageByte(int32_t row, int32_t col) const
    {
        return static_cast<uint16_t>(ImageRowOf(row, size.regionRows) * size.cols +
                                     ImageColOf(col, size.regionCols));
    }
    constexpr bool Unfilled(int32_t row, int32_t col) const
    {
        return !filled[row * size.matrixCols + col];
    }
    constexpr void Set(int32_t row, int32_t col, int32_t k, int32_t bit)
    {
        filled[row * size.matrixCols + col] = true;
        position[8 * (k - 1) + 7 - bit] = ImageByte(row, col);
    }
    constexpr void Fixed(int32_t row, int32_t col, uint8_t dark)
    {
        const int32_t n = plans.fixedCount[index]++;
        plans.fixedAt[index][n] = ImageByte(row, col);
        plans.fixedDark[index][n] = dark;
    }
};

constexpr PlacementPlans MakePlacementPlans()
{
    PlacementPlans plans{};
    int32_t next = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.first[index] = next;
        if (!Ecc200IsSizeIndex(index)) continue;
        const SymbolSpec& size = SymbolSizeTable[index];
        bool filled[MaxMatrixSide * MaxMatrixSide] = {};
        PlanRecorder recorder{size, plans, index, plans.position + next, filled};
        plans.codewords[index] = WalkPlacement(recorder, size.matrixRows, size.matrixCols);
        next += 8 * plans.codewords[index];
    }
    return plans;
}

static_assert(ECC200_MAX_IMAGE_BYTES <= 65536, "image bytes are recorded in 16 bits");
constexpr PlacementPlans Plans = MakePlacementPlans();
static_assert(Plans.codewords[0] == 8 && Plans.codewords[23] == 2178 && Plans.codewords[25] == 12,
              "every size places floor(R * C / 8) codewords");
static_assert(Plans.position[0] == 3 * 10 + 7 && Plans.position[8] == 1 * 10 + 1,
              "10x10: bit 7 of codeword 1 at matrix (2, 6), of codeword 2 at (0, 0)");

// Whether the walk's codeword bits and fixed modules and the frames of DrawFrames, together,
// write every image byte of the size exactly once.
constexpr bool WalkAndFramesTileTheImage(int32_t index)
{
    const SymbolSpec& size = SymbolSizeTable[index];
    const int32_t bytes = size.rows * size.cols;
    uint8_t frame[ECC200_MAX_IMAGE_BYTES] = {};
    uint8_t writers[ECC200_MAX_IMAGE_BYTES] = {};
    for (int32_t i = 0; i < bytes; i++) frame[i] = 0xFF;
    DrawFrames(size.rows, size.cols, size.regionRows, size.regionCols, frame);
    const uint16_t* position = Plans.position + Plans.first[index];
    for (int32_t i = 0; i < 8 * Plans.codewords[index]; i++) writers[position[i]]++;
    for (int32_t i = 0; i < Plans.fixedCount[index]; i++) writers[Plans.fixedAt[index][i]]++;
    for (int32_t i = 0; i < bytes; i++)
        if (writers[i] + (frame[i] != 0xFF ? 1 : 0) != 1) return false;
    return true;
}

// ---- Runs: the plans read codeword by codeword ------------------------------------------------
//
// The utah shape puts bits 7 and 6 of a codeword side by side in one row, bits 5, 4, 3 side by
// side in the next and bits 2, 1, 0 in the one after. Where the shape neither wraps nor
// crosses a region's side, its eight image bytes are therefore three runs of 2, 3 and 3
// adjacent bytes, copied from a table of each byte value's eight module bytes instead of
// stored one by one. The plans are regrouped at compile time into three lists, written in this
// order:
// - wide: the 3-module runs are copied as 4 bytes. The byte behind each run belongs to another
//   codeword (in the interior the one anchored a row down and three columns right, on the next
//   diagonal) that is written later: further down this list, or in a later list. That is
//   checked for every such codeword against the owner of the byte behind its runs, so every
//   image byte still ends as the plans have it, and no frame byte is touched.
// - narrow: runs whose byte behind is a frame module or was written before: copies of 2, 3
//   and 3 bytes.
// - scattered: every other codeword (corner shapes, wrapped and side-crossing shapes), byte
//   by byte from its eight recorded positions.
// Which codewords form runs is read off the recorded positions, so the runs write exactly the
// bytes the plans name. Each run keeps its three starts, so that a codeword costs three
// copies and no address arithmetic.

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
    for (int32_t i = 0; i < Plans.fixedCount[index]; i++)
        owner[Plans.fixedAt[index][i]] = FixedOwner;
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
    int32_t fixedCount[SymbolSizeCount];  // as in the plans
    uint16_t fixedAt[SymbolSizeCount][4];
    uint8_t fixedDark[SymbolSizeCount][4];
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
        plans.fixedCount[index] = Plans.fixedCount[index];
        for (int32_t i = 0; i < 4; i++) {
            plans.fixedAt[index][i] = Plans.fixedAt[index][i];
            plans.fixedDark[index][i] = Plans.fixedDark[index][i];
        }
    }
    return plans;
}
static constexpr RunPlans Runs = MakeRunPlans();

constexpr int32_t ListedCodewords(int32_t index)
{
    return Runs.wideCount[index] + Runs.narrowCount[index] + Runs.scatteredCount[index];
}
static_assert(ListedCodewords(23) == 2178 && ListedCodewords(0) == 8,
              "every codeword of a size is in one of its lists");

constexpr bool EveryPlanTilesItsImage()
{
    for (int32_t index = 0; index < SymbolSizeCount; index++)
        if (Ecc200IsSizeIndex(index) && !WalkAndFramesTileTheImage(index)) return false;
    return true;
}
static_assert(EveryPlanTilesItsImage(),
              "the placed modules and the frames write every image byte exactly once");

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
    for (int32_t i = 0; i < Runs.fixedCount[index]; i++)
        image[Runs.fixedAt[index][i]] = Runs.fixedDark[index][i];
    return 0;
}

// ---- Whole images by byte permutation ---------------------------------------------------------
//
// In the sizes whose stream holds at most 128 codewords (10x10 to 36x36 and the rectangles up
// to 16x48) the whole stream fits two 64-byte registers, and AVX-512 VBMI picks any of its 128
// bytes into any lane of a third (VPERMI2B). So every image byte is worked out 64 at a time,
// the frames included: the byte its owner names is picked and the module is dark where the
// picked byte holds every bit of the module's mask. The tables below hold, per image byte, the
// owner and the mask, derived at compile time from the plans and from DrawFrames: for a
// codeword's module its index (0-based) and its bit; for a module of a frame or of the fixed
// pattern the owner 128, which picks 0, with the mask 0 when it is dark (0 holds every bit of
// 0) and 1 when it is light. BuildImage is not needed behind it.
constexpr int32_t PermutedMaxCodewords = 128;
// At compile time only; a call asks Permuted.firstBlock.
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
    int32_t pieces[SymbolSizeCount];            // 16-byte pieces of its stream, for AVX2
    uint8_t owner[AllPermutedBlocks() * 64];    // the codeword of each image byte, or 128
    uint8_t bitMask[AllPermutedBlocks() * 64];  // its bit; 0 dark, 1 light under owner 128
};
constexpr uint8_t FixedModuleOwner = 128;
constexpr PermutedPlans MakePermutedPlans()
{
    PermutedPlans plans{};
    int32_t next = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.firstBlock[index] = -1;
        if (!IsPermutedSize(index)) continue;
        plans.firstBlock[index] = next;
        plans.pieces[index] = (Plans.codewords[index] + 15) / 16;
        const SymbolSpec& size = SymbolSizeTable[index];
        const int32_t bytes = size.rows * size.cols;
        uint8_t* owner = plans.owner + next * 64;
        uint8_t* bitMask = plans.bitMask + next * 64;
        uint8_t frame[64 * 64] = {};
        for (int32_t byte = 0; byte < bytes; byte++) frame[byte] = 2;
        DrawFrames(size.rows, size.cols, size.regionRows, size.regionCols, frame);
        for (int32_t byte = 0; byte < bytes; byte++) {
            if (frame[byte] == 2) continue;
            owner[byte] = FixedModuleOwner;
            bitMask[byte] = frame[byte] == 1 ? 0 : 1;
        }
        const uint16_t* position = Plans.position + Plans.first[index];
        for (int32_t k = 0; k < Plans.codewords[index]; k++)
            for (int32_t i = 0; i < 8; i++) {
                const int32_t byte = position[8 * k + i];
                owner[byte] = static_cast<uint8_t>(k);
                bitMask[byte] = static_cast<uint8_t>(0x80 >> i);
            }
        for (int32_t i = 0; i < Plans.fixedCount[index]; i++) {
            const int32_t byte = Plans.fixedAt[index][i];
            owner[byte] = FixedModuleOwner;
            bitMask[byte] = Plans.fixedDark[index][i] ? 0 : 1;
        }
        next += PermutedBlocks(index);
    }
    return plans;
}
static constexpr PermutedPlans Permuted = MakePermutedPlans();
constexpr bool EveryPermutedImageEndsOnAWord()
{
    for (int32_t index = 0; index < SymbolSizeCount; index++)
        if (IsPermutedSize(index) && SymbolSizeTable[index].rows * SymbolSizeTable[index].cols % 4)
            return false;
    return true;
}
static_assert(EveryPermutedImageEndsOnAWord(), "the AVX2 path stores the image's end by words");
static_assert(Permuted.firstBlock[0] == 0 && Permuted.firstBlock[10] >= 0 &&
                  Permuted.firstBlock[11] < 0 && Permuted.firstBlock[30] >= 0,
              "10x10 to 36x36 and every rectangle take the permuted path, 40x40 and up not");

// Whether the permuted tables give every image byte of every covered size what the rule gives
// it: a frame module of DrawFrames or a module of the fixed pattern with its colour and no
// codeword bit, or one codeword bit and no fixed colour.
constexpr bool PermutedTablesFollowTheRules()
{
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        if (!IsPermutedSize(index)) continue;
        const SymbolSpec& size = SymbolSizeTable[index];
        const int32_t bytes = size.rows * size.cols, first = 64 * Permuted.firstBlock[index];
        uint8_t expected[64 * 64] = {};  // 0 light, 1 dark, 2 a codeword bit
        for (int32_t i = 0; i < bytes; i++) expected[i] = 2;
        DrawFrames(size.rows, size.cols, size.regionRows, size.regionCols, expected);
        for (int32_t i = 0; i < Plans.fixedCount[index]; i++)
            expected[Plans.fixedAt[index][i]] = Plans.fixedDark[index][i];
        for (int32_t i = 0; i < bytes; i++) {
            const uint8_t owner = Permuted.owner[first + i], mask = Permuted.bitMask[first + i];
            const bool codewordBit = owner < FixedModuleOwner;
            if (codewordBit != (expected[i] == 2)) return false;
            if (codewordBit && (mask == 0 || (mask & (mask - 1)) != 0)) return false;
            if (!codewordBit && (owner != FixedModuleOwner || mask != (expected[i] == 1 ? 0 : 1)))
                return false;
        }
    }
    return true;
}
static_assert(PermutedTablesFollowTheRules(),
              "the permuted tables hold the frames of DrawFrames and the fixed pattern");

// ---- Whole images of the large sizes by gathers (AVX-512 VBMI) --------------------------------
//
// Beyond 128 codewords the stream no longer fits two registers, but the image still is made
// of pieces: along a matrix row the utah shapes leave runs of 5 modules (bits 7-6 of one
// codeword, bits 2-0 of its neighbour in the stream) and of 3 (bits 5-3 of one codeword),
// each from another diagonal, and the next rows take their pieces at the same columns from
// the same diagonals, each a codeword further on: four rows need at most three neighbours of
// the stream per diagonal. So the codewords of four image rows over some 60 columns lie in
// at most 15 windows of four stream bytes. Each band of image rows 4j..4j + 3 is cut into
// chunks of at most 64 columns that need at most 15 windows; per chunk a gather loads the
// windows into one register (lane 15 holds 0xFF, for the dark modules of frames and of the
// fixed pattern), and for each row VPERMB picks each module's byte and the module is dark
// where that byte holds the module's bit. Per module a table names its byte in the register
// and its bit as a mask (0 for a light module of a frame or of the fixed pattern). Chunks of
// the same shape at other places (a diagonal further on, a region further down) have the same
// table bytes, since the lanes follow the stream order, so each row of them is kept once. Like
// the permuted path, it writes the frames too. Only the sizes of the bench workloads take it
// (104x104, 144x144).
constexpr int32_t GatherLanes = 15;
constexpr int32_t ChunkRows = 4;
// The gathered stream bytes lie inside the codeword buffer: a window starts at most here.
constexpr int32_t LastWindowStart = CodewordBufferBytes - 4;
constexpr bool IsGatheredSize(int32_t index) { return index == 20 || index == 23; }
static_assert(SymbolSizeTable[20].rows == 104 && SymbolSizeTable[23].rows == 144 &&
                  Plans.codewords[20] == 1152 && Plans.codewords[23] == 2178,
              "the gathered sizes are 104x104 and 144x144");

struct GatheredChunk {
    uint16_t window[15];  // the first stream index of each window
    uint16_t at;          // the image byte of its top left module (the gather leaves lane 15)
    uint16_t width;       // 1..64 columns in each of its four rows
    uint16_t row[8];      // its pick bytes of each row, then its masks, in GatheredPlans::table
};

// Each image byte of a size as the placement has it: the codeword (0-based) and its bit
// (0 least significant) of a data module, or -1 and the colour (1 dark) of a fixed module.
struct ImageOwners {
    int32_t codeword[ECC200_MAX_IMAGE_BYTES];
    uint8_t bit[ECC200_MAX_IMAGE_BYTES];
};
constexpr void FindImageOwners(int32_t index, ImageOwners& owners)
{
    const SymbolSpec& size = SymbolSizeTable[index];
    const int32_t bytes = size.rows * size.cols;
    uint8_t frame[ECC200_MAX_IMAGE_BYTES] = {};
    for (int32_t i = 0; i < bytes; i++) frame[i] = 2;
    DrawFrames(size.rows, size.cols, size.regionRows, size.regionCols, frame);
    for (int32_t i = 0; i < bytes; i++) {
        owners.codeword[i] = -1;
        owners.bit[i] = frame[i];
    }
    const uint16_t* position = Plans.position + Plans.first[index];
    for (int32_t k = 0; k < Plans.codewords[index]; k++)
        for (int32_t i = 0; i < 8; i++) {
            owners.codeword[position[8 * k + i]] = k;
            owners.bit[position[8 * k + i]] = static_cast<uint8_t>(7 - i);
        }
    for (int32_t i = 0; i < Plans.fixedCount[index]; i++)
        owners.bit[Plans.fixedAt[index][i]] = Plans.fixedDark[index][i];
}

// The distinct codewords of a chunk, sorted, and the windows that cover them: each window
// starts at the first codeword not yet covered (at most LastWindowStart) and covers four.
struct ChunkCover {
    int32_t sorted[64] = {};  // a cover within the lanes (60 codewords) and one column more
    int32_t distinct = 0;
    uint16_t window[16] = {};
    int32_t windows = 0;

    constexpr void Add(int32_t k)
    {
        if (k < 0) return;
        int32_t j = distinct;
        while (j > 0 && sorted[j - 1] > k) j--;
        if (j > 0 && sorted[j - 1] == k) return;
        for (int32_t m = distinct; m > j; m--) sorted[m] = sorted[m - 1];
        sorted[j] = k;
        distinct++;
        windows = 0;
        int32_t covered = -1;
        for (int32_t i = 0; i < distinct; i++) {
            if (sorted[i] <= covered) continue;
            const int32_t start = sorted[i] < LastWindowStart ? sorted[i] : LastWindowStart;
            if (windows < 16) window[windows] = static_cast<uint16_t>(start);
            windows++;
            covered = start + 3;
        }
    }
};

// The widest chunk from `at` in the top row of a band (at most 64 columns, up to the row's
// end `rowEnd`) whose codewords in the band's four rows fit the gather's lanes, and its cover.
constexpr int32_t CoverChunk(const ImageOwners& owners, int32_t at, int32_t rowEnd, int32_t cols,
                             ChunkCover& cover)
{
    for (int32_t row = 0; row < ChunkRows; row++) cover.Add(owners.codeword[at + row * cols]);
    int32_t width = 1;
    while (width < 64 && at + width < rowEnd) {
        ChunkCover wider = cover;
        for (int32_t row = 0; row < ChunkRows; row++)
            wider.Add(owners.codeword[at + width + row * cols]);
        if (wider.windows > GatherLanes) break;
        cover = wider;
        width++;
    }
    return width;
}

// A chunk's tables: per row the byte each module picks from the register (lane * 4 + its
// place in the window; 60 for a fixed module, lane 15's 0xFF), then per row the module's bit
// (0 for a light fixed module); `width` bytes each.
constexpr uint8_t FixedPick = 4 * GatherLanes;

// The chunks of every gathered size, with room to spare, at compile time only. Each row of
// table bytes is kept once: a chunk's row names the first stored row that starts with it.
struct GatheredBuild {
    int32_t chunks = 0;
    int32_t tableBytes = 0;
    int32_t storedRows = 0;
    GatheredChunk chunk[512] = {};
    uint16_t storedAt[4096] = {};
    uint8_t storedWidth[4096] = {};
    uint8_t table[32768] = {};

    // Where the table holds `bytes` (width of them) at the start of a stored row, adding them
    // as a row of their own when none does.
    constexpr uint16_t Store(const uint8_t* bytes, int32_t width)
    {
        for (int32_t r = 0; r < storedRows; r++) {
            if (storedWidth[r] < width) continue;
            bool equal = true;
            for (int32_t j = 0; j < width && equal; j++) equal = table[storedAt[r] + j] == bytes[j];
            if (equal) return storedAt[r];
        }
        storedAt[storedRows] = static_cast<uint16_t>(tableBytes);
        storedWidth[storedRows++] = static_cast<uint8_t>(width);
        for (int32_t j = 0; j < width; j++) table[tableBytes + j] = bytes[j];
        tableBytes += width;
        return storedAt[storedRows - 1];
    }
};
// One size at a time (each within the compiler's budget of steps).
constexpr GatheredBuild BuildGathered(int32_t index)
{
    GatheredBuild build;
    ImageOwners owners{};
    FindImageOwners(index, owners);
    const int32_t rows = SymbolSizeTable[index].rows, cols = SymbolSizeTable[index].cols;
    for (int32_t row = 0; row < rows; row += ChunkRows) {
        for (int32_t at = row * cols; at < (row + 1) * cols;) {
            GatheredChunk& chunk = build.chunk[build.chunks++];
            ChunkCover cover;
            const int32_t width = CoverChunk(owners, at, (row + 1) * cols, cols, cover);
            for (int32_t lane = 0; lane < cover.windows; lane++)
                chunk.window[lane] = cover.window[lane];
            chunk.at = static_cast<uint16_t>(at);
            chunk.width = static_cast<uint16_t>(width);
            uint8_t bytes[2 * ChunkRows][64] = {};
            for (int32_t j = 0; j < ChunkRows * width; j++) {
                const int32_t i = at + j % width + j / width * cols;
                const int32_t k = owners.codeword[i];
                uint8_t& pick = bytes[j / width][j % width];
                uint8_t& mask = bytes[ChunkRows + j / width][j % width];
                if (k < 0) {
                    pick = FixedPick;
                    mask = owners.bit[i];
                    continue;
                }
                int32_t lane = 0;
                while (lane < cover.windows &&
                       !(k >= chunk.window[lane] && k <= chunk.window[lane] + 3))
                    lane++;
                pick = static_cast<uint8_t>(4 * lane + k - chunk.window[lane]);
                mask = static_cast<uint8_t>(1 << owners.bit[i]);
            }
            for (int32_t r = 0; r < 2 * ChunkRows; r++) chunk.row[r] = build.Store(bytes[r], width);
            at += width;
        }
    }
    return build;
}
constexpr GatheredBuild Gathered104 = BuildGathered(20), Gathered144 = BuildGathered(23);

struct GatheredPlans {
    int32_t firstChunk[SymbolSizeCount];
    int32_t chunkCount[SymbolSizeCount];
    GatheredChunk chunk[Gathered104.chunks + Gathered144.chunks];
    // The rows of table bytes; 64 bytes more, since a row loads 64 bytes.
    uint8_t table[Gathered104.tableBytes + Gathered144.tableBytes + 64];
};
constexpr GatheredPlans MakeGatheredPlans()
{
    GatheredPlans plans{};
    int32_t chunks = 0, tableBytes = 0;
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        plans.firstChunk[index] = chunks;
        if (!IsGatheredSize(index)) continue;
        const GatheredBuild& build = index == 20 ? Gathered104 : Gathered144;
        plans.chunkCount[index] = build.chunks;
        for (int32_t c = 0; c < build.chunks; c++) {
            GatheredChunk& chunk = plans.chunk[chunks + c];
            chunk = build.chunk[c];
            for (int32_t r = 0; r < 2 * ChunkRows; r++)
                chunk.row[r] = static_cast<uint16_t>(chunk.row[r] + tableBytes);
        }
        for (int32_t j = 0; j < build.tableBytes; j++) plans.table[tableBytes + j] = build.table[j];
        chunks += build.chunks;
        tableBytes += build.tableBytes;
    }
    return plans;
}
static constexpr GatheredPlans Gathered = MakeGatheredPlans();

// Whether the gathered tables give every image byte of the gathered sizes what the rule
// gives it: the chunks cover every byte of the image once, each within one band of four rows
// and its windows inside the codeword buffer, and every byte picks a stream byte of its
// chunk's windows and the bit of its codeword that the plans place there, or lane 15's 0xFF
// and the colour of its frame or fixed module.
constexpr bool GatheredTablesFollowTheRules()
{
    for (int32_t index = 0; index < SymbolSizeCount; index++) {
        if (!IsGatheredSize(index)) continue;
        ImageOwners owners{};
        FindImageOwners(index, owners);
        const int32_t rows = SymbolSizeTable[index].rows, cols = SymbolSizeTable[index].cols;
        uint8_t writes[ECC200_MAX_IMAGE_BYTES] = {};
        for (int32_t c = 0; c < Gathered.chunkCount[index]; c++) {
            const GatheredChunk& chunk = Gathered.chunk[Gathered.firstChunk[index] + c];
            const int32_t width = chunk.width;
            if (chunk.at / cols % ChunkRows != 0 || width < 1 || width > 64 ||
                chunk.at % cols + width > cols || chunk.at / cols + ChunkRows > rows)
                return false;
            for (int32_t r = 0; r < 2 * ChunkRows; r++)
                if (chunk.row[r] + width > Gathered104.tableBytes + Gathered144.tableBytes)
                    return false;
            for (int32_t lane = 0; lane < GatherLanes; lane++)
                if (chunk.window[lane] > LastWindowStart) return false;
            for (int32_t j = 0; j < ChunkRows * width; j++) {
                const int32_t i = chunk.at + j % width + j / width * cols;
                writes[i]++;
                const int32_t pick = Gathered.table[chunk.row[j / width] + j % width];
                const int32_t mask = Gathered.table[chunk.row[ChunkRows + j / width] + j % width];
                const int32_t k = owners.codeword[i];
                if (k < 0) {
                    if (pick != FixedPick || mask != owners.bit[i]) return false;
                } else if (pick >= FixedPick || chunk.window[pick / 4] + pick % 4 != k ||
                           mask != 1 << owners.bit[i]) {
                    return false;
                }
            }
        }
        for (int32_t i = 0; i < rows * cols; i++)
            if (writes[i] != 1) return false;
    }
    return true;
}
static_assert(GatheredTablesFollowTheRules(),
              "the gathered tables place every codeword bit, frame and fixed module of the rule");

#if defined(ECC200_PLACEMENT_PERMUTED)
#  include <immintrin.h>

bool PlacementCpuRunsPermuted()
{
    // Filling the compiler runtime's CPU model is idempotent; without a loader-resolved path
    // (the Windows DLL) nothing else may have filled it.
    __builtin_cpu_init();
    return CpuRunsAvx512Vbmi();
}

// The gathered path of 104x104 and 144x144 (see the tables above).
// The gathered path of 104x104 and 144x144 (see the tables above).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static int32_t
PlaceGathered(SymbolState& state)
{
    const int32_t index = state.sizeIndex;
    const int32_t cols = state.cols;
    const GatheredChunk* chunk = Gathered.chunk + Gathered.firstChunk[index];
    const GatheredChunk* const end = chunk + Gathered.chunkCount[index];
    const __m512i fixedLane = _mm512_maskz_set1_epi32(0x8000, 0xFF);
    const __m512i one = _mm512_set1_epi8(1);
    const void* codewords = state.codewords;
    for (; chunk < end; chunk++) {
        const __m512i windows = _mm512_maskz_cvtepu16_epi32(
            0xFFFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk->window)));
        const __m512i gathered =
            _mm512_mask_i32gather_epi32(fixedLane, 0x7FFF, windows, codewords, 1);
        const int32_t width = chunk->width;
        const __mmask64 stored = _cvtu64_mask64(~uint64_t{0} >> (64 - width));
        uint8_t* image = state.image + chunk->at;
#  pragma GCC unroll 4
        for (int32_t row = 0; row < ChunkRows; row++) {
            const __m512i picked = _mm512_maskz_permutexvar_epi8(
                ~__mmask64{0}, _mm512_loadu_si512(Gathered.table + chunk->row[row]), gathered);
            const __mmask64 dark = _mm512_test_epi8_mask(
                picked, _mm512_loadu_si512(Gathered.table + chunk->row[ChunkRows + row]));
            _mm512_mask_storeu_epi8(image + row * cols, stored, _mm512_maskz_mov_epi8(dark, one));
        }
    }
    return 0;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int32_t
PlaceModulesPermuted(SymbolState& state)
{
    const int32_t index = state.sizeIndex;
    if (Ecc200IsSizeIndex(index) && Gathered.chunkCount[index] > 0) return PlaceGathered(state);
    if (!Ecc200IsSizeIndex(index) || Permuted.firstBlock[index] < 0) {
        PlaceModules(state);
        return BuildImage(state);
    }
    const int32_t first = Permuted.firstBlock[index];
    const int32_t bytes = state.rows * state.cols;
    const __m512i low = _mm512_loadu_si512(state.codewords);
    const __m512i high = _mm512_loadu_si512(state.codewords + 64);
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i fixedOwner = _mm512_set1_epi8(static_cast<char>(FixedModuleOwner));
    uint8_t* image = state.image;
    int32_t at = 0;
    for (int32_t b = first; at < bytes; b++, at += 64) {
        const __m512i owner = _mm512_loadu_si512(Permuted.owner + 64 * b);
        const __m512i bitMask = _mm512_loadu_si512(Permuted.bitMask + 64 * b);
        const __mmask64 codewordBit = _mm512_testn_epi8_mask(owner, fixedOwner);
        const __m512i picked = _mm512_maskz_permutex2var_epi8(codewordBit, low, owner, high);
        const __mmask64 dark = _mm512_cmpeq_epi8_mask(_mm512_and_si512(picked, bitMask), bitMask);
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

bool PlacementCpuRunsShuffled()
{
    __builtin_cpu_init();
    return CpuRunsAvx2();
}

// The same tables 32 bytes at a time on AVX2, whose byte shuffle (VPSHUFB) picks only within
// 16 bytes: the stream is held as 16-byte pieces, each in both halves of a register, every
// image byte picks from each piece, and bits 4, 5 and 6 of its owner (the piece's number)
// choose among the picks, each moved to bit 7 for VPBLENDVB. The owner 128 picks 0 from every
// piece (VPSHUFB's high bit).
template <int Pieces>
__attribute__((target("avx2"))) static int32_t PlaceShuffled(SymbolState& state)
{
    __m256i piece[Pieces];
#  pragma GCC unroll 8
    for (int j = 0; j < Pieces; j++)
        piece[j] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.codewords + 16 * j)));
    const __m256i one = _mm256_set1_epi8(1);
    const int32_t index = state.sizeIndex;
    const int32_t bytes = state.rows * state.cols;
    const uint8_t* owners = Permuted.owner + 64 * Permuted.firstBlock[index];
    const uint8_t* bitMasks = Permuted.bitMask + 64 * Permuted.firstBlock[index];
    uint8_t* image = state.image;
    for (int32_t at = 0; at < bytes; at += 32) {
        const __m256i owner = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(owners + at));
        const __m256i bitMask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bitMasks + at));
        __m256i pick[Pieces];
#  pragma GCC unroll 8
        for (int j = 0; j < Pieces; j++) pick[j] = _mm256_shuffle_epi8(piece[j], owner);
        // Halve the picks by bit 4, 5 and 6 in turn: pick[j] is then that of the pieces whose
        // number is j in the bits above the ones used.
        int count = Pieces;
#  pragma GCC unroll 3
        for (int shift = 3; count > 1; shift--) {
            const __m256i choose = _mm256_slli_epi16(owner, shift);
#  pragma GCC unroll 4
            for (int j = 0; 2 * j < count; j++)
                pick[j] = 2 * j + 1 < count
                              ? _mm256_blendv_epi8(pick[2 * j], pick[2 * j + 1], choose)
                              : pick[2 * j];
            count = (count + 1) / 2;
        }
        const __m256i dark = _mm256_cmpeq_epi8(_mm256_and_si256(pick[0], bitMask), bitMask);
        const __m256i modules = _mm256_and_si256(dark, one);
        if (bytes - at >= 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(image + at), modules);
        } else {
            // Rows and columns are even, so the image ends on a whole 4-byte word.
            const __m256i words = _mm256_cmpgt_epi32(_mm256_set1_epi32((bytes - at) / 4),
                                                     _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(image + at), words, modules);
        }
    }
    return 0;
}

__attribute__((target("avx2"))) int32_t PlaceModulesShuffled(SymbolState& state)
{
    const int32_t index = state.sizeIndex;
    if (!Ecc200IsSizeIndex(index) || Permuted.firstBlock[index] < 0) {
        PlaceModules(state);
        return BuildImage(state);
    }
    // Only the pieces the size's stream reaches: one for 10x10, two for 14x14.
    switch (Permuted.pieces[index]) {
    case 1: return PlaceShuffled<1>(state);
    case 2: return PlaceShuffled<2>(state);
    case 3: return PlaceShuffled<3>(state);
    case 4: return PlaceShuffled<4>(state);
    case 5: return PlaceShuffled<5>(state);
    case 6: return PlaceShuffled<6>(state);
    case 7: return PlaceShuffled<7>(state);
    default: return PlaceShuffled<8>(state);
    }
}
#endif
