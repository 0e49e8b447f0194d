// SPDX-License-Identifier: MIT
// The ECC 200 symbol sizes as a host sees them, typed in from the symbol attribute table of
// ISO/IEC 16022 (table 7), not from the library's own table, which tests check against it.
// A size index is the argument of EncodeDataMatrix; the table has no row 24, which is no size.
#ifndef ECC200_TESTS_ORACLE_ISO_SIZES_H
#define ECC200_TESTS_ORACLE_ISO_SIZES_H

#include <stdint.h>

#include <ostream>

struct IsoSize {
    int32_t sizeIndex;      // argument of EncodeDataMatrix
    int32_t rows;           // symbol height in modules
    int32_t cols;           // symbol width in modules
    int32_t regionRows;     // data region height, without its finder and timing border
    int32_t regionCols;     // data region width
    int32_t dataCodewords;  // data capacity in codewords, all blocks together
    int32_t eccCodewords;   // error correction codewords, all blocks together
    int32_t blocks;         // interleaved Reed-Solomon blocks
    int32_t numeric;        // capacity in digits (ASCII digit pairs)
    int32_t alphanumeric;   // capacity in C40 basic set characters
    int32_t byte;           // capacity in bytes (Base 256)
};

constexpr int32_t IsoSizeCount = 30;
constexpr int32_t SizeIndex144x144 = 23;  // the largest symbol, the one of ten blocks
extern const IsoSize IsoSizes[IsoSizeCount];

// The row of a size index, or null when the index names no symbol size.
const IsoSize* FindIsoSize(int32_t sizeIndex);
// The row of a symbol of rows x cols modules, or null.
const IsoSize* FindIsoShape(int32_t rows, int32_t cols);

// The mapping matrix: the data regions without their borders, side by side.
inline int32_t MatrixRows(const IsoSize& size)
{
    return size.rows / (size.regionRows + 2) * size.regionRows;
}
inline int32_t MatrixCols(const IsoSize& size)
{
    return size.cols / (size.regionCols + 2) * size.regionCols;
}

// For test names and messages.
inline void PrintTo(const IsoSize& size, std::ostream* out)
{
    *out << size.rows << "x" << size.cols << " (sizeIndex " << size.sizeIndex << ")";
}

#endif
