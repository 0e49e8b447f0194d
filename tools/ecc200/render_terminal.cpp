// SPDX-License-Identifier: MIT
// The symbol as text for a terminal: two module rows per line with Unicode half blocks.
#include "render.h"

namespace {

// UTF-8 of the block elements: upper half, lower half, full block.
const char* const UpperHalf = "\xE2\x96\x80";
const char* const LowerHalf = "\xE2\x96\x84";
const char* const FullBlock = "\xE2\x96\x88";

// Black text on a white ground from the 256-colour cube (16 and 231 are pure black and
// white there, unlike the 16 theme colours, which dark themes often turn grey): dark modules
// are drawn in the foreground, light ones are the background, so the symbol is dark on light
// whatever the terminal's own colours are.
const char* const BlackOnWhite = "\x1b[38;5;16;48;5;231m";
const char* const ResetColours = "\x1b[0m";

}  // namespace

void RenderTerminal(const Bitmap& bitmap, bool colour, Sink& sink)
{
    std::string text;
    for (int32_t y = 0; y < bitmap.height; y += 2) {
        text.clear();
        if (colour) text += BlackOnWhite;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            bool top = bitmap.dark[static_cast<size_t>(y) * bitmap.width + x] != 0;
            // An odd last row pairs with a light one.
            bool bottom = y + 1 < bitmap.height &&
                          bitmap.dark[static_cast<size_t>(y + 1) * bitmap.width + x] != 0;
            text += top && bottom ? FullBlock : top ? UpperHalf : bottom ? LowerHalf : " ";
        }
        // Reset before the line break, so that no terminal paints the rest of the line white.
        if (colour) text += ResetColours;
        text += '\n';
        SinkWrite(sink, text);
    }
}
