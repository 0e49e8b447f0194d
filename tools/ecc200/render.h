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

// The symbol with its quiet zone: width x height modules, 1 drawn in the foreground colour.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> dark;
};

// Surrounds the symbol with margin light modules on every side; invert swaps dark and light
// everywhere, quiet zone included.
Bitmap FrameSymbol(const SymbolImage& symbol, int32_t margin, bool invert);

struct RenderSettings {
    int32_t scale = 10;  // pixels per module (points in EPS)
    int32_t dpi = 0;     // 0: no resolution written
    Colour foreground = {0, 0, 0, false};
    Colour background = {255, 255, 255, false};
};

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
// One line per module row, 1 dark and 0 light.
void RenderText(const Bitmap& bitmap, Sink& sink);
// Two module rows per text line with Unicode half blocks; with colour, black on white is
// forced by ANSI escapes so that the symbol reads the same on dark and light terminals.
void RenderTerminal(const Bitmap& bitmap, bool colour, Sink& sink);

// Refuses (ExitUsage, with the reason) an image of a rows x cols symbol larger than
// MaxImagePixels as the options would draw it.
int32_t CheckImageSize(int32_t rows, int32_t cols, const Options& options, std::string& error);

// The symbol, framed by options.margin and options.invert, in options.format (colour: the
// terminal's ANSI colours). Returns ExitOk, ExitUsage for an image over the limit, or ExitFile
// with a message when the encoder of the format fails; write errors stay in the sink.
int32_t RenderSymbol(const SymbolImage& symbol, const Options& options, bool colour, Sink& sink,
                     std::string& error);

#endif
