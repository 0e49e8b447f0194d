// SPDX-License-Identifier: MIT
// Known answers of block interleaving: stream codeword i belongs to block i mod N for every
// size, the 144x144 symbol's two short blocks included, checked by vanishing syndromes.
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

TEST(ComputeEcc, OneBlockFollowsTheData)
{
    StageFixture f(0, 0, {});
    const Bytes data = {142, 164, 186};
    std::copy(data.begin(), data.end(), f.state.codewords);
    EXPECT_EQ(ComputeEcc(f.state), 0);
    EXPECT_EQ(Bytes(f.state.codewords, f.state.codewords + 8),
              (Bytes{142, 164, 186, 114, 25, 5, 88, 102}));
}

TEST(ComputeEcc, EverySizeInterleavesRoundRobin)
{
    TestRandom random{7u};
    for (int32_t sizeIndex : SelectableSizes()) {
        SCOPED_TRACE(sizeIndex);
        StageFixture f(sizeIndex, 0, {});
        const SymbolState& st = f.state;
        const int32_t blocks = st.blockCount + st.shortBlockCount;
        const int32_t total = st.dataCodewords + st.blockEcc * blocks;
        // codewords is a pointer, so the const reference st still allows writing through it. The
        // fill has to come before the random data, which then replaces Guard in the first
        // dataCodewords places.
        std::fill(st.codewords, st.codewords + CodewordBufferBytes, Guard);
        for (int32_t i = 0; i < st.dataCodewords; ++i) st.codewords[i] = random.Next();
        const Bytes data(st.codewords, st.codewords + st.dataCodewords);
        ASSERT_EQ(ComputeEcc(f.state), 0);
        EXPECT_EQ(Bytes(st.codewords, st.codewords + st.dataCodewords), data)
            << "data codewords unchanged";
        for (int32_t b = 0; b < blocks; ++b) {
            Bytes blockData, blockEcc;
            for (int32_t i = b; i < st.dataCodewords; i += blocks)
                blockData.push_back(st.codewords[i]);
            // The ecc codewords are dealt out afresh from block 0 and do not carry on the data's
            // rotation. With 1558 data codewords in ten blocks the data ends at index 1557 in
            // block 7, yet index 1558 is block 0's first ecc codeword.
            for (int32_t k = 0; k < st.blockEcc; ++k)
                blockEcc.push_back(st.codewords[st.dataCodewords + b + k * blocks]);
            // The short blocks have the highest numbers: 1558 data codewords split as 8 * 156 + 2
            // * 155, so blocks 8 and 9 run out one round early.
            const int32_t expectedLength = b < st.blockCount ? st.blockData : st.shortBlockData;
            EXPECT_EQ(static_cast<int32_t>(blockData.size()), expectedLength) << "block " << b;
            EXPECT_TRUE(SyndromesVanish(blockData, blockEcc)) << "block " << b;
        }
        EXPECT_EQ(Bytes(st.codewords + total, st.codewords + CodewordBufferBytes),
                  Bytes(CodewordBufferBytes - total, Guard))
            << "nothing is written behind the last ecc codeword";
    }
}

TEST(ComputeEcc, The144x144Arrangement)
{
    // Named places of the ten-block arrangement, each checked against a block computed
    // by the serial oracle from the round-robin split.
    StageFixture f(23, 0, {});
    TestRandom random{99u};
    for (int32_t i = 0; i < 1558; ++i) f.state.codewords[i] = random.Next();
    const Bytes data(f.state.codewords, f.state.codewords + 1558);
    ASSERT_EQ(ComputeEcc(f.state), 0);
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
    // Block 8 starts at 1558 + 8 = 1566, and block 9 ends the stream at 1558 + 9 + 61 * 10 = 2177.
    EXPECT_EQ(f.state.codewords[1566], EccSerial(block8, 62).front())
        << "block 8's first ecc codeword";
    EXPECT_EQ(f.state.codewords[2177], EccSerial(block9, 62).back())
        << "block 9's 62nd ecc codeword";
}

TEST(ComputeEcc, The52x52TwoBlocksAlternate)
{
    StageFixture f(14, 0, {});
    TestRandom random{52u};
    for (int32_t i = 0; i < 204; ++i) f.state.codewords[i] = random.Next();
    Bytes even, odd;
    // The conditional selects one of the two vectors itself, not a copy, so push_back fills even
    // or odd with 102 codewords each.
    for (int32_t i = 0; i < 204; ++i) (i % 2 == 0 ? even : odd).push_back(f.state.codewords[i]);
    ASSERT_EQ(ComputeEcc(f.state), 0);
    const Bytes ecc0 = EccSerial(even, 42), ecc1 = EccSerial(odd, 42);
    for (int32_t k = 0; k < 42; ++k) {
        EXPECT_EQ(f.state.codewords[204 + 2 * k], ecc0[k]) << "block 0 ecc " << k;
        EXPECT_EQ(f.state.codewords[205 + 2 * k], ecc1[k]) << "block 1 ecc " << k;
    }
}

}  // namespace
