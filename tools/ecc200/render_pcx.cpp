// SPDX-License-Identifier: MIT
// PCX output (version 5): one plane of 8 bits a pixel, each scan line run-length encoded,
// and the 256-colour palette after the image (entry 0 the background, 1 the foreground).
#include "render.h"

#include <algorithm>

#include "render_bytes.h"

void RenderPcx(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    const int32_t width = PixelWidth(bitmap, settings);
    const int32_t height = PixelHeight(bitmap, settings);
    // A scan line holds an even number of bytes.
    const int32_t lineBytes = width + (width & 1);
    // The header keeps the resolution in 16 bits: a larger one is written as the largest.
    const uint32_t dpi =
        settings.dpi > 0 ? static_cast<uint32_t>(std::min<int32_t>(settings.dpi, 65535)) : 72;
    std::string head;
    Put8(head, 10);  // manufacturer: ZSoft
    Put8(head, 5);   // version 3.0 and later, with the palette behind the image
    Put8(head, 1);   // run-length encoding
    Put8(head, 8);   // bits per pixel and plane
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, static_cast<uint32_t>(width - 1));
    Put16(head, static_cast<uint32_t>(height - 1));
    Put16(head, dpi);
    Put16(head, dpi);
    head.append(48, '\0');  // the 16-colour palette, unused at 8 bits
    Put8(head, 0);
    Put8(head, 1);  // planes
    Put16(head, static_cast<uint32_t>(lineBytes));
    Put16(head, 1);  // palette: colour
    Put16(head, 0);
    Put16(head, 0);
    head.append(54, '\0');
    SinkWrite(sink, head);

    std::vector<uint8_t> pixels(static_cast<size_t>(lineBytes), 0);
    std::string line;
    for (int32_t y = 0; y < height; ++y) {
        FillPixelRow(bitmap, settings, y, pixels.data());
        line.clear();
        // Runs of up to 63 bytes within the line; a single byte below 0xC0 stands for itself.
        for (int32_t x = 0; x < lineBytes;) {
            int32_t run = 1;
            while (x + run < lineBytes && run < 63 && pixels[x + run] == pixels[x]) ++run;
            if (run > 1 || pixels[x] >= 0xC0) Put8(line, 0xC0u | static_cast<uint32_t>(run));
            Put8(line, pixels[x]);
            x += run;
        }
        SinkWrite(sink, line);
    }
    std::string palette;
    Put8(palette, 12);
    const Colour* entries[2] = {&settings.background, &settings.foreground};
    for (const Colour* colour : entries) {
        Put8(palette, colour->red);
        Put8(palette, colour->green);
        Put8(palette, colour->blue);
    }
    palette.append(254 * 3, '\0');
    SinkWrite(sink, palette);
}
