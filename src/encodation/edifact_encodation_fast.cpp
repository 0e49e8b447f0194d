// SPDX-License-Identifier: MIT
// EDIFACT encodation, fast edition: EncodeEdifactByRule (edifact_encodation.cpp) with whole
// groups of four bytes in one step in a fixed mode. Automatic mode asks the look-ahead in its
// form with a memo kept across the questions (look_ahead_fast.h, whose gain that file states).
//
// - four bytes per step from a value table, in a fixed mode: a 40-byte label in EDIFACT
//   (22x22) 91.4 -> 63.9 ns, W7's 2000 capitals in EDIFACT 6.04 -> 4.30 us (medians of whole
//   calls, AMD EPYC; no bench workload is EDIFACT).
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// ---- Four bytes in one step in a fixed mode -------------------------------------------------
//
// Without the look-ahead's question before every byte, four bytes of the set that start a
// group give its three codewords at once, for as many groups as the data and the room (three
// free codewords each) allow. A byte outside the set, or a group without room, goes byte by
// byte.

// Each byte's value, NotEdifact outside the set, derived from EdifactValueSet at compile time.
constexpr uint8_t NotEdifact = 0xFF;
struct EdifactValues {
    uint8_t value[256];
};
static constexpr EdifactValues MakeEdifactValues()
{
    EdifactValues values{};
    for (int32_t b = 0; b < 256; b++) values.value[b] = NotEdifact;
    for (const int16_t b : EdifactValueSet) values.value[b] = static_cast<uint8_t>(b & 63);
    return values;
}
static constexpr EdifactValues EdifactByteValues = MakeEdifactValues();
static constexpr bool EdifactValuesMatch()
{
    for (int32_t b = 0; b < 256; b++)
        if ((EdifactByteValues.value[b] != NotEdifact) != IsEdifactByte(static_cast<uint8_t>(b)))
            return false;
    return true;
}
static_assert(EdifactValuesMatch(), "the bytes with a value are those of the set");

// Writes the complete groups from inputPos on, as many as the data and the room allow, up to
// the first byte outside the set; returns how many. The codewords go straight into the
// stream: a group is written only with three codewords free, as step 3.6 of the rule asks,
// so each lands where AppendCodeword would put it and none where it would refuse.
static int32_t EdifactGroups(SymbolState& state)
{
    const uint8_t* const in = state.inputData + state.inputPos;
    uint8_t* const out = state.codewords + state.codewordCount;
    const int32_t byData = (state.inputLength - state.inputPos) / 4;
    const int32_t byRoom = (state.dataCodewords - state.codewordCount) / 3;
    const int32_t groups = byData < byRoom ? byData : byRoom;
    int32_t done = 0;
    for (; done < groups; done++) {
        const uint32_t v0 = EdifactByteValues.value[in[4 * done]];
        const uint32_t v1 = EdifactByteValues.value[in[4 * done + 1]];
        const uint32_t v2 = EdifactByteValues.value[in[4 * done + 2]];
        const uint32_t v3 = EdifactByteValues.value[in[4 * done + 3]];
        if (((v0 | v1 | v2 | v3) & 0x80) != 0) break;
        const uint32_t group = (v0 << 18) | (v1 << 12) | (v2 << 6) | v3;
        out[3 * done] = static_cast<uint8_t>(group >> 16);
        out[3 * done + 1] = static_cast<uint8_t>(group >> 8);
        out[3 * done + 2] = static_cast<uint8_t>(group);
    }
    state.inputPos += 4 * done;
    state.codewordCount += 3 * done;
    return done;
}

// The rule's steps, with complete groups in one step in a fixed mode. Writes its latch 240 and
// encodes from inputPos in groups of four values. Leaves EDIFACT at the end of the data, when
// fewer than three codewords are free for a group, or in automatic mode when the look-ahead
// before a byte names another scheme; the unlatch 124 is written only with three or more
// codewords free, and the bytes of an unfinished group go back to the input. A byte outside
// 32..94 is 30 with detail 101.
int32_t EncodeEdifact(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    // 1. and 2. The latch, unless the stream is full; then an empty group.
    if (AppendCodeword(state, LatchEdifact) != 0) {
        currentMode = EncodationMode::End;
        return CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
    }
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
        // In a fixed mode, at the start of a group: the complete groups in one step.
        if (!automatic && inGroup == 0 && EdifactGroups(state) > 0) continue;
        uint8_t c = state.inputData[state.inputPos];
        state.inputPos += 1;
        if (!IsEdifactByte(c)) {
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
