// SPDX-License-Identifier: MIT
// Test helper: structure checks of a module image, and pixels read back to bytes through
// zxing-cpp or libdmtx.
#include "decode.h"

#include <dmtx.h>

// The macro has to stand before the ZXing include, because a header tests it only at the point
// where it is read.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cstdio>

namespace {

// Four modules of quiet zone (the standard asks for one) and four pixels per module keep
// both readers well inside their comfort zone; the readers are the referees here, not the
// subject under test.
constexpr int QuietZoneModules = 4;
// Both readers get the same rendering. A 10x10 symbol becomes (10 + 2 * 4) * 4 = 72 pixels on each
// side.
constexpr int PixelsPerModule = 4;

// The ECC 200 symbol attribute table of ISO/IEC 16022, typed in for this helper alone.
struct Geometry {
    int rows;           // symbol height in modules
    int cols;           // symbol width in modules
    // Each region carries a border one module wide, so rows is a multiple of regionRows + 2, and
    // cols of regionCols + 2. For 32x32 that is 32 / 16 = 2 regions each way and a 28x28 mapping
    // matrix.
    int regionRows;     // data region height, without its border
    int regionCols;     // data region width
    // Data and error correction codewords together must equal what the placement yields: for
    // 32x32, 62 + 36 = 98 codewords are the 784 modules of the 28x28 matrix.
    int dataCodewords;  // all blocks together
    int eccCodewords;   // all blocks together
    // eccCodewords divides evenly by this, but dataCodewords need not: in 144x144, 1558 data
    // codewords over 10 blocks give eight blocks of 156 and two of 155.
    int blocks;         // interleaved Reed-Solomon blocks
};

// rows, cols, regionRows, regionCols, dataCodewords, eccCodewords, blocks
const Geometry Geometries[] = {
    {10, 10, 8, 8, 3, 5, 1},           {12, 12, 10, 10, 5, 7, 1},
    {14, 14, 12, 12, 8, 10, 1},        {16, 16, 14, 14, 12, 12, 1},
    {18, 18, 16, 16, 18, 14, 1},       {20, 20, 18, 18, 22, 18, 1},
    {22, 22, 20, 20, 30, 20, 1},       {24, 24, 22, 22, 36, 24, 1},
    {26, 26, 24, 24, 44, 28, 1},       {32, 32, 14, 14, 62, 36, 1},
    {36, 36, 16, 16, 86, 42, 1},       {40, 40, 18, 18, 114, 48, 1},
    {44, 44, 20, 20, 144, 56, 1},      {48, 48, 22, 22, 174, 68, 1},
    {52, 52, 24, 24, 204, 84, 2},      {64, 64, 14, 14, 280, 112, 2},
    {72, 72, 16, 16, 368, 144, 4},     {80, 80, 18, 18, 456, 192, 4},
    {88, 88, 20, 20, 576, 224, 4},     {96, 96, 22, 22, 696, 272, 4},
    {104, 104, 24, 24, 816, 336, 6},   {120, 120, 18, 18, 1050, 408, 6},
    {132, 132, 20, 20, 1304, 496, 8},  {144, 144, 22, 22, 1558, 620, 10},
    {8, 18, 6, 16, 5, 7, 1},           {8, 32, 6, 14, 10, 11, 1},
    {12, 26, 10, 24, 16, 14, 1},       {12, 36, 10, 16, 22, 18, 1},
    {16, 36, 14, 16, 32, 24, 1},       {16, 48, 14, 22, 49, 28, 1},
};

// Returns a pointer into the static table, so the caller doesn't own it, or null for a size not
// listed. Rows come first: 8x18 is found, 18x8 is not.
const Geometry* FindGeometry(int rows, int cols)
{
    for (const Geometry& g : Geometries)
        if (g.rows == rows && g.cols == cols)
            return &g;
    return nullptr;
}

// Which codeword bit each module of the mapping matrix carries, by the ECC 200 symbol
// character placement (ISO/IEC 16022, Annex F). owner = (codeword - 1) * 8 + bit, bit 7 the
// most significant; -1 for the modules that no codeword reaches.
class PlacementMap {
public:
    // While Build runs, -1 also means that a module is still free, and both the sweeps and Module
    // rely on that.
    PlacementMap(int rows, int cols) : rows_(rows), cols_(cols), owner_(rows * cols, -1) {}

