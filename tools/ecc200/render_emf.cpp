// SPDX-License-Identifier: MIT
// EMF output: an Enhanced Metafile of solid rectangles (a run of dark modules each) or
// ellipses (--dotty) on a background rectangle. A module is 100 logical units, so a
// fractional scale is kept; the frame gives the size on paper: scale pixels at 96 per inch
// a module, or the --scalexdimdp X-dimension.
#include "render.h"

#include <math.h>

#include <algorithm>

#include "render_bytes.h"

namespace {

// Record types of the EMF format.
constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmrEof = 14;
constexpr uint32_t EmrSelectObject = 37;
constexpr uint32_t EmrCreateBrushIndirect = 39;
constexpr uint32_t EmrEllipse = 42;
constexpr uint32_t EmrRectangle = 43;
constexpr uint32_t NullPen = 0x80000008u;  // a stock object: no outline
constexpr int32_t Unit = 100;              // logical units per module

uint32_t ColourRef(const Colour& colour)
{
    return colour.red | static_cast<uint32_t>(colour.green) << 8 |
           static_cast<uint32_t>(colour.blue) << 16;
}

void PutBox(std::string& out, uint32_t type, int32_t left, int32_t top, int32_t right,
            int32_t bottom)
{
    Put32(out, type);
    Put32(out, 24);
    Put32(out, static_cast<uint32_t>(left));
    Put32(out, static_cast<uint32_t>(top));
    Put32(out, static_cast<uint32_t>(right));
    Put32(out, static_cast<uint32_t>(bottom));
}

void PutSelect(std::string& out, uint32_t object)
{
    Put32(out, EmrSelectObject);
    Put32(out, 12);
    Put32(out, object);
}

void PutBrush(std::string& out, uint32_t handle, const Colour& colour)
{
    Put32(out, EmrCreateBrushIndirect);
    Put32(out, 24);
    Put32(out, handle);
    Put32(out, 0);  // BS_SOLID
    Put32(out, ColourRef(colour));
    Put32(out, 0);
}

// The shapes of one module row: a rectangle per run, an ellipse per dot.
void RowShapes(const Bitmap& bitmap, const RenderSettings& settings, int32_t y, std::string& out)
{
    const uint8_t* modules = bitmap.dark.data() + static_cast<size_t>(y) * bitmap.width;
    const int32_t inset = static_cast<int32_t>(lround((1 - settings.dotSize) * Unit / 2));
    int32_t x = 0;
    while (x < bitmap.width) {
        if (modules[x] == ModuleLight) {
            ++x;
            continue;
        }
        if (settings.dotty && modules[x] == ModuleDark) {
            PutBox(out, EmrEllipse, x * Unit + inset, y * Unit + inset, (x + 1) * Unit - inset,
                   (y + 1) * Unit - inset);
            ++x;
            continue;
        }
        int32_t start = x;
        while (x < bitmap.width && modules[x] != ModuleLight &&
               !(settings.dotty && modules[x] == ModuleDark))
            ++x;
        PutBox(out, EmrRectangle, start * Unit, y * Unit, x * Unit, (y + 1) * Unit);
    }
}

}  // namespace

void RenderEmf(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    // The records of the shapes are counted and sized first: the header holds both.
    uint64_t shapeBytes = 0;
    std::string row;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        row.clear();
        RowShapes(bitmap, settings, y, row);
        shapeBytes += row.size();
    }
    const bool background = !settings.background.transparent;
    std::string body;
    if (background) PutBrush(body, 1, settings.background);
    PutBrush(body, 2, settings.foreground);
    PutSelect(body, NullPen);
    if (background) {
        PutSelect(body, 1);
        PutBox(body, EmrRectangle, 0, 0, bitmap.width * Unit, bitmap.height * Unit);
    }
    PutSelect(body, 2);
    const uint32_t headerBytes = 108;
    const uint32_t eofBytes = 20;
    const uint64_t total = headerBytes + body.size() + shapeBytes + eofBytes;
    // The header, the brushes, the pen and brush selections, the background, the shapes, EOF.
    const uint64_t records = 1 + (background ? 3 : 0) + 3 + shapeBytes / 24 + 1;

    const double moduleMm = settings.moduleMm > 0 ? settings.moduleMm : settings.scale * 25.4 / 96;
    const int32_t deviceWidth = bitmap.width * Unit;
    const int32_t deviceHeight = bitmap.height * Unit;
    const double widthMm = bitmap.width * moduleMm;
    const double heightMm = bitmap.height * moduleMm;
    std::string head;
    Put32(head, EmrHeader);
    Put32(head, headerBytes);
    // Bounds in device units and frame in 0.01 mm, both inclusive.
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, static_cast<uint32_t>(deviceWidth - 1));
    Put32(head, static_cast<uint32_t>(deviceHeight - 1));
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, static_cast<uint32_t>(lround(widthMm * 100)) - 1);
    Put32(head, static_cast<uint32_t>(lround(heightMm * 100)) - 1);
    Put32(head, 0x464D4520u);  // " EMF"
    Put32(head, 0x00010000u);
    Put32(head, static_cast<uint32_t>(total));
    Put32(head, static_cast<uint32_t>(records));
    Put16(head, 3);  // handles: the two brushes and the reserved 0
    Put16(head, 0);
    Put32(head, 0);  // no description
    Put32(head, 0);
    Put32(head, 0);  // no palette
    // The reference device: one logical unit a device pixel, the frame's size on paper.
    Put32(head, static_cast<uint32_t>(deviceWidth));
    Put32(head, static_cast<uint32_t>(deviceHeight));
    Put32(head, static_cast<uint32_t>(std::max(1L, lround(widthMm))));
    Put32(head, static_cast<uint32_t>(std::max(1L, lround(heightMm))));
    Put32(head, 0);  // no pixel format
    Put32(head, 0);
    Put32(head, 0);  // not OpenGL
    Put32(head, static_cast<uint32_t>(lround(widthMm * 1000)));
    Put32(head, static_cast<uint32_t>(lround(heightMm * 1000)));
    SinkWrite(sink, head);
    SinkWrite(sink, body);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        row.clear();
        RowShapes(bitmap, settings, y, row);
        SinkWrite(sink, row);
    }
    std::string end;
    Put32(end, EmrEof);
    Put32(end, eofBytes);
    Put32(end, 0);
    Put32(end, 16);
    Put32(end, eofBytes);
    SinkWrite(sink, end);
}
