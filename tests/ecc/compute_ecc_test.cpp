// SPDX-License-Identifier: MIT
// Known answers of block interleaving, for the stage of this edition (ComputeEcc) and for the
// rule (ComputeEccByRule) alike: the worked 10x10 symbol, stream codeword i in block i mod N
// for every size (the 144x144 symbol's two short blocks included) checked by vanishing
// syndromes, and named places of the two- and ten-block arrangements from the serial oracle;
// and the industry's 144x144 arrangement, where the whole stream is dealt round robin.
#include <gtest/gtest.h>

#include <vector>

#include "ecc/ecc.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

// Puts codewords straight into a StageFixture's state, so no encodation takes part, and checks the
// ecc codewords that ComputeEcc appends behind them in the same buffer. One test compares literal
// bytes, one takes the stream of each selectable size apart into its blocks again, and two compare
// chosen positions with blocks coded by EccSerial. In the walk over the sizes the buffer is filled
// with Guard first, so a write past the last ecc codeword shows up.
constexpr uint8_t Guard = 0x5C;

struct Stage {
    const char* name;
    int32_t (*run)(SymbolState&);
};
const Stage Stages[] = {{"ComputeEcc", ComputeEcc}, {"ComputeEccByRule", ComputeEccByRule}};

// A state of sizeIndex whose data codewords come from random; the work buffers that the
// stage may use hold junk, as a caller's frame would leave them.
void FillRandomStream(StageFixture& f, TestRandom& random)
{
    SymbolState& st = f.state;
    std::fill(st.codewords, st.codewords + CodewordBufferBytes, Guard);
    for (int32_t i = 0; i < st.dataCodewords; ++i) st.codewords[i] = random.Next();
    std::fill(st.blockWork, st.blockWork + BlockWorkBytes, uint8_t{0xE7});
    std::fill(st.generator, st.generator + GeneratorCoefficients, int16_t{-1});
}

TEST(ComputeEcc, OneBlockFollowsTheData)
{
    // The 10x10 symbol of "123456": the digit pairs 142 164 186, then 114 25 5 88 102.
    for (const Stage& stage : Stages) {
        SCOPED_TRACE(stage.name);
        StageFixture f(0, 0, {});
        std::fill(f.state.blockWork, f.state.blockWork + BlockWorkBytes, uint8_t{0xE7});
        std::fill(f.state.generator, f.state.generator + GeneratorCoefficients, int16_t{-1});
        const Bytes data = {142, 164, 186};
        std::copy(data.begin(), data.end(), f.state.codewords);
        EXPECT_EQ(stage.run(f.state), 0);
        const Bytes stream(f.state.codewords, f.state.codewords + 8);
        EXPECT_EQ(stream, (Bytes{142, 164, 186, 114, 25, 5, 88, 102}));
        EXPECT_TRUE(SyndromesVanish(data, Bytes(stream.begin() + 3, stream.end())));
    }
}

TEST(ComputeEcc, EverySizeInterleavesRoundRobin)
{
    for (const Stage& stage : Stages) {
        TestRandom random{7u};
        for (int32_t sizeIndex : CoreSizes()) {
            SCOPED_TRACE(testing::Message() << stage.name << ", size " << sizeIndex);
            StageFixture f(sizeIndex, 0, {});
            const SymbolState& st = f.state;
            FillRandomStream(f, random);
            const int32_t blocks = st.blockCount + st.shortBlockCount;
            const int32_t total = st.dataCodewords + st.blockEcc * blocks;
            const Bytes data(st.codewords, st.codewords + st.dataCodewords);
            ASSERT_EQ(stage.run(f.state), 0);
            EXPECT_EQ(Bytes(st.codewords, st.codewords + st.dataCodewords), data)
                << "data codewords unchanged";
            for (int32_t b = 0; b < blocks; ++b) {
                Bytes blockData, blockEcc;
                for (int32_t i = b; i < st.dataCodewords; i += blocks)
                    blockData.push_back(st.codewords[i]);
                for (int32_t k = 0; k < st.blockEcc; ++k)
                    blockEcc.push_back(st.codewords[st.dataCodewords + b + k * blocks]);
                const int32_t expectedLength = b < st.blockCount ? st.blockData : st.shortBlockData;
                EXPECT_EQ(static_cast<int32_t>(blockData.size()), expectedLength) << "block " << b;
                EXPECT_TRUE(SyndromesVanish(blockData, blockEcc)) << "block " << b;
            }
            EXPECT_EQ(Bytes(st.codewords + total, st.codewords + CodewordBufferBytes),
                      Bytes(CodewordBufferBytes - total, Guard))
                << "nothing is written behind the last ecc codeword";
        }
    }
}

