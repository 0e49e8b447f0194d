// SPDX-License-Identifier: MIT
// The fast Base 256 encoder against its rule: the field's bytes randomised as byte additions
// from a table must give the codewords, cursor, mode, result and detail of
// EncodeBase256ByRule, byte by byte through Randomize255.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

using Encoder = int32_t (*)(EncodeRequest&, SymbolState&, EncodationMode&);

struct Base256Outcome {
    Bytes stream;
    int32_t result;
    int32_t detail;
    int32_t inputPos;
    EncodationMode next;
};

struct Base256Setting {
    int32_t sizeIndex;
    int32_t symbolCount, symbolPosition;
    int32_t startPos;       // inputPos on entry
    int32_t startIndex;     // codewords already in the stream
    int32_t freeCodewords;  // -1: up to the capacity of the size
};

Base256Outcome RunEncoder(Encoder encoder, const Bytes& input, const Base256Setting& s)
{
    StageFixture f(s.sizeIndex, Ecc200ModeBase256, input, 0, s.symbolCount, s.symbolPosition);
    f.state.inputPos = s.startPos;
    f.state.codewordCount = s.startIndex;
    if (s.freeCodewords >= 0) f.LimitFree(s.freeCodewords);
    EncodationMode next = EncodationMode::Base256;
    const int32_t result = encoder(f.request, f.state, next);
    return {f.Stream(), result, f.request.errorDetail, f.state.inputPos, next};
}

// Bytes of every value in turn, so that the randomised sums wrap past 255 at many positions.
Bytes Varied(int32_t n)
{
    Bytes out(n);
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 37 + 11);
    return out;
}

// Fields that start at every kind of place in the 255-position period of the offsets and end
// before, at and past its ends; one- and two-codeword length fields and the capacity test
// between them; a room that overestimates the space; sequence symbols, first to last.
TEST(EncodeBase256Fast, AgreesWithTheRule)
{
    const int32_t lengths[] = {0, 1, 20, 21, 249, 250, 251, 255, 256, 300, 509, 1000, 1600};
    const int32_t startIndexes[] = {0, 1, 7, 250, 253, 254, 255, 507};
    const int32_t freeLimits[] = {-1, 0, 1, 2, 3, 30, 256};
    struct Sequence {
        int32_t count, position;
    };
    const Sequence sequences[] = {{1, 1}, {3, 1}, {3, 2}, {3, 3}};
    for (int32_t sizeIndex : {5, 14, 15, 23}) {
        const int32_t capacity = SymbolSizeTable[sizeIndex].dataCodewords;
        for (int32_t length : lengths) {
            const Bytes input = Varied(length);
            for (int32_t startIndex : startIndexes) {
                if (startIndex >= capacity) continue;
                for (int32_t freeCodewords : freeLimits) {
                    if (startIndex + freeCodewords > capacity) continue;
                    const int32_t dataCodewords =
                        freeCodewords < 0 ? capacity : startIndex + freeCodewords;
                    for (const Sequence& q : sequences) {
                        // A sequence symbol has room for its header and a field, or the
                        // structured append stage refuses it (104).
                        if (q.count > 1 && dataCodewords < 7) continue;
                        for (int32_t startPos : {0, 3, length}) {
                            SCOPED_TRACE(testing::Message()
                                         << length << " bytes from " << startPos << ", size "
                                         << sizeIndex << ", stream index " << startIndex
                                         << ", free " << freeCodewords << ", symbol " << q.position
                                         << " of " << q.count);
                            const Base256Setting s{sizeIndex, q.count,    q.position,
                                                   startPos,  startIndex, freeCodewords};
                            const Base256Outcome rule = RunEncoder(EncodeBase256ByRule, input, s);
                            const Base256Outcome fast = RunEncoder(EncodeBase256, input, s);
                            EXPECT_EQ(fast.result, rule.result);
                            EXPECT_EQ(fast.detail, rule.detail);
                            EXPECT_EQ(fast.stream, rule.stream);
                            EXPECT_EQ(fast.inputPos, rule.inputPos);
                            EXPECT_EQ(fast.next, rule.next);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