    // Walks a cursor over the matrix in diagonal sweeps, up to the right and then down to the
    // left, and places the next codeword at each free position it meets. Call it once, before
    // Owner and Codewords: it expects an empty map. A clash doesn't stop the walk; the first one
    // is kept and reported at the end.
    bool Build(std::string* why)
    {
        int chr = 1;
        int row = 4;
        int col = 0;
        do {
            // The corner shapes are tried before the sweep, so that it finds their modules taken.
            // In a 12x12 matrix the second pass starts at row 12, column 0, which is this case.
            if (row == rows_ && col == 0)
                Corner1(chr++);
            // Applies, for example, to the 14x14 matrix, whose second pass starts at row 12. It
            // can't coincide with the next case, since cols_ % 8 == 4 implies cols_ % 4 == 0.
            if (row == rows_ - 2 && col == 0 && cols_ % 4 != 0)
                Corner2(chr++);
            // The 6x28 matrix of the 8x32 symbol meets this in its very first pass, at row 4.
            if (row == rows_ - 2 && col == 0 && cols_ % 8 == 4)
                Corner3(chr++);
            // The 6x16 matrix of the 8x18 symbol gets here: its first pass ends with the cursor at
            // row 10, column 2.
            if (row == rows_ + 4 && col == 2 && cols_ % 8 == 0)
                Corner4(chr++);
            do {
                // A sweep may begin outside the matrix, so the two edges that the loop condition
                // doesn't cover are tested before owner_ is indexed. chr advances only when a
                // codeword is placed, which keeps the numbering free of gaps.
                if (row < rows_ && col >= 0 && owner_[row * cols_ + col] < 0)
                    Utah(row, col, chr++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < cols_);
            // Moves to the start of the neighbouring diagonal. In an 8x8 matrix the first sweep
            // visits (4,0), (2,2) and (0,4), leaves at (-2,6) and continues from (-1,9), whose
            // next step is (1,7).
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < cols_ && owner_[row * cols_ + col] < 0)
                    Utah(row, col, chr++);
                row += 2;
                col -= 2;
            } while (row < rows_ && col >= 0);
            // The same shift for the way back: the 8x8 matrix leaves its first downward sweep at
            // (9,-1) and starts the next pass at (12,0).
            row += 3;
            col += 1;
        } while (row < rows_ || col < cols_);
        if (!error_.empty()) {
            *why = error_;
            return false;
        }
        // chr already names the codeword after the last one placed.
        codewords_ = chr - 1;
        return true;
    }

