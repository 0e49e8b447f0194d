// SPDX-License-Identifier: MIT
// The compact edition of the error correction stage (the WebAssembly module's) against its
// rule, ComputeEccByRule: the same stream for every size and both 144x144 arrangements, for
// data that reach every feedback value, and none, and no write outside the stream's ecc.
#include <gtest/gtest.h>

#include <vector>

#include "ecc/ecc.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

constexpr uint8_t Guard = 0x3C;

TEST(ComputeEccCompact, EverySizeGivesTheRulesStream)
{
    TestRandom random{47u};
    for (int32_t sizeIndex : CoreSizes()) {
        // Random data, all 255, all 0, and every value in turn; then random data in the
        // industry's arrangement (which moves 144x144's ecc only).
        for (int32_t round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << "size " << sizeIndex << ", round " << round);
            StageFixture rule(sizeIndex, 0, {}), compact(sizeIndex, 0, {});
            if (round == 4) {
                rule.UseArrangement144(Arrangement144Industry);
                compact.UseArrangement144(Arrangement144Industry);
            }
            std::fill(rule.state.codewords, rule.state.codewords + CodewordBufferBytes, Guard);
            for (int32_t i = 0; i < rule.state.dataCodewords; ++i)
                rule.state.codewords[i] = round == 0 || round == 4 ? random.Next()
                                          : round == 1             ? 0xFF
                                          : round == 2             ? 0
                                                                   : static_cast<uint8_t>(i);
            std::copy(rule.state.codewords, rule.state.codewords + CodewordBufferBytes,
                      compact.state.codewords);
            ASSERT_EQ(ComputeEccByRule(rule.state), 0);
            ASSERT_EQ(ComputeEccCompact(compact.state), 0);
            EXPECT_EQ(Bytes(compact.state.codewords, compact.state.codewords + CodewordBufferBytes),
                      Bytes(rule.state.codewords, rule.state.codewords + CodewordBufferBytes));
        }
    }
}

TEST(ComputeEccCompact, LeavesTheRulesScratchAlone)
{
    StageFixture f(23, 0, {});
    TestRandom random{9u};
    for (int32_t i = 0; i < f.state.dataCodewords; ++i) f.state.codewords[i] = random.Next();
    std::fill(f.state.blockWork, f.state.blockWork + BlockWorkBytes, Guard);
    std::fill(f.state.generator, f.state.generator + GeneratorCoefficients, int16_t{-7});
    ASSERT_EQ(ComputeEccCompact(f.state), 0);
    EXPECT_EQ(Bytes(f.state.blockWork, f.state.blockWork + BlockWorkBytes),
              Bytes(BlockWorkBytes, Guard));
    EXPECT_EQ(std::vector<int16_t>(f.state.generator, f.state.generator + GeneratorCoefficients),
              std::vector<int16_t>(GeneratorCoefficients, -7));
}

}  // namespace
