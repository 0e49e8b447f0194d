// SPDX-License-Identifier: MIT
// Known answers of module placement: the 8x8 layout of ISO/IEC 16022, the wrap-around rule,
// the shape and corner layouts, and for every size, the DMRE rectangles included, a
// one-to-one map from codeword bits to modules, read back by placing streams whose bits spell
// out codeword numbers; both for the rule and for the pipeline's stage of this edition
// (ImageFromCodewords, which draws the frames too). The fast edition's placement against the
// rule: place_modules_fast_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "construction/construction.h"
#include "construction/image_layout.h"
#include "construction/mapping_8x8.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

using Module = std::pair<int32_t, int32_t>;  // row, col

// A bare R x C matrix for the shape operations: module (r, c) is byte r * C + c.
struct PlainMatrix {
    int32_t rows, cols;
    std::vector<int32_t> rowStart, colStart;
    std::vector<uint8_t> modules;
    PlainMatrix(int32_t r, int32_t c)
        : rows(r), cols(c), rowStart(r), colStart(c), modules(r * c, 0xFF)
    {
        for (int32_t i = 0; i < r; ++i) rowStart[i] = i * c;
        for (int32_t i = 0; i < c; ++i) colStart[i] = i;
    }
    PlacementGrid Grid(const uint8_t* codewords)
    {
        return PlacementGrid{rows,           cols,     rowStart.data(), colStart.data(),
                             modules.data(), codewords};
    }
};

// Where every bit of a single codeword lands when `place` runs on an R x C matrix, found by
// placing the codeword with one bit set at a time. Empty on any stray write.
template <typename Place>
std::vector<Module> BitModules(int32_t rows, int32_t cols, int32_t k, Place place)
{
    std::vector<Module> where(8, Module{-1, -1});
    for (int32_t bit = 0; bit < 8; ++bit) {
        PlainMatrix matrix(rows, cols);
        std::vector<uint8_t> codewords(k, 0);
        codewords[k - 1] = static_cast<uint8_t>(1 << bit);
        place(matrix.Grid(codewords.data()));
        int32_t dark = 0, light = 0;
        for (int32_t i = 0; i < rows * cols; ++i) {
            if (matrix.modules[i] == 1) {
                ++dark;
                where[bit] = {i / cols, i % cols};
            } else if (matrix.modules[i] == 0) {
                ++light;
            }
        }
        if (dark != 1 || light != 7) return {};
    }
    return where;
}