TEST(ComputeEcc, The144x144Arrangement)
{
    // Named places of the ten-block arrangement, each checked against a block computed by the
    // serial oracle from the round-robin split.
    for (const Stage& stage : Stages) {
        SCOPED_TRACE(stage.name);
        StageFixture f(23, 0, {});
        TestRandom random{99u};
        FillRandomStream(f, random);
        const Bytes data(f.state.codewords, f.state.codewords + 1558);
        ASSERT_EQ(stage.run(f.state), 0);
        auto blockData = [&data](int32_t b) {
            Bytes out;
            for (int32_t i = b; i < 1558; i += 10) out.push_back(data[i]);
            return out;
        };
        const Bytes block7 = blockData(7), block8 = blockData(8), block9 = blockData(9);
        EXPECT_EQ(block7.size(), 156u);
        EXPECT_EQ(block7.back(), data[1557]) << "1557 is the last data codeword of block 7";
        EXPECT_EQ(block9.size(), 155u);
        EXPECT_EQ(block9.back(), data[1549]) << "1549 is the last data codeword of block 9";
        EXPECT_EQ(f.state.codewords[1566], EccSerial(block8, 62).front())
            << "block 8's first ecc codeword";
        EXPECT_EQ(f.state.codewords[2177], EccSerial(block9, 62).back())
            << "block 9's 62nd ecc codeword";
    }
}

TEST(ComputeEcc, IndustryArrangementDealsTheWholeStreamRoundRobin)
{
    // Stream codeword i, data or error correction, belongs to block i mod N: every block read
    // so has vanishing syndromes. Only 144x144 differs from the ISO/IEC 16022 arrangement, in
    // its error correction codewords alone.
    for (const Stage& stage : Stages) {
        TestRandom random{144u};
        for (int32_t sizeIndex : CoreSizes()) {
            SCOPED_TRACE(testing::Message() << stage.name << ", size " << sizeIndex);
            StageFixture iso(sizeIndex, 0, {}), industry(sizeIndex, 0, {});
            industry.UseArrangement144(Arrangement144Industry);
            FillRandomStream(iso, random);
            std::copy(iso.state.codewords, iso.state.codewords + CodewordBufferBytes,
                      industry.state.codewords);
            ASSERT_EQ(stage.run(iso.state), 0);
            ASSERT_EQ(stage.run(industry.state), 0);
            const SymbolState& st = industry.state;
            const int32_t blocks = st.blockCount + st.shortBlockCount;
            const int32_t total = st.dataCodewords + st.blockEcc * blocks;
            for (int32_t b = 0; b < blocks; ++b) {
                Bytes blockData, blockEcc;
                for (int32_t i = b; i < total; i += blocks)
                    (i < st.dataCodewords ? blockData : blockEcc).push_back(st.codewords[i]);
                ASSERT_EQ(static_cast<int32_t>(blockEcc.size()), st.blockEcc) << "block " << b;
                EXPECT_TRUE(SyndromesVanish(blockData, blockEcc)) << "block " << b;
            }
            const Bytes isoStream(iso.state.codewords, iso.state.codewords + CodewordBufferBytes);
            const Bytes industryStream(st.codewords, st.codewords + CodewordBufferBytes);
            EXPECT_EQ(Bytes(industryStream.begin(), industryStream.begin() + st.dataCodewords),
                      Bytes(isoStream.begin(), isoStream.begin() + st.dataCodewords))
                << "the data codewords are the same";
            if (sizeIndex != 23)
                EXPECT_EQ(industryStream, isoStream) << "one arrangement for every other size";
            else EXPECT_NE(industryStream, isoStream) << "144x144's two arrangements differ";
        }
    }
}

