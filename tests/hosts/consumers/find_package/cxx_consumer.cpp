// SPDX-License-Identifier: MIT
// An outside C++ program on the installed library: the header's size-index rule agrees with
// the library, and a line of text encoded in every square size that holds it reads back
// through zxing-cpp to the same bytes.
#include <ecc200.h>

#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <string>
#include <vector>

int main()
{
    const std::string data = "find_package(ecc200) gives ecc200::ecc200";
    int failures = 0, read = 0;
    // The header's rule of valid size indexes is the library's.
    for (int32_t sizeIndex = -1; sizeIndex <= ECC200_SIZE_INDEX_COUNT; ++sizeIndex) {
        uint8_t image[ECC200_MAX_IMAGE_BYTES];
        const bool refused =
            EncodeDataMatrix(sizeIndex, Ecc200ModeAuto, reinterpret_cast<const uint8_t*>("1"), 1,
                             image, ECC200_MAX_IMAGE_BYTES, nullptr, 0) == ResultBadSizeIndex;
        if (refused == (Ecc200IsSizeIndex(sizeIndex) != 0)) {
            std::fprintf(stderr, "size index %d: header and library disagree\n", sizeIndex);
            ++failures;
        }
    }
    for (int32_t sizeIndex = 0; sizeIndex < 23; ++sizeIndex) {
        const int rows = Ecc200SymbolRows(sizeIndex), cols = Ecc200SymbolCols(sizeIndex);
        std::vector<uint8_t> image(static_cast<size_t>(rows * cols));
        const int32_t result = EncodeDataMatrix(sizeIndex, Ecc200ModeAuto,
                                                reinterpret_cast<const uint8_t*>(data.data()),
                                                static_cast<int32_t>(data.size()), image.data(),
                                                static_cast<int32_t>(image.size()), nullptr, 0);
        if (result == DetailDataTooLong) continue;
        if (result != ResultOk) {
            std::fprintf(stderr, "size index %d: result %d\n", sizeIndex, result);
            ++failures;
            continue;
        }
        // 4 pixels per module, 2 modules of quiet zone.
        const int scale = 4, margin = 2, width = (cols + 2 * margin) * scale,
                  height = (rows + 2 * margin) * scale;
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 255);
        for (int y = 0; y < rows * scale; ++y)
            for (int x = 0; x < cols * scale; ++x)
                if (image[(y / scale) * cols + x / scale])
                    pixels[(y + margin * scale) * width + x + margin * scale] = 0;
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
        const ZXing::Result decoded = ZXing::ReadBarcode(
            ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
        const ZXing::ByteArray& bytes = decoded.bytes();
        if (!decoded.isValid() || std::string(bytes.begin(), bytes.end()) != data) {
            std::fprintf(stderr, "size index %d does not read back\n", sizeIndex);
            ++failures;
        }
        ++read;
    }
    if (read == 0) ++failures;
    if (failures == 0) std::printf("c++ consumer: %d symbols read back\n", read);
    return failures == 0 ? 0 : 1;
}
