// SPDX-License-Identifier: MIT
// EDIFACT encodation: bytes 32..94 as 6-bit values, four values in three codewords.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

static bool InEdifactSet(uint8_t c) { return c >= EdifactValueSet[0] && c <= EdifactValueSet[62]; }

// Writes its latch 240 and encodes from inputPos in groups of four values. Leaves EDIFACT at
// the end of the data, when fewer than three codewords are free for a group, or in automatic
// mode when the look-ahead before a byte names another scheme; the unlatch 124 is written
// only with three or more codewords free, and the bytes of an unfinished group go back to
// the input. A byte outside 32..94 is 30 with detail 101.
int32_t EncodeEdifact(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    // 1. A full stream takes no latch.
    if (state.codewordCount >= state.dataCodewords) {
        currentMode = EncodationMode::End;
        return CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
    }
    // 2. The latch and an empty group.
    AppendCodeword(state, LatchEdifact);
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    uint32_t group = 0;
    int32_t inGroup = 0;

    // 3. Byte by byte.
    for (;;) {
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        if (automatic) {
            LookAhead(state, currentMode, memo);
            if (currentMode != EncodationMode::Edifact) break;
        }
        uint8_t c = state.inputData[state.inputPos];
        state.inputPos += 1;
        if (!InEdifactSet(c)) {
            currentMode = EncodationMode::End;
            request.errorDetail = DetailCharNotEncodable;
            return ResultEncodeFailed;
        }
        group |= static_cast<uint32_t>(c & 63) << (18 - 6 * inGroup);
        inGroup += 1;
        // A group needs three free codewords; this is found on its first value.
        if (state.dataCodewords - state.codewordCount < 3) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        if (inGroup == 4) {
            AppendCodeword(state, static_cast<int32_t>(group >> 16));
            AppendCodeword(state, static_cast<int32_t>((group >> 8) & 0xFF));
            AppendCodeword(state, static_cast<int32_t>(group & 0xFF));
            group = 0;
            inGroup = 0;
        }
    }

    // 4. Unlatch when there is room; the unfinished group's bytes go back.
    if (state.dataCodewords - state.codewordCount > 2)
        AppendCodeword(state, EdifactUnlatchCodeword);
    state.inputPos -= inGroup;
    return ResultOk;
}
