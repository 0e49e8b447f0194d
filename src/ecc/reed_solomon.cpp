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
//
// Below, first the rule in these terms with the tables it is passed, then the tables of the
// accelerated paths, worked out at compile time by running the same rule on tiny blocks.
#include "ecc/ecc.h"

#include "ecc/rs_block_tables.h"
#include "symbol/symbol.h"

// Product of two field elements. A zero factor is tested before any table look-up, so
// logTable[0] is never read; the sum of two logarithms is 1..510, so the index is 0..254.
static constexpr int32_t Multiply(int32_t a, int32_t b, const int16_t* logTable,
                                  const int16_t* expTable)
{
    if (a == 0 || b == 0) return 0;
    return expTable[(logTable[a] + logTable[b]) % 255];
}

// The rule, step 1: g(x) in generator[0..n], coefficient of x^k at k. Start from 1 and
// multiply by (x + a^i) for i = 1..n.
static constexpr void BuildGenerator(int32_t eccCount, const int16_t* logTable,
                                     const int16_t* expTable, int16_t* generator)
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
static constexpr void DivideByGenerator(int32_t dataCount, int32_t eccCount, uint8_t* block,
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

void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block, const int16_t* logTable,
                       const int16_t* expTable, int16_t* generator)
{
    BuildGenerator(eccCount, logTable, expTable, generator);
    DivideByGenerator(dataCount, eccCount, block, logTable, expTable, generator);
}

// ---- The tables of the accelerated paths, from the rule ----------------------------------------

// The ecc of a block of dataCount codewords that are all 0 but the first, value, written to
// row (eccCount bytes; the rest of the row stays 0).
static constexpr void EccOfUnitBlock(int32_t eccCount, const int16_t* generator, int32_t dataCount,
                                     int32_t value, uint8_t* row)
{
    uint8_t block[RsChunk + RsLargestEcc + 1] = {};
    block[0] = static_cast<uint8_t>(value);
    DivideByGenerator(dataCount, eccCount, block, logTable, expTable, generator);
    for (int32_t j = 0; j < eccCount; j++) row[j] = block[dataCount + j];
}

static constexpr RsBlockTables MakeRsBlockTables()
{
    RsBlockTables tables{};
    for (int32_t n = 0; n <= RsLargestEcc; n++) tables.indexOfEcc[n] = -1;
    int32_t offset = 0, divisionOffset = 0;
    for (int32_t index = 0; index < RsBlockSizeCount; index++) {
        const int32_t n = RsEccCounts[index];
        const int32_t rowBytes = RsRowBytes(n);
        tables.indexOfEcc[n] = static_cast<int8_t>(index);
        tables.rowBytes[index] = rowBytes;
        tables.chunkOffset[index] = RsChunk * offset;
        tables.divisionOffset[index] = 64 * divisionOffset;
        tables.divisionRowBytes[index] = RsDivisionRowBytes(n);
        int16_t generator[GeneratorCoefficients] = {};
        BuildGenerator(n, logTable, expTable, generator);
        // Row k: the block 1, 0 x (15 - k), i.e. x^(15 - k) * x^n divided by g.
        for (int32_t k = 0; k < RsChunk; k++)
            EccOfUnitBlock(n, generator, RsChunk - k, 1,
                           tables.chunkRows + tables.chunkOffset[index] + k * rowBytes);
        // f * (x^n mod g) and f * (x^(n+1) mod g): the ecc of the blocks f and f, 0. Linear in
        // f, so the rows of the powers of two give the others by XOR (row f = row (f - low) ^
        // row low, low = f's lowest bit).
        uint8_t* division = tables.divisionRows + tables.divisionOffset[index];
        const int32_t divisionBytes = RsDivisionRowBytes(n);
        for (int32_t set = 0; set < 4; set++) {
            const int32_t length = set < 2 ? 1 : 2;
            const int32_t shift = set % 2 == 0 ? 0 : 4;
            uint8_t* rows = division + 16 * set * divisionBytes;
            for (int32_t bit = 0; bit < 4; bit++)
                EccOfUnitBlock(n, generator, length, (1 << bit) << shift,
                               rows + (1 << bit) * divisionBytes);
            for (int32_t f = 3; f < 16; f++) {
                const int32_t low = f & -f;
                if (low == f) continue;
                for (int32_t j = 0; j < divisionBytes; j++)
                    rows[f * divisionBytes + j] =
                        rows[(f - low) * divisionBytes + j] ^ rows[low * divisionBytes + j];
            }
        }
        offset += rowBytes;
        divisionOffset += divisionBytes;
    }
    for (int32_t t = 0; t < 256; t++) {
        for (int32_t i = 0; i < 16; i++) {
            tables.products[t][0][i] = static_cast<uint8_t>(Multiply(t, i, logTable, expTable));
            tables.products[t][1][i] =
                static_cast<uint8_t>(Multiply(t, i << 4, logTable, expTable));
        }
        uint64_t matrix = 0;
        for (int32_t b = 0; b < 8; b++) {
            const int32_t column = Multiply(t, 1 << b, logTable, expTable);
            for (int32_t i = 0; i < 8; i++)
                if (column & (1 << i)) matrix |= uint64_t{1} << (8 * (7 - i) + b);
        }
        tables.productMatrix[t] = matrix;
    }
    return tables;
}

constexpr RsBlockTables RsTablesAtCompileTime = MakeRsBlockTables();
const RsBlockTables rsBlockTables = RsTablesAtCompileTime;

// The worked values of the five-codeword block: g(x) = x^5 + 62x^4 + 111x^3 + 15x^2 + 48x + 228
// is the ecc of the one-codeword block 1 (x^5 mod g = g - x^5), and 142 164 186 give
// 114 25 5 88 102.
static constexpr bool WorkedValuesHold()
{
    uint8_t block[3 + 5 + 1] = {142, 164, 186};
    int16_t generator[6] = {};
    BuildGenerator(5, logTable, expTable, generator);
    DivideByGenerator(3, 5, block, logTable, expTable, generator);
    const uint8_t ecc[5] = {114, 25, 5, 88, 102};
    const uint8_t* g = RsTablesAtCompileTime.divisionRows +
                       RsTablesAtCompileTime.divisionOffset[0] +
                       1 * RsTablesAtCompileTime.divisionRowBytes[0];
    const uint8_t gBelow[5] = {62, 111, 15, 48, 228};
    for (int32_t j = 0; j < 5; j++)
        if (block[3 + j] != ecc[j] || g[j] != gBelow[j]) return false;
    return generator[5] == 1 && generator[4] == 62 && generator[0] == 228;
}
static_assert(WorkedValuesHold(), "the rule reproduces the worked five-codeword block");
