// SPDX-License-Identifier: MIT
// TIFF output (baseline TIFF 6.0, little-endian, uncompressed, one strip): 1-bit black on
// white, else 8-bit RGB or CMYK samples, with an alpha sample for a transparent background.
#include "render.h"

#include "render_bytes.h"

namespace {

// TIFF field types.
constexpr uint32_t TypeShort = 3;
constexpr uint32_t TypeLong = 4;
constexpr uint32_t TypeRational = 5;

struct Field {
    uint16_t tag;
    uint32_t type;
    uint32_t count;
    uint32_t value;  // the value itself (SHORT and LONG of count 1), or the offset of values
};

void PutField(std::string& out, const Field& field)
{
    Put16(out, field.tag);
    Put16(out, field.type);
    Put32(out, field.count);
    if (field.type == TypeShort && field.count == 1) {
        Put16(out, field.value);
        Put16(out, 0);
    } else {
        Put32(out, field.value);
    }
}

}  // namespace

void RenderTif(const Bitmap& bitmap, const RenderSettings& settings, Sink& sink)
{
    const int32_t width = PixelWidth(bitmap, settings);
    const int32_t height = PixelHeight(bitmap, settings);
    const Colour& fg = settings.foreground;
    const Colour& bg = settings.background;
    const bool alpha = bg.transparent;
    const bool bilevel = !alpha && !settings.cmyk && fg.red == 0 && fg.green == 0 && fg.blue == 0 &&
                         bg.red == 255 && bg.green == 255 && bg.blue == 255;
    const uint32_t samples = bilevel ? 1 : (settings.cmyk ? 4 : 3) + (alpha ? 1 : 0);
    const uint32_t rowBytes =
        bilevel ? (static_cast<uint32_t>(width) + 7) / 8 : static_cast<uint32_t>(width) * samples;
    // Photometric interpretation: 0 white is zero (so 1 bits are black), 2 RGB, 5 separated.
    const uint32_t photometric = bilevel ? 0 : settings.cmyk ? 5 : 2;
    const uint32_t dpi = settings.dpi > 0 ? static_cast<uint32_t>(settings.dpi) : 72;

    // Layout: header, the directory, then its out-of-line values, then the strip.
    const uint32_t fieldCount = 13 + (settings.cmyk ? 1 : 0) + (alpha ? 1 : 0);
    const uint32_t directory = 8;
    const uint32_t extra = directory + 2 + fieldCount * 12 + 4;
    const uint32_t bitsOffset = extra;  // BitsPerSample of more than two samples
    const uint32_t xResolution = bitsOffset + (samples > 2 ? samples * 2 : 0);
    const uint32_t yResolution = xResolution + 8;
    const uint32_t strip = yResolution + 8;
    const uint32_t bitsPerSample = bilevel ? 1 : 8;
    const uint32_t bitsValue = samples == 1   ? bitsPerSample
                               : samples == 2 ? (bitsPerSample | bitsPerSample << 16)
                                              : bitsOffset;
    // The fields in ascending tag order, as TIFF asks.
    std::vector<Field> fields = {
        {256, TypeLong, 1, static_cast<uint32_t>(width)},              // ImageWidth
        {257, TypeLong, 1, static_cast<uint32_t>(height)},             // ImageLength
        {258, TypeShort, samples, bitsValue},                          // BitsPerSample
        {259, TypeShort, 1, 1},                                        // Compression: none
        {262, TypeShort, 1, photometric},                              // PhotometricInterpretation
        {273, TypeLong, 1, strip},                                     // StripOffsets
        {277, TypeShort, 1, samples},                                  // SamplesPerPixel
        {278, TypeLong, 1, static_cast<uint32_t>(height)},             // RowsPerStrip
        {279, TypeLong, 1, rowBytes * static_cast<uint32_t>(height)},  // StripByteCounts
        {282, TypeRational, 1, xResolution},                           // XResolution
        {283, TypeRational, 1, yResolution},                           // YResolution
        {284, TypeShort, 1, 1},                                        // PlanarConfiguration
        {296, TypeShort, 1, 2},                                        // ResolutionUnit: inch
    };
    if (settings.cmyk) fields.push_back({332, TypeShort, 1, 1});  // InkSet: CMYK
    if (alpha) fields.push_back({338, TypeShort, 1, 2});          // ExtraSamples: alpha
    std::string head = "II";
    Put16(head, 42);
    Put32(head, directory);
    Put16(head, static_cast<uint32_t>(fields.size()));
    for (const Field& field : fields) PutField(head, field);
    Put32(head, 0);  // no next directory
    if (samples > 2) {
        for (uint32_t i = 0; i < samples; ++i) Put16(head, bitsPerSample);
    }
    for (int32_t axis = 0; axis < 2; ++axis) {
        Put32(head, dpi);
        Put32(head, 1);
    }
    SinkWrite(sink, head);

    // The two pixel values as samples.
    uint8_t ink[2][5] = {};
    const Colour* colours[2] = {&bg, &fg};
    for (int32_t i = 0; i < 2; ++i) {
        if (settings.cmyk) {
            CmykOf(*colours[i], ink[i]);
        } else {
            ink[i][0] = colours[i]->red;
            ink[i][1] = colours[i]->green;
            ink[i][2] = colours[i]->blue;
        }
        if (alpha) ink[i][samples - 1] = i == 0 ? 0 : 255;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width));
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < height; ++y) {
        FillPixelRow(bitmap, settings, y, pixels.data());
        if (bilevel) {
            std::fill(row.begin(), row.end(), 0);
            for (int32_t x = 0; x < width; ++x) {
                if (pixels[x]) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                for (uint32_t s = 0; s < samples; ++s) row[x * samples + s] = ink[pixels[x]][s];
            }
        }
        SinkWrite(sink, row.data(), row.size());
    }
}
