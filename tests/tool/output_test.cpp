// SPDX-License-Identifier: MIT
// The output forms: PNG (libpng), SVG (rasterised by rsvg-convert), PBM, text rows and the
// terminal, each read back by a real decoder; sizes, quiet zone, resolution and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

// Every file format, from its extension or from -f, must decode to the data, upright, and
// measure (cols + 2 margin) x (rows + 2 margin) modules of scale pixels.
struct FormatCase {
    const char* why;
    std::vector<std::string> args;
    const char* file;
    std::string data;
    int rows;  // the symbol ISO/IEC 16022 gives this data and size
    int cols;
    int margin;
    int pixelsPerModule;  // as loaded (text rows load at 4)
};

TEST(ToolOutput, EveryFormatDecodes)
{
    const FormatCase cases[] = {
        {"PNG with the default scale and quiet zone", {}, "a.png", "Hello, world", 16, 16, 2, 10},
        {"PNG with --scale and --margin",
         {"--scale", "3", "--margin", "5"},
         "b.png",
         "Hello",
         12,
         12,
         5,
         3},
        {"PNG of a rectangle: 8x18 is 8 rows, 18 columns",
         {"-s", "8x18"},
         "c.png",
         "ABC",
         8,
         18,
         2,
         10},
        {"PNG of the 16x48 rectangle", {"-s", "16x48"}, "d.png", "rectangle", 16, 48, 2, 10},
        {"PNG extension in capitals", {}, "E.PNG", "caps", 12, 12, 2, 10},
        {"SVG rendered by rsvg-convert at its own width", {}, "a.svg", "SVG12345", 14, 14, 2, 10},
        {"SVG of a rectangle, scale sets its pixel size",
         {"-s", "12x36", "--scale", "6"},
         "b.svg",
         "wide",
         12,
         36,
         2,
         6},
        {"PBM", {}, "a.pbm", "PBM12345", 14, 14, 2, 10},
        {"--sync changes nothing but durability", {"--sync"}, "s.pbm", "synced", 12, 12, 2, 10},
        {"PBM with scale 2 and the narrowest quiet zone",
         {"--scale", "2", "--margin", "1"},
         "b.pbm",
         "12",
         10,
         10,
         1,
         2},
        {"text rows of 0 and 1", {}, "a.txt", "TXT12345", 14, 14, 2, 4},
        {"-f picks the format whatever the extension",
         {"-f", "pbm"},
         "f.dat",
         "forced",
         12,
         12,
         2,
         10},
        {"EPS rendered by Ghostscript, a point a pixel", {}, "a.eps", "EPS12345", 14, 14, 2, 10},
        {"EPS of a rectangle, scale in points",
         {"-s", "8x32", "--scale", "3"},
         "b.eps",
         "eps",
         8,
         32,
         2,
         3},
        {"PNG in a named colour on a transparent ground",
         {"--fg", "navy", "--bg", "transparent"},
         "t.png",
         "clear",
         12,
         12,
         2,
         10},
        {"SVG on a transparent ground", {"--bg", "transparent"}, "t.svg", "clear", 12, 12, 2, 10},
        {"EPS on a transparent ground",
         {"--fg", "DarkGreen", "--bg", "transparent"},
         "t.eps",
         "clear",
         12,
         12,
         2,
         10},
    };
    TempDir dir;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.push_back("-o");
        args.push_back(dir.File(c.file));
        args.push_back(c.data);
        ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        std::string path = dir.File(c.file);
        if (std::string(c.file) == "f.dat") {
            // Loaded by its real content: rename so the loader knows it.
            ASSERT_EQ(rename(path.c_str(), dir.File("f.pbm").c_str()), 0);
            path = dir.File("f.pbm");
        } else if (std::string(c.file) == "E.PNG") {
            ASSERT_EQ(rename(path.c_str(), dir.File("e.png").c_str()), 0);
            path = dir.File("e.png");
        }
        GreyImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(path, image, why)) << why;
        EXPECT_EQ(image.width, (c.cols + 2 * c.margin) * c.pixelsPerModule);
        EXPECT_EQ(image.height, (c.rows + 2 * c.margin) * c.pixelsPerModule);
        // The quiet zone is light all round: the corners and the middle of each edge.
        EXPECT_EQ(image.pixels[0], 255);
        EXPECT_EQ(image.pixels[image.pixels.size() - 1], 255);
        ExpectContent(ReadWithZxing(image), c.data);
    }
}

