// SPDX-License-Identifier: MIT
// BMP output: a 1-bit image with a two-colour palette, written bottom row first as BMP keeps
// its rows, each row padded to four bytes.
#include "render.h"

#include <math.h>

#include "render_bytes.h"

void RenderBmp(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    const int32_t width = PixelWidth(bitmap, settings);
    const int32_t height = PixelHeight(bitmap, settings);
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    const uint32_t dataOffset = 14 + 40 + 2 * 4;
    // BMP keeps its resolution in pixels per metre.
    const uint32_t perMetre =
        settings.dpi > 0 ? static_cast<uint32_t>(lround(settings.dpi / 0.0254)) : 0;
    std::string head;
    // BITMAPFILEHEADER
    head += "BM";
    Put32(head, dataOffset + imageBytes);
    Put32(head, 0);
    Put32(head, dataOffset);
    // BITMAPINFOHEADER: a positive height means bottom-up rows; 1 bit, no compression.
    Put32(head, 40);
    Put32(head, static_cast<uint32_t>(width));
    Put32(head, static_cast<uint32_t>(height));
    Put16(head, 1);
    Put16(head, 1);
    Put32(head, 0);
    Put32(head, imageBytes);
    Put32(head, perMetre);
    Put32(head, perMetre);
    Put32(head, 2);
    Put32(head, 2);
    // The palette, blue green red reserved: entry 0 the background, 1 the foreground.
    const Colour* entries[2] = {&settings.background, &settings.foreground};
    for (const Colour* colour : entries) {
        Put8(head, colour->blue);
        Put8(head, colour->green);
        Put8(head, colour->red);
        Put8(head, 0);
    }
    SinkWrite(sink, head);
    std::vector<uint8_t> pixels(static_cast<size_t>(width));
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = height - 1; y >= 0; --y) {
        FillPixelRow(bitmap, settings, y, pixels.data());
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            if (pixels[x]) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        }
        SinkWrite(sink, row.data(), row.size());
    }
}
