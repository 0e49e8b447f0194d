// SPDX-License-Identifier: MIT
// EDIFACT encodation of ISO/IEC 16022: the bytes 32..94 as 6-bit values, four values packed
// into three codewords.
//
// The rule: each byte of the set stands for its low six bits (32..63 for 32..63, 0..30 for
// 64..94). A group of four values v1..v4 is the 24-bit word v1 v2 v3 v4, written as its three
// bytes, highest first. The scheme opens with its latch 240 on every entry and closes with
// the unlatch value 31 alone in a codeword (124), written only when three codewords are free;
// the values of an unfinished group are never written and go back to the input for the
// scheme that follows. In automatic mode the look-ahead is asked before every byte, also in
// the middle of a group.
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// Writes its latch, then encodes from inputPos in groups of four values. Leaves EDIFACT at the
// end of the data or when fewer than three codewords are free for a group (0 with Ascii), or
// in automatic mode when the look-ahead names another scheme (0 with its answer). A byte
// outside 32..94 is 30 with detail 101, inputPos behind it. A full stream on entry writes
// nothing: End, and 30 with detail 100 when input is left. Writes through AppendCodeword only.
int32_t EncodeEdifactByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);

    // 1. and 2. The latch, unless the stream is full; then an empty group.
    if (AppendCodeword(state, LatchEdifact) != 0) {
        currentMode = EncodationMode::End;
        return CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
    }
    int32_t group[4];
    int32_t inGroup = 0;

    // 3. Byte by byte.
    for (;;) {
        // 3.1 The end of the data.
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        // 3.2 In automatic mode the look-ahead, inputPos on the next byte.
        if (automatic) {
            LookAhead(state, currentMode);
            if (currentMode != EncodationMode::Edifact) break;
        }
        // 3.3 and 3.4 The byte, refused outside the set; the unfinished group is dropped.
        const uint8_t c = state.inputData[state.inputPos];
        state.inputPos += 1;
        if (!IsEdifactByte(c)) {
            currentMode = EncodationMode::End;
            request.errorDetail = DetailCharNotEncodable;
            return ResultEncodeFailed;
        }
        // 3.5 Its value joins the group.
        group[inGroup] = c & 63;
        inGroup += 1;
        // 3.6 A group needs three free codewords; nothing is written while a group is
        // collected, so this is met on the group's first value.
        if (state.dataCodewords - state.codewordCount < 3) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        // 3.7 A full group is three codewords.
        if (inGroup == 4) {
            const int32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
            AppendCodeword(state, bits >> 16);
            AppendCodeword(state, (bits >> 8) & 0xFF);
            AppendCodeword(state, bits & 0xFF);
            inGroup = 0;
        }
    }

    // 4. Leaving: the unlatch when three codewords are free, and the unfinished group's bytes
    // back to the input.
    if (state.dataCodewords - state.codewordCount > 2)
        AppendCodeword(state, EdifactUnlatchCodeword);
    state.inputPos -= inGroup;
    return ResultOk;
}
