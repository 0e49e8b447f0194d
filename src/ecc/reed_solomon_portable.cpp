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

// Row bytes j..j+7 as one number, byte j lowest, on any byte order.
static inline uint64_t LittleEndian64(const uint8_t* p)
{
    uint64_t word = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    memcpy(&word, p, sizeof(word));
#else
    for (int32_t i = 7; i >= 0; i--) word = (word << 8) | p[i];
#endif
    return word;
}

// The register in 64-bit words, register byte j in bits 8 (j % 8) of word j / 8, so that it
// stays in machine registers: moving it up one power is a shift of each word by one byte
// with the next word's lowest byte coming in on top.
template <int32_t RowBytes>
static void Divide(int32_t dataCount, int32_t eccCount, const uint8_t* rows, uint8_t* block)
{
    constexpr int32_t Words = RowBytes / 8;
    uint64_t reg[Words] = {};
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ static_cast<int32_t>(reg[0] & 0xFF);
        const uint8_t* low = rows + (f & 15) * RowBytes;
        const uint8_t* high = rows + (16 + (f >> 4)) * RowBytes;
        for (int32_t w = 0; w < Words; w++) {
            const uint64_t above = w + 1 < Words ? reg[w + 1] << 56 : 0;
            reg[w] = ((reg[w] >> 8) | above) ^ LittleEndian64(low + 8 * w) ^ LittleEndian64(high + 8 * w);
        }
    }
    for (int32_t j = 0; j < eccCount; j++) block[dataCount + j] = static_cast<uint8_t>(reg[j / 8] >> (8 * (j % 8)));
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