TEST(ComputeEcc, IndustryArrangementOf144x144)
{
    // Named places: behind the data the deal goes on with block 8 (1558 mod 10), so 1558 holds
    // block 8's first error correction codeword, 1560 block 0's, and the stream ends with
    // block 7's 62nd.
    for (const Stage& stage : Stages) {
        SCOPED_TRACE(stage.name);
        StageFixture f(23, 0, {});
        f.UseArrangement144(Arrangement144Industry);
        TestRandom random{21u};
        FillRandomStream(f, random);
        const Bytes data(f.state.codewords, f.state.codewords + 1558);
        ASSERT_EQ(stage.run(f.state), 0);
        auto eccOf = [&data](int32_t b) {
            Bytes block;
            for (int32_t i = b; i < 1558; i += 10) block.push_back(data[i]);
            return EccSerial(block, 62);
        };
        EXPECT_EQ(f.state.codewords[1558], eccOf(8).front()) << "block 8's first";
        EXPECT_EQ(f.state.codewords[1559], eccOf(9).front()) << "block 9's first";
        EXPECT_EQ(f.state.codewords[1560], eccOf(0).front()) << "block 0's first";
        EXPECT_EQ(f.state.codewords[1567], eccOf(7).front()) << "block 7's first";
        EXPECT_EQ(f.state.codewords[2168], eccOf(8).back()) << "block 8's 62nd";
        EXPECT_EQ(f.state.codewords[2177], eccOf(7).back()) << "block 7's 62nd, the last";
    }
}

TEST(ComputeEcc, The52x52TwoBlocksAlternate)
{
    for (const Stage& stage : Stages) {
        SCOPED_TRACE(stage.name);
        StageFixture f(14, 0, {});
        TestRandom random{52u};
        FillRandomStream(f, random);
        Bytes even, odd;
        for (int32_t i = 0; i < 204; ++i) (i % 2 == 0 ? even : odd).push_back(f.state.codewords[i]);
        ASSERT_EQ(stage.run(f.state), 0);
        const Bytes ecc0 = EccSerial(even, 42), ecc1 = EccSerial(odd, 42);
        for (int32_t k = 0; k < 42; ++k) {
            EXPECT_EQ(f.state.codewords[204 + 2 * k], ecc0[k]) << "block 0 ecc " << k;
            EXPECT_EQ(f.state.codewords[205 + 2 * k], ecc1[k]) << "block 1 ecc " << k;
        }
    }
}

TEST(ComputeEcc, RuleLeavesItsLastBlockAndGenerator)
{
    // The rule's scratch after the stage: the last block (the 144x144 symbol's block 9, 155
    // data codewords) with its ecc and the cleared byte behind, and g(x) for 62 codewords.
    StageFixture f(23, 0, {});
    TestRandom random{5u};
    FillRandomStream(f, random);
    Bytes block9;
    for (int32_t i = 9; i < 1558; i += 10) block9.push_back(f.state.codewords[i]);
    ASSERT_EQ(ComputeEccByRule(f.state), 0);
    const Bytes ecc9 = EccSerial(block9, 62);
    EXPECT_EQ(Bytes(f.state.blockWork, f.state.blockWork + 155), block9);
    EXPECT_EQ(Bytes(f.state.blockWork + 155, f.state.blockWork + 217), ecc9);
    EXPECT_EQ(f.state.blockWork[217], 0) << "the byte behind the ecc";
    EXPECT_EQ(f.state.blockWork[218], 0) << "cleared as far as the long block reaches";
    EXPECT_EQ(f.state.blockWork[219], 0xE7) << "and no further";
    const std::vector<uint8_t> g = GeneratorSerial(62);
    for (int32_t k = 0; k <= 62; ++k) EXPECT_EQ(f.state.generator[k], g[k]) << "x^" << k;
}

}  // namespace