    // Divided by 8 the result is the 0-based stream index, and the remainder is the bit. Codeword
    // 3, bit 7 gives 23, which is index 2, bit 7. Test for -1 before dividing.
    int Owner(int row, int col) const { return owner_[row * cols_ + col]; }
    int Codewords() const { return codewords_; }

private:
    // Records one bit of a codeword. Shapes may reach over the top or left edge, and such modules
    // are folded back in from the opposite side.
    void Module(int row, int col, int chr, int bit)
    {
        // The fold also shifts along the edge by an amount that depends on the size. With 8 rows
        // the shift is 4 - 12 % 8 = 0, so (-2,2) becomes (6,2). With 10 rows it is 4 - 14 % 8 =
        // -2, and the same module becomes (8,0).
        if (row < 0) {
            row += rows_;
            col += 4 - ((rows_ + 4) % 8);
        }
        if (col < 0) {
            col += cols_;
            row += 4 - ((cols_ + 4) % 8);
        }
        // Each module may have one owner only. A position that is still outside, or already taken,
        // is left alone, so the vector is never indexed out of range and the earlier owner stays.
        // Only the first clash is kept, as later ones tend to follow from it.
        if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || owner_[row * cols_ + col] >= 0) {
            if (error_.empty())
                error_ = "placement oracle: codeword " + std::to_string(chr) + " bit " +
                         std::to_string(bit) + " has no free module";
            return;
        }
        owner_[row * cols_ + col] = (chr - 1) * 8 + bit;
    }

    // The regular shape: a 3x3 block without its upper right module. Row and col name its lower
    // right module, which carries bit 0, so the other seven lie above or to the left and may need
    // folding.
    void Utah(int row, int col, int chr)
    {
        Module(row - 2, col - 2, chr, 7);
        Module(row - 2, col - 1, chr, 6);
        Module(row - 1, col - 2, chr, 5);
        Module(row - 1, col - 1, chr, 4);
        Module(row - 1, col, chr, 3);
        Module(row, col - 2, chr, 2);
        Module(row, col - 1, chr, 1);
        Module(row, col, chr, 0);
    }

    // Three modules along the bottom row at the left, then five around the upper right corner, two
    // across and three down.
    void Corner1(int chr)
    {
        Module(rows_ - 1, 0, chr, 7);
        Module(rows_ - 1, 1, chr, 6);
        Module(rows_ - 1, 2, chr, 5);
        Module(0, cols_ - 2, chr, 4);
        Module(0, cols_ - 1, chr, 3);
        Module(1, cols_ - 1, chr, 2);
        Module(2, cols_ - 1, chr, 1);
        Module(3, cols_ - 1, chr, 0);
    }

    // Three modules up the left edge from the lower left corner, then four across the top right
    // and one below the last.
    void Corner2(int chr)
    {
        Module(rows_ - 3, 0, chr, 7);
        Module(rows_ - 2, 0, chr, 6);
        Module(rows_ - 1, 0, chr, 5);
        Module(0, cols_ - 4, chr, 4);
        Module(0, cols_ - 3, chr, 3);
        Module(0, cols_ - 2, chr, 2);
        Module(0, cols_ - 1, chr, 1);
        Module(1, cols_ - 1, chr, 0);
    }

    // Takes its lower left part from the Corner2 shape and its upper right part from the Corner1
    // shape.
    void Corner3(int chr)
    {
        Module(rows_ - 3, 0, chr, 7);
        Module(rows_ - 2, 0, chr, 6);
        Module(rows_ - 1, 0, chr, 5);
        Module(0, cols_ - 2, chr, 4);
        Module(0, cols_ - 1, chr, 3);
        Module(1, cols_ - 1, chr, 2);
        Module(2, cols_ - 1, chr, 1);
        Module(3, cols_ - 1, chr, 0);
    }

    // One module in each bottom corner and a block two rows high and three wide in the upper
    // right.
    void Corner4(int chr)
    {
        Module(rows_ - 1, 0, chr, 7);
        Module(rows_ - 1, cols_ - 1, chr, 6);
        Module(0, cols_ - 3, chr, 5);
        Module(0, cols_ - 2, chr, 4);
        Module(0, cols_ - 1, chr, 3);
        Module(1, cols_ - 3, chr, 2);
        Module(1, cols_ - 2, chr, 1);
        Module(1, cols_ - 1, chr, 0);
    }

    int rows_;
    int cols_;
    std::vector<int> owner_;
    int codewords_ = 0;
    std::string error_;
};

// GF(256) with the ECC 200 polynomial x^8 + x^5 + x^3 + x^2 + 1, multiplied bit by bit
// (no tables, so nothing is shared with a table-driven encoder).
uint8_t Multiply(uint8_t a, uint8_t b)
{
    // Adds, by XOR, a copy of a shifted by i places for each bit i set in b. A zero in either
    // operand gives 0.
    unsigned product = 0;
    unsigned shifted = a;
    for (unsigned rest = b; rest != 0; rest >>= 1) {
        if ((rest & 1) != 0)
            product ^= shifted;
        shifted <<= 1;
        // Reducing after each shift keeps shifted below 0x100, so the product fits in a byte. For
        // example, 0x80 times 2 becomes 0x100, and 0x100 ^ 0x12D is 0x2D.
        if ((shifted & 0x100) != 0)
            shifted ^= 0x12D;
    }
    return static_cast<uint8_t>(product);
}

