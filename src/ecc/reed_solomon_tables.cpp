// SPDX-License-Identifier: MIT
// The tables the accelerated Reed-Solomon paths divide with (rs_block_tables.h), worked out at
// compile time from the field tables of gf256_tables.h.
//
// They rest on one fact of the rule (reed_solomon.cpp): the remainder of d(x) * x^n divided by
// g(x) is linear in the data, so a block's ecc is the XOR of each data codeword times the
// remainder of its own power, x^m mod g(x). Those remainders start from x^n mod g(x), which is
// g(x) without its leading term (addition is XOR), and each next power is the last one times
// x, reduced once by g(x): the rule's division step with a zero data codeword. The worked
// values of the five-codeword block are checked below while compiling; the differential tests
// hold every path that uses these tables to ReedSolomonEncode.
#include "ecc/rs_block_tables.h"

#include "ecc/gf256_tables.h"

// Product of two field elements, as the rule multiplies.
static constexpr int32_t Multiply(int32_t a, int32_t b)
{
    if (a == 0 || b == 0) return 0;
    return expTable[(logTable[a] + logTable[b]) % 255];
}

// Remainders are held highest power first: byte j is the coefficient of x^(n-1-j).
struct Remainder {
    uint8_t c[RsLargestEcc] = {};
};

// x^n mod g(x) for g(x) = (x + a^1)...(x + a^n): g's coefficients below x^n.
static constexpr Remainder PowerNModG(int32_t eccCount)
{
    int32_t generator[RsLargestEcc + 1] = {1};
    for (int32_t i = 1; i <= eccCount; i++) {
        const int32_t root = expTable[i];
        generator[i] = generator[i - 1];
        for (int32_t j = i - 1; j >= 1; j--)
            generator[j] = generator[j - 1] ^ Multiply(generator[j], root);
        generator[0] = Multiply(generator[0], root);
    }
    Remainder r;
    for (int32_t j = 0; j < eccCount; j++)
        r.c[j] = static_cast<uint8_t>(generator[eccCount - 1 - j]);
    return r;
}

// r(x) * x mod g(x), given g's remainder gLow = x^n mod g(x).
static constexpr Remainder TimesX(const Remainder& r, const Remainder& gLow, int32_t eccCount)
{
    Remainder next;
    for (int32_t j = 0; j + 1 < eccCount; j++) next.c[j] = r.c[j + 1];
    for (int32_t j = 0; j < eccCount; j++)
        next.c[j] = static_cast<uint8_t>(next.c[j] ^ Multiply(r.c[0], gLow.c[j]));
    return next;
}

// Writes t * r to the first eccCount bytes of row (the rest stays 0).
static constexpr void WriteMultiple(int32_t t, const Remainder& r, int32_t eccCount, uint8_t* row)
{
    for (int32_t j = 0; j < eccCount; j++) row[j] = static_cast<uint8_t>(Multiply(t, r.c[j]));
}

static constexpr RsBlockTables MakeRsBlockTables()
{
    RsBlockTables tables{};
    for (int32_t n = 0; n <= RsLargestEcc; n++) tables.indexOfEcc[n] = -1;
    int32_t offset = 0, divisionOffset = 0;
    for (int32_t index = 0; index < RsBlockSizeCount; index++) {
        const int32_t n = RsEccCounts[index];
        const int32_t rowBytes = RsRowBytes(n);
        const int32_t divisionBytes = RsDivisionRowBytes(n);
        tables.indexOfEcc[n] = static_cast<int8_t>(index);
        tables.rowBytes[index] = rowBytes;
        tables.chunkOffset[index] = RsChunk * offset;
        tables.divisionOffset[index] = 64 * divisionOffset;
        tables.divisionRowBytes[index] = divisionBytes;
        // Row k of the chunk rows: x^(n + 15 - k) mod g, from row 15 = x^n mod g upwards.
        const Remainder gLow = PowerNModG(n);
        Remainder power = gLow;
        uint8_t* chunk = tables.chunkRows + tables.chunkOffset[index];
        for (int32_t k = RsChunk - 1; k >= 0; k--) {
            WriteMultiple(1, power, n, chunk + k * rowBytes);
            power = TimesX(power, gLow, n);
        }
        if (index < RsOneVectorSizes) {
            for (int32_t k = 0; k < RsChunk; k++) {
                for (int32_t j = 0; j < 32; j++)
                    tables.chunkHighNibbles[index][k][j] =
                        static_cast<uint8_t>(chunk[k * rowBytes + j] >> 4);
            }
        }
        // The division rows: f and f * 16 times x^n mod g (sets 0 and 1), and times
        // x^(n+1) mod g (sets 2 and 3), f 0..15.
        const Remainder gHigh = TimesX(gLow, gLow, n);
        uint8_t* division = tables.divisionRows + tables.divisionOffset[index];
        for (int32_t f = 0; f < 16; f++) {
            WriteMultiple(f, gLow, n, division + f * divisionBytes);
            WriteMultiple(f << 4, gLow, n, division + (16 + f) * divisionBytes);
            WriteMultiple(f, gHigh, n, division + (32 + f) * divisionBytes);
            WriteMultiple(f << 4, gHigh, n, division + (48 + f) * divisionBytes);
        }
        offset += rowBytes;
        divisionOffset += divisionBytes;
    }
    for (int32_t t = 0; t < 256; t++) {
        for (int32_t i = 0; i < 16; i++) {
            tables.products[t][0][i] = static_cast<uint8_t>(Multiply(t, i));
            tables.products[t][1][i] = static_cast<uint8_t>(Multiply(t, i << 4));
        }
        uint64_t matrix = 0;
        for (int32_t b = 0; b < 8; b++) {
            const int32_t column = Multiply(t, 1 << b);
            for (int32_t i = 0; i < 8; i++)
                if (column & (1 << i)) matrix |= uint64_t{1} << (8 * (7 - i) + b);
        }
        tables.productMatrix[t] = matrix;
    }
    return tables;
}

static constexpr RsBlockTables RsTablesAtCompileTime = MakeRsBlockTables();
const RsBlockTables rsBlockTables = RsTablesAtCompileTime;

// The worked values of the five-codeword block: g(x) = x^5 + 62x^4 + 111x^3 + 15x^2 + 48x + 228,
// so x^5 mod g is 62 111 15 48 228 (division row 1), and the data 142 164 186 give the ecc
// 114 25 5 88 102 as 142 * x^7 + 164 * x^6 + 186 * x^5 mod g (chunk rows 13, 14, 15).
static constexpr bool WorkedValuesHold()
{
    const RsBlockTables& t = RsTablesAtCompileTime;
    const uint8_t* gLow = t.divisionRows + t.divisionOffset[0] + 1 * t.divisionRowBytes[0];
    const uint8_t* chunk = t.chunkRows + t.chunkOffset[0];
    const int32_t rowBytes = t.rowBytes[0];
    const uint8_t data[3] = {142, 164, 186};
    const uint8_t ecc[5] = {114, 25, 5, 88, 102};
    const uint8_t g[5] = {62, 111, 15, 48, 228};
    for (int32_t j = 0; j < 5; j++) {
        int32_t sum = 0;
        for (int32_t k = 0; k < 3; k++)
            sum ^= Multiply(data[k], chunk[(RsChunk - 3 + k) * rowBytes + j]);
        if (sum != ecc[j] || gLow[j] != g[j]) return false;
    }
    return t.indexOfEcc[5] == 0;
}
static_assert(WorkedValuesHold(), "the tables reproduce the worked five-codeword block");
