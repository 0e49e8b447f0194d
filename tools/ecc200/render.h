// SPDX-License-Identifier: MIT
// Drawing a symbol: the quiet zone around it, and the PNG, SVG, PBM, text and terminal forms.
#ifndef ECC200_TOOL_RENDER_H
#define ECC200_TOOL_RENDER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"
#include "size_choice.h"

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
    int32_t scale = 10;  // pixels per module
    int32_t dpi = 0;     // 0: no resolution written
    Colour foreground = {0, 0, 0, false};
    Colour background = {255, 255, 255, false};
};

// PNG through libpng: 1-bit grey for black on white, 8-bit grey for two greys, else a
// two-colour 1-bit palette. Returns false with a message on a libpng failure.
bool RenderPng(const Bitmap& bitmap, const RenderSettings& settings, std::string& file,
               std::string& error);
// SVG: one path over a background rectangle, crisp edges, viewBox in modules.
std::string RenderSvg(const Bitmap& bitmap, const RenderSettings& settings);
// EPS: filled rectangles of the dark runs, scale points per module.
std::string RenderEps(const Bitmap& bitmap, const RenderSettings& settings);
// Binary PBM (P4), scaled; 1 is black.
std::string RenderPbm(const Bitmap& bitmap, const RenderSettings& settings);
// One line per module row, 1 dark and 0 light.
std::string RenderText(const Bitmap& bitmap);
// Two module rows per text line with Unicode half blocks; with colour, black on white is
// forced by ANSI escapes so that the symbol reads the same on dark and light terminals.
std::string RenderTerminal(const Bitmap& bitmap, bool colour);

// The symbol, framed by options.margin and options.invert, in one output format (not
// Terminal). Returns ExitOk, or ExitFile with a message when the encoder of the format fails.
int32_t RenderSymbol(const SymbolImage& symbol, OutputFormat format, const Options& options,
                     std::string& file, std::string& error);

#endif
