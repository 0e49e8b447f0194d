// SPDX-License-Identifier: MIT
// Drawing a symbol: the quiet zone around it, and the PNG, SVG, EPS, PBM, text and terminal
// forms, each written row by row into a sink, never whole in memory.
#ifndef ECC200_TOOL_RENDER_H
#define ECC200_TOOL_RENDER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "size_choice.h"

// The largest image drawn, in pixels (modules for text and the terminal), quiet zone and
// scale included: larger ones are refused before anything is allocated.
constexpr int64_t MaxImagePixels = 100000000;

// The symbol with its quiet zone, box or bind bars, turned as asked: width x height modules.
// dark holds ModuleLight, ModuleDark (a module of the symbol, drawn as a dot with --dotty) or
// ModuleSolid (box, bars and an inverted quiet zone: always a full square).
constexpr uint8_t ModuleLight = 0;
constexpr uint8_t ModuleDark = 1;
constexpr uint8_t ModuleSolid = 2;
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> dark;
};

// The light modules around the symbol and the width of the box or bars, from --margin or
// zint's -w, --vwhitesp and --quietzones, and --box, --bind and --border.
struct Frame {
    int32_t horizontal = 0;  // quiet zone left and right, modules
    int32_t vertical = 0;    // quiet zone above and below
    int32_t boxWidth = 0;    // box (all sides) or bars (above and below)
    bool sides = false;      // the box has sides: --box, not --bind
};
Frame FrameOf(const Options& options);
// The framed image's width and height in modules, before it is turned.
void FramedSize(int32_t rows, int32_t cols, const Frame& frame, int32_t& width, int32_t& height);

// Frames the symbol; invert swaps dark and light in the symbol and its quiet zone; rotate
// turns the whole image clockwise by 0, 90, 180 or 270 degrees.
Bitmap FrameSymbol(const SymbolImage& symbol, const Frame& frame, bool invert, int32_t rotate);

struct RenderSettings {
    double scale = 10;            // SVG pixels or EPS points per module
    double pixelsPerModule = 10;  // raster formats
    double moduleMm = 0;          // > 0: the module's size on paper (--scalexdimdp)
    int32_t dpi = 0;              // 0: no resolution written
    bool dotty = false;           // ModuleDark as dots of dotSize modules across
    double dotSize = 0.8;
    bool cmyk = false;  // EPS and TIF colours in CMYK
    Colour foreground = {0, 0, 0, false};
    Colour background = {255, 255, 255, false};
};

// The settings the options give: pixels and scale, --scalexdimdp's size and resolution.
RenderSettings SettingsOf(const Options& options);

// Raster images: the pixel size of a bitmap (width x pixelsPerModule, rounded as zint rounds a
// fractional scale), and one row of it, one byte a pixel, 1 foreground and 0 background;
// modules sit at fractional positions when pixelsPerModule is not whole.
int32_t PixelWidth(const Bitmap& bitmap, const RenderSettings& settings);
int32_t PixelHeight(const Bitmap& bitmap, const RenderSettings& settings);
void FillPixelRow(const Bitmap& bitmap, const RenderSettings& settings, int32_t y, uint8_t* row);
// Whether every module is a whole number of pixels and no dot is drawn, so that a module row
// gives pixelsPerModule identical pixel rows.
bool WholeModules(const RenderSettings& settings);

// CMYK of an RGB colour (naive separation: K = 1 - max, C M Y of what is left), 0 to 255.
void CmykOf(const Colour& colour, uint8_t cmyk[4]);

// PNG through libpng: 1-bit grey for black on white, 8-bit grey for two greys, else a
// two-colour 1-bit palette (with a transparent background entry when asked). Returns false
// with a message on a libpng failure.
bool RenderPng(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink,
               std::string& error);
// SVG: one path over a background rectangle, crisp edges, viewBox in modules.
void RenderSvg(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// EPS: filled rectangles of the dark runs, scale points per module.
void RenderEps(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// Binary PBM (P4), scaled; 1 is black.
void RenderPbm(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// BMP: 1-bit, two palette entries, bottom row first; the resolution in pixels per metre.
void RenderBmp(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// GIF89a: two colours (the background transparent when asked), LZW-compressed.
void RenderGif(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// TIFF, uncompressed: 1-bit black on white, else RGB or CMYK (with alpha when the background
// is transparent); X and Y resolution (72 dpi unless given).
void RenderTif(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// PCX version 5: 8 bits a pixel, run-length encoded, with the 256-colour palette behind.
void RenderPcx(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// EMF: rectangles (or ellipses for dots) of the dark runs, in a frame of the symbol's size.
void RenderEmf(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink);
// One line per module row, 1 dark and 0 light.
void RenderText(const Bitmap& bitmap, Sink& sink);
// Two module rows per text line with Unicode half blocks; with colour, black on white is
// forced by ANSI escapes so that the symbol reads the same on dark and light terminals.
void RenderTerminal(const Bitmap& bitmap, bool colour, Sink& sink);

// Refuses (ExitUsage, with the reason) an image of a rows x cols symbol larger than
// MaxImagePixels as the options would draw it.
int32_t CheckImageSize(int32_t rows, int32_t cols, const Options& options, std::string& error);

// The symbol, framed, inverted and turned as the options say, in options.format (colour: the
// terminal's ANSI colours). Returns ExitOk, ExitUsage for an image over the limit, or ExitFile
// with a message when the encoder of the format fails; write errors stay in the sink.
int32_t RenderSymbol(const SymbolImage& symbol, const Options& options, bool colour, Sink& sink,
                     std::string& error);

#endif
