// SPDX-License-Identifier: MIT
// The quiet zone around a symbol, inversion, and the choice of renderer.
#include "render.h"

Bitmap FrameSymbol(const SymbolImage& symbol, int32_t margin, bool invert)
{
    Bitmap bitmap;
    bitmap.width = symbol.cols + 2 * margin;
    bitmap.height = symbol.rows + 2 * margin;
    uint8_t light = invert ? 1 : 0;
    bitmap.dark.assign(static_cast<size_t>(bitmap.width) * bitmap.height, light);
    for (int32_t row = 0; row < symbol.rows; ++row) {
        for (int32_t col = 0; col < symbol.cols; ++col) {
            uint8_t module = symbol.modules[static_cast<size_t>(row) * symbol.cols + col] ? 1 : 0;
            bitmap.dark[static_cast<size_t>(row + margin) * bitmap.width + col + margin] = module ^ light;
        }
    }
    return bitmap;
}

int32_t RenderSymbol(const SymbolImage& symbol, OutputFormat format, const Options& options, std::string& file,
                     std::string& error)
{
    Bitmap bitmap = FrameSymbol(symbol, options.margin, options.invert);
    RenderSettings settings;
    settings.scale = options.scale;
    settings.dpi = options.dpi;
    settings.foreground = options.foreground;
    settings.background = options.background;
    switch (format) {
    case OutputFormat::Png:
        if (!RenderPng(bitmap, settings, file, error)) return ExitFile;
        return ExitOk;
    case OutputFormat::Svg: file = RenderSvg(bitmap, settings); return ExitOk;
    case OutputFormat::Eps: file = RenderEps(bitmap, settings); return ExitOk;
    case OutputFormat::Pbm: file = RenderPbm(bitmap, settings); return ExitOk;
    case OutputFormat::Text: file = RenderText(bitmap); return ExitOk;
    case OutputFormat::Terminal: file = RenderTerminal(bitmap, false); return ExitOk;
    case OutputFormat::None: break;
    }
    error = "no output format";
    return ExitUsage;
}
