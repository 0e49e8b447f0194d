// SPDX-License-Identifier: MIT
// Reed-Solomon encoder over GF(256): the error correction codewords of one block.
//
// The rule of ISO/IEC 16022 for ECC 200: the field is GF(256) built on the prime polynomial
// x^8 + x^5 + x^3 + x^2 + 1 (301), with alpha = 2. A block of n error correction codewords
// uses the generator polynomial
//     g(x) = (x + a^1)(x + a^2) ... (x + a^n).
// The data codewords d[0..D) are the coefficients of d(x) = d[0] x^(D-1) + ... + d[D-1], the
// first codeword the highest power. The error correction codewords are the remainder of
// d(x) * x^n divided by g(x), highest power first; they follow the data in the symbol.
// Multiplication is exp[(log a + log b) mod 255] for nonzero a and b, addition is XOR.
#include "ecc/ecc.h"

// Product of two field elements. A zero factor is tested before any table look-up, so
// logTable[0] is never read; the sum of two logarithms is 1..510, so the index is 0..254.
static int32_t Multiply(int32_t a, int32_t b, const int16_t* logTable, const int16_t* expTable)
{
    if (a == 0 || b == 0) return 0;
    return expTable[(logTable[a] + logTable[b]) % 255];
}

// The rule, step 1: g(x) in generator[0..n], coefficient of x^k at k. Start from 1 and
// multiply by (x + a^i) for i = 1..n.
static void BuildGenerator(int32_t eccCount, const int16_t* logTable, const int16_t* expTable,
                           int16_t* generator)
{
    generator[0] = 1;
    for (int32_t i = 1; i <= eccCount; i++) {
        const int32_t root = expTable[i];
        generator[i] = generator[i - 1];
        for (int32_t j = i - 1; j >= 1; j--)
            generator[j] = static_cast<int16_t>(generator[j - 1] ^
                                                Multiply(generator[j], root, logTable, expTable));
        generator[0] = static_cast<int16_t>(Multiply(generator[0], root, logTable, expTable));
    }
}

// The rule, steps 2 to 4: the division of d(x) * x^n by g(x).
static void DivideByGenerator(int32_t dataCount, int32_t eccCount, uint8_t* block,
                              const int16_t* logTable, const int16_t* expTable,
                              const int16_t* generator)
{
    // 2. The remainder register is bytes D..D+n of the block, cleared; byte D + n stays 0
    // and is read as the right neighbour of the last register byte.
    uint8_t* reg = block + dataCount;
    for (int32_t j = 0; j <= eccCount; j++) reg[j] = 0;

    // 3. Long division, highest power first: the feedback f is the next data codeword plus
    // the register's highest coefficient; the register moves up one power and takes f * g.
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ reg[0];
        for (int32_t j = 0; j < eccCount; j++)
            reg[j] = static_cast<uint8_t>(
                reg[j + 1] ^ Multiply(f, generator[eccCount - 1 - j], logTable, expTable));
    }
    // 4. reg[0..n) is the remainder, highest power first: the ecc codewords in symbol order.
}

// The whole rule: the generator, then the division (contract in ecc.h).
void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block, const int16_t* logTable,
                       const int16_t* expTable, int16_t* generator)
{
    BuildGenerator(eccCount, logTable, expTable, generator);
    DivideByGenerator(dataCount, eccCount, block, logTable, expTable, generator);
}