TEST(SetModule, WrapsAroundTheEdges)
{
    struct Case {
        const char* why;
        int32_t rows, cols, row, col, wantRow, wantCol;
    };
    const Case cases[] = {
        {"inside: unchanged", 8, 8, 3, 5, 3, 5},
        {"left of the edge in 8x8: bit 7 of codeword 1", 8, 8, 2, -2, 2, 6},
        {"above the edge in 8x8", 8, 8, -1, 3, 7, 3},
        {"above the edge in 10x10 shifts the column", 10, 10, -1, 3, 9, 1},
        {"left of the edge in 10x10 shifts the row", 10, 10, 3, -1, 1, 9},
        {"the row rule can push the column over the left edge", 10, 10, -2, 0, 6, 8},
        {"above the edge in a 6x16 rectangle", 6, 16, -1, 5, 5, 7},
        {"left of the edge in the 24x36 DMRE matrix, pushed past the bottom to the top", 24, 36, 20,
         -1, 0, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlainMatrix matrix(c.rows, c.cols);
        const uint8_t one = 1;
        SetModule(matrix.Grid(&one), c.row, c.col, 1, 0);
        int32_t found = -1;
        for (int32_t i = 0; i < c.rows * c.cols; ++i) {
            if (matrix.modules[i] != 0xFF) {
                EXPECT_EQ(found, -1) << "more than one module written";
                found = i;
                EXPECT_EQ(matrix.modules[i], 1);
            }
        }
        EXPECT_EQ(found, c.wantRow * c.cols + c.wantCol);
    }
}

TEST(PlaceShape, LaysTheEightBitsAroundTheAnchor)
{
    const std::vector<Module> where =
        BitModules(8, 8, 3, [](const PlacementGrid& g) { PlaceShape(g, 4, 5, 3); });
    // From bit 0 at the anchor up to bit 7 at (row - 2, col - 2).
    const std::vector<Module> expected = {{4, 5}, {4, 4}, {4, 3}, {3, 5},
                                          {3, 4}, {3, 3}, {2, 4}, {2, 3}};
    EXPECT_EQ(where, expected);
}

TEST(PlaceCorner, FourCornerLayouts)
{
    const int32_t R = 10, C = 12;
    // Per corner, bit 0 first up to bit 7.
    const std::vector<Module> corner1 = {{3, C - 1}, {2, C - 1}, {1, C - 1}, {0, C - 1},
                                         {0, C - 2}, {R - 1, 2}, {R - 1, 1}, {R - 1, 0}};
    const std::vector<Module> corner2 = {{1, C - 1}, {0, C - 1}, {0, C - 2}, {0, C - 3},
                                         {0, C - 4}, {R - 1, 0}, {R - 2, 0}, {R - 3, 0}};
    const std::vector<Module> corner3 = {{3, C - 1}, {2, C - 1}, {1, C - 1}, {0, C - 1},
                                         {0, C - 2}, {R - 1, 0}, {R - 2, 0}, {R - 3, 0}};
    const std::vector<Module> corner4 = {{1, C - 1}, {1, C - 2}, {1, C - 3},     {0, C - 1},
                                         {0, C - 2}, {0, C - 3}, {R - 1, C - 1}, {R - 1, 0}};
    EXPECT_EQ(BitModules(R, C, 2, [](const PlacementGrid& g) { PlaceCorner1(g, 2); }), corner1);
    EXPECT_EQ(BitModules(R, C, 2, [](const PlacementGrid& g) { PlaceCorner2(g, 2); }), corner2);
    EXPECT_EQ(BitModules(R, C, 2, [](const PlacementGrid& g) { PlaceCorner3(g, 2); }), corner3);
    EXPECT_EQ(BitModules(R, C, 2, [](const PlacementGrid& g) { PlaceCorner4(g, 2); }), corner4);
}

// The rule, and the pipeline's stage of this edition, which draws the frames as well.
struct Edition {
    const char* name;
    int32_t (*place)(SymbolState&);
    bool framed;
};
const Edition Editions[] = {{"rule", PlaceModulesByRule, false},
                            {"ImageFromCodewords", ImageFromCodewords, true}};

constexpr int32_t Slack = 64;  // guard bytes behind the image
constexpr uint8_t Guard = 0xA7;

// The whole placement of one size, decoded module by module into codeword number and bit.
struct Placement {
    int32_t rows = 0, cols = 0;
    std::vector<int32_t> k;    // codeword number per matrix module, 0 where no codeword bit lies
    std::vector<int32_t> bit;  // bit per module, -1 where none
    std::vector<uint8_t> fixedValue;
    bool onlyZeroAndOne = true;  // every matrix module 0 or 1 after every run
    // Every other image byte as it was (or, framed, the frame's module), nothing written behind.
    bool bordersAsExpected = true;
};

Placement DecodePlacement(int32_t sizeIndex, const Edition& edition)
{
    StageFixture f(sizeIndex, 0, {});
    SymbolState& st = f.state;
    const SymbolSpec& s = SymbolSizeTable[sizeIndex];
    Placement p;
    p.rows = st.matrixRows;
    p.cols = st.matrixCols;
    const int32_t modules = p.rows * p.cols;
    std::vector<uint8_t> matrix(modules);
    std::vector<int32_t> index(modules, 0), bitRuns(modules, 0), lastBit(modules, -1);
    Bytes image(st.rows * st.cols + Slack);
    st.image = image.data();
    uint8_t garbage = 0x3C;
    auto run = [&](auto fill) {
        for (int32_t i = 0; i < CodewordBufferBytes; ++i) st.codewords[i] = fill(i);
        // Whatever the image held before must not matter.
        std::fill(image.begin(), image.end(), garbage++);
        std::fill(image.begin() + st.rows * st.cols, image.end(), Guard);
        edition.place(st);
        std::vector<bool> data(st.rows * st.cols, false);
        for (int32_t r = 0; r < p.rows; ++r) {
            for (int32_t c = 0; c < p.cols; ++c) {
                const int32_t at = ImageIndex(s, r, c);
                data[at] = true;
                matrix[r * p.cols + c] = image[at];
                if (image[at] > 1) p.onlyZeroAndOne = false;
            }
        }
        for (int32_t i = 0; i < st.rows * st.cols; ++i) {
            const int32_t want = edition.framed ? FrameModuleAt(s, i / st.cols, i % st.cols)
                                                : static_cast<uint8_t>(garbage - 1);
            if (!data[i] && image[i] != want) p.bordersAsExpected = false;
        }
        for (int32_t i = 0; i < Slack; ++i) {
            if (image[st.rows * st.cols + i] != Guard) p.bordersAsExpected = false;
        }
    };
    // Twelve runs spell out the codeword index (k - 1 < 4096) bit by bit.
    for (int32_t j = 0; j < 12; ++j) {
        run([j](int32_t i) { return static_cast<uint8_t>(((i >> j) & 1) ? 0xFF : 0x00); });
        for (int32_t m = 0; m < modules; ++m) {
            if (matrix[m] == 1) index[m] |= 1 << j;
        }
    }
    // Eight runs with one bit set in every codeword tell the bit.
    for (int32_t b = 0; b < 8; ++b) {
        run([b](int32_t) { return static_cast<uint8_t>(1 << b); });
        for (int32_t m = 0; m < modules; ++m) {
            if (matrix[m] == 1) {
                ++bitRuns[m];
                lastBit[m] = b;
            }
        }
    }
    p.k.assign(modules, 0);
    p.bit.assign(modules, -1);
    p.fixedValue.assign(modules, 0xFF);
    for (int32_t m = 0; m < modules; ++m) {
        if (bitRuns[m] == 1) {
            p.k[m] = index[m] + 1;
            p.bit[m] = lastBit[m];
        } else {
            // A module no codeword bit reaches: dark in every run or in none.
            p.fixedValue[m] = bitRuns[m] == 8 ? 1 : bitRuns[m] == 0 ? 0 : 0xEE;
        }
    }
    return p;
}

TEST(PlaceModules, The8x8LayoutOfTheStandard)
{
    for (const Edition& e : Editions) {
        SCOPED_TRACE(e.name);
        const Placement p = DecodePlacement(0, e);
        EXPECT_TRUE(p.onlyZeroAndOne);
        EXPECT_TRUE(p.bordersAsExpected);
        for (int32_t r = 0; r < 8; ++r) {
            for (int32_t c = 0; c < 8; ++c) {
                EXPECT_EQ(p.k[r * 8 + c], Mapping8x8[r][c].k) << "module " << r << "," << c;
                EXPECT_EQ(p.bit[r * 8 + c], Mapping8x8[r][c].bit) << "module " << r << "," << c;
            }
        }
    }
}

TEST(PlaceModules, EverySizeWritesEveryModuleOnce)
{
    for (const Edition& e : Editions) {
        for (int32_t sizeIndex : CoreSizes()) {
            SCOPED_TRACE(testing::Message() << e.name << " size " << sizeIndex);
            const Placement p = DecodePlacement(sizeIndex, e);
            const int32_t modules = p.rows * p.cols;
            const int32_t count = modules / 8;
            EXPECT_TRUE(p.onlyZeroAndOne) << "a module was left unfilled";
            EXPECT_TRUE(p.bordersAsExpected)
                << "a border module wrong or a byte behind the image written";
            std::vector<int32_t> seen(static_cast<size_t>(count + 1) * 8, 0);
            std::vector<Module> fixed;
            for (int32_t m = 0; m < modules; ++m) {
                if (p.bit[m] >= 0) {
                    ASSERT_GE(p.k[m], 1);
                    ASSERT_LE(p.k[m], count) << "a codeword beyond the stream was read";
                    ++seen[p.k[m] * 8 + p.bit[m]];
                } else {
                    fixed.push_back({m / p.cols, m % p.cols});
                }
            }
            for (int32_t k = 1; k <= count; ++k) {
                for (int32_t b = 0; b < 8; ++b)
                    ASSERT_EQ(seen[k * 8 + b], 1) << "codeword " << k << " bit " << b;
            }
            const int32_t R = p.rows, C = p.cols;
            if (modules % 8 == 4) {
                // The fixed 2x2 pattern in the lower right corner.
                const std::vector<Module> corner = {
                    {R - 2, C - 2}, {R - 2, C - 1}, {R - 1, C - 2}, {R - 1, C - 1}};
                EXPECT_EQ(fixed, corner);
                EXPECT_EQ(p.fixedValue[(R - 2) * C + C - 2], 1);
                EXPECT_EQ(p.fixedValue[(R - 2) * C + C - 1], 0);
                EXPECT_EQ(p.fixedValue[(R - 1) * C + C - 2], 0);
                EXPECT_EQ(p.fixedValue[(R - 1) * C + C - 1], 1);
            } else {
                EXPECT_TRUE(fixed.empty());
            }
        }
    }
}

TEST(PlaceModules, CornerShapesTakeTheirCodeword)
{
    // Size, corner shape and the codeword it takes.
    struct Case {
        int32_t sizeIndex, corner, k;
    };
    const Case cases[] = {
        {2, 1, 8}, {6, 1, 23}, {9, 1, 46}, {11, 1, 77}, {13, 1, 116}, {21, 1, 716}, {23, 1, 1073},
        {3, 2, 8}, {7, 2, 23}, {26, 3, 1}, {30, 3, 8},  {25, 4, 7},   {29, 4, 22},
    };
    for (const Case& c : cases) {
        for (const Edition& e : Editions) {
            SCOPED_TRACE(testing::Message()
                         << e.name << " size " << c.sizeIndex << " corner " << c.corner);
            const Placement p = DecodePlacement(c.sizeIndex, e);
            const int32_t R = p.rows, C = p.cols;
            // Bit 7 first, as the corner layout table lists them.
            std::vector<Module> layout;
            switch (c.corner) {
            case 1:
                layout = {{R - 1, 0}, {R - 1, 1}, {R - 1, 2}, {0, C - 2},
                          {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
                break;
            case 2:
                layout = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 4},
                          {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}};
                break;
            case 3:
                layout = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 2},
                          {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
                break;
            default:
                layout = {{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2},
                          {0, C - 1}, {1, C - 3},     {1, C - 2}, {1, C - 1}};
                break;
            }
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t m = layout[i].first * C + layout[i].second;
                EXPECT_EQ(p.k[m], c.k) << "bit " << 7 - i;
                EXPECT_EQ(p.bit[m], 7 - i) << "bit " << 7 - i;
            }
        }
    }
}

TEST(PlaceModules, OnlyTheCurrentStreamShows)
{
    // A 10x10 placement over the image of a 144x144 one gives the standard's 8x8 layout of
    // its own stream: nothing of the larger symbol shows through.
    const Bytes stream = {142, 164, 186, 114, 25, 5, 88, 102};
    for (const Edition& e : Editions) {
        SCOPED_TRACE(e.name);
        StageFixture large(23, 0, {});
        std::fill(large.state.codewords, large.state.codewords + CodewordBufferBytes, 0xFF);
        ASSERT_EQ(e.place(large.state), 0);
        StageFixture small(0, 0, {});
        small.state.image = large.image.data();
        std::copy(stream.begin(), stream.end(), small.state.codewords);
        ASSERT_EQ(e.place(small.state), 0);
        for (int32_t r = 0; r < 8; ++r) {
            for (int32_t c = 0; c < 8; ++c) {
                const CodewordBit cell = Mapping8x8[r][c];
                EXPECT_EQ(large.image[(r + 1) * 10 + c + 1], (stream[cell.k - 1] >> cell.bit) & 1)
                    << r << "," << c;
            }
        }
    }
}

}  // namespace
