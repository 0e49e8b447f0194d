// SPDX-License-Identifier: MIT
// The fast edition's symbol state set-up against its rule: every size the core knows, both
// 144x144 arrangements, over work buffers and fields that start scribbled.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "ecc/ecc.h"
#include "symbol/stage_fixture.h"

namespace {

using Fields = std::vector<int64_t>;

// Every field of the state: the caller's pointers as they are, the work buffers' as offsets
// into the state's own record.
Fields FieldsOf(const SymbolState& st)
{
    auto at = [&st](const void* p) {
        return p == nullptr ? int64_t{-1}
                            : static_cast<int64_t>(static_cast<const uint8_t*>(p) -
                                                   reinterpret_cast<const uint8_t*>(&st));
    };
    auto raw = [](const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); };
    return {st.rows,
            st.cols,
            st.regionRows,
            st.regionCols,
            st.regionCount,
            st.matrixRows,
            st.matrixCols,
            st.dataCodewords,
            st.eccCodewords,
            st.blockData,
            st.blockEcc,
            st.blockCount,
            st.shortBlockData,
            st.shortBlockCount,
            st.eccSlotOffset,
            st.inputPos,
            st.codewordCount,
            st.inputLength,
            raw(st.inputData),
            raw(st.image),
            at(st.codewords),
            at(st.blockWork),
            at(st.matrix),
            at(st.regionTile),
            at(st.generator),
            at(st.imageScratch),
            st.gsAsFnc1,
            st.lastSymbol,
            st.sizeIndex,
            st.logTable == logTable,
            st.expTable == expTable};
}

// A state whose every byte holds what an earlier frame left.
void Scribble(SymbolState& st) { memset(static_cast<void*>(&st), 0xA5, sizeof st); }

TEST(InitSymbolStateFast, EverySizeAndArrangementGivesTheRulesState)
{
    const uint8_t input[3] = {'A', 29, '1'};
    uint8_t image[16];
    for (int32_t sizeIndex = 0; sizeIndex < CoreSizeCount; sizeIndex++) {
        if (!CoreIsSizeIndex(sizeIndex)) continue;
        for (int32_t arrangement : {Arrangement144Iso, Arrangement144Industry}) {
            SCOPED_TRACE(::testing::Message()
                         << "size " << sizeIndex << " arrangement " << arrangement);
            EncodeRequest byRule = SequenceRequest(sizeIndex, 0, input, 3, image, 1, 1, 1, 1, 1);
            byRule.arrangement144 = arrangement;
            byRule.errorDetail = 7;
            EncodeRequest fast = byRule;
            static SymbolState ruleState, fastState;  // 2.6 KB each, off the test's stack
            Scribble(ruleState);
            Scribble(fastState);
            ASSERT_EQ(InitSymbolStateByRule(byRule, ruleState), 0);
            ASSERT_EQ(InitSymbolState(fast, fastState), 0);
            EXPECT_EQ(FieldsOf(fastState), FieldsOf(ruleState));
            EXPECT_EQ(fast.errorDetail, byRule.errorDetail);
            EXPECT_EQ(memcmp(&fastState.work, &ruleState.work, sizeof ruleState.work), 0)
                << "the work buffers are cleared, or left, as the rule does";
        }
    }
}

}  // namespace
