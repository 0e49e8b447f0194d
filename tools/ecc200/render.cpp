// SPDX-License-Identifier: MIT
// The frame around a symbol (quiet zone, box, bars), inversion, rotation, the pixels of raster
// formats, the image size limit, and the choice of renderer.
#include "render.h"

#include <math.h>

#include <algorithm>

// Works in modules, not pixels. Any one of the four whitespace options moves both axes to the
// first branch, and options.margin is then ignored.
Frame FrameOf(const Options& options)
{
    Frame frame;
    bool zintSpace = options.horizontalSpace >= 0 || options.verticalSpace >= 0 ||
                     options.quietZones || options.noQuietZones;
    if (zintSpace) {
        // zint draws no quiet zone for Data Matrix by default: whitespace as given, plus the
        // 1-module quiet zone of ISO/IEC 16022 with --quietzones.
        int32_t quiet = options.quietZones && !options.noQuietZones ? 1 : 0;
        // A negative space counts as 0, so giving one axis leaves the other without whitespace.
        // With horizontalSpace 3, verticalSpace -1 and quietZones set, the frame gets 4 modules at
        // each side and 1 above and below.
        frame.horizontal = std::max(0, options.horizontalSpace) + quiet;
        frame.vertical = std::max(0, options.verticalSpace) + quiet;
    } else {
        frame.horizontal = options.margin;
        frame.vertical = options.margin;
    }
    // A negative border means 1 module, while an explicit 0 stays 0. With bind alone, sides stays
    // false and only the bars above and below are drawn.
    if (options.box || options.bind) frame.boxWidth = options.border >= 0 ? options.border : 1;
    frame.sides = options.box;
    return frame;
}

// Gives the size before rotation. FrameSymbol and CheckImageSize both rely on it, so a change here
// must match the offsets FrameSymbol uses. A 10 x 10 symbol with whitespace 1 and boxWidth 2
// becomes 16 x 16 with sides, and 12 wide by 16 high without.
void FramedSize(int32_t rows, int32_t cols, const Frame& frame, int32_t& width, int32_t& height)
{
    width = cols + 2 * frame.horizontal + (frame.sides ? 2 * frame.boxWidth : 0);
    height = rows + 2 * frame.vertical + 2 * frame.boxWidth;
}

// Paints in layers: everything solid, then the area inside the bars cleared, then the symbol's
// modules on top. What the clearing loop leaves untouched is the box or bars.
Bitmap FrameSymbol(const SymbolImage& symbol, const Frame& frame, bool invert, int32_t rotate)
{
    Bitmap framed;
    FramedSize(symbol.rows, symbol.cols, frame, framed.width, framed.height);
    const int32_t side = frame.sides ? frame.boxWidth : 0;
    // An inverted quiet zone is dark but no module of the symbol: it is never dotted.
    framed.dark.assign(static_cast<size_t>(framed.width) * framed.height, ModuleSolid);
    // When inverted this area stays solid like the bars, so the two merge into one dark surround.
    for (int32_t y = frame.boxWidth; y < framed.height - frame.boxWidth; ++y) {
        for (int32_t x = side; x < framed.width - side; ++x)
            framed.dark[static_cast<size_t>(y) * framed.width + x] =
                invert ? ModuleSolid : ModuleLight;
    }
    const int32_t top = frame.boxWidth + frame.vertical;
    const int32_t left = side + frame.horizontal;
    for (int32_t row = 0; row < symbol.rows; ++row) {
        for (int32_t col = 0; col < symbol.cols; ++col) {
            // Any non-zero module value counts as dark.
            bool dark = symbol.modules[static_cast<size_t>(row) * symbol.cols + col] != 0;
            // Comparing with invert swaps dark and light when invert is set. Dark results are
            // ModuleDark, not ModuleSolid, so that FillPixelRow can draw them as dots.
            framed.dark[static_cast<size_t>(row + top) * framed.width + col + left] =
                dark != invert ? ModuleDark : ModuleLight;
        }
    }
    if (rotate == 0) return framed;
    // Clockwise: a quarter turn takes the left column to the top row.
    Bitmap turned;
    const int32_t w = framed.width;
    const int32_t h = framed.height;
    // A quarter turn swaps the sides. Any rotate value other than 0, 90 and 180 is handled as 270.
    turned.width = rotate == 180 ? w : h;
    turned.height = rotate == 180 ? h : w;
    turned.dark.resize(framed.dark.size());
    for (int32_t y = 0; y < turned.height; ++y) {
        for (int32_t x = 0; x < turned.width; ++x) {
            // Works backwards: for each target position it finds the source module, so every
            // target is filled exactly once. With w = 3, h = 2 and rotate 90, target (0, 0) reads
            // source (0, 1), the bottom left, and target (1, 0) reads source (0, 0), the top left.
            int32_t fromX = rotate == 90 ? y : rotate == 180 ? w - 1 - x : w - 1 - y;
            int32_t fromY = rotate == 90 ? h - 1 - x : rotate == 180 ? h - 1 - y : x;
            turned.dark[static_cast<size_t>(y) * turned.width + x] =
                framed.dark[static_cast<size_t>(fromY) * w + fromX];
        }
    }
    return turned;
}

