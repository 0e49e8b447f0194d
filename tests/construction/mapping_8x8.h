// SPDX-License-Identifier: MIT
// The 10x10 symbol as ISO/IEC 16022 lays it out: where each codeword bit sits in the 8x8
// mapping matrix, and the whole image built from that layout and eight codewords, without
// the library's placement or image code.
#ifndef ECC200_TESTS_CONSTRUCTION_MAPPING_8X8_H
#define ECC200_TESTS_CONSTRUCTION_MAPPING_8X8_H

#include <stdint.h>

#include <string>
#include <vector>

struct CodewordBit {
    int32_t k;    // codeword number, 1-based
    int32_t bit;  // 7 = most significant
};

// Row by row, the k.b of every module of the 8x8 mapping matrix.
inline const CodewordBit Mapping8x8[8][8] = {
    {{2, 7}, {2, 6}, {3, 2}, {3, 1}, {3, 0}, {4, 5}, {4, 4}, {4, 3}},
    {{2, 5}, {2, 4}, {2, 3}, {5, 7}, {5, 6}, {4, 2}, {4, 1}, {4, 0}},
    {{2, 2}, {2, 1}, {2, 0}, {5, 5}, {5, 4}, {5, 3}, {1, 7}, {1, 6}},
    {{1, 3}, {6, 7}, {6, 6}, {5, 2}, {5, 1}, {5, 0}, {1, 5}, {1, 4}},
    {{1, 0}, {6, 5}, {6, 4}, {6, 3}, {8, 7}, {8, 6}, {1, 2}, {1, 1}},
    {{7, 6}, {6, 2}, {6, 1}, {6, 0}, {8, 5}, {8, 4}, {8, 3}, {7, 7}},
    {{7, 4}, {7, 3}, {3, 7}, {3, 6}, {8, 2}, {8, 1}, {8, 0}, {7, 5}},
    {{7, 1}, {7, 0}, {3, 5}, {3, 4}, {3, 3}, {4, 7}, {4, 6}, {7, 2}},
};

// The 100 image bytes of a 10x10 symbol holding these 8 codewords: the solid left column and
// bottom row, the top row dark at even columns, the right column dark at odd rows.
inline std::vector<uint8_t> Image10x10(const std::vector<uint8_t>& codewords)
{
    std::vector<uint8_t> image(100, 0);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            uint8_t value;
            if (y == 0) {
                value = (x % 2 == 0) ? 1 : 0;
            } else if (y == 9 || x == 0) {
                value = 1;
            } else if (x == 9) {
                value = static_cast<uint8_t>(y & 1);
            } else {
                const CodewordBit cell = Mapping8x8[y - 1][x - 1];
                value = static_cast<uint8_t>((codewords[cell.k - 1] >> cell.bit) & 1);
            }
            image[y * 10 + x] = value;
        }
    }
    return image;
}

// One character per module, '#' dark, '.' light, rows joined.
inline std::string ImageText(const uint8_t* image, int32_t rows, int32_t cols)
{
    std::string text;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < cols; ++x) {
            const uint8_t v = image[y * cols + x];
            text += v == 1 ? '#' : v == 0 ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

#endif
