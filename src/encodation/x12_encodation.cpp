// SPDX-License-Identifier: MIT
// X12 encodation: CR, *, >, space, digits and capitals, three values in two codewords.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// The value of byte c, or -1 when X12 has none.
static int32_t X12Value(uint8_t c)
{
    switch (c) {
    case 13: return 0;
    case 42: return 1;
    case 62: return 2;
    case 32: return 3;
    default: break;
    }
    if (c >= '0' && c <= '9') return c - '0' + 4;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 14;
    return -1;
}

// Writes its latch 238, then encodes from inputPos until the data ends (Ascii) or in
// automatic mode the look-ahead before a byte names another scheme (its answer). Bytes whose
// values did not complete a pair are written behind the unlatch as ASCII codewords, byte + 1.
// A byte outside the set is 30 with detail 101; a full stream 30 with detail 100.
int32_t EncodeX12(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    // 1. and 2. The latch, which needs room even when no data is left.
    if (AppendCodeword(state, LatchX12) != 0) {
        currentMode = EncodationMode::End;
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    int32_t values[3] = {0, 0, 0};
    int32_t waiting = 0;

    for (;;) {
        // 3. End of the data.
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        // 4. The look-ahead is asked before every byte, also while values wait.
        if (automatic) {
            LookAhead(state, currentMode, memo);
            if (currentMode != EncodationMode::X12) break;
        }
        // 5. and 6. One value per byte.
        uint8_t c = state.inputData[state.inputPos];
        int32_t value = X12Value(c);
        if (value < 0) {
            currentMode = EncodationMode::End;
            request.errorDetail = DetailCharNotEncodable;
            return ResultEncodeFailed;
        }
        state.inputPos += 1;
        // 7. Three values make a pair.
        values[waiting] = value;
        waiting += 1;
        if (waiting == 3) {
            waiting = 0;
            int32_t packed = 1600 * values[0] + 40 * values[1] + values[2] + 1;
            if (AppendCodeword(state, packed / 256) != 0 ||
                AppendCodeword(state, packed % 256) != 0) {
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
        }
    }

    // 8. End rules: unlatch when there is room, then the waiting bytes as ASCII codewords.
    const int32_t free = state.dataCodewords - state.codewordCount;
    if ((waiting == 0 && free >= 1) || (waiting == 1 && free >= 2) || (waiting == 2 && free >= 1))
        AppendCodeword(state, UnlatchCodeword);
    state.inputPos -= waiting;
    for (int32_t i = 0; i < waiting; i++) {
        if (AppendCodeword(state, state.inputData[state.inputPos] + 1) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
        state.inputPos += 1;
    }
    return ResultOk;
}
