// SPDX-License-Identifier: MIT
// The formats beside PNG, SVG, EPS and PBM (BMP, GIF, TIF, PCX, EMF), each read back through a
// Debian converter and a real decoder, and the drawing options every format shares: rotation,
// dots, fractional scales, the module's size on paper, CMYK and transparent grounds.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tool_expect.h"

namespace {

uint32_t Little32(const std::string& bytes, size_t pos)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 3])) << 24;
}

uint32_t Little16(const std::string& bytes, size_t pos)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 1])) << 8;
}

// A TIFF field's first value, read from the directory as TIFF 6.0 lays it out (SHORT and
// LONG inline, RATIONAL as numerator / denominator at the offset); -1 when absent.
double TiffField(const std::string& file, uint32_t tag)
{
    if (file.size() < 8 || file.compare(0, 4, std::string("II*\0", 4)) != 0) return -1;
    const uint32_t directory = Little32(file, 4);
    const uint32_t count = Little16(file, directory);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = directory + 2 + i * 12;
        if (Little16(file, entry) != tag) continue;
        const uint32_t type = Little16(file, entry + 2);
        if (type == 3) return Little16(file, entry + 8);
        if (type == 4) return Little32(file, entry + 8);
        const uint32_t offset = Little32(file, entry + 8);
        return static_cast<double>(Little32(file, offset)) / Little32(file, offset + 4);
    }
    return -1;
}

// The image sampled at the centre of each module (of `pixels` pixels, no rounding), then
// drawn again at 4 pixels a module: what a reader sees of dots once it has found the grid.
GreyImage SampledAtModuleCentres(const GreyImage& image, double pixels)
{
    const int cols = static_cast<int>(lround(image.width / pixels));
    const int rows = static_cast<int>(lround(image.height / pixels));
    GreyImage sampled;
    sampled.width = cols * 4;
    sampled.height = rows * 4;
    sampled.pixels.assign(static_cast<size_t>(sampled.width) * sampled.height, 255);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int x = static_cast<int>((col + 0.5) * pixels);
            const int y = static_cast<int>((row + 0.5) * pixels);
            const uint8_t value = image.pixels[static_cast<size_t>(y) * image.width + x];
            for (int k = 0; k < 16; ++k)
                sampled.pixels[static_cast<size_t>(row * 4 + k / 4) * sampled.width + col * 4 +
                               k % 4] = value;
        }
    }
    return sampled;
}

ToolRun Write(const std::vector<std::string>& options, const std::string& path,
              const std::string& data)
{
    std::vector<std::string> args = options;
    args.push_back("-o");
    args.push_back(path);
    args.push_back(data);
    return RunTool(args);
}

