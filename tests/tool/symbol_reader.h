// SPDX-License-Identifier: MIT
// Test helper: loads what the tool wrote (PNG, PBM, text rows, terminal half blocks, SVG and
// EPS through real renderers) as a grey image and reads the symbol in it with the oracle
// kit's readers, zxing-cpp or libdmtx, both black boxes.
#ifndef ECC200_TESTS_TOOL_SYMBOL_READER_H
#define ECC200_TESTS_TOOL_SYMBOL_READER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "oracle/printing.h"
#include "oracle/readers.h"

// Grey pixels, row-major, 0 black and 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// What a reader of the oracle kit found: its DecodeInfo (error also holds a loader's
// complaint), whether it read, and the content byte for byte (FNC1 in first position is not
// a byte).
struct Reading : DecodeInfo {
    bool ok = false;
    std::string bytes;
};

// PNG through libpng's simplified reader, any colour type to grey.
bool LoadPng(const std::string& file, GreyImage& image, std::string& why);
// IHDR and pHYs as written in the file, read from the chunks directly.
struct PngFacts {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = -1;  // 0 grey, 3 palette, ...
    bool hasPhys = false;
    uint32_t pixelsPerUnitX = 0;
    uint32_t pixelsPerUnitY = 0;
    int unit = -1;                 // 1: metre
    std::vector<uint8_t> palette;  // PLTE entries, 3 bytes each
};
PngFacts ReadPngFacts(const std::string& file);
// Binary PBM (P4).
bool LoadPbm(const std::string& file, GreyImage& image, std::string& why);
// Binary PNM: P4, or 8-bit P5 (grey) and P6 (RGB, made grey).
bool LoadPnm(const std::string& file, GreyImage& image, std::string& why);
// Text rows of '0' and '1'; each module becomes scale x scale pixels.
bool LoadModuleRows(const std::string& text, int scale, GreyImage& image, std::string& why);
// Terminal output: Unicode half blocks, two module rows per line, ANSI escapes ignored.
// Lines that hold none of the block characters and no spaces end a symbol; `symbol` picks
// the nth symbol (0-based) when several are shown.
bool LoadTerminalText(const std::string& text, int symbol, int scale, GreyImage& image,
                      std::string& why);
// Renders an SVG file to PNG with rsvg-convert (librsvg2-bin) and loads it.
bool LoadSvgWithRsvg(const std::string& svgPath, GreyImage& image, std::string& why);

// Renders an EPS file with Ghostscript (gs, package ghostscript) at one pixel per point.
bool LoadEpsWithGhostscript(const std::string& epsPath, GreyImage& image, std::string& why);

// Loads a file the tool wrote by its extension: .png, .pbm, .svg (through rsvg-convert), .eps
// (through gs), .txt (rows of 0 and 1, 4 pixels per module), .bmp, .gif, .tif and .pcx
// (through netpbm's converters; a TIF's alpha puts it on white) or .emf (through emf2svg-conv
// and rsvg-convert).
bool LoadImageFile(const std::string& path, GreyImage& image, std::string& why);

// The kit's readers on an image as the tool drew it, quiet zone included: zxing-cpp with Data
// Matrix only; libdmtx for the 144x144 symbol.
Reading ReadWithZxing(const GreyImage& image);
Reading ReadWithDmtx(const GreyImage& image);

// The image with black and white swapped.
GreyImage Inverted(const GreyImage& image);
// Adds a white border, for images written without a quiet zone.
GreyImage WithBorder(const GreyImage& image, int pixels);

// The whole of bytes in printable form. The kit's ShowBytes, uncut: tests compare these
// forms, and a cut would let strings that part late compare equal.
inline std::string Show(const std::string& bytes) { return ShowBytes(bytes, bytes.size()); }

#endif
