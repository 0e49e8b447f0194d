// SPDX-License-Identifier: MIT
// Reed-Solomon, the portable path: the long division of the rule (reed_solomon.cpp), one data
// codeword a step, with every product f * g(x) read from the compile-time rows of the block
// size instead of being worked out coefficient by coefficient: the row of f's low nibble XOR
// the row of its high nibble. Plain C++; compilers turn the row loop into vector code where
// they can. Measured (Release, 144x144, all 10 blocks, bench stage table): the rule
// ~150 us -> this path ~7 us.
#include <string.h>

#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"

template <int32_t RowBytes>
static void Divide(int32_t dataCount, int32_t eccCount, const uint8_t* rows, uint8_t* block)
{
    // The register and one byte above it that stays 0 (rows are 0 beyond eccCount, so the
    // register is too).
    uint8_t reg[RowBytes + 1] = {};
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ reg[0];
        const uint8_t* low = rows + (f & 15) * RowBytes;
        const uint8_t* high = rows + (16 + (f >> 4)) * RowBytes;
        for (int32_t j = 0; j < RowBytes; j++) reg[j] = static_cast<uint8_t>(reg[j + 1] ^ low[j] ^ high[j]);
    }
    memcpy(block + dataCount, reg, static_cast<size_t>(eccCount));
    block[dataCount + eccCount] = 0;
}

void ReedSolomonPortable(int32_t dataCount, int32_t index, uint8_t* block)
{
    const int32_t eccCount = RsEccCounts[index];
    const uint8_t* rows = rsBlockTables.divisionRows + rsBlockTables.divisionOffset[index];
    switch (rsBlockTables.rowBytes[index]) {
    case 32: Divide<32>(dataCount, eccCount, rows, block); return;
    case 64: Divide<64>(dataCount, eccCount, rows, block); return;
    default: Divide<96>(dataCount, eccCount, rows, block); return;
    }
}
