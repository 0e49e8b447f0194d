// SPDX-License-Identifier: MIT
// GIF output: GIF89a with a two-colour table and the pixels LZW-compressed as GIF89a lays it
// down (variable code size from 3 to 12 bits, a clear code when the table is full), streamed
// row by row in sub-blocks of 255 bytes.
#include "render.h"

#include <string.h>

#include "render_bytes.h"

namespace {

// The code stream: codes packed least significant bit first, cut into sub-blocks.
struct CodeWriter {
    Sink* sink;
    uint32_t bits = 0;
    int32_t bitCount = 0;
    uint8_t block[256];
    int32_t blockUsed = 0;
};

void FlushBlock(CodeWriter& writer)
{
    if (writer.blockUsed == 0) return;
    uint8_t length = static_cast<uint8_t>(writer.blockUsed);
    SinkWrite(*writer.sink, &length, 1);
    SinkWrite(*writer.sink, writer.block, static_cast<size_t>(writer.blockUsed));
    writer.blockUsed = 0;
}

void PutCode(CodeWriter& writer, uint32_t code, int32_t size)
{
    writer.bits |= code << writer.bitCount;
    writer.bitCount += size;
    while (writer.bitCount >= 8) {
        writer.block[writer.blockUsed++] = static_cast<uint8_t>(writer.bits & 0xFF);
        writer.bits >>= 8;
        writer.bitCount -= 8;
        if (writer.blockUsed == 255) FlushBlock(writer);
    }
}

void FinishCodes(CodeWriter& writer)
{
    if (writer.bitCount > 0) {
        writer.block[writer.blockUsed++] = static_cast<uint8_t>(writer.bits & 0xFF);
        writer.bits = 0;
        writer.bitCount = 0;
    }
    FlushBlock(writer);
}

// The string table of the compressor. Pixels are 0 or 1, so a string's extensions are two
// children; 0 means none (code 0 is a root and never a child).
constexpr int32_t MinCodeSize = 2;  // the smallest GIF allows; colours 0 to 3
constexpr uint32_t ClearCode = 1u << MinCodeSize;
constexpr uint32_t EndCode = ClearCode + 1;
constexpr uint32_t FirstFree = ClearCode + 2;
constexpr uint32_t CodeLimit = 4096;

struct Compressor {
    uint16_t child[CodeLimit][2];
    uint32_t next = FirstFree;
    int32_t size = MinCodeSize + 1;
    int32_t current = -1;  // the code of the string matched so far; -1: none
};

void ResetTable(Compressor& lzw)
{
    memset(lzw.child, 0, sizeof lzw.child);
    lzw.next = FirstFree;
    lzw.size = MinCodeSize + 1;
}

// The code just given a string needs one bit more once it reaches 2^size: the decoder, one
// entry behind, reads the next code at the new size.
void AddString(Compressor& lzw, CodeWriter& writer, int32_t prefix, uint8_t pixel)
{
    uint32_t code = lzw.next++;
    if (prefix >= 0) lzw.child[prefix][pixel] = static_cast<uint16_t>(code);
    if (code == (1u << lzw.size) && lzw.size < 12) ++lzw.size;
    if (lzw.next == CodeLimit) {
        PutCode(writer, ClearCode, lzw.size);
        ResetTable(lzw);
    }
}

void Compress(Compressor& lzw, CodeWriter& writer, uint8_t pixel)
{
    if (lzw.current < 0) {
        lzw.current = pixel;
        return;
    }
    uint16_t extended = lzw.child[lzw.current][pixel];
    if (extended != 0) {
        lzw.current = extended;
        return;
    }
    PutCode(writer, static_cast<uint32_t>(lzw.current), lzw.size);
    AddString(lzw, writer, lzw.current, pixel);
    lzw.current = pixel;
}

}  // namespace

void RenderGif(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    const int32_t width = PixelWidth(bitmap, settings);
    const int32_t height = PixelHeight(bitmap, settings);
    std::string head = "GIF89a";
    Put16(head, static_cast<uint32_t>(width));
    Put16(head, static_cast<uint32_t>(height));
    Put8(head, 0x80);  // a global colour table of 2 entries, 1 bit of colour resolution
    Put8(head, 0);     // background colour index
    Put8(head, 0);     // no aspect ratio
    const Colour* entries[2] = {&settings.background, &settings.foreground};
    for (const Colour* colour : entries) {
        Put8(head, colour->red);
        Put8(head, colour->green);
        Put8(head, colour->blue);
    }
    if (settings.background.transparent) {
        // Graphic control extension: colour 0 transparent.
        head += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
    }
    Put8(head, 0x2C);  // image descriptor: the whole screen, no local table, not interlaced
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, static_cast<uint32_t>(width));
    Put16(head, static_cast<uint32_t>(height));
    Put8(head, 0);
    Put8(head, MinCodeSize);
    SinkWrite(sink, head);

    CodeWriter writer;
    writer.sink = &sink;
    std::vector<Compressor> table(1);  // 16 KB: on the heap, not on a batch worker's stack
    Compressor& lzw = table[0];
    ResetTable(lzw);
    PutCode(writer, ClearCode, lzw.size);
    std::vector<uint8_t> pixels(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        FillPixelRow(bitmap, settings, y, pixels.data());
        for (int32_t x = 0; x < width; ++x) Compress(lzw, writer, pixels[x]);
    }
    // The last string, then the end code. The decoder adds a string on reading the last code
    // too, and may read the end code one bit wider for it.
    PutCode(writer, static_cast<uint32_t>(lzw.current), lzw.size);
    if (lzw.next < CodeLimit && lzw.next == (1u << lzw.size) && lzw.size < 12) ++lzw.size;
    PutCode(writer, EndCode, lzw.size);
    FinishCodes(writer);
    SinkWrite(sink, std::string("\x00\x3B", 2));  // block terminator, trailer
}
