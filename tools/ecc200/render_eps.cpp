// SPDX-License-Identifier: MIT
// EPS output: one rectangle fill per horizontal run of dark modules, in points.
#include "render.h"

#include <stdio.h>

namespace {

std::string PostScriptColour(const Colour& colour)
{
    char text[48];
    snprintf(text, sizeof text, "%.4g %.4g %.4g setrgbcolor\n", colour.red / 255.0,
             colour.green / 255.0, colour.blue / 255.0);
    return text;
}

}  // namespace

void RenderEps(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    // One module is `scale` points. PostScript's y axis points up, so module row y is drawn
    // at height - 1 - y; the scale is applied once by the page transform.
    const int32_t scale = settings.scale;
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n";
    eps += "%%Creator: ecc200\n";
    eps += "%%BoundingBox: 0 0 " + std::to_string(bitmap.width * scale) + " " +
           std::to_string(bitmap.height * scale) + "\n";
    eps += "%%Pages: 1\n%%EndComments\n";
    eps += "gsave\n" + std::to_string(scale) + " " + std::to_string(scale) + " scale\n";
    if (!settings.background.transparent) {
        eps += PostScriptColour(settings.background);
        eps += "0 0 " + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) +
               " rectfill\n";
    }
    eps += PostScriptColour(settings.foreground);
    eps += "/r { 1 rectfill } bind def\n";
    SinkWrite(sink, eps);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        int32_t x = 0;
        std::string line;
        while (x < bitmap.width) {
            if (!bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) {
                ++x;
                continue;
            }
            int32_t start = x;
            while (x < bitmap.width && bitmap.dark[static_cast<size_t>(y) * bitmap.width + x]) ++x;
            line += std::to_string(start) + " " + std::to_string(bitmap.height - 1 - y) + " " +
                    std::to_string(x - start) + " r ";
        }
        if (!line.empty()) {
            line.back() = '\n';
            SinkWrite(sink, line);
        }
    }
    SinkWrite(sink, "grestore\nshowpage\n%%EOF\n");
}
