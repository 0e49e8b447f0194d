// SPDX-License-Identifier: MIT
// SVG output: a background rectangle and one path of the dark modules (or their dots), in
// module units.
#include "render.h"

#include <stdio.h>

namespace {

std::string HexColour(const Colour& colour)
{
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// A length without trailing zeros: 25, 2.5, 0.125.
std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void RenderSvg(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    // The viewBox counts modules, so every edge lies on a whole coordinate; width and height
    // give the display size: pixels (a fraction kept), or millimetres with --scalexdimdp.
    // crispEdges keeps renderers from blurring the shared edges of neighbouring runs.
    const std::string width = std::to_string(bitmap.width);
    const std::string height = std::to_string(bitmap.height);
    const bool paper = settings.moduleMm > 0;
    const double unit = paper ? settings.moduleMm : settings.scale;
    const char* suffix = paper ? "mm" : "";
    SinkWrite(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                        Number(bitmap.width * unit) + suffix + "\" height=\"" +
                        Number(bitmap.height * unit) + suffix + "\" viewBox=\"0 0 " + width + " " +
                        height + "\"" + (settings.dotty ? "" : " shape-rendering=\"crispEdges\"") +
                        ">\n");
    if (!settings.background.transparent) {
        SinkWrite(sink, "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
                            HexColour(settings.background) + "\"/>\n");
    }
    // Each horizontal run of dark modules is one closed rectangle of the path, a row per line;
    // with --dotty each module of the symbol is a circle of two arcs.
    const std::string radius = Number(settings.dotSize / 2);
    const std::string diameter = Number(settings.dotSize);
    SinkWrite(sink, "<path fill=\"" + HexColour(settings.foreground) + "\" d=\"");
    std::string line;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        line.clear();
        const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(y) * bitmap.width;
        int32_t x = 0;
        while (x < bitmap.width) {
            if (modules[x] == ModuleLight) {
                ++x;
                continue;
            }
            if (settings.dotty && modules[x] == ModuleDark) {
                line += "M" + Number(x + 0.5 - settings.dotSize / 2) + " " + Number(y + 0.5) + "a" +
                        radius + " " + radius + " 0 1 0 " + diameter + " 0a" + radius + " " +
                        radius + " 0 1 0 -" + diameter + " 0z";
                ++x;
                continue;
            }
            int32_t start = x;
            while (x < bitmap.width && modules[x] != ModuleLight &&
                   !(settings.dotty && modules[x] == ModuleDark))
                ++x;
            std::string run = std::to_string(x - start);
            line += "M" + std::to_string(start) + " " + std::to_string(y) + "h" + run + "v1h-" +
                    run + "z";
        }
        if (!line.empty()) SinkWrite(sink, line + "\n");
    }
    SinkWrite(sink, "\"/>\n</svg>\n");
}
