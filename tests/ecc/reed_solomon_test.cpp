// SPDX-License-Identifier: MIT
// Known answers of the Reed-Solomon encoder: the generator for n = 5, the worked 10x10 block,
// and every block shape of the size table against vanishing syndromes at a^1..a^n.
#include <gtest/gtest.h>

#include <vector>

#include "ecc/ecc.h"
#include "oracle/gf256_serial.h"
#include "symbol/symbol.h"

namespace {

// Calls ReedSolomonEncode directly, with its tables and generator storage passed in, and checks
// three results: the ecc codewords, the generator it leaves behind and the extent of its writes.
// Block owns the work buffer and the generator and keeps both after Encode, so a test can inspect
// them once the ecc is returned. Expected values come from literals, from the table-free helpers
// GeneratorSerial, EccSerial and SyndromesVanish, or from a second field built inside a test.
constexpr uint8_t Guard = 0xAA;

struct Block {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(BlockWorkBytes + 8, Guard);
    // Field elements are 0 to 255, so an entry still at -1 was not written by the encoder.
    std::vector<int16_t> generator = std::vector<int16_t>(GeneratorCoefficients, -1);

    // The data must leave room for n ecc codewords and one more byte, since the encoder also
    // clears the byte behind the ecc. Neither member is reset here, so a second call on the same
    // Block sees what the first one left.
    std::vector<uint8_t> Encode(const std::vector<uint8_t>& data, int32_t n)
    {
        std::copy(data.begin(), data.end(), buffer.begin());
        const int32_t d = static_cast<int32_t>(data.size());
        ReedSolomonEncode(d, n, buffer.data(), logTable, expTable, generator.data());
        return std::vector<uint8_t>(buffer.begin() + d, buffer.begin() + d + n);
    }
};

TEST(ReedSolomon, WorkedBlockAndGenerator)
{
    Block block;
    EXPECT_EQ(block.Encode({142, 164, 186}, 5), (std::vector<uint8_t>{114, 25, 5, 88, 102}));
    // Entry k is the coefficient of x^k. The constant term is the product of the roots,
    // a^(1+2+3+4+5) = a^15 = 228, the x^4 term is their xor, 2 ^ 4 ^ 8 ^ 16 ^ 32 = 62, and the
    // leading coefficient is 1.
    EXPECT_EQ(std::vector<int16_t>(block.generator.begin(), block.generator.begin() + 6),
              (std::vector<int16_t>{228, 48, 15, 111, 62, 1}));
}

TEST(ReedSolomon, GeneratorsMatchTheProductOfRoots)
{
    for (int32_t n : {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68}) {
        SCOPED_TRACE(n);
        Block block;
        // The generator depends on n alone, so three arbitrary data codewords will do.
        block.Encode({1, 2, 3}, n);
        const std::vector<uint8_t> g = GeneratorSerial(n);
        for (int32_t k = 0; k <= n; ++k) EXPECT_EQ(block.generator[k], g[k]) << "x^" << k;
    }
}

TEST(ReedSolomon, EveryBlockShapeHasVanishingSyndromes)
{
    // Data and ecc lengths of every block in the size table (the short 144x144 blocks and the
    // DMRE rows included), and for every ecc size of the table data lengths from none to the
    // longest a block buffer holds.
    struct Shape {
        int32_t data, ecc;
    };
    std::vector<Shape> shapes;
    for (int32_t i = 0; i < CoreSizeCount; ++i)
        shapes.push_back({SymbolSizeTable[i].blockData, SymbolSizeTable[i].blockEcc});
    for (int32_t i = 0; i < CoreSizeCount; ++i)
        for (int32_t d : {0, 1, 2, 17, 100, BlockWorkBytes - 1 - SymbolSizeTable[i].blockEcc})
            shapes.push_back({d, SymbolSizeTable[i].blockEcc});
    TestRandom random{20240601u};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.data << " + " << s.ecc);
        std::vector<uint8_t> data(s.data);
        for (uint8_t& b : data) b = random.Next();
        Block block;
        const std::vector<uint8_t> ecc = block.Encode(data, s.ecc);
        EXPECT_TRUE(SyndromesVanish(data, ecc));
        EXPECT_EQ(ecc, EccSerial(data, s.ecc));
        EXPECT_EQ(block.buffer[s.data + s.ecc], 0) << "the byte behind the ecc is cleared";
        EXPECT_EQ(block.buffer[s.data + s.ecc + 1], Guard) << "nothing further is written";
    }
}

