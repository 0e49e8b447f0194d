// SPDX-License-Identifier: MIT
// The symbol size table: every attribute of the 30 ECC 200 sizes that the stages need.
// Included by symbol/symbol.h only. The table is constexpr data in a header, not a .cpp, so
// that tables derived from it (the placement plans) are worked out at compile time.
#ifndef ECC200_SYMBOL_SYMBOL_SIZE_TABLE_H
#define ECC200_SYMBOL_SYMBOL_SIZE_TABLE_H

// The ECC 200 symbol attribute table of ISO/IEC 16022. Row 24 holds the second block group of
// 144x144 (2 blocks of 155 data codewords), which keeps the rectangles at 25..30; it is never
// selectable and nothing reads it.
// rows cols regionRows regionCols regionCount matrixRows matrixCols
//   dataCodewords eccCodewords blockData blockEcc blockCount
inline constexpr SymbolSpec SymbolSizeTable[SymbolSizeCount] = {
    { 10,  10,  8,  8,  1,   8,   8,    3,   5,   3,  5, 1},  // 0
    { 12,  12, 10, 10,  1,  10,  10,    5,   7,   5,  7, 1},  // 1
    { 14,  14, 12, 12,  1,  12,  12,    8,  10,   8, 10, 1},  // 2
    { 16,  16, 14, 14,  1,  14,  14,   12,  12,  12, 12, 1},  // 3
    { 18,  18, 16, 16,  1,  16,  16,   18,  14,  18, 14, 1},  // 4
    { 20,  20, 18, 18,  1,  18,  18,   22,  18,  22, 18, 1},  // 5
    { 22,  22, 20, 20,  1,  20,  20,   30,  20,  30, 20, 1},  // 6
    { 24,  24, 22, 22,  1,  22,  22,   36,  24,  36, 24, 1},  // 7
    { 26,  26, 24, 24,  1,  24,  24,   44,  28,  44, 28, 1},  // 8
    { 32,  32, 14, 14,  4,  28,  28,   62,  36,  62, 36, 1},  // 9
    { 36,  36, 16, 16,  4,  32,  32,   86,  42,  86, 42, 1},  // 10
    { 40,  40, 18, 18,  4,  36,  36,  114,  48, 114, 48, 1},  // 11
    { 44,  44, 20, 20,  4,  40,  40,  144,  56, 144, 56, 1},  // 12
    { 48,  48, 22, 22,  4,  44,  44,  174,  68, 174, 68, 1},  // 13
    { 52,  52, 24, 24,  4,  48,  48,  204,  84, 102, 42, 2},  // 14
    { 64,  64, 14, 14, 16,  56,  56,  280, 112, 140, 56, 2},  // 15
    { 72,  72, 16, 16, 16,  64,  64,  368, 144,  92, 36, 4},  // 16
    { 80,  80, 18, 18, 16,  72,  72,  456, 192, 114, 48, 4},  // 17
    { 88,  88, 20, 20, 16,  80,  80,  576, 224, 144, 56, 4},  // 18
    { 96,  96, 22, 22, 16,  88,  88,  696, 272, 174, 68, 4},  // 19
    {104, 104, 24, 24, 16,  96,  96,  816, 336, 136, 56, 6},  // 20
    {120, 120, 18, 18, 36, 108, 108, 1050, 408, 175, 68, 6},  // 21
    {132, 132, 20, 20, 36, 120, 120, 1304, 496, 163, 62, 8},  // 22
    {144, 144, 22, 22, 36, 132, 132, 1558, 620, 156, 62, 8},  // 23
    {144, 144, 22, 22, 36, 132, 132, 1558, 620, 155, 62, 2},  // 24
    {  8,  18,  6, 16,  1,   6,  16,    5,   7,   5,  7, 1},  // 25
    {  8,  32,  6, 14,  2,   6,  28,   10,  11,  10, 11, 1},  // 26
    { 12,  26, 10, 24,  1,  10,  24,   16,  14,  16, 14, 1},  // 27
    { 12,  36, 10, 16,  2,  10,  32,   22,  18,  22, 18, 1},  // 28
    { 16,  36, 14, 16,  2,  14,  32,   32,  24,  32, 24, 1},  // 29
    { 16,  48, 14, 22,  2,  14,  44,   49,  28,  49, 28, 1},  // 30
};

#endif
