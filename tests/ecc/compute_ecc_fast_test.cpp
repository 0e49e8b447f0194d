// SPDX-License-Identifier: MIT
// The fast edition's block interleaving (every block coded in place in the stream, on the best
// Reed-Solomon path of this machine) against its rule, ComputeEccByRule: the same stream for
// every size and for data that reach every value, in both 144x144 arrangements, and no write
// outside the stream's ecc.
#include <gtest/gtest.h>

#include <vector>

#include "ecc/ecc.h"
#include "ecc/rs_path_names.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

constexpr uint8_t Guard = 0x3C;

TEST(ComputeEccFast, EverySizeGivesTheRulesStream)
{
    SCOPED_TRACE(RsPathName(BestRsPath()));
    TestRandom random{31u};
    for (int32_t sizeIndex : CoreSizes()) {
        // Random data, all 255 and all 0: every feedback value, and none; in both 144x144
        // arrangements (the industry's splits the long blocks' places from the short ones').
        for (int32_t round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "size " << sizeIndex << ", round " << round);
            StageFixture rule(sizeIndex, 0, {}), fast(sizeIndex, 0, {});
            if (round >= 3) {
                rule.UseArrangement144(Arrangement144Industry);
                fast.UseArrangement144(Arrangement144Industry);
            }
            std::fill(rule.state.codewords, rule.state.codewords + CodewordBufferBytes, Guard);
            for (int32_t i = 0; i < rule.state.dataCodewords; ++i)
                rule.state.codewords[i] = round % 3 == 0   ? random.Next()
                                          : round % 3 == 1 ? 0xFF
                                                           : 0;
            std::copy(rule.state.codewords, rule.state.codewords + CodewordBufferBytes,
                      fast.state.codewords);
            ASSERT_EQ(ComputeEccByRule(rule.state), 0);
            ASSERT_EQ(ComputeEcc(fast.state), 0);
            EXPECT_EQ(Bytes(fast.state.codewords, fast.state.codewords + CodewordBufferBytes),
                      Bytes(rule.state.codewords, rule.state.codewords + CodewordBufferBytes));
        }
    }
}

TEST(ComputeEccFast, LeavesTheRulesScratchAlone)
{
    // The fast stage needs neither the block buffer nor the generator: both stay as they were.
    StageFixture f(23, 0, {});
    TestRandom random{8u};
    for (int32_t i = 0; i < f.state.dataCodewords; ++i) f.state.codewords[i] = random.Next();
    std::fill(f.state.blockWork, f.state.blockWork + BlockWorkBytes, Guard);
    std::fill(f.state.generator, f.state.generator + GeneratorCoefficients, int16_t{-7});
    ASSERT_EQ(ComputeEcc(f.state), 0);
    EXPECT_EQ(Bytes(f.state.blockWork, f.state.blockWork + BlockWorkBytes),
              Bytes(BlockWorkBytes, Guard));
    EXPECT_EQ(std::vector<int16_t>(f.state.generator, f.state.generator + GeneratorCoefficients),
              std::vector<int16_t>(GeneratorCoefficients, -7));
}

}  // namespace
