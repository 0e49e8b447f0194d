// SPDX-License-Identifier: MIT
// Reed-Solomon encoder over GF(256): the error correction codewords of one block.
#include "ecc/ecc.h"

#include <string.h>

#include "symbol/symbol.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Room for the remainder register of the largest block (68 codewords plus the cleared byte),
// rounded up to whole 16-byte pieces.
constexpr int32_t RegisterBytes = 80;



// Product of two field elements. A zero factor is tested before any table look-up; the sum of
// two logarithms is 1..510, folded into 0..254 by one subtraction instead of a modulo.
static int32_t Multiply(int32_t a, int32_t b, const int16_t* logTable, const int16_t* expTable)
{
    if (a == 0 || b == 0) return 0;
    int32_t sum = logTable[a] + logTable[b];
    return expTable[sum >= 255 ? sum - 255 : sum];
}

// The field and the generators, derived at compile time by the same rules as expTable and
// logTable, for the block sizes of the ECC 200 symbols: the generator of every call with one
// of these sizes is copied instead of being rebuilt, and so are the products of its
// coefficients with the eight powers of two that the nibble tables below are made from.
struct FieldTables {
    uint8_t exp[256];
    int16_t log[256];
};

static constexpr FieldTables MakeFieldTables()
{
    FieldTables field{};
    int32_t value = 1;
    for (int32_t i = 0; i < 256; i++) {
        field.exp[i] = static_cast<uint8_t>(value);
        if (i > 0) field.log[value] = static_cast<int16_t>(i);
        value <<= 1;
        if (value >= 256) value ^= 301;
    }
    return field;
}
static constexpr FieldTables Field = MakeFieldTables();

static constexpr int32_t FieldMultiply(int32_t a, int32_t b)
{
    if (a == 0 || b == 0) return 0;
    int32_t sum = Field.log[a] + Field.log[b];
    return Field.exp[sum >= 255 ? sum - 255 : sum];
}

// The error correction block sizes of the ECC 200 size table.
constexpr int32_t KnownEccCounts[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int32_t KnownEccCountTotal = sizeof(KnownEccCounts) / sizeof(KnownEccCounts[0]);

struct KnownGenerator {
    int16_t coefficient[GeneratorCoefficients];       // coefficient of x^k, k = 0..n
    alignas(16) uint8_t lowProducts[16][RegisterBytes];  // f * g for f = 0..15, register order
    alignas(16) uint8_t highProducts[16][RegisterBytes]; // f * g for f = 0, 16, ..., 240
};
struct KnownGenerators {
    KnownGenerator byIndex[KnownEccCountTotal];
    int8_t indexOfCount[GeneratorCoefficients];       // -1 where no symbol has that size
};

static constexpr KnownGenerators MakeKnownGenerators()
{
    KnownGenerators known{};
    for (int32_t n = 0; n < GeneratorCoefficients; n++) known.indexOfCount[n] = -1;
    for (int32_t index = 0; index < KnownEccCountTotal; index++) {
        const int32_t n = KnownEccCounts[index];
        KnownGenerator& g = known.byIndex[index];
        g.coefficient[0] = 1;
        for (int32_t i = 1; i <= n; i++) {
            const int32_t root = Field.exp[i];
            g.coefficient[i] = g.coefficient[i - 1];
            for (int32_t j = i - 1; j >= 1; j--)
                g.coefficient[j] =
                    static_cast<int16_t>(g.coefficient[j - 1] ^ FieldMultiply(g.coefficient[j], root));
            g.coefficient[0] = static_cast<int16_t>(FieldMultiply(g.coefficient[0], root));
        }
        for (int32_t f = 1; f < 16; f++)
            for (int32_t j = 0; j < n; j++) {
                g.lowProducts[f][j] = static_cast<uint8_t>(FieldMultiply(f, g.coefficient[n - 1 - j]));
                g.highProducts[f][j] =
                    static_cast<uint8_t>(FieldMultiply(f << 4, g.coefficient[n - 1 - j]));
            }
        known.indexOfCount[n] = static_cast<int8_t>(index);
    }
    return known;
}
static constexpr KnownGenerators Generators = MakeKnownGenerators();
static_assert(Generators.byIndex[0].coefficient[0] == 228 && Generators.byIndex[0].coefficient[4] == 62,
              "g(x) for five codewords is x^5 + 62x^4 + 111x^3 + 15x^2 + 48x + 228");

// Builds g(x) = (x + alpha^1) ... (x + alpha^eccCount) in generator[0..eccCount] with the
// given tables, and the products of its coefficients with the powers of two 1..128 in the
// basis rows of the nibble tables. For block sizes that no symbol has.
static void BuildGenerator(int32_t eccCount, int16_t* generator, const int16_t* logTable,
                           const int16_t* expTable, uint8_t (*lowProducts)[RegisterBytes],
                           uint8_t (*highProducts)[RegisterBytes])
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
    for (int32_t bit = 0; bit < 8; bit++) {
        uint8_t* row = bit < 4 ? lowProducts[1 << bit] : highProducts[1 << (bit - 4)];
        memset(row, 0, RegisterBytes);
        for (int32_t j = 0; j < eccCount; j++)
            row[j] = static_cast<uint8_t>(
                Multiply(1 << bit, generator[eccCount - 1 - j], logTable, expTable));
    }
}

