// SPDX-License-Identifier: MIT
// The ECC 200 placement walk, and symbols drawn from and read back into codewords by it.
#include "placement_walk.h"

#include "oracle/gf256_serial.h"

namespace {

// The walk of ISO/IEC 16022 Annex F over one mapping matrix.
struct Walker {
    PlacementWalk& walk;

    // Does no bounds check, so callers must test row and col against the matrix first. A value of
    // -1 means the module is still free.
    int32_t& At(int32_t row, int32_t col) { return walk.owner[row * walk.cols + col]; }

    // One bit, with the wrap-around rule for positions beyond the top and left edges.
    void Module(int32_t row, int32_t col, int32_t chr, int32_t bit)
    {
        // The row wrap comes first because its sideways shift can push col below zero, which the
        // second wrap then handles. In a 10x10 matrix, (-1, 1) becomes row 9 and col 1 + 4 - 6 =
        // -1, and then col 9 and row 9 + 4 - 6 = 7. With 8 rows or columns the shift is 4 - 4 = 0.
        const int32_t rows = walk.rows;
        const int32_t cols = walk.cols;
        if (row < 0) {
            row += rows;
            col += 4 - ((rows + 4) % 8);
        }
        if (col < 0) {
            col += cols;
            row += 4 - ((cols + 4) % 8);
        }
        // The range tests stand ahead of At, which would otherwise index outside owner. A module
        // that already has an owner is refused, not overwritten, and only the first failure is
        // recorded; the walk itself goes on.
        if (row < 0 || row >= rows || col < 0 || col >= cols || At(row, col) >= 0) {
            if (walk.error.empty())
                walk.error = "placement walk: codeword " + std::to_string(chr) + " bit " +
                             std::to_string(bit) + " has no free module";
            return;
        }
        // Codewords count from 1 but owners from 0, so owner / 8 is the index into the stream and
        // owner % 8 the bit. Bit 5 of codeword 2 is stored as 13.
        At(row, col) = (chr - 1) * 8 + bit;
    }

    // The standard shape, bit 7 at (row - 2, col - 2) down to bit 0 at (row, col).
    void Utah(int32_t row, int32_t col, int32_t chr)
    {
        // Positions may be negative here: Module wraps each bit on its own, so one codeword can be
        // split between opposite edges. At (4, 0) in an 8x8 matrix, bit 7 falls at (2, -2) and
        // lands at (2, 6).
        Module(row - 2, col - 2, chr, 7);
        Module(row - 2, col - 1, chr, 6);
        Module(row - 1, col - 2, chr, 5);
        Module(row - 1, col - 1, chr, 4);
        Module(row - 1, col, chr, 3);
        Module(row, col - 2, chr, 2);
        Module(row, col - 1, chr, 1);
        Module(row, col, chr, 0);
    }

    // The four corner shapes, bit 7 first; negative positions count from the far edge.
    void Corner(const int32_t (*at)[2], int32_t chr)
    {
        // Negative positions are resolved here, before Module sees them, because Module's wrap
        // would also add its sideways shift. With 10 rows, row -1 must become row 9 in the same
        // column, not two columns to the left.
        for (int32_t i = 0; i < 8; ++i) {
            const int32_t row = at[i][0] < 0 ? walk.rows + at[i][0] : at[i][0];
            const int32_t col = at[i][1] < 0 ? walk.cols + at[i][1] : at[i][1];
            Module(row, col, chr, 7 - i);
        }
    }

    // Needs owner filled with -1 and rows and cols set. In an 8x8 matrix the first sweep puts
    // codewords 1, 2 and 3 at (4, 0), (2, 2) and (0, 4) and leaves at (-2, 6); the next starts at
    // (-1, 9) and places codeword 4 at (1, 7).
    void Run()
    {
        static const int32_t Corner1[8][2] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2},
                                              {0, -1}, {1, -1}, {2, -1}, {3, -1}};
        static const int32_t Corner2[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4},
                                              {0, -3}, {0, -2}, {0, -1}, {1, -1}};
        static const int32_t Corner3[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2},
                                              {0, -1}, {1, -1}, {2, -1}, {3, -1}};
        static const int32_t Corner4[8][2] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2},
                                              {0, -1}, {1, -3},  {1, -2}, {1, -1}};
        const int32_t rows = walk.rows;
        const int32_t cols = walk.cols;
        int32_t chr = 1;
        int32_t row = 4;
        int32_t col = 0;
        do {
            // Corners are placed before the sweep from the same position, so that they take their
            // numbers in stream order and the sweeps skip the modules they fill. The column tests
            // of the second and third shapes exclude each other: cols % 8 == 4 implies cols % 4 ==
            // 0.
            if (row == rows && col == 0) Corner(Corner1, chr++);
            if (row == rows - 2 && col == 0 && cols % 4 != 0) Corner(Corner2, chr++);
            if (row == rows - 2 && col == 0 && cols % 8 == 4) Corner(Corner3, chr++);
            if (row == rows + 4 && col == 2 && cols % 8 == 0) Corner(Corner4, chr++);
            // Up and to the right, then down and to the left.
            do {
                // Sweeps run past the edges on purpose, so the range tests must precede At. An
                // occupied anchor module means an earlier shape covers this spot, and no codeword
                // number is used up.
                if (row < rows && col >= 0 && At(row, col) < 0) Utah(row, col, chr++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < cols);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < cols && At(row, col) < 0) Utah(row, col, chr++);
                row += 2;
                col -= 2;
            } while (row < rows && col >= 0);
            row += 3;
            col += 1;
        } while (row < rows || col < cols);
        // chr is the number the next codeword would get, hence one more than the count.
        walk.codewords = chr - 1;
    }
};