bool HaveProgram(const char* name)
{
    return system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Each format and its colour forms must decode to the data, upright, at (cols + 2 margin) x
// (rows + 2 margin) modules of the scale (EMF is measured by its converter, so only read).
TEST(ToolFormats, EveryFormatDecodes)
{
    struct Case {
        const char* why;
        std::vector<std::string> args;
        const char* file;
        std::string data;
        int modules;  // side of the square symbol; 0: not measured
        int pixels;   // per module
    };
    const std::string longData(700, 'x');
    const Case cases[] = {
        {"BMP, 1 bit, bottom row first", {}, "a.bmp", "Hello, world", 16, 10},
        {"BMP in colours, scale 3: rows padded to 4 bytes",
         {"--fg", "navy", "--bg", "ivory", "--scale", "3"},
         "b.bmp",
         "ABC",
         10,
         3},
        {"GIF: LZW from 3 to 12 bits", {}, "a.gif", "Hello, world", 16, 10},
        {"GIF of a 64x64 symbol: the string table fills and is cleared",
         {"--scale", "7"},
         "b.gif",
         longData,
         0,
         7},
        {"GIF with a transparent ground",
         {"--nobackground", "--fg", "#802020"},
         "c.gif",
         "clear",
         12,
         10},
        {"TIF, 1-bit black on white", {}, "a.tif", "Hello, world", 16, 10},
        {"TIF in RGB", {"--fg", "navy", "--bg", "ivory"}, "b.tif", "colour", 12, 10},
        {"TIF in CMYK", {"--cmyk", "--fg", "#204060"}, "c.tif", "cmyk", 12, 10},
        {"TIF with alpha", {"--bg", "transparent", "--fg", "#802020"}, "d.tif", "alpha", 12, 10},
        {"PCX, 8 bits run-length", {}, "a.pcx", "Hello, world", 16, 10},
        {"PCX of an odd width: scan lines padded to even bytes",
         {"--scale", "3"},
         "b.pcx",
         "ABC",
         10,
         3},
        {"PCX of long runs: counts of at most 63", {"--scale", "40"}, "c.pcx", "runs", 12, 40},
        {"EMF, a rectangle a run", {}, "a.emf", "Hello, world", 0, 0},
        {"EMF in colours at a fractional scale",
         {"--scale", "2.5", "--fg", "maroon"},
         "b.emf",
         "EMF 2.5",
         0,
         0},
        {"EMF on no ground", {"--nobackground"}, "c.emf", "clear", 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = Write(c.args, dir.File(c.file), c.data);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        GreyImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(dir.File(c.file), image, why)) << why;
        if (c.modules > 0) {
            EXPECT_EQ(image.width, (c.modules + 4) * c.pixels);
            EXPECT_EQ(image.height, (c.modules + 4) * c.pixels);
        }
        ExpectContent(ReadWithZxing(image), c.data);
    }
}

// The resolution lands in each format's own field: BMP pixels per metre, TIFF's rational
// in inches (72 when none is given), PCX's dots per inch; --scalexdimdp gives both the pixels
// per module and the resolution.
TEST(ToolFormats, ResolutionIsWritten)
{
    TempDir dir;
    std::string file;
    ASSERT_EQ(Write({"--dpi", "300"}, dir.File("r.bmp"), "dpi").exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("r.bmp"), file));
    EXPECT_EQ(Little32(file, 38), 11811u);  // 300 / 0.0254
    EXPECT_EQ(Little32(file, 42), 11811u);

    file.clear();
    ASSERT_EQ(Write({"--dpi", "600"}, dir.File("r.tif"), "dpi").exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("r.tif"), file));
    EXPECT_EQ(TiffField(file, 282), 600);
    EXPECT_EQ(TiffField(file, 283), 600);
    EXPECT_EQ(TiffField(file, 296), 2);  // inches
    file.clear();
    ASSERT_EQ(Write({}, dir.File("n.tif"), "dpi").exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("n.tif"), file));
    EXPECT_EQ(TiffField(file, 282), 72);

    file.clear();
    ASSERT_EQ(Write({"--dpi", "150"}, dir.File("r.pcx"), "dpi").exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("r.pcx"), file));
    EXPECT_EQ(Little16(file, 12), 150u);

    // 0.5 mm at 24 dots per mm: 12 pixels a module, 24000 pixels per metre (609.6 dpi).
    ASSERT_EQ(Write({"--scalexdimdp", "0.5,24"}, dir.File("x.png"), "ABC").exitCode, 0);
    file.clear();
    ASSERT_TRUE(ReadFileBytes(dir.File("x.png"), file));
    PngFacts facts = ReadPngFacts(file);
    ASSERT_TRUE(facts.ok);
    EXPECT_EQ(facts.width, (10u + 4u) * 12u);
    EXPECT_TRUE(facts.hasPhys);
    EXPECT_NEAR(facts.pixelsPerUnitX, 24000, 16);  // through a whole number of dots per inch
    // The same in inches and dots per inch: 0.02 in at 600 dpi is 12 pixels.
    ASSERT_EQ(Write({"--scalexdimdp", "0.02in,600dpi"}, dir.File("i.bmp"), "ABC").exitCode, 0);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadImageFile(dir.File("i.bmp"), image, why)) << why;
    EXPECT_EQ(image.width, 14 * 12);
    ExpectContent(ReadWithZxing(image), "ABC");
    // An SVG gets its size on paper.
    ASSERT_EQ(Write({"--scalexdimdp", "0.5"}, dir.File("x.svg"), "ABC").exitCode, 0);
    file.clear();
    ASSERT_TRUE(ReadFileBytes(dir.File("x.svg"), file));
    EXPECT_NE(file.find("width=\"7mm\""), std::string::npos) << file.substr(0, 300);
}

