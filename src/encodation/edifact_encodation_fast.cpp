// SPDX-License-Identifier: MIT
// EDIFACT encodation: bytes 32..94 as 6-bit values, four values in three codewords.
//
// Acceleration beside the rule: in a fixed mode whole groups of four bytes in one step, every
// byte's value from a table. Measured with callgrind in instructions per symbol (the
// encoder's own): EDIFACT on W7's data (2000 capitals) 55,600 -> 14,600 (the symbol 151,200
// -> 110,200). No workload of the bench is EDIFACT, so there is no median; automatic mode
// asks the look-ahead before every byte and keeps its loop.
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

static constexpr bool InEdifactSet(uint8_t c)
{
    return c >= EdifactValueSet[0] && c <= EdifactValueSet[62];
}

// ---- Four bytes in one step in a fixed mode -------------------------------------------------
//
// Without the look-ahead's question before every byte, four bytes of the set that start a group
// give its three codewords at once, for as many groups as the data and the room (three free
// codewords each) allow. A byte outside the set, or a group without room, goes byte by byte.
// Measured: see the opening comment.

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
        if ((EdifactByteValues.value[b] != NotEdifact) != InEdifactSet(static_cast<uint8_t>(b)))
            return false;
    return true;
}
static_assert(EdifactValuesMatch(), "the bytes with a value are those of the set");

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
        if (!automatic && inGroup == 0 && EdifactGroups(state) > 0) continue;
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
