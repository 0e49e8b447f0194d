// SPDX-License-Identifier: MIT
// SVG output: a background rectangle and one path of the dark modules, in module units.
#include "render.h"

#include <stdio.h>

namespace {

std::string HexColour(const Colour& colour)
{
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace

void RenderSvg(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    // The viewBox counts modules, so every edge lies on a whole coordinate; width and height
    // give the default display size in pixels. crispEdges keeps renderers from blurring the
    // shared edges of neighbouring runs.
    const std::string width = std::to_string(bitmap.width);
    const std::string height = std::to_string(bitmap.height);
    SinkWrite(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                        std::to_string(bitmap.width * settings.scale) + "\" height=\"" +
                        std::to_string(bitmap.height * settings.scale) + "\" viewBox=\"0 0 " +
                        width + " " + height + "\" shape-rendering=\"crispEdges\">\n");
    if (!settings.background.transparent) {
        SinkWrite(sink, "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
                            HexColour(settings.background) + "\"/>\n");
    }
    // Each horizontal run of dark modules is one closed rectangle of the path, a row per line.
    SinkWrite(sink, "<path fill=\"" + HexColour(settings.foreground) + "\" d=\"");
    std::string line;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        line.clear();
        int32_t x = 0;
        while (x < bitmap.width) {
            if (!bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) {
                ++x;
                continue;
            }
            int32_t start = x;
            while (x < bitmap.width && bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) ++x;
            std::string run = std::to_string(x - start);
            line += "M" + std::to_string(start) + " " + std::to_string(y) + "h" + run + "v1h-" +
                    run + "z";
        }
        if (!line.empty()) SinkWrite(sink, line + "\n");
    }
    SinkWrite(sink, "\"/>\n</svg>\n");
}
