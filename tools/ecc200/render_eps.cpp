// SPDX-License-Identifier: MIT
// EPS output: one rectangle fill per horizontal run of dark modules (or a disc per dot), in
// points, in RGB or CMYK.
#include "render.h"

#include <math.h>
#include <stdio.h>

namespace {

std::string PostScriptColour(const Colour& colour, bool cmyk)
{
    char text[64];
    if (cmyk) {
        uint8_t ink[4];
        CmykOf(colour, ink);
        snprintf(text, sizeof text, "%.4g %.4g %.4g %.4g setcmykcolor\n", ink[0] / 255.0,
                 ink[1] / 255.0, ink[2] / 255.0, ink[3] / 255.0);
    } else {
        snprintf(text, sizeof text, "%.4g %.4g %.4g setrgbcolor\n", colour.red / 255.0,
                 colour.green / 255.0, colour.blue / 255.0);
    }
    return text;
}

std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void RenderEps(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    // One module is `scale` points (a fraction kept). PostScript's y axis points up, so module
    // row y is drawn at height - 1 - y; the scale is applied once by the page transform. The
    // bounding box is whole points, rounded up; %%HiResBoundingBox has the exact size.
    const double scale = settings.scale;
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n";
    eps += "%%Creator: ecc200\n";
    eps += "%%BoundingBox: 0 0 " +
           std::to_string(static_cast<int64_t>(ceil(bitmap.width * scale - 1e-9))) + " " +
           std::to_string(static_cast<int64_t>(ceil(bitmap.height * scale - 1e-9))) + "\n";
    eps += "%%HiResBoundingBox: 0 0 " + Number(bitmap.width * scale) + " " +
           Number(bitmap.height * scale) + "\n";
    eps += "%%Pages: 1\n%%EndComments\n";
    eps += "gsave\n" + Number(scale) + " " + Number(scale) + " scale\n";
    if (!settings.background.transparent) {
        eps += PostScriptColour(settings.background, settings.cmyk);
        eps += "0 0 " + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) +
               " rectfill\n";
    }
    eps += PostScriptColour(settings.foreground, settings.cmyk);
    eps += "/r { 1 rectfill } bind def\n";
    if (settings.dotty) {
        eps += "/c { newpath " + Number(settings.dotSize / 2) + " 0 360 arc fill } bind def\n";
    }
    SinkWrite(sink, eps);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(y) * bitmap.width;
        const int32_t up = bitmap.height - 1 - y;
        int32_t x = 0;
        std::string line;
        while (x < bitmap.width) {
            if (modules[x] == ModuleLight) {
                ++x;
                continue;
            }
            if (settings.dotty && modules[x] == ModuleDark) {
                line += Number(x + 0.5) + " " + Number(up + 0.5) + " c ";
                ++x;
                continue;
            }
            int32_t start = x;
            while (x < bitmap.width && modules[x] != ModuleLight &&
                   !(settings.dotty && modules[x] == ModuleDark))
                ++x;
            line += std::to_string(start) + " " + std::to_string(up) + " " +
                    std::to_string(x - start) + " r ";
        }
        if (!line.empty()) {
            line.back() = '\n';
            SinkWrite(sink, line);
        }
    }
    SinkWrite(sink, "grestore\nshowpage\n%%EOF\n");
}
