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

std::string RenderSvg(const Bitmap& bitmap, const RenderSettings& settings)
{
    // The viewBox counts modules, so every edge lies on a whole coordinate; width and height
    // give the default display size in pixels. crispEdges keeps renderers from blurring the
    // shared edges of neighbouring runs.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(bitmap.width * settings.scale) + "\" height=\"" +
           std::to_string(bitmap.height * settings.scale) + "\" viewBox=\"0 0 " + std::to_string(bitmap.width) +
           " " + std::to_string(bitmap.height) + "\" shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + std::to_string(bitmap.width) + "\" height=\"" + std::to_string(bitmap.height) +
           "\" fill=\"" + HexColour(settings.background) + "\"/>\n";
    // Each horizontal run of dark modules is one closed rectangle of the path.
    std::string path;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        int32_t x = 0;
        while (x < bitmap.width) {
            if (!bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) {
                ++x;
                continue;
            }
            int32_t start = x;
            while (x < bitmap.width && bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) ++x;
            std::string run = std::to_string(x - start);
            path += "M" + std::to_string(start) + " " + std::to_string(y) + "h" + run + "v1h-" + run + "z";
        }
    }
    svg += "<path fill=\"" + HexColour(settings.foreground) + "\" d=\"" + path + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}
