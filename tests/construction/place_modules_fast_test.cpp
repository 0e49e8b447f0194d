// SPDX-License-Identifier: MIT
// The fast edition's symbol construction against the rule: the compile-time plans
// (PlaceModules), the whole images by byte permutation and, for 104x104 and 144x144, by
// gathers (PlaceModulesPermuted, AVX-512 VBMI) and by 16-byte shuffles (PlaceModulesShuffled,
// AVX2), and the dispatched stage
// (ImageFromCodewords), each on every size with the same streams and the same garbage in the
// image as the rule with BuildImage behind it; the image and the bytes behind it must come out
// the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "construction/construction.h"
#include "construction/place_modules_fast.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

using Draw = int32_t (*)(SymbolState&);

int32_t RuleImage(SymbolState& state)
{
    const int32_t placed = PlaceModulesByRule(state);
    return placed != 0 ? placed : BuildImage(state);
}

// Every size of the core, four streams each (all ones, all zeros, two random), over the
// same garbage; `framed` adds BuildImage behind the rule, for paths that draw the frames.
void ExpectSameAsTheRule(Draw draw, bool framed, uint32_t seed)
{
    TestRandom random{seed};
    for (int32_t sizeIndex : CoreSizes()) {
        for (int32_t round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << "size " << sizeIndex << " round " << round);
            StageFixture rule(sizeIndex, 0, {}), fast(sizeIndex, 0, {});
            for (int32_t i = 0; i < CodewordBufferBytes; ++i) {
                const uint8_t cw = round == 0 ? 0xFF : round == 1 ? 0x00 : random.Next();
                rule.state.codewords[i] = cw;
                fast.state.codewords[i] = cw;
            }
            const uint8_t garbage = random.Next();
            std::fill(rule.image.begin(), rule.image.end(), garbage);
            std::fill(fast.image.begin(), fast.image.end(), garbage);
            ASSERT_EQ(framed ? RuleImage(rule.state) : PlaceModulesByRule(rule.state), 0);
            ASSERT_EQ(draw(fast.state), 0);
            ASSERT_EQ(rule.image, fast.image);
        }
    }
}

TEST(PlaceModulesFast, ThePlansAgreeWithTheRule)
{
    ExpectSameAsTheRule(PlaceModules, false, 20261224u);
}

TEST(PlaceModulesFast, TheDispatchedStageAgreesWithTheRule)
{
    ExpectSameAsTheRule(ImageFromCodewords, true, 20261225u);
}

TEST(PlaceModulesFast, ThePermutedPathAgreesWithTheRule)
{
#if defined(ECC200_PLACEMENT_PERMUTED)
    if (!PlacementCpuRunsPermuted())
        GTEST_SKIP() << "AVX-512 VBMI permuted placement not on this CPU";
    ExpectSameAsTheRule(PlaceModulesPermuted, true, 20261226u);
#else
    GTEST_SKIP() << "AVX-512 VBMI permuted placement not on this CPU (not built for it)";
#endif
}

TEST(PlaceModulesFast, TheShuffledPathAgreesWithTheRule)
{
#if defined(ECC200_PLACEMENT_PERMUTED)
    if (!PlacementCpuRunsShuffled()) GTEST_SKIP() << "AVX2 shuffled placement not on this CPU";
    ExpectSameAsTheRule(PlaceModulesShuffled, true, 20270104u);
#else
    GTEST_SKIP() << "AVX2 shuffled placement not on this CPU (not built for it)";
#endif
}

// The gathered sizes on streams that tell every codeword and every bit apart: a ramp (each
// module's byte must come from its own codeword, not a neighbour in the window), its
// complement, every codeword holding one bit only (each module's mask must be its own bit),
// and random streams.
TEST(PlaceModulesFast, TheGatheredSizesAgreeWithTheRule)
{
#if defined(ECC200_PLACEMENT_PERMUTED)
    if (!PlacementCpuRunsPermuted())
        GTEST_SKIP() << "AVX-512 VBMI gathered placement not on this CPU";
    TestRandom random{20270104u};
    const int32_t gathered[] = {20, 23};  // 104x104, 144x144
    for (int32_t sizeIndex : gathered) {
        for (int32_t round = 0; round < 18; ++round) {
            SCOPED_TRACE(testing::Message() << "size " << sizeIndex << " round " << round);
            StageFixture rule(sizeIndex, 0, {}), fast(sizeIndex, 0, {});
            ASSERT_EQ(rule.state.rows, sizeIndex == 20 ? 104 : 144);
            for (int32_t i = 0; i < CodewordBufferBytes; ++i) {
                const uint8_t cw = round == 0   ? static_cast<uint8_t>(i)
                                   : round == 1 ? static_cast<uint8_t>(~i)
                                   : round < 10 ? static_cast<uint8_t>(1u << (round - 2))
                                                : random.Next();
                rule.state.codewords[i] = cw;
                fast.state.codewords[i] = cw;
            }
            const uint8_t garbage = random.Next();
            std::fill(rule.image.begin(), rule.image.end(), garbage);
            std::fill(fast.image.begin(), fast.image.end(), garbage);
            ASSERT_EQ(RuleImage(rule.state), 0);
            ASSERT_EQ(PlaceModulesPermuted(fast.state), 0);
            ASSERT_EQ(rule.image, fast.image);
        }
    }
#else
    GTEST_SKIP() << "AVX-512 VBMI gathered placement not on this CPU (not built for it)";
#endif
}

}  // namespace