// The first syndrome S_j, j = 1..n, of a block (data then error correction codewords, the
// first the highest power) that is not zero, or 0 when all are.
int FirstNonZeroSyndrome(const std::vector<uint8_t>& block, int eccCount)
{
    // Multiplied by 2 before each use, so round j tests the root 2 to the power j, starting with 2
    // itself and not with 1.
    uint8_t root = 1;
    for (int j = 1; j <= eccCount; ++j) {
        root = Multiply(root, 2);
        // Evaluates the block as a polynomial at root by Horner's rule. With one error correction
        // codeword, the block {1, 2} at root 2 gives 1, then 1 * 2 ^ 2 = 0, so it passes.
        uint8_t value = 0;
        for (uint8_t codeword : block)
            value = static_cast<uint8_t>(Multiply(value, root) ^ codeword);
        if (value != 0)
            return j;
    }
    // 0 can stand for "none" because j counts from 1.
    return 0;
}

void Clear(DecodeInfo* info, const char* reader)
{
    // Resets every field, so an info object reused by the caller carries nothing over from an
    // earlier read.
    if (info != nullptr) {
        *info = DecodeInfo();
        info->reader = reader;
    }
}

void Fail(DecodeInfo* info, const std::string& why)
{
    // Changes the error text alone; fields set before the failure, such as the orientation, stay
    // readable.
    if (info != nullptr)
        info->error = why;
}

std::string At(int row, int col)
{
    return " at row " + std::to_string(row) + ", column " + std::to_string(col);
}

bool CheckPatterns(const uint8_t* modules, const Geometry& g, std::string* why)
{
    // Comes first because the later comparisons, here and for the fixed 2x2 pattern, take a dark
    // module to be exactly 1.
    for (int i = 0; i < g.rows * g.cols; ++i)
        if (modules[i] > 1) {
            *why = "module value " + std::to_string(modules[i]) + At(i / g.cols, i % g.cols);
            return false;
        }
    // A tile is a region with its border. Symbols with several regions repeat the border for each,
    // so a 32x32 symbol is checked as tiles starting at rows and columns 0 and 16.
    const int tileRows = g.regionRows + 2;
    const int tileCols = g.regionCols + 2;
    for (int top = 0; top < g.rows; top += tileRows)
        for (int left = 0; left < g.cols; left += tileCols) {
            for (int t = 0; t < tileRows; ++t) {
                if (modules[(top + t) * g.cols + left] != 1) {
                    *why = "solid left column of a region broken" + At(top + t, left);
                    return false;
                }
                const int right = left + tileCols - 1;
                // Odd steps are dark, counted from the top. The tile heights in the table are
                // even, so the last step is odd and its dark module agrees with the solid bottom
                // row.
                if (modules[(top + t) * g.cols + right] != (t & 1)) {
                    *why = "alternating right column of a region broken" + At(top + t, right);
                    return false;
                }
            }
            for (int t = 0; t < tileCols; ++t) {
                const int bottom = top + tileRows - 1;
                if (modules[bottom * g.cols + left + t] != 1) {
                    *why = "solid bottom row of a region broken" + At(bottom, left + t);
                    return false;
                }
                // Even steps are dark, so the row starts dark at the solid left column and, as
                // tile widths are even too, ends light, as the right column requires at step 0.
                if (modules[top * g.cols + left + t] != ((t & 1) == 0 ? 1 : 0)) {
                    *why = "alternating top row of a region broken" + At(top, left + t);
                    return false;
                }
            }
        }
    return true;
}

}  // namespace

