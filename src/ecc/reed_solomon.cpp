// SPDX-License-Identifier: MIT
// Reed-Solomon encoder over GF(256): the error correction codewords of one block.
#include "ecc/ecc.h"

// Product of two field elements; a zero factor is tested before any table look-up.
static int32_t Multiply(int32_t a, int32_t b, const int16_t* logTable, const int16_t* expTable)
{
    if (a == 0 || b == 0) return 0;
    return expTable[(logTable[a] + logTable[b]) % 255];
}

// Writes the eccCount (0..69) error correction codewords of the dataCount codewords at the
// start of block behind them, and clears the byte after them (block holds
// dataCount + eccCount + 1 bytes). Rebuilds generator[0..eccCount]; entries above stay stale.
void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block,
                       const int16_t* logTable, const int16_t* expTable, int16_t* generator)
{
    // 1. g(x) = (x + alpha^1) ... (x + alpha^eccCount), generator[k] the coefficient of x^k.
    generator[0] = 1;
    for (int32_t i = 1; i <= eccCount; i++) {
        const int32_t root = expTable[i];
        generator[i] = generator[i - 1];
        for (int32_t j = i - 1; j >= 1; j--)
            generator[j] = static_cast<int16_t>(generator[j - 1] ^
                                                Multiply(generator[j], root, logTable, expTable));
        generator[0] = static_cast<int16_t>(Multiply(generator[0], root, logTable, expTable));
    }

    // 2. The remainder register, one byte longer than the codewords it yields.
    uint8_t* ecc = block + dataCount;
    for (int32_t j = 0; j <= eccCount; j++) ecc[j] = 0;

    // 3. Long division of d(x) * x^n by g(x), highest coefficient first; ecc[eccCount] stays
    // 0 and feeds the last register byte.
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ ecc[0];
        for (int32_t j = 0; j < eccCount; j++)
            ecc[j] = static_cast<uint8_t>(
                ecc[j + 1] ^ Multiply(f, generator[eccCount - 1 - j], logTable, expTable));
    }
}