RenderSettings SettingsOf(const Options& options)
{
    RenderSettings settings;
    settings.scale = options.scale;
    settings.pixelsPerModule = options.scale;
    settings.dpi = options.dpi;
    // A module size in millimetres overrides both scale and dpi. With xdimMm 0.5 and dotsPerMm 12,
    // a module is 6 pixels or about 1.417 points, and dpi is 304.8 rounded to 305.
    if (options.xdimMm > 0) {
        settings.moduleMm = options.xdimMm;
        settings.pixelsPerModule = options.xdimMm * options.dotsPerMm;
        settings.scale = options.xdimMm * 72 / 25.4;  // points, for EPS
        settings.dpi = static_cast<int32_t>(lround(options.dotsPerMm * 25.4));
    }
    settings.dotty = options.dotty;
    settings.dotSize = options.dotSize;
    settings.cmyk = options.cmyk;
    settings.foreground = options.foreground;
    settings.background = options.background;
    return settings;
}

// Rounds the whole width once rather than each module, so a fractional module size does not add up
// errors: 12 modules of 2.3 pixels give 28.
int32_t PixelWidth(const Bitmap& bitmap, const RenderSettings& settings)
{
    return std::max<int32_t>(1,
                             static_cast<int32_t>(lround(bitmap.width * settings.pixelsPerModule)));
}

int32_t PixelHeight(const Bitmap& bitmap, const RenderSettings& settings)
{
    return std::max<int32_t>(
        1, static_cast<int32_t>(lround(bitmap.height * settings.pixelsPerModule)));
}

// When true, every module covers the same whole number of pixels and all pixel rows within one
// module row are identical. Dots break this, since their rows differ.
bool WholeModules(const RenderSettings& settings)
{
    return !settings.dotty && settings.pixelsPerModule == floor(settings.pixelsPerModule);
}

// Samples the bitmap at each pixel's centre and writes one byte per pixel, 1 for dark. The
// caller's row must hold PixelWidth bytes, and y must lie below PixelHeight.
void FillPixelRow(const Bitmap& bitmap, const RenderSettings& settings, int32_t y, uint8_t* row)
{
    const double perModule = settings.pixelsPerModule;
    const int32_t width = PixelWidth(bitmap, settings);
    // The clamp is needed because the image size may have been rounded up. Three modules of 2.5
    // pixels give 8 rows, and row 7 has its centre at 7.5 / 2.5 = 3, one past the last module.
    const int32_t moduleRow =
        std::min(bitmap.height - 1, static_cast<int32_t>((y + 0.5) / perModule));
    const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(moduleRow) * bitmap.width;
    // A dot: the pixels whose centre lies within dotSize / 2 modules of the module's centre.
    const double radius = settings.dotSize * perModule / 2;
    const double dy = y + 0.5 - (moduleRow + 0.5) * perModule;
    for (int32_t x = 0; x < width; ++x) {
        int32_t col = std::min(bitmap.width - 1, static_cast<int32_t>((x + 0.5) / perModule));
        uint8_t module = modules[col];
        if (module == ModuleDark && settings.dotty) {
            double dx = x + 0.5 - (col + 0.5) * perModule;
            // Compares squares, so no root is needed. With 4 pixels per module and dotSize 0.5 the
            // radius is 1, and only the middle 2 x 2 pixels are set.
            row[x] = dx * dx + dy * dy <= radius * radius ? 1 : 0;
        } else {
            // ModuleSolid fills its whole area even when dots are on.
            row[x] = module != ModuleLight ? 1 : 0;
        }
    }
}