std::vector<uint8_t> RenderSymbol(const uint8_t* modules, int rows, int cols, int quietZone,
                                  int pixelsPerModule, int* width, int* height)
{
    const int w = (cols + 2 * quietZone) * pixelsPerModule;
    const int h = (rows + 2 * quietZone) * pixelsPerModule;
    // Starting all light means that the quiet zone and the light modules need no writing. The cast
    // makes the product a size_t before it can overflow int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (modules[y * cols + x] == 0)
                continue;
            // Top left pixel of the module's square. With a quiet zone of 4 and 4 pixels per
            // module, module (0,0) covers pixel rows and columns 16 to 19.
            const int top = (y + quietZone) * pixelsPerModule;
            const int left = (x + quietZone) * pixelsPerModule;
            for (int py = 0; py < pixelsPerModule; ++py)
                for (int px = 0; px < pixelsPerModule; ++px)
                    pixels[static_cast<size_t>(top + py) * w + left + px] = 0;
        }
    *width = w;
    *height = h;
    return pixels;
}

bool CheckSymbolStructure(const uint8_t* modules, int rows, int cols,
                          std::vector<uint8_t>* dataCodewords, std::string* why)
{
    // The checks build on each other: the size gives the region layout, the patterns confirm it,
    // the placement then turns modules into codewords, and only those can be tested for syndromes.
    // The first failure ends the check.
    const Geometry* g = FindGeometry(rows, cols);
    if (g == nullptr) {
        *why = "no ECC 200 size is " + std::to_string(rows) + "x" + std::to_string(cols);
        return false;
    }
    if (!CheckPatterns(modules, *g, why))
        return false;

    // The mapping matrix: the regions without their borders, side by side.
    const int vRegions = rows / (g->regionRows + 2);
    const int hRegions = cols / (g->regionCols + 2);
    const int matrixRows = vRegions * g->regionRows;
    const int matrixCols = hRegions * g->regionCols;
    // Maps a matrix position to the symbol by skipping borders: one leading module, and two more
    // for each region already passed. In 32x32, matrix row 14 is symbol row 14 + 1 + 2 = 17, the
    // first row inside the second region.
    auto moduleAt = [&](int r, int c) {
        const int y = r + 1 + 2 * (r / g->regionRows);
        const int x = c + 1 + 2 * (c / g->regionCols);
        return modules[y * cols + x];
    };
    PlacementMap map(matrixRows, matrixCols);
    if (!map.Build(why))
        return false;
    const int total = g->dataCodewords + g->eccCodewords;
    // Compares two separate sources, the size table and the placement walk. A mismatch would make
    // the stream indices below wrong or out of range.
    if (map.Codewords() != total) {
        *why = "placement oracle: " + std::to_string(map.Codewords()) + " codewords, expected " +
               std::to_string(total);
        return false;
    }
    std::vector<uint8_t> stream(static_cast<size_t>(total), 0);
    for (int r = 0; r < matrixRows; ++r)
        for (int c = 0; c < matrixCols; ++c) {
            const int owner = map.Owner(r, c);
            // The stream starts at zero, so only dark modules need to set a bit. Modules without
            // an owner belong to no codeword and are skipped.
            if (owner >= 0 && moduleAt(r, c) != 0)
                stream[static_cast<size_t>(owner / 8)] |= static_cast<uint8_t>(1u << (owner % 8));
        }
    // Filled before the remaining checks, so that a caller can still show the codewords when one
    // of those fails.
    if (dataCodewords != nullptr)
        dataCodewords->assign(stream.begin(), stream.begin() + g->dataCodewords);

    // Four modules are left over in 12x12, 16x16, 20x20 and 24x24: dark on the diagonal.
    if (map.Owner(matrixRows - 1, matrixCols - 1) < 0) {
        const int expected[2][2] = {{1, 0}, {0, 1}};
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc) {
                const int r = matrixRows - 2 + dr;
                const int c = matrixCols - 2 + dc;
                // All four modules must be without an owner, not just the last one that led here;
                // otherwise the pattern would lie over codeword bits.
                if (map.Owner(r, c) >= 0 || moduleAt(r, c) != expected[dr][dc]) {
                    *why = "fixed lower right 2x2 pattern broken at mapping row " +
                           std::to_string(r) + ", column " + std::to_string(c);
                    return false;
                }
            }
    }

    // Block b holds stream codewords b, b + blocks, ...; its error correction codewords
    // follow the data in the same interleave.
    const int eccPerBlock = g->eccCodewords / g->blocks;
    // In 52x52, with 204 data codewords and 2 blocks, block 1 takes stream positions 1, 3, ... 203
    // and then 205, 207 and so on for its error correction.
    for (int b = 0; b < g->blocks; ++b) {
        std::vector<uint8_t> block;
        for (int i = b; i < g->dataCodewords; i += g->blocks)
            block.push_back(stream[static_cast<size_t>(i)]);
        for (int k = 0; k < eccPerBlock; ++k)
            block.push_back(stream[static_cast<size_t>(g->dataCodewords + b + k * g->blocks)]);
        const int syndrome = FirstNonZeroSyndrome(block, eccPerBlock);
        if (syndrome != 0) {
            *why = "Reed-Solomon block " + std::to_string(b) + " of " +
                   std::to_string(g->blocks) + " has syndrome S" + std::to_string(syndrome) +
                   " not zero: an error correction codeword or a module is wrong";
            return false;
        }
    }
    return true;
}