TEST(ReedSolomon, EdgeBlocks)
{
    struct Case {
        const char* why;
        std::vector<uint8_t> data;
        int32_t n;
        std::vector<uint8_t> ecc;
    };
    const Case cases[] = {
        {"no data: all ecc codewords are 0", {}, 5, {0, 0, 0, 0, 0}},
        {"all-zero data gives all-zero ecc", std::vector<uint8_t>(12, 0), 12,
         std::vector<uint8_t>(12, 0)},
        {"no ecc codewords", {1, 2, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Block block;
        EXPECT_EQ(block.Encode(c.data, c.n), c.ecc);
        // With three data codewords and n = 0 this is index 3: one byte behind the data is cleared
        // even when there is no ecc.
        const size_t behind = c.data.size() + c.n;
        EXPECT_EQ(block.buffer[behind], 0) << "the cleared byte behind the ecc";
        EXPECT_EQ(block.buffer[behind + 1], Guard);
        if (c.n == 0) {
            EXPECT_EQ(block.generator[0], 1) << "the generator is the constant 1";
        }
    }
}

// Shift-and-add product in GF(256) on the prime polynomial 285, a field other than ECC 200's.
uint8_t Multiply285(uint8_t a, uint8_t b)
{
    int32_t product = 0, shifted = a;
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit)) product ^= shifted;
        shifted <<= 1;
        // Reduction keeps shifted within eight bits: 128 doubles to 256, and 256 ^ 285 = 29, where
        // the polynomial 301 would give 45.
        if (shifted & 0x100) shifted ^= 285;
    }
    return static_cast<uint8_t>(product);
}

TEST(ReedSolomon, CodesInTheFieldOfTheTablesItIsPassed)
{
    // Tables of the field on 285 (alpha = 2 is primitive there too), laid out like expTable
    // and logTable: the encoder must code in that field, so its codeword vanishes at
    // alpha^1..alpha^5 of that field.
    int16_t exp285[256], log285[256];
    int32_t value = 1;
    for (int32_t i = 0; i < 256; ++i) {
        exp285[i] = static_cast<int16_t>(value);
        // At i = 255 the value is back at 1, so log285[1] becomes 255. The i = 0 pass is skipped
        // and leaves no 0 there.
        if (i > 0) log285[value] = static_cast<int16_t>(i);
        value = Multiply285(static_cast<uint8_t>(value), 2);
    }
    // Zero is no power of alpha, so the loop does not reach this entry and it has to be set by
    // hand.
    log285[0] = -255;
    const std::vector<uint8_t> data = {142, 164, 186};
    std::vector<uint8_t> buffer(16, Guard);
    std::copy(data.begin(), data.end(), buffer.begin());
    std::vector<int16_t> generator(GeneratorCoefficients, -1);
    ReedSolomonEncode(3, 5, buffer.data(), log285, exp285, generator.data());
    const std::vector<uint8_t> ecc(buffer.begin() + 3, buffer.begin() + 8);
    EXPECT_NE(ecc, (std::vector<uint8_t>{114, 25, 5, 88, 102}));
    // SyndromesVanish multiplies in the field on 301 and cannot judge this codeword, so the same
    // Horner evaluation is repeated with Multiply285.
    uint8_t root = 1;
    for (int32_t i = 1; i <= 5; ++i) {
        root = Multiply285(root, 2);
        uint8_t syndrome = 0;
        for (uint8_t c : data) syndrome = static_cast<uint8_t>(Multiply285(syndrome, root) ^ c);
        for (uint8_t c : ecc) syndrome = static_cast<uint8_t>(Multiply285(syndrome, root) ^ c);
        EXPECT_EQ(syndrome, 0) << "at alpha^" << i;
    }
    EXPECT_EQ(buffer[8], 0);
}

TEST(ReedSolomon, GeneratorEntriesAboveNStayStale)
{
    Block block;
    block.Encode({9, 8, 7}, 68);
    // This has to be a copy, because the next Encode rewrites the low entries of block.generator
    // in place.
    const std::vector<int16_t> after68 = block.generator;
    EXPECT_EQ(block.Encode({142, 164, 186}, 5), (std::vector<uint8_t>{114, 25, 5, 88, 102}));
    EXPECT_EQ(std::vector<int16_t>(block.generator.begin(), block.generator.begin() + 6),
              (std::vector<int16_t>{228, 48, 15, 111, 62, 1}));
    // For n = 5 only entries 0 to 5 are rewritten; the rest still belong to n = 68, so a reader
    // must stop at entry n.
    for (int32_t k = 6; k < GeneratorCoefficients; ++k)
        EXPECT_EQ(block.generator[k], after68[k]) << "entry " << k;
}

}  // namespace
