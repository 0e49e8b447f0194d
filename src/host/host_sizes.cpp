// SPDX-License-Identifier: MIT
// The sizes a host may ask for, in the order an automatic size takes them, and the message
// lines of the host calls.
#include "host/host.h"

#include "symbol/symbol.h"

// Every selectable size once, smallest symbol first: by area, then data capacity, squares
// first on a tie (12x12 before 8x18). From the symbol size table; row 24 is no size.
// clang-format off
const int32_t HostSizeOrder[] = {
     0,  // 10x10, 100 modules, 3 data codewords
     1,  // 12x12, 144 modules, 5 data codewords
    25,  // 8x18, 144 modules, 5 data codewords
     2,  // 14x14, 196 modules, 8 data codewords
    26,  // 8x32, 256 modules, 10 data codewords
     3,  // 16x16, 256 modules, 12 data codewords
    27,  // 12x26, 312 modules, 16 data codewords
     4,  // 18x18, 324 modules, 18 data codewords
    31,  // 8x48, 384 modules, 18 data codewords
     5,  // 20x20, 400 modules, 22 data codewords
    28,  // 12x36, 432 modules, 22 data codewords
     6,  // 22x22, 484 modules, 30 data codewords
    32,  // 8x64, 512 modules, 24 data codewords
    29,  // 16x36, 576 modules, 32 data codewords
     7,  // 24x24, 576 modules, 36 data codewords
    33,  // 8x80, 640 modules, 32 data codewords
     8,  // 26x26, 676 modules, 44 data codewords
    40,  // 20x36, 720 modules, 44 data codewords
    34,  // 8x96, 768 modules, 38 data codewords
    37,  // 12x64, 768 modules, 43 data codewords
    30,  // 16x48, 768 modules, 49 data codewords
    41,  // 20x44, 880 modules, 56 data codewords
    35,  // 8x120, 960 modules, 49 data codewords
     9,  // 32x32, 1024 modules, 62 data codewords
    39,  // 16x64, 1024 modules, 62 data codewords
    46,  // 26x40, 1040 modules, 70 data codewords
    38,  // 12x88, 1056 modules, 64 data codewords
    43,  // 22x48, 1056 modules, 72 data codewords
    36,  // 8x144, 1152 modules, 63 data codewords
    44,  // 24x48, 1152 modules, 80 data codewords
    47,  // 26x48, 1248 modules, 90 data codewords
    42,  // 20x64, 1280 modules, 84 data codewords
    10,  // 36x36, 1296 modules, 86 data codewords
    45,  // 24x64, 1536 modules, 108 data codewords
    11,  // 40x40, 1600 modules, 114 data codewords
    48,  // 26x64, 1664 modules, 118 data codewords
    12,  // 44x44, 1936 modules, 144 data codewords
    13,  // 48x48, 2304 modules, 174 data codewords
    14,  // 52x52, 2704 modules, 204 data codewords
    15,  // 64x64, 4096 modules, 280 data codewords
    16,  // 72x72, 5184 modules, 368 data codewords
    17,  // 80x80, 6400 modules, 456 data codewords
    18,  // 88x88, 7744 modules, 576 data codewords
    19,  // 96x96, 9216 modules, 696 data codewords
    20,  // 104x104, 10816 modules, 816 data codewords
    21,  // 120x120, 14400 modules, 1050 data codewords
    22,  // 132x132, 17424 modules, 1304 data codewords
    23,  // 144x144, 20736 modules, 1558 data codewords
};
// clang-format on
const int32_t HostSizeOrderCount = sizeof HostSizeOrder / sizeof HostSizeOrder[0];

int32_t HostShapeOf(int32_t sizeIndex)
{
    if (sizeIndex >= FirstDmreSizeIndex) return ECC200_SHAPE_DMRE;
    const SymbolSpec& size = SymbolSizeTable[sizeIndex];
    return size.rows == size.cols ? ECC200_SHAPE_SQUARE : ECC200_SHAPE_RECTANGLE;
}

bool HostShapeAdmits(int32_t shape, int32_t sizeIndex)
{
    const int32_t own = HostShapeOf(sizeIndex);
    if (shape == ECC200_SHAPE_DMRE) return true;
    if (shape == ECC200_SHAPE_ANY) return own != ECC200_SHAPE_DMRE;
    return own == shape;
}

int32_t HostSizeIndexOf(int32_t rows, int32_t cols)
{
    for (int32_t i = 0; i < HostSizeOrderCount; i++) {
        const SymbolSpec& size = SymbolSizeTable[HostSizeOrder[i]];
        if (size.rows == rows && size.cols == cols) return HostSizeOrder[i];
    }
    return -1;
}

int32_t HostCapacity(int32_t sizeIndex) { return SymbolSizeTable[sizeIndex].dataCodewords; }

const char* HostShapeWord(int32_t shape)
{
    return shape == ECC200_SHAPE_SQUARE      ? "square"
           : shape == ECC200_SHAPE_RECTANGLE ? "rectangle"
                                             : "symbol";
}

MessageLine StartMessage(char* text, int32_t capacity)
{
    MessageLine line = {text, capacity, 0};
    if (capacity > 0) text[0] = 0;
    return line;
}

void AddText(MessageLine& line, const char* part)
{
    for (; *part != 0 && line.used + 1 < line.capacity; part++) line.text[line.used++] = *part;
    if (line.capacity > 0) line.text[line.used] = 0;
}

void AddNumber(MessageLine& line, int64_t value)
{
    char digits[24];
    int32_t count = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char text[26];
    int32_t used = 0;
    if (negative) text[used++] = '-';
    while (count > 0) text[used++] = digits[--count];
    text[used] = 0;
    AddText(line, text);
}

void AddSize(MessageLine& line, int32_t sizeIndex)
{
    AddNumber(line, SymbolSizeTable[sizeIndex].rows);
    AddText(line, "x");
    AddNumber(line, SymbolSizeTable[sizeIndex].cols);
}

extern "C" {

ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200SizeCount(void) { return HostSizeOrderCount; }

ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200GetSize(int32_t index, Ecc200Size* size)
{
    if (size == nullptr || index < 0 || index >= HostSizeOrderCount) return ECC200_ERROR_BAD_OPTION;
    const int32_t sizeIndex = HostSizeOrder[index];
    const SymbolSpec& row = SymbolSizeTable[sizeIndex];
    size->rows = row.rows;
    size->cols = row.cols;
    size->dataCodewords = row.dataCodewords;
    size->eccCodewords = row.eccCodewords;
    size->shape = HostShapeOf(sizeIndex);
    return ECC200_OK;
}
}