// Image offset of mapping matrix module (r, c): each region adds its border of one module
// on every side.
int32_t ImageOffset(const IsoSize& size, int32_t r, int32_t c)
{
    // With regions 14 modules high, mapping row 13 is image row 14, while mapping row 14 is image
    // row 17: rows 15 and 16 are the bottom border of one region and the top border of the next.
    const int32_t y = r + 1 + 2 * (r / size.regionRows);
    const int32_t x = c + 1 + 2 * (c / size.regionCols);
    return y * size.cols + x;
}

// The module a region's frame fixes at image position (y, x), or -1 inside a region.
int32_t FrameModule(const IsoSize& size, int32_t y, int32_t x)
{
    const int32_t ty = y % (size.regionRows + 2);
    const int32_t tx = x % (size.regionCols + 2);
    // The solid sides are tested first so that they win the corners they share with the
    // alternating sides: the top left and both bottom corners are dark.
    if (ty == size.regionRows + 1 || tx == 0) return 1;  // solid bottom row and left column
    if (ty == 0) return tx % 2 == 0 ? 1 : 0;             // alternating top row
    if (tx == size.regionCols + 1) return ty % 2;        // alternating right column
    return -1;
}

std::string At(int32_t row, int32_t col)
{
    return " at row " + std::to_string(row) + ", column " + std::to_string(col);
}

// Stops at the first bad module in row order and describes it in *why.
bool CheckFrames(const uint8_t* modules, const IsoSize& size, std::string* why)
{
    for (int32_t y = 0; y < size.rows; ++y)
        for (int32_t x = 0; x < size.cols; ++x) {
            const uint8_t module = modules[y * size.cols + x];
            // Tested for modules inside the regions too, since the later reading takes any nonzero
            // value as dark.
            if (module > 1) {
                *why = "module value " + std::to_string(module) + At(y, x);
                return false;
            }
            const int32_t fixed = FrameModule(size, y, x);
            if (fixed >= 0 && module != fixed) {
                *why = "finder or timing pattern of a region broken" + At(y, x);
                return false;
            }
        }
    return true;
}

}  // namespace

PlacementWalk WalkPlacement(int32_t rows, int32_t cols)
{
    PlacementWalk walk;
    walk.rows = rows;
    walk.cols = cols;
    // The -1 fill must precede Run, which takes a negative owner as a free module.
    walk.owner.assign(static_cast<size_t>(rows) * cols, -1);
    Walker{walk}.Run();
    return walk;
}

std::vector<uint8_t> SymbolStreamSerial(const IsoSize& size, const std::vector<uint8_t>& data)
{
    const int32_t eccPerBlock = size.eccCodewords / size.blocks;
    // Data shorter than the capacity is filled up with zero codewords, not with pads.
    std::vector<uint8_t> stream(data);
    stream.resize(static_cast<size_t>(size.dataCodewords + size.eccCodewords), 0);
    for (int32_t b = 0; b < size.blocks; ++b) {
        std::vector<uint8_t> block;
        for (int32_t i = b; i < size.dataCodewords; i += size.blocks) block.push_back(stream[i]);
        const std::vector<uint8_t> ecc = EccSerial(block, eccPerBlock);
        // The deal restarts at block 0 behind the data. In 144x144, with 1558 data codewords and
        // 10 blocks, block 0 has its first error correction codeword at 1558, though 1558 % 10 is
        // 8.
        for (int32_t k = 0; k < eccPerBlock; ++k)
            stream[static_cast<size_t>(size.dataCodewords + b + k * size.blocks)] = ecc[k];
    }
    return stream;
}

