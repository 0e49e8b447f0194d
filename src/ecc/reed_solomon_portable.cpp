// SPDX-License-Identifier: MIT
// Reed-Solomon, the portable path: the long division of the rule (reed_solomon.cpp), with
// every product of a codeword with a remainder read from the compile-time rows of the block
// size (reed_solomon_tables.cpp) instead of being worked out coefficient by coefficient: the
// row of its low nibble XOR the row of its high nibble. Plain C++, the register held in 64-bit
// words. The path of every CPU without AVX2, and of every CPU that is not x86.
// Measured (Release, medians of 10, one core of an AMD EPYC with AVX-512 and GFNI; W6 as a whole
// symbol from a build with this path and the portable placement forced, ecc200_rs_portable):
//   products from table rows: bench stage "RS .../144x144" (all 10 blocks) rule 157 -> 3.8 us
//   two codewords a step, against one: W6 5.64 -> 4.79 us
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
// stays in machine registers: moving it up a power is a shift of each word by one byte with
// the next word's lowest byte coming in on top.
template <int32_t RowBytes>
struct Register {
    static constexpr int32_t Words = RowBytes / 8;
    uint64_t word[Words] = {};

    // Moves up `bytes` powers (1 or 2) and adds the rows.
    void Step(int32_t bytes, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d)
    {
        for (int32_t w = 0; w < Words; w++) {
            const uint64_t above = w + 1 < Words ? word[w + 1] << (64 - 8 * bytes) : 0;
            uint64_t next = ((word[w] >> (8 * bytes)) | above) ^ LittleEndian64(a + 8 * w) ^
                            LittleEndian64(b + 8 * w);
            if (c != nullptr) next ^= LittleEndian64(c + 8 * w) ^ LittleEndian64(d + 8 * w);
            word[w] = next;
        }
    }
    int32_t Byte(int32_t j) const
    {
        return static_cast<int32_t>((word[j / 8] >> (8 * (j % 8))) & 0xFF);
    }
};

// Two codewords a step: with t0 and t1 the codewords XOR the register's two highest
// coefficients, the register moved up two powers takes t0 * (x^(n+1) mod g) + t1 * (x^n mod g)
// (the remainder is linear in the data); each product is the row of the low nibble XOR the
// row of the high nibble. An odd first codeword takes a step of one.
template <int32_t RowBytes>
static void Divide(int32_t dataCount, int32_t eccCount, const uint8_t* rows, const uint8_t* data,
                   int32_t stride, uint8_t* ecc)
{
    const uint8_t* const power0 = rows;                  // x^n mod g, low then high nibble
    const uint8_t* const power1 = rows + 32 * RowBytes;  // x^(n+1) mod g
    Register<RowBytes> reg;
    int32_t i = 0;
    if (dataCount % 2 == 1) {
        const int32_t f = data[0];
        reg.Step(1, power0 + (f & 15) * RowBytes, power0 + (16 + (f >> 4)) * RowBytes, nullptr,
                 nullptr);
        i = 1;
    }
    for (; i < dataCount; i += 2) {
        const int32_t t0 = data[i * stride] ^ reg.Byte(0);
        const int32_t t1 = data[(i + 1) * stride] ^ reg.Byte(1);
        reg.Step(2, power1 + (t0 & 15) * RowBytes, power1 + (16 + (t0 >> 4)) * RowBytes,
                 power0 + (t1 & 15) * RowBytes, power0 + (16 + (t1 >> 4)) * RowBytes);
    }
    for (int32_t j = 0; j < eccCount; j++) ecc[j * stride] = static_cast<uint8_t>(reg.Byte(j));
}

static inline void DivideBlock(int32_t dataCount, int32_t index, const uint8_t* data,
                               int32_t stride, uint8_t* ecc)
{
    const int32_t eccCount = RsEccCounts[index];
    const uint8_t* rows = rsBlockTables.divisionRows + rsBlockTables.divisionOffset[index];
    switch (rsBlockTables.divisionRowBytes[index]) {
    case 8: Divide<8>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 16: Divide<16>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 24: Divide<24>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 32: Divide<32>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 40: Divide<40>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 48: Divide<48>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 56: Divide<56>(dataCount, eccCount, rows, data, stride, ecc); return;
    case 64: Divide<64>(dataCount, eccCount, rows, data, stride, ecc); return;
    default: Divide<72>(dataCount, eccCount, rows, data, stride, ecc); return;
    }
}

void ReedSolomonPortable(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                         int32_t stride, uint8_t* ecc)
{
    for (int32_t b = 0; b < blocks; b++) DivideBlock(dataCount, index, data + b, stride, ecc + b);
}