bool DecodeWithZxing(const uint8_t* modules, int rows, int cols, std::string* bytes,
                     DecodeInfo* info)
{
    Clear(info, "zxing");
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> pixels =
        RenderSymbol(modules, rows, cols, QuietZoneModules, PixelsPerModule, &width, &height);
    // The view refers to the pixels without copying them, so the vector has to live until
    // ReadBarcode has returned.
    const ZXing::ImageView view(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        Fail(info, result.error() ? ZXing::ToString(result.error()) : "no symbol found");
        return false;
    }
    // Stored ahead of the rejection below, so that a failed read still tells how the symbol was
    // turned.
    if (info != nullptr) {
        info->orientation = result.orientation();
        info->mirrored = result.isMirrored();
    }
    // The reader undoes rotation and mirroring by itself, which would hide an image written the
    // wrong way round. *bytes is not yet assigned at this point.
    if (result.isMirrored() || result.orientation() != 0) {
        Fail(info, "read only as a mirrored or rotated symbol (orientation " +
                       std::to_string(result.orientation()) + ")");
        return false;
    }
    const ZXing::ByteArray& content = result.bytes();
    // Copies by range, so zero bytes in the content are kept.
    bytes->assign(content.begin(), content.end());
    if (info != nullptr) {
        info->gs1 = result.contentType() == ZXing::ContentType::GS1;
        info->readerInit = result.readerInit();
        info->symbologyIdentifier = result.symbologyIdentifier();
        info->sequenceIndex = result.sequenceIndex();
        info->sequenceCount = result.sequenceSize();
        info->sequenceId = result.sequenceId();
    }
    return true;
}

namespace {

// Creates image, decoder, region and message, each from the one before, and destroys them in the
// reverse order. Failures past the image fall through to the shared clean-up instead of returning
// early. Here fnc1 is either a marker byte or DmtxUndefined for none.
bool ReadWithDmtx(const uint8_t* modules, int rows, int cols, int fnc1, std::string* bytes,
                  DecodeInfo* info)
{
    Clear(info, "libdmtx");
    int width = 0;
    int height = 0;
    // Not const, because libdmtx takes a mutable pointer. It keeps that pointer instead of a copy,
    // so the vector must outlive the image.
    std::vector<uint8_t> pixels =
        RenderSymbol(modules, rows, cols, QuietZoneModules, PixelsPerModule, &width, &height);
    DmtxImage* image = dmtxImageCreate(pixels.data(), width, height, DmtxPack8bppK);
    if (image == nullptr) {
        Fail(info, "dmtxImageCreate failed");
        return false;
    }
    DmtxDecode* decoder = dmtxDecodeCreate(image, 1);
    bool found = false;
    if (decoder == nullptr) {
        Fail(info, "dmtxDecodeCreate failed");
    } else {
        dmtxDecodeSetProp(decoder, DmtxPropFnc1, fnc1);
        // The null timeout sets no time limit on the search. Only the first region found is tried.
        DmtxRegion* region = dmtxRegionFindNext(decoder, nullptr);
        if (region == nullptr) {
            Fail(info, "no symbol found");
        } else {
            DmtxMessage* message = dmtxDecodeMatrixRegion(decoder, region, DmtxUndefined);
            if (message == nullptr) {
                Fail(info, "symbol found but not decoded");
            } else {
                // Copied before the message that owns the output is destroyed. The explicit length
                // keeps zero bytes.
                bytes->assign(reinterpret_cast<const char*>(message->output),
                              static_cast<size_t>(message->outputIdx));
                found = true;
                dmtxMessageDestroy(&message);
            }
            dmtxRegionDestroy(&region);
        }
        dmtxDecodeDestroy(&decoder);
    }
    dmtxImageDestroy(&image);
    return found;
}

}  // namespace