// The stream must hold at least as many codewords as the walk places, as its index is not checked.
// The frame pass and the mapping pass write separate modules, so neither overwrites the other.
std::vector<uint8_t> DrawSymbol(const IsoSize& size, const std::vector<uint8_t>& stream)
{
    const int32_t rows = MatrixRows(size);
    const int32_t cols = MatrixCols(size);
    const PlacementWalk walk = WalkPlacement(rows, cols);
    std::vector<uint8_t> image(static_cast<size_t>(size.rows) * size.cols, 0);
    for (int32_t y = 0; y < size.rows; ++y)
        for (int32_t x = 0; x < size.cols; ++x) {
            const int32_t fixed = FrameModule(size, y, x);
            if (fixed >= 0)
                image[static_cast<size_t>(y) * size.cols + x] = static_cast<uint8_t>(fixed);
        }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const int32_t owner = walk.owner[r * cols + c];
            // The leftover 2x2 corner is dark on its main diagonal.
            const int32_t module = owner >= 0
                                       ? (stream[static_cast<size_t>(owner / 8)] >> (owner % 8)) & 1
                                       : (r - c == rows - cols ? 1 : 0);
            image[static_cast<size_t>(ImageOffset(size, r, c))] = static_cast<uint8_t>(module);
        }
    return image;
}

bool CheckSymbolStructure(const uint8_t* modules, int32_t rows, int32_t cols,
                          std::vector<uint8_t>* dataCodewords, std::string* why,
                          BlockArrangement arrangement)
{
    const IsoSize* size = FindIsoShape(rows, cols);
    if (size == nullptr) {
        *why = "no ECC 200 size is " + std::to_string(rows) + "x" + std::to_string(cols);
        return false;
    }
    if (!CheckFrames(modules, *size, why)) return false;

    const int32_t matrixRows = MatrixRows(*size);
    const int32_t matrixCols = MatrixCols(*size);
    const PlacementWalk walk = WalkPlacement(matrixRows, matrixCols);
    if (!walk.error.empty()) {
        *why = walk.error;
        return false;
    }
    const int32_t total = size->dataCodewords + size->eccCodewords;
    // Also keeps owner / 8 inside the stream sized just below.
    if (walk.codewords != total) {
        *why = "placement walk: " + std::to_string(walk.codewords) + " codewords, expected " +
               std::to_string(total);
        return false;
    }
    // Starts at zero because only dark modules set a bit.
    std::vector<uint8_t> stream(static_cast<size_t>(total), 0);
    for (int32_t r = 0; r < matrixRows; ++r)
        for (int32_t c = 0; c < matrixCols; ++c) {
            const int32_t owner = walk.owner[r * matrixCols + c];
            const uint8_t module = modules[ImageOffset(*size, r, c)];
            if (owner >= 0 && module != 0)
                stream[static_cast<size_t>(owner / 8)] |= static_cast<uint8_t>(1u << (owner % 8));
            // Four modules are left over in 12x12, 16x16, 20x20 and 24x24: dark on the diagonal.
            if (owner < 0 && module != (r - c == matrixRows - matrixCols ? 1 : 0)) {
                *why = "fixed lower right 2x2 pattern broken at mapping row " + std::to_string(r) +
                       ", column " + std::to_string(c);
                return false;
            }
        }
    if (dataCodewords != nullptr)
        dataCodewords->assign(stream.begin(), stream.begin() + size->dataCodewords);

    // Block b holds stream codewords b, b + blocks, ...; its error correction codewords
    // follow the data in the same interleave, dealt from block 0 again (ISO/IEC 16022) or
    // going on round robin through the whole stream (the industry's).
    const int32_t eccPerBlock = size->eccCodewords / size->blocks;
    for (int32_t b = 0; b < size->blocks; ++b) {
        std::vector<uint8_t> block;
        for (int32_t i = b; i < size->dataCodewords; i += size->blocks) block.push_back(stream[i]);
        int32_t first = size->dataCodewords + b;
        if (arrangement == BlockArrangement::Industry) {
            // Finds the first index behind the data that is b modulo blocks. In 144x144, block 0
            // starts at 1560 and block 8 at 1558, against 1558 and 1566 in the ISO deal. When the
            // data is a multiple of the blocks, the loop arrives at the ISO position.
            first = size->dataCodewords;
            while (first % size->blocks != b) ++first;
        }
        for (int32_t k = 0; k < eccPerBlock; ++k)
            block.push_back(stream[static_cast<size_t>(first + k * size->blocks)]);
        // The block now runs data first, then error correction, highest power first, as the
        // syndrome check expects. The result is the number of the first failing root, or 0.
        const int32_t syndrome = FirstNonZeroSyndrome(block, eccPerBlock);
        if (syndrome != 0) {
            *why = "Reed-Solomon block " + std::to_string(b) + " of " +
                   std::to_string(size->blocks) + " has syndrome S" + std::to_string(syndrome) +
                   " not zero: an error correction codeword or a module is wrong";
            return false;
        }
    }
    return true;
}