void CmykOf(const Colour& colour, uint8_t cmyk[4])
{
    const int32_t most = std::max({colour.red, colour.green, colour.blue});
    const int32_t black = 255 - most;
    const uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
    for (int32_t i = 0; i < 3; ++i) {
        // The strongest channel gets no ink, and the others are scaled against it; pure black
        // would divide by zero, hence the test. Red 200, green 100, blue 50 gives 0, 127, 191 and
        // black 55.
        cmyk[i] = most == 0 ? 0 : static_cast<uint8_t>((most - rgb[i]) * 255 / most);
    }
    cmyk[3] = static_cast<uint8_t>(black);
}

namespace {

bool IsRaster(OutputFormat format)
{
    return format == OutputFormat::Png || format == OutputFormat::Pbm ||
           format == OutputFormat::Bmp || format == OutputFormat::Gif ||
           format == OutputFormat::Tif || format == OutputFormat::Pcx;
}

bool IsVector(OutputFormat format)
{
    return format == OutputFormat::Svg || format == OutputFormat::Eps ||
           format == OutputFormat::Emf;
}

}  // namespace

// Measures the image from the module counts alone, so it can run before any bitmap exists.
// Rotation is left out because it only swaps the sides, which changes neither test.
int32_t CheckImageSize(int32_t rows, int32_t cols, const Options& options, std::string& error)
{
    int32_t modulesWide = 0;
    int32_t modulesHigh = 0;
    FramedSize(rows, cols, FrameOf(options), modulesWide, modulesHigh);
    const RenderSettings settings = SettingsOf(options);
    const bool raster = IsRaster(options.format);
    // Vector formats count at least one unit per module, and text formats exactly one.
    const double scale = raster                     ? settings.pixelsPerModule
                         : IsVector(options.format) ? std::max(1.0, settings.scale)
                                                    : 1.0;
    const double width = std::max(1.0, std::round(modulesWide * scale));
    const double height = std::max(1.0, std::round(modulesHigh * scale));
    // GIF and PCX keep their sides in 16 bits.
    const bool sixteenBits =
        options.format == OutputFormat::Gif || options.format == OutputFormat::Pcx;
    // Tested apart from the total, as a long thin image can break the side limit with a small
    // area.
    if (sixteenBits && (width > 65535 || height > 65535)) {
        error = "the image would be " + std::to_string(static_cast<int64_t>(width)) + " x " +
                std::to_string(static_cast<int64_t>(height)) + " pixels, more than the 65535 a " +
                (options.format == OutputFormat::Gif ? "GIF" : "PCX") +
                " side can have; lower --scale or use PNG";
        return ExitUsage;
    }
    // The sides are doubles, so their product cannot overflow an integer here.
    if (width * height <= static_cast<double>(MaxImagePixels)) return ExitOk;
    error = "the image would be " + std::to_string(static_cast<int64_t>(width)) + " x " +
            std::to_string(static_cast<int64_t>(height)) + " " +
            (raster || IsVector(options.format) ? "pixels" : "modules") +
            ", more than the limit of " + std::to_string(MaxImagePixels / 1000000) +
            " million; lower --scale or --margin";
    return ExitUsage;
}

int32_t RenderSymbol(const SymbolImage& symbol, const Options& options, bool colour, Sink& sink,
                     std::string& error)
{
    // Checked before FrameSymbol allocates the bitmap; on failure nothing has gone to the sink.
    int32_t result = CheckImageSize(symbol.rows, symbol.cols, options, error);
    if (result != ExitOk) return result;
    Bitmap bitmap = FrameSymbol(symbol, FrameOf(options), options.invert, options.rotate);
    RenderSettings settings = SettingsOf(options);
    switch (options.format) {
    case OutputFormat::Png:
        // Only this renderer reports failure through its result. For the others ExitOk does not
        // prove the bytes were written: a failed write is kept in sink.error.
        if (!RenderPng(bitmap, settings, sink, error)) return ExitFile;
        return ExitOk;
    case OutputFormat::Svg: RenderSvg(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Eps: RenderEps(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Pbm: RenderPbm(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Bmp: RenderBmp(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Gif: RenderGif(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Tif: RenderTif(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Pcx: RenderPcx(bitmap, settings, sink); return ExitOk;
    case OutputFormat::Emf: RenderEmf(bitmap, settings, sink); return ExitOk;
    // Text and terminal output get no settings, so scale, dots and the chosen colours do not reach
    // them.
    case OutputFormat::Text: RenderText(bitmap, sink); return ExitOk;
    case OutputFormat::Terminal: RenderTerminal(bitmap, colour, sink); return ExitOk;
    // Leaves the switch for the error below, with the sink untouched.
    case OutputFormat::None: break;
    }
    error = "no output format";
    return ExitUsage;
}