// --rotate turns the whole image clockwise: the reader finds the symbol turned as zint's own
// --rotate turns it (zint as the oracle of the direction), and a rectangle's sides swap.
TEST(ToolFormats, RotationTurnsClockwiseAsZintDoes)
{
    TempDir dir;
    const bool zint = HaveProgram("zint");
    for (const char* degrees : {"0", "90", "180", "270"}) {
        for (const char* file : {"r.png", "r.svg", "r.gif", "r.eps"}) {
            SCOPED_TRACE(std::string(file) + " turned " + degrees);
            const std::string path = dir.File(std::string(degrees) + file);
            ToolRun run = Write({"-s", "8x18", "--scale", "4", "--rotate", degrees}, path, "AB");
            ASSERT_EQ(run.exitCode, 0) << Describe(run);
            GreyImage image;
            std::string why;
            ASSERT_TRUE(LoadImageFile(path, image, why)) << why;
            const bool quarter = std::string(degrees) == "90" || std::string(degrees) == "270";
            EXPECT_EQ(image.width, (quarter ? 12 : 22) * 4);
            EXPECT_EQ(image.height, (quarter ? 22 : 12) * 4);
            Reading reading = ReadWithZxing(image);
            ASSERT_TRUE(reading.ok) << reading.error;
            EXPECT_EQ(reading.bytes, "AB");
            if (!zint) continue;
            const std::string zintPath = dir.File(std::string("zint") + degrees + ".png");
            const std::string command =
                std::string("zint -b 71 --vers=25 -w 2 --vwhitesp=2 --rotate=") + degrees +
                " -d AB -o '" + zintPath + "' > /dev/null 2>&1";
            ASSERT_EQ(system(command.c_str()), 0);
            GreyImage zintImage;
            ASSERT_TRUE(LoadImageFile(zintPath, zintImage, why)) << why;
            Reading zintReading = ReadWithZxing(zintImage);
            ASSERT_TRUE(zintReading.ok) << zintReading.error;
            EXPECT_EQ(reading.orientation, zintReading.orientation);
        }
    }
    if (!zint) GTEST_SKIP() << "zint not installed: the direction was not compared with it";
}

// Dots sit on the module grid: sampled at the module centres the symbol reads, and a dark
// module's corner is light (a dot, not a square). The solid box stays square.
TEST(ToolFormats, DotsSitOnTheModuleCentres)
{
    TempDir dir;
    struct Case {
        const char* why;
        std::vector<std::string> args;
        const char* file;
        double pixels;
    };
    const Case cases[] = {
        {"PNG dots", {"--dotty", "--scale", "10"}, "d.png", 10},
        {"PBM dots, --dotsize implies --dotty", {"--dotsize", "0.6", "--scale", "12"}, "d.pbm", 12},
        {"SVG dots of two arcs", {"--dotty"}, "d.svg", 10},
        {"EPS discs", {"--dotty", "--scale", "8"}, "d.eps", 8},
        {"GIF dots at a fractional scale", {"--dotty", "--scale", "9.5"}, "d.gif", 9.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = Write(c.args, dir.File(c.file), "Hello, world");
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        GreyImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(dir.File(c.file), image, why)) << why;
        GreyImage sampled = SampledAtModuleCentres(image, c.pixels);
        ExpectContent(ReadWithZxing(sampled), "Hello, world");
        // The symbol's bottom left module (the corner of its L) is dark at its centre and
        // light at its outer corner (the pixel inside it there).
        const int corner = static_cast<int>(ceil(2 * c.pixels));
        const int bottom = image.height - static_cast<int>(ceil(2 * c.pixels)) - 1;
        const int centreX = static_cast<int>(2.5 * c.pixels);
        const int centreY = image.height - static_cast<int>(2.5 * c.pixels);
        EXPECT_LT(image.pixels[static_cast<size_t>(centreY) * image.width + centreX], 128);
        EXPECT_GT(image.pixels[static_cast<size_t>(bottom) * image.width + corner], 128);
    }
}

