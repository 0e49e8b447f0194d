// SPDX-License-Identifier: MIT
// Known answers of image assembly: for every size each image module is either a finder,
// timing or alignment module or the data module that placement left there, and nothing is
// written outside rows x cols.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "construction/construction.h"
#include "construction/image_layout.h"
#include "construction/mapping_8x8.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

constexpr uint8_t Guard = 0xAA;

// Builds the image of one size around pseudo-random data modules, in a guarded buffer whose
// border modules start as garbage.
struct Built {
    int32_t rows, cols;
    Bytes matrix;  // matrixRows x matrixCols
    Bytes image;   // rows x cols, then guard bytes
};

Built Build(int32_t sizeIndex, uint32_t seed)
{
    StageFixture f(sizeIndex, 0, {});
    SymbolState& st = f.state;
    const SymbolSpec& s = SymbolSizeTable[sizeIndex];
    TestRandom random{seed};
    Bytes image(st.rows * st.cols + 64, Guard);
    std::fill(image.begin(), image.begin() + st.rows * st.cols, 0xEE);
    Built b{st.rows, st.cols, Bytes(st.matrixRows * st.matrixCols), {}};
    for (int32_t r = 0; r < st.matrixRows; ++r) {
        for (int32_t c = 0; c < st.matrixCols; ++c) {
            b.matrix[r * st.matrixCols + c] = random.Next() & 1;
            image[ImageIndex(s, r, c)] = b.matrix[r * st.matrixCols + c];
        }
    }
    st.image = image.data();
    EXPECT_EQ(BuildImage(st), 0);
    b.image = image;
    return b;
}

TEST(BuildImage, EverySizeFramesEveryRegion)
{
    for (int32_t sizeIndex : CoreSizes()) {
        SCOPED_TRACE(sizeIndex);
        const SymbolSpec& s = SymbolSizeTable[sizeIndex];
        const Built b = Build(sizeIndex, 1000u + sizeIndex);
        const int32_t tileRows = s.regionRows + 2, tileCols = s.regionCols + 2;
        int32_t mismatches = 0;
        for (int32_t y = 0; y < b.rows; ++y) {
            for (int32_t x = 0; x < b.cols; ++x) {
                int32_t want = FrameModuleAt(s, y, x);
                if (want < 0) {
                    const int32_t r = (y / tileRows) * s.regionRows + y % tileRows - 1;
                    const int32_t c = (x / tileCols) * s.regionCols + x % tileCols - 1;
                    want = b.matrix[r * s.matrixCols + c];
                }
                if (b.image[y * b.cols + x] != want && ++mismatches <= 5) {
                    ADD_FAILURE() << "module " << y << "," << x << " is "
                                  << int(b.image[y * b.cols + x]) << ", expected " << want;
                }
            }
        }
        EXPECT_EQ(Bytes(b.image.begin() + b.rows * b.cols, b.image.end()), Bytes(64, Guard))
            << "written past rows x cols";
    }
}

// Whole lines of the image that the finder and alignment patterns fix.
struct LineCase {
    const char* why;
    int32_t sizeIndex;
    bool isRow;
    int32_t index;
    const char* pattern;  // '#' solid, '0' dark at even positions, '1' dark at odd positions
};

const LineCase LineCases[] = {
    {"10x10 top row alternates from dark", 0, true, 0, "0"},
    {"10x10 right column alternates from light", 0, false, 9, "1"},
    {"10x10 left column solid", 0, false, 0, "#"},
    {"10x10 bottom row solid", 0, true, 9, "#"},
    {"32x32 horizontal alignment: solid row 15", 9, true, 15, "#"},
    {"32x32 horizontal alignment: row 16 alternates from dark", 9, true, 16, "0"},
    {"32x32 vertical alignment: column 15 alternates from light", 9, false, 15, "1"},
    {"32x32 vertical alignment: solid column 16", 9, false, 16, "#"},
    {"8x32 vertical alignment at column 15", 26, false, 15, "1"},
    {"8x32 vertical alignment at column 16", 26, false, 16, "#"},
    {"144x144 alignment column 23", 23, false, 23, "1"},
    {"144x144 alignment column 120", 23, false, 120, "#"},
    {"144x144 alignment row 95", 23, true, 95, "#"},
    {"144x144 alignment row 96", 23, true, 96, "0"},
    {"144x144 right column", 23, false, 143, "1"},
    {"16x48 alignment column 23", 30, false, 23, "1"},
    {"16x48 alignment column 24", 30, false, 24, "#"},
};

TEST(BuildImage, FinderAndAlignmentLines)
{
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.why);
        const Built b = Build(c.sizeIndex, 5u);
        const int32_t length = c.isRow ? b.cols : b.rows;
        std::string got, want;
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t v =
                c.isRow ? b.image[c.index * b.cols + i] : b.image[i * b.cols + c.index];
            got += v ? '#' : '.';
            const bool dark =
                c.pattern[0] == '#' || (c.pattern[0] == '0' ? i % 2 == 0 : i % 2 == 1);
            want += dark ? '#' : '.';
        }
        EXPECT_EQ(got, want);
    }
}

TEST(BuildImage, The10x10SymbolOfTheWorkedStream)
{
    // Placement and image assembly of the worked stream against the standard's 8x8 table: by
    // the rule with BuildImage behind it, and by the pipeline's stage in this edition.
    struct Path {
        const char* name;
        int32_t (*draw)(SymbolState&);
    };
    const Path paths[] = {
        {"rule",
         [](SymbolState& st) {
             const int32_t placed = PlaceModulesByRule(st);
             return placed != 0 ? placed : BuildImage(st);
         }},
        {"ImageFromCodewords", ImageFromCodewords},
    };
    const Bytes stream = {142, 164, 186, 114, 25, 5, 88, 102};
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        StageFixture f(0, 0, {});
        std::fill(f.image.begin(), f.image.end(), 0xEE);
        std::copy(stream.begin(), stream.end(), f.state.codewords);
        ASSERT_EQ(path.draw(f.state), 0);
        EXPECT_EQ(ImageText(f.image.data(), 10, 10), ImageText(Image10x10(stream).data(), 10, 10));
    }
}

}  // namespace