bool DecodeWithDmtx(const uint8_t* modules, int rows, int cols, std::string* bytes,
                    DecodeInfo* info)
{
    return ReadWithDmtx(modules, rows, cols, DmtxUndefined, bytes, info);
}

bool DecodeWithDmtxMarkingFnc1(const uint8_t* modules, int rows, int cols, uint8_t fnc1Marker,
                               std::string* bytes, DecodeInfo* info)
{
    // The marker widens to an int from 0 to 255, so it can't collide with the negative
    // DmtxUndefined.
    return ReadWithDmtx(modules, rows, cols, fnc1Marker, bytes, info);
}

bool DecodeSymbol(const uint8_t* modules, int rows, int cols, std::string* bytes,
                  DecodeInfo* info)
{
    std::vector<uint8_t> dataCodewords;
    std::string why;
    // The reader runs even when this check fails, because its answer goes into the error text.
    const bool sound = CheckSymbolStructure(modules, rows, cols, &dataCodewords, &why);
    // Both results go into locals first, so *bytes changes only on success, and info may be null
    // although the code below needs the reader's report.
    std::string content;
    DecodeInfo readerInfo;
    const bool read = rows == 144 && cols == 144
                          ? DecodeWithDmtx(modules, rows, cols, &content, &readerInfo)
                          : DecodeWithZxing(modules, rows, cols, &content, &readerInfo);
    if (!sound) {
        // The reader's view still helps to tell a misplaced module from wrong data.
        why += read ? "; " + readerInfo.reader + " reads " + ShowBytes(content)
                    : "; " + readerInfo.reader + " fails too (" + readerInfo.error + ")";
        // The reset has to follow the building of why, which still uses the reader's name and
        // error. It also drops fields such as gs1, which would describe a read that doesn't count.
        readerInfo = DecodeInfo();
        readerInfo.reader = "structure check";
        readerInfo.error = why;
    }
    // Set after the reset, which would otherwise clear it. It may be empty if the check failed
    // before reading any codewords.
    readerInfo.dataCodewords = dataCodewords;
    if (info != nullptr)
        *info = readerInfo;
    if (sound && read)
        *bytes = content;
    return sound && read;
}

std::string ShowBytes(const std::string& bytes, size_t maxBytes)
{
    std::string shown;
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xE9 would turn negative and
        // print as more than two hex digits.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped as well, as \x5C, so that a backslash in the output can only
        // begin an escape.
        if (c >= 32 && c < 127 && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    // The limit counts input bytes, not characters shown, so escapes can make the text up to four
    // times as long.
    if (bytes.size() > maxBytes)
        shown += "... (" + std::to_string(bytes.size()) + " bytes)";
    return shown;
}

std::string ShowCodewords(const std::vector<uint8_t>& codewords, size_t maxCodewords)
{
    // A space goes before each number except the first, so {142, 164} reads "142 164" and an empty
    // list gives an empty string.
    std::string shown;
    for (size_t i = 0; i < codewords.size() && i < maxCodewords; ++i)
        shown += (i == 0 ? "" : " ") + std::to_string(codewords[i]);
    if (codewords.size() > maxCodewords)
        shown += " ... (" + std::to_string(codewords.size()) + " codewords)";
    return shown;
}
