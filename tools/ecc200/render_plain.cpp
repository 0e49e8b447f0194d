// SPDX-License-Identifier: MIT
// Plain outputs: binary PBM (P4) and text rows of 0 and 1.
#include "render.h"

#include <string.h>

// Streams a bitmap to the sink row by row. RenderPbm sends a size header, then bit-packed rows:
// through FillPixelRow for each pixel row when WholeModules is false, otherwise by packing each
// module row once and repeating it. RenderText ignores the pixel scale and sends one character a
// module.
void RenderPbm(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    const int32_t scale = static_cast<int32_t>(settings.pixelsPerModule);
    const int32_t width = PixelWidth(bitmap, settings);
    const int32_t height = PixelHeight(bitmap, settings);
    SinkWrite(sink, "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n");
    // P4 rows are packed 8 pixels a byte, most significant bit first, 1 black, each row
    // padded to a whole byte.
    std::vector<uint8_t> row(static_cast<size_t>((width + 7) / 8));
    if (!WholeModules(settings)) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width));
        for (int32_t y = 0; y < height; ++y) {
            FillPixelRow(bitmap, settings, y, pixels.data());
            memset(row.data(), 0, row.size());
            for (int32_t x = 0; x < width; ++x) {
                if (pixels[x]) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
            }
            SinkWrite(sink, row.data(), row.size());
        }
        return;
    }
    // Each module row is packed once and sent scale times. With scale 3, a dark column 2 covers x
    // 6 to 8: the last two bits of byte 0 and the top bit of byte 1.
    for (int32_t moduleRow = 0; moduleRow < bitmap.height; ++moduleRow) {
        memset(row.data(), 0, row.size());
        const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(moduleRow) * bitmap.width;
        int32_t x = 0;
        for (int32_t col = 0; col < bitmap.width; ++col) {
            if (modules[col] == 0) {
                x += scale;
                continue;
            }
            for (int32_t end = x + scale; x < end; ++x)
                row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        }
        for (int32_t repeat = 0; repeat < scale; ++repeat) SinkWrite(sink, row.data(), row.size());
    }
}

void RenderText(const Bitmap& bitmap, Sink& sink)
{
    // The line starts as all newlines; the loops overwrite just the first width characters, so the
    // last one stays as the line break.
    std::string line(static_cast<size_t>(bitmap.width) + 1, '\n');
    for (int32_t y = 0; y < bitmap.height; ++y) {
        for (int32_t x = 0; x < bitmap.width; ++x) {
            line[x] = bitmap.dark[static_cast<size_t>(y) * bitmap.width + x] ? '1' : '0';
        }
        SinkWrite(sink, line);
    }
}