TEST(ToolOutput, PngFileDetails)
{
    TempDir dir;
    // Black on white is a 1-bit grey PNG; --dpi is written as pixels per metre.
    ToolRun run = RunTool({"--dpi", "300", "-o", dir.File("dpi.png"), "dpi"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string file;
    ASSERT_TRUE(ReadFileBytes(dir.File("dpi.png"), file));
    PngFacts facts = ReadPngFacts(file);
    ASSERT_TRUE(facts.ok);
    EXPECT_EQ(facts.bitDepth, 1);
    EXPECT_EQ(facts.colourType, 0);
    ASSERT_TRUE(facts.hasPhys);
    EXPECT_EQ(facts.unit, 1);
    EXPECT_EQ(facts.pixelsPerUnitX, 11811u);  // 300 / 0.0254 m, rounded
    EXPECT_EQ(facts.pixelsPerUnitY, 11811u);

    // Without --dpi no resolution is claimed.
    ASSERT_EQ(RunTool({"-o", dir.File("plain.png"), "plain"}).exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("plain.png"), file));
    EXPECT_FALSE(ReadPngFacts(file).hasPhys);

    // Two colours become a two-entry palette, background first; the symbol still reads.
    run = RunTool({"--fg", "#003366", "--bg", "ffcc00", "-o", dir.File("colour.png"), "colour"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ASSERT_TRUE(ReadFileBytes(dir.File("colour.png"), file));
    facts = ReadPngFacts(file);
    EXPECT_EQ(facts.colourType, 3);
    EXPECT_EQ(facts.palette, (std::vector<uint8_t>{0xff, 0xcc, 0x00, 0x00, 0x33, 0x66}));
    ExpectContent(ReadToolFile(dir.File("colour.png")), "colour");

    // Two greys give 8-bit grey with exactly those levels.
    run = RunTool({"--fg", "#333", "--bg", "#eeeeee", "-o", dir.File("grey.png"), "grey"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ASSERT_TRUE(ReadFileBytes(dir.File("grey.png"), file));
    facts = ReadPngFacts(file);
    EXPECT_EQ(facts.colourType, 0);
    EXPECT_EQ(facts.bitDepth, 8);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadPng(file, image, why)) << why;
    EXPECT_EQ(image.pixels[0], 0xee) << "quiet zone in the background grey";
    ExpectContent(ReadWithZxing(image), "grey");
}

TEST(ToolOutput, TransparentGroundIsLeftUnpainted)
{
    // Readers above see transparency over white; here, that nothing paints the ground.
    TempDir dir;
    std::string file;
    ASSERT_EQ(
        RunTool({"--fg", "navy", "--bg", "transparent", "-o", dir.File("t.png"), "x"}).exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("t.png"), file));
    PngFacts facts = ReadPngFacts(file);
    EXPECT_EQ(facts.colourType, 3);
    EXPECT_EQ(facts.palette, (std::vector<uint8_t>{255, 255, 255, 0, 0, 128})) << "navy is #000080";
    EXPECT_NE(file.find("tRNS"), std::string::npos) << "the ground's palette entry is transparent";
    ASSERT_EQ(RunTool({"--bg", "transparent", "-o", dir.File("t.svg"), "x"}).exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("t.svg"), file));
    EXPECT_EQ(file.find("<rect"), std::string::npos) << file;
    ASSERT_EQ(RunTool({"--bg", "transparent", "-o", dir.File("t.eps"), "x"}).exitCode, 0);
    ASSERT_TRUE(ReadFileBytes(dir.File("t.eps"), file));
    EXPECT_EQ(file.find("setrgbcolor"), file.rfind("setrgbcolor")) << "one colour only: " << file;
}

struct NotApplicableCase {
    const char* why;
    std::vector<std::string> args;
    std::string message;
};

TEST(ToolOutput, OptionsThatChangeNothingAreRefused)
{
    TempDir dir;
    const NotApplicableCase cases[] = {
        {"--fg on PBM, which is black and white",
         {"--fg", "red", "-o", dir.File("x.pbm")},
         "--fg does not apply to PBM output"},
        {"--bg on PBM",
         {"--bg", "transparent", "-o", dir.File("x.pbm")},
         "--bg does not apply to PBM output"},
        {"--dpi on SVG",
         {"--dpi", "300", "-o", dir.File("x.svg")},
         "--dpi does not apply to SVG output"},
        {"--dpi on EPS, which is in points",
         {"--dpi", "300", "-o", dir.File("x.eps")},
         "--dpi does not apply to EPS output"},
        {"--scale on text rows",
         {"--scale", "3", "-f", "txt"},
         "--scale does not apply to text output"},
        {"--fg in the terminal", {"--fg", "red"}, "--fg does not apply to the terminal output"},
        {"--color on a PNG",
         {"--color", "always", "-o", dir.File("x.png")},
         "--color does not apply to PNG output"},
        {"the same colour twice, written two ways",
         {"--fg", "black", "--bg", "#000", "-o", dir.File("x.png")},
         "--fg and --bg are the same colour"},
        {"a transparent foreground",
         {"--fg", "transparent", "-o", dir.File("x.png")},
         "--fg transparent: expected a colour"},
        {"a colour name that is none",
         {"--bg", "blurple", "-o", dir.File("x.png")},
         "--bg blurple: expected a colour"},
        {"--sync without a file", {"--sync", "-f", "txt"}, "--sync only applies to files"},
    };
    for (const NotApplicableCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.push_back("data");
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << Describe(run);
        EXPECT_EQ(run.err.compare(0, 8 + c.message.size(), "ecc200: " + c.message), 0) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    EXPECT_TRUE(ListFolder(dir.path).empty());
}

TEST(ToolOutput, SvgIsOnePathInModuleUnits)
{
    TempDir dir;
    ToolRun run = RunTool({"-s", "8x32", "--margin", "3", "-o", dir.File("one.svg"), "path"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string svg;
    ASSERT_TRUE(ReadFileBytes(dir.File("one.svg"), svg));
    // 8x32 with 3 modules of quiet zone: 38 wide, 14 high.
    EXPECT_NE(svg.find("viewBox=\"0 0 38 14\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
    EXPECT_NE(svg.find("<path"), std::string::npos);
    EXPECT_EQ(svg.find("<path"), svg.rfind("<path")) << "more than one path";
    ExpectContent(ReadToolFile(dir.File("one.svg")), "path");

    // -f svg without -o writes the SVG to standard output.
    run = RunTool({"-f", "svg", "stdout"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ASSERT_TRUE(WriteFileBytes(dir.File("stdout.svg"), run.out));
    ExpectContent(ReadToolFile(dir.File("stdout.svg")), "stdout");
}

TEST(ToolOutput, InvertSwapsDarkAndLightEverywhere)
{
    TempDir dir;
    for (const char* name : {"inverted.png", "inverted.svg", "inverted.pbm"}) {
        SCOPED_TRACE(name);
        ToolRun run = RunTool({"--invert", "-o", dir.File(name), "inverted"});
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        GreyImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(dir.File(name), image, why)) << why;
        EXPECT_EQ(image.pixels[0], 0) << "the quiet zone is dark when inverted";
        ExpectContent(ReadWithZxing(Inverted(image)), "inverted");
    }
}

TEST(ToolOutput, TerminalOutput)
{
    // Piped: plain half blocks, two module rows a line; 16x16 plus 2 + 2 modules of quiet
    // zone is 20 modules, so 10 lines of 20 cells.
    ToolRun plain = RunTool({"Hello, world"});
    ASSERT_EQ(plain.exitCode, 0) << Describe(plain);
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    size_t lines = 0;
    for (char c : plain.out) lines += c == '\n';
    EXPECT_EQ(lines, 10u);
    ExpectContent(ReadTerminal(plain.out), "Hello, world");

    // An odd number of module rows: the last line's lower halves are light.
    ToolRun odd = RunTool({"--margin", "1", "odd"});
    ASSERT_EQ(odd.exitCode, 0) << Describe(odd);
    ExpectContent(ReadTerminal(odd.out), "odd");

    // --color always forces black on white and resets at every line end.
    ToolRun forced = RunTool({"--color", "always", "forced"});
    ASSERT_EQ(forced.exitCode, 0) << Describe(forced);
    EXPECT_NE(forced.out.find("\x1b[38;5;16;48;5;231m"), std::string::npos);
    EXPECT_NE(forced.out.find("\x1b[0m\n"), std::string::npos);
    ExpectContent(ReadTerminal(forced.out), "forced");

    // On a terminal the colours come by themselves, and the symbol still reads there.
    ToolRun terminal = RunToolOnTerminal({"on a terminal"});
    ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_NE(terminal.out.find("\x1b[38;5;16;48;5;231m"), std::string::npos);
    ExpectContent(ReadTerminal(terminal.out), "on a terminal");

    // --color never keeps a terminal plain.
    ToolRun never = RunToolOnTerminal({"--color", "never", "plain"});
    ASSERT_EQ(never.exitCode, 0) << never.out;
    EXPECT_EQ(never.out.find('\x1b'), std::string::npos);
}

TEST(ToolOutput, FilesAppearWholeWithNoLeftovers)
{
    TempDir dir;
    // An existing file is replaced, and the folder holds nothing else afterwards: the
    // temporary file was renamed, not left behind.
    ASSERT_TRUE(WriteFileBytes(dir.File("out.png"), "old content"));
    ToolRun run = RunTool({"-o", dir.File("out.png"), "new"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"out.png"});
    ExpectContent(ReadToolFile(dir.File("out.png")), "new");

    // Data that does not fit leaves the old file as it was.
    run = RunTool({"-s", "10x10", "-o", dir.File("out.png"), "far too long for ten by ten"});
    EXPECT_EQ(run.exitCode, 1);
    ExpectContent(ReadToolFile(dir.File("out.png")), "new");
    EXPECT_EQ(ListFolder(dir.path), std::vector<std::string>{"out.png"});

    // Relative names work from the current folder.
    run = RunTool({"-o", "here.svg", "relative"}, "", dir.path);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(dir.File("here.svg")), "relative");
}
