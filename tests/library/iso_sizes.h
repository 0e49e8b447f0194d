// SPDX-License-Identifier: MIT
// The symbol sizes as a host sees them, typed in from the ECC 200 symbol attribute table of
// ISO/IEC 16022 (not from the library's own table), with the table's data capacities.
#ifndef ECC200_TESTS_LIBRARY_ISO_SIZES_H
#define ECC200_TESTS_LIBRARY_ISO_SIZES_H

#include <ostream>

struct IsoSize {
    int sizeIndex;       // argument of EncodeDataMatrix
    int rows;            // symbol height in modules
    int cols;            // symbol width in modules
    int dataCodewords;   // data capacity in codewords
    int numeric;         // capacity in digits (ASCII digit pairs)
    int alphanumeric;    // capacity in C40 basic set characters
    int byte;            // capacity in bytes (Base 256)
};

// sizeIndex, rows, cols, dataCodewords, numeric, alphanumeric, byte
const IsoSize IsoSizes[] = {
    {0, 10, 10, 3, 6, 3, 1},
    {1, 12, 12, 5, 10, 6, 3},
    {2, 14, 14, 8, 16, 10, 6},
    {3, 16, 16, 12, 24, 16, 10},
    {4, 18, 18, 18, 36, 25, 16},
    {5, 20, 20, 22, 44, 31, 20},
    {6, 22, 22, 30, 60, 43, 28},
    {7, 24, 24, 36, 72, 52, 34},
    {8, 26, 26, 44, 88, 64, 42},
    {9, 32, 32, 62, 124, 91, 60},
    {10, 36, 36, 86, 172, 127, 84},
    {11, 40, 40, 114, 228, 169, 112},
    {12, 44, 44, 144, 288, 214, 142},
    {13, 48, 48, 174, 348, 259, 172},
    {14, 52, 52, 204, 408, 304, 202},
    {15, 64, 64, 280, 560, 418, 277},
    {16, 72, 72, 368, 736, 550, 365},
    {17, 80, 80, 456, 912, 682, 453},
    {18, 88, 88, 576, 1152, 862, 573},
    {19, 96, 96, 696, 1392, 1042, 693},
    {20, 104, 104, 816, 1632, 1222, 813},
    {21, 120, 120, 1050, 2100, 1573, 1047},
    {22, 132, 132, 1304, 2608, 1954, 1301},
    {23, 144, 144, 1558, 3116, 2335, 1555},
    {25, 8, 18, 5, 10, 6, 3},
    {26, 8, 32, 10, 20, 13, 8},
    {27, 12, 26, 16, 32, 22, 14},
    {28, 12, 36, 22, 44, 31, 20},
    {29, 16, 36, 32, 64, 46, 30},
    {30, 16, 48, 49, 98, 72, 47},
};

inline const IsoSize* FindIsoSize(int sizeIndex)
{
    for (const IsoSize& size : IsoSizes)
        if (size.sizeIndex == sizeIndex)
            return &size;
    return nullptr;
}

// For test names and messages.
inline void PrintTo(const IsoSize& size, std::ostream* out)
{
    *out << size.rows << "x" << size.cols << " (sizeIndex " << size.sizeIndex << ")";
}

#endif
