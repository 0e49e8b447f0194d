// SPDX-License-Identifier: MIT
// PNG output through libpng, row by row into a sink.
#include "render.h"

#include <png.h>

#include <string.h>

#include <cmath>

namespace {

struct PngSink {
    Sink* sink;
    std::string message;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length)
{
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    SinkWrite(*sink->sink, data, length);
}

void FlushSink(png_structp) {}

void OnPngError(png_structp png, png_const_charp message)
{
    PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    sink->message = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool IsGrey(const Colour& colour)
{
    return colour.red == colour.green && colour.green == colour.blue;
}

enum class PngKind { OneBitGrey, EightBitGrey, Palette };

// The pixels of one module row, packed for the PNG kind: module by module, scale pixels each.
void FillRow(const Bitmap& bitmap, int32_t moduleRow, int32_t scale, PngKind kind,
             const RenderSettings& settings, uint8_t* row)
{
    const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(moduleRow) * bitmap.width;
    if (kind == PngKind::EightBitGrey) {
        for (int32_t col = 0; col < bitmap.width; ++col) {
            memset(row + static_cast<size_t>(col) * scale,
                   modules[col] ? settings.foreground.red : settings.background.red,
                   static_cast<size_t>(scale));
        }
        return;
    }
    // One bit a pixel, most significant first: in 1-bit grey 1 is white, in the palette
    // entry 1 is the foreground.
    const uint8_t set = kind == PngKind::OneBitGrey ? 0 : 1;
    memset(row, 0, (static_cast<size_t>(bitmap.width) * scale + 7) / 8);
    int32_t x = 0;
    for (int32_t col = 0; col < bitmap.width; ++col) {
        if ((modules[col] != 0 ? 1 : 0) != set) {
            x += scale;
            continue;
        }
        for (int32_t end = x + scale; x < end; ++x)
            row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

// The libpng calls, in a frame of plain values only: a libpng error jumps back to the setjmp
// here, and nothing on the way may need a destructor.
struct PngJob {
    const Bitmap* bitmap;
    const RenderSettings* settings;
    PngKind kind;
    uint8_t* row;
    uint8_t* pixels;  // one byte a pixel, for dots and fractional scales
};

// A pixel row of FillPixelRow packed for the PNG kind.
void PackPixels(const uint8_t* pixels, int32_t width, PngKind kind, const RenderSettings& settings,
                uint8_t* row)
{
    if (kind == PngKind::EightBitGrey) {
        for (int32_t x = 0; x < width; ++x)
            row[x] = pixels[x] ? settings.foreground.red : settings.background.red;
        return;
    }
    const uint8_t set = kind == PngKind::OneBitGrey ? 0 : 1;
    memset(row, 0, (static_cast<size_t>(width) + 7) / 8);
    for (int32_t x = 0; x < width; ++x) {
        if (pixels[x] == set) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

bool WritePng(png_structp png, png_infop info, const PngJob* job)
{
    if (setjmp(png_jmpbuf(png))) return false;
    const RenderSettings& settings = *job->settings;
    const Bitmap& bitmap = *job->bitmap;
    const int32_t scale = static_cast<int32_t>(settings.pixelsPerModule);
    const png_uint_32 width = static_cast<png_uint_32>(PixelWidth(bitmap, settings));
    const png_uint_32 height = static_cast<png_uint_32>(PixelHeight(bitmap, settings));
    png_set_IHDR(png, info, width, height, job->kind == PngKind::EightBitGrey ? 8 : 1,
                 job->kind == PngKind::Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job->kind == PngKind::Palette) {
        png_color palette[2] = {
            {settings.background.red, settings.background.green, settings.background.blue},
            {settings.foreground.red, settings.foreground.green, settings.foreground.blue}};
        png_set_PLTE(png, info, palette, 2);
        if (settings.background.transparent) {
            png_byte alpha[2] = {0, 255};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    }
    if (settings.dpi > 0) {
        // PNG keeps its resolution in pixels per metre.
        png_uint_32 perMetre = static_cast<png_uint_32>(std::lround(settings.dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    // Rows of a symbol repeat scale times and hold long runs: without row filters zlib's
    // default level makes smaller files than level 9 with them, in less time (a 3290-line
    // batch on one thread: 0.60 s -> 0.45 s, 943 KB -> 930 KB).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    if (!WholeModules(settings)) {
        for (png_uint_32 y = 0; y < height; ++y) {
            FillPixelRow(bitmap, settings, static_cast<int32_t>(y), job->pixels);
            PackPixels(job->pixels, static_cast<int32_t>(width), job->kind, settings, job->row);
            png_write_row(png, job->row);
        }
        png_write_end(png, info);
        return true;
    }
    for (int32_t moduleRow = 0; moduleRow < bitmap.height; ++moduleRow) {
        FillRow(bitmap, moduleRow, scale, job->kind, settings, job->row);
        for (int32_t repeat = 0; repeat < scale; ++repeat) png_write_row(png, job->row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool RenderPng(const Bitmap& bitmap, const RenderSettings& settings, Sink& out, std::string& error)
{
    const size_t width = static_cast<size_t>(PixelWidth(bitmap, settings));
    bool blackOnWhite = settings.foreground.red == 0 && IsGrey(settings.foreground) &&
                        settings.background.red == 255 && IsGrey(settings.background);
    PngKind kind = settings.background.transparent ? PngKind::Palette
                   : blackOnWhite                  ? PngKind::OneBitGrey
                   : IsGrey(settings.foreground) && IsGrey(settings.background)
                       ? PngKind::EightBitGrey
                       : PngKind::Palette;
    std::vector<uint8_t> row(kind == PngKind::EightBitGrey ? width : (width + 7) / 8);
    std::vector<uint8_t> pixels(WholeModules(settings) ? 0 : width);
    PngSink sink = {&out, std::string()};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (png == nullptr) {
        error = "cannot start libpng";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &sink, WriteToSink, FlushSink);
        PngJob job = {&bitmap, &settings, kind, row.data(), pixels.data()};
        written = WritePng(png, info, &job);
    }
    png_destroy_write_struct(&png, &info);
    if (!written) {
        error = "PNG: " + (sink.message.empty() ? std::string("cannot write") : sink.message);
        return false;
    }
    return true;
}
