// SPDX-License-Identifier: MIT
// The quiet zone around a symbol, inversion, the image size limit, and the choice of renderer.
#include "render.h"

// Fills the whole bitmap with the light value, then copies the modules in, shifted by margin both
// ways. With a 10 x 10 symbol and margin 1 the bitmap is 12 x 12, and module (0, 0) lands at index
// 1 * 12 + 0 + 1 = 13.
Bitmap FrameSymbol(const SymbolImage& symbol, int32_t margin, bool invert)
{
    Bitmap bitmap;
    bitmap.width = symbol.cols + 2 * margin;
    bitmap.height = symbol.rows + 2 * margin;
    uint8_t light = invert ? 1 : 0;
    bitmap.dark.assign(static_cast<size_t>(bitmap.width) * bitmap.height, light);
    for (int32_t row = 0; row < symbol.rows; ++row) {
        for (int32_t col = 0; col < symbol.cols; ++col) {
            // Any nonzero module becomes 1 first, so that the XOR with light yields only 0 or 1:
            // inverted, a dark module is 1 ^ 1 = 0 on a quiet zone of 1.
            uint8_t module = symbol.modules[static_cast<size_t>(row) * symbol.cols + col] ? 1 : 0;
            bitmap.dark[static_cast<size_t>(row + margin) * bitmap.width + col + margin] =
                module ^ light;
        }
    }
    return bitmap;
}

// Text and terminal output count modules, so scale is left out for them. The sums are done in 64
// bits, so a large margin or scale doesn't overflow before the comparison. A 144 x 144 symbol with
// margin 1 passes at scale 68 (9928 squared is 98565184) and is refused at 69 (10074 squared is
// 101485476).
int32_t CheckImageSize(int32_t rows, int32_t cols, const Options& options, std::string& error)
{
    bool scaled = options.format == OutputFormat::Png || options.format == OutputFormat::Pbm ||
                  options.format == OutputFormat::Svg || options.format == OutputFormat::Eps;
    int64_t scale = scaled ? options.scale : 1;
    int64_t width = (cols + 2 * static_cast<int64_t>(options.margin)) * scale;
    int64_t height = (rows + 2 * static_cast<int64_t>(options.margin)) * scale;
    if (width * height <= MaxImagePixels) return ExitOk;
    error = "the image would be " + std::to_string(width) + " x " + std::to_string(height) + " " +
            (scaled ? "pixels" : "modules") + ", more than the limit of " +
            std::to_string(MaxImagePixels / 1000000) + " million; lower --scale or --margin";
    return ExitUsage;
}

int32_t RenderSymbol(const SymbolImage& symbol, const Options& options, bool colour, Sink& sink,
                     std::string& error)
{
    // Must come before FrameSymbol, which allocates a byte per module and computes its sizes in 32
    // bits.
    int32_t result = CheckImageSize(symbol.rows, symbol.cols, options, error);
    if (result != ExitOk) return result;
    Bitmap bitmap = FrameSymbol(symbol, options.margin, options.invert);
    RenderSettings settings;
    settings.scale = options.scale;
    settings.dpi = options.dpi;
    settings.foreground = options.foreground;
    settings.background = options.background;
    // Only the PNG renderer reports a failure here. ExitOk from the others doesn't mean the bytes
    // were written, so the caller still has to check the sink's error.
    switch (options.format) {
    case OutputFormat::Png:
        if (!RenderPng(bitmap, settings, sink, error)) return ExitFile;
        return ExitOk;
    case OutputFormat::Svg: RenderSvg(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Eps: RenderEps(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Pbm: RenderPbm(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Text: RenderText(bitmap, sink); return ExitOk;
    case OutputFormat::Terminal: RenderTerminal(bitmap, colour, sink); return ExitOk;
    case OutputFormat::None: break;
    }
    error = "no output format";
    return ExitUsage;
}