#if defined(__SSE2__)
// The register in 16-byte vectors, first byte lowest: the shift by one byte moves each vector
// down and takes the next vector's first byte on top. Chunks vectors hold eccCount + 1 bytes.
template <int Chunks>
static void DivideInVectors(int32_t dataCount, const uint8_t* block,
                            const uint8_t (*lowProducts)[RegisterBytes],
                            const uint8_t (*highProducts)[RegisterBytes], uint8_t* result)
{
    __m128i reg[Chunks + 1];
    for (int c = 0; c <= Chunks; c++) reg[c] = _mm_setzero_si128();
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ (_mm_cvtsi128_si32(reg[0]) & 0xFF);
        const uint8_t* low = lowProducts[f & 15];
        const uint8_t* high = highProducts[f >> 4];
        for (int c = 0; c < Chunks; c++) {
            __m128i shifted = _mm_or_si128(_mm_srli_si128(reg[c], 1), _mm_slli_si128(reg[c + 1], 15));
            __m128i products = _mm_xor_si128(
                _mm_load_si128(reinterpret_cast<const __m128i*>(low + 16 * c)),
                _mm_load_si128(reinterpret_cast<const __m128i*>(high + 16 * c)));
            reg[c] = _mm_xor_si128(shifted, products);
        }
    }
    for (int c = 0; c <= Chunks; c++) _mm_storeu_si128(reinterpret_cast<__m128i*>(result + 16 * c), reg[c]);
}
#endif

// Runs the division over the data codewords and leaves the eccCount + 1 register bytes,
// highest power first, in result (room for RegisterBytes + 16).
static void DivideByGenerator(int32_t dataCount, int32_t eccCount, const uint8_t* block,
                              const uint8_t (*lowProducts)[RegisterBytes],
                              const uint8_t (*highProducts)[RegisterBytes], uint8_t* result)
{
#if defined(__SSE2__)
    switch ((eccCount + 16) / 16) {
    case 1: DivideInVectors<1>(dataCount, block, lowProducts, highProducts, result); return;
    case 2: DivideInVectors<2>(dataCount, block, lowProducts, highProducts, result); return;
    case 3: DivideInVectors<3>(dataCount, block, lowProducts, highProducts, result); return;
    case 4: DivideInVectors<4>(dataCount, block, lowProducts, highProducts, result); return;
    default: DivideInVectors<5>(dataCount, block, lowProducts, highProducts, result); return;
    }
#else
    uint8_t reg[RegisterBytes + 1] = {};
    for (int32_t i = 0; i < dataCount; i++) {
        const int32_t f = block[i] ^ reg[0];
        const uint8_t* low = lowProducts[f & 15];
        const uint8_t* high = highProducts[f >> 4];
        for (int32_t j = 0; j < eccCount; j++)
            reg[j] = static_cast<uint8_t>(reg[j + 1] ^ low[j] ^ high[j]);
    }
    memcpy(result, reg, static_cast<size_t>(eccCount + 1));
#endif
}

// Writes the eccCount (0..69) error correction codewords of the dataCount codewords at the
// start of block behind them, and clears the byte after them (block holds
// dataCount + eccCount + 1 bytes). Rebuilds generator[0..eccCount]; entries above stay stale.
void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block,
                       const int16_t* logTable, const int16_t* expTable, int16_t* generator)
{
    // 1. The generator, generator[k] the coefficient of x^k, and the products of every
    // feedback value f with its coefficients in register order (entry j is
    // f * g[eccCount - 1 - j]): taken from the known tables for the block sizes of the
    // symbols, built otherwise.
    const int32_t known = Generators.indexOfCount[eccCount];
    const uint8_t(*lowProducts)[RegisterBytes];
    const uint8_t(*highProducts)[RegisterBytes];
    alignas(64) uint8_t builtLow[16][RegisterBytes];
    alignas(64) uint8_t builtHigh[16][RegisterBytes];
    if (known >= 0) {
        const KnownGenerator& g = Generators.byIndex[known];
        memcpy(generator, g.coefficient, static_cast<size_t>(eccCount + 1) * sizeof(int16_t));
        lowProducts = g.lowProducts;
        highProducts = g.highProducts;
    } else {
        BuildGenerator(eccCount, generator, logTable, expTable, builtLow, builtHigh);
        // 2. Multiplication by g is linear over XOR, so the rows for the powers of two give
        // all sixteen of each nibble: f * g = (f - low) * g ^ low * g, low = f's lowest bit.
        memset(builtLow[0], 0, RegisterBytes);
        memset(builtHigh[0], 0, RegisterBytes);
        for (int32_t f = 3; f < 16; f++) {
            if ((f & (f - 1)) == 0) continue;
            const int32_t low = f & -f;
            for (int32_t j = 0; j < RegisterBytes; j++) {
                builtLow[f][j] = builtLow[f - low][j] ^ builtLow[low][j];
                builtHigh[f][j] = builtHigh[f - low][j] ^ builtHigh[low][j];
            }
        }
        lowProducts = builtLow;
        highProducts = builtHigh;
    }

    // 3. Long division of d(x) * x^n by g(x), highest coefficient first: each data codeword
    // shifts the register by one byte and adds f * g, where f is the codeword plus the
    // register's first byte. The byte behind the register stays 0 and feeds its last byte.
    uint8_t result[RegisterBytes + 16];
    DivideByGenerator(dataCount, eccCount, block, lowProducts, highProducts, result);

    // 4. The remainder, highest power first, is the error correction in symbol order.
    memcpy(block + dataCount, result, static_cast<size_t>(eccCount));
    block[dataCount + eccCount] = 0;
}