// A fractional scale: vector formats keep it exactly, raster formats round the image as zint
// does and spread the modules, and say so (an error under --werror).
TEST(ToolFormats, FractionalScale)
{
    TempDir dir;
    ToolRun run = Write({"--scale", "2.5"}, dir.File("f.svg"), "Hello");
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err, "");
    std::string svg;
    ASSERT_TRUE(ReadFileBytes(dir.File("f.svg"), svg));
    EXPECT_NE(svg.find("width=\"40\" height=\"40\""), std::string::npos);  // 16 modules x 2.5

    ASSERT_EQ(Write({"--scale", "2.5"}, dir.File("f.eps"), "Hello").exitCode, 0);
    std::string eps;
    ASSERT_TRUE(ReadFileBytes(dir.File("f.eps"), eps));
    EXPECT_NE(eps.find("%%HiResBoundingBox: 0 0 40 40"), std::string::npos);

    run = Write({"--scale", "3.5"}, dir.File("f.png"), "Hello");
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadImageFile(dir.File("f.png"), image, why)) << why;
    EXPECT_EQ(image.width, 56);  // 16 modules x 3.5
    ExpectContent(ReadWithZxing(image), "Hello");

    run = Write({"--scale", "3.5", "--werror"}, dir.File("w.png"), "Hello");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(FileExists(dir.File("w.png")));
}

// --mirror names each batch file after its data, made safe: no folder climbing, no hidden
// file, no control byte, a bounded length; two lines of the same data do not overwrite.
TEST(ToolFormats, MirrorNamesAreSafe)
{
    TempDir dir;
    const std::string lines =
        std::string("plain\n../up\n.hidden\nctl\x01x\n") + std::string(300, 'L') + "\nplain\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), lines));
    ToolRun run = RunTool(
        {"--batch", dir.File("lines.txt"), "--mirror", "-o", dir.File("out/x.png"), "-j", "1"});
    EXPECT_EQ(run.exitCode, 2) << Describe(run);  // the repeated line is refused
    EXPECT_NE(run.err.find("already wrote"), std::string::npos) << run.err;
    const std::vector<std::string> names = ListFolder(dir.File("out"));
    const std::vector<std::string> expected = {"_hidden.png", "_._up.png", "ctl_x.png",
                                               std::string(100, 'L') + ".png", "plain.png"};
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(ListFolder(dir.path).size(), 2u);  // nothing climbed out of out/
    ExpectContent(ReadToolFile(dir.File("out/ctl_x.png")), "ctl\x01x");
}

// An EMF header counts the file's bytes and records, which readers trust to walk it; a GIF or
// PCX side larger than its 16 bits is refused before anything is written.
TEST(ToolFormats, HeadersHoldWhatFollows)
{
    TempDir dir;
    for (const char* dotty : {"", "--dotty", "--nobackground"}) {
        SCOPED_TRACE(dotty);
        std::vector<std::string> args;
        if (*dotty != '\0') args.push_back(dotty);
        ASSERT_EQ(Write(args, dir.File("h.emf"), "Hello, world").exitCode, 0);
        std::string file;
        ASSERT_TRUE(ReadFileBytes(dir.File("h.emf"), file));
        ASSERT_GE(file.size(), 108u);
        EXPECT_EQ(Little32(file, 40), 0x464D4520u);  // " EMF"
        EXPECT_EQ(Little32(file, 48), file.size());
        uint32_t records = 0;
        uint32_t lastType = 0;
        for (size_t pos = 0; pos + 8 <= file.size(); ++records) {
            lastType = Little32(file, pos);
            const uint32_t size = Little32(file, pos + 4);
            ASSERT_GE(size, 8u);
            ASSERT_EQ(size % 4, 0u);
            pos += size;
        }
        EXPECT_EQ(Little32(file, 52), records);
        EXPECT_EQ(lastType, 14u);  // EMR_EOF
    }
    // 8x144 at 500 pixels a module: 73000 pixels wide, 5 million pixels in all.
    ToolRun run = Write({"-s", "8x144", "--scale", "500", "--margin", "0"}, dir.File("w.gif"), "x");
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_NE(run.err.find("65535"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(dir.File("w.gif")));
}
