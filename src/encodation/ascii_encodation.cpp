// SPDX-License-Identifier: MIT
// ASCII encodation: digit pairs, single bytes, Upper Shift for 128..255, GS as FNC1.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A unit that does not fit: inputPos goes back to its first byte, which a structured append
// sequence continues from in the next symbol.
static int32_t FailUnit(EncodeRequest& request, SymbolState& state, int32_t unitStart,
                        EncodationMode& currentMode)
{
    state.inputPos = unitStart;
    currentMode = EncodationMode::End;
    request.errorDetail = DetailDataTooLong;
    return ResultEncodeFailed;
}

// The encoder's loop, made once for automatic mode and once for a fixed mode, so that neither
// tests the mode per unit and the automatic one keeps fewer values alive across its calls.
// Measured (callgrind, instructions per call, look-ahead not counted): W3 (3116 digits)
// 59,200 -> 53,000, W1 (16 digits) 335 -> 307.
template <bool automatic>
static int32_t EncodeAsciiIn(EncodeRequest& request, SymbolState& state,
                             EncodationMode& currentMode)
{
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    const uint8_t* const data = state.inputData;
    const int32_t length = state.inputLength;
    for (;;) {
        // 1. End of the data.
        if (state.inputPos >= length) {
            currentMode = EncodationMode::End;
            return ResultOk;
        }
        // 2. and 3. A digit pair is one codeword, written before the look-ahead is asked.
        int32_t unitStart = state.inputPos;
        uint8_t c1 = data[unitStart];
        if (unitStart + 1 < length && IsDigit(c1) && IsDigit(data[unitStart + 1])) {
            if (!automatic) {
                // No look-ahead: the whole run of pairs, with the cursors kept here (the
                // codeword stores could alias the state).
                const int32_t capacity = state.dataCodewords;
                uint8_t* const stream = state.codewords;
                int32_t pos = unitStart, count = state.codewordCount;
                while (length - pos >= 2 && IsDigit(data[pos]) && IsDigit(data[pos + 1])) {
                    if (count >= capacity) {
                        state.codewordCount = count;
                        return FailUnit(request, state, pos, currentMode);
                    }
                    stream[count] = static_cast<uint8_t>(130 + 10 * (data[pos] - '0') +
                                                         (data[pos + 1] - '0'));
                    count += 1;
                    pos += 2;
                }
                state.inputPos = pos;
                state.codewordCount = count;
                continue;
            }
            uint8_t c2 = data[unitStart + 1];
            if (state.codewordCount >= state.dataCodewords)
                return FailUnit(request, state, unitStart, currentMode);
            AppendCodeword(state, 130 + 10 * (c1 - '0') + (c2 - '0'));
            state.inputPos = unitStart + 2;
            LookAhead(state, currentMode, memo);
            if (currentMode == EncodationMode::Ascii) continue;
            return ResultOk;
        }
        // 4. A byte on its own: the look-ahead decides first, with inputPos on the byte.
        if (automatic) {
            LookAhead(state, currentMode, memo);
            if (currentMode != EncodationMode::Ascii) return ResultOk;
        }
        state.inputPos = unitStart + 1;
        // 5. Extended bytes: Upper Shift, then the low seven bits plus one.
        if (c1 >= 128) {
            if (AppendCodeword(state, UpperShiftCodeword) != 0)
                return FailUnit(request, state, unitStart, currentMode);
            if (AppendCodeword(state, c1 - 127) != 0)
                return FailUnit(request, state, unitStart, currentMode);
            continue;
        }
        // 6. Everything else is one codeword; GS is FNC1 when the request says so.
        int32_t codeword = (request.gsAsFnc1 == 1 && c1 == 29) ? Fnc1Codeword : c1 + 1;
        if (AppendCodeword(state, codeword) != 0)
            return FailUnit(request, state, unitStart, currentMode);
    }
}

// Encodes from inputPos until the data ends (End), the stream is full (30, detail 100), or in
// automatic mode the look-ahead names another scheme (its answer in currentMode). The
// look-ahead is asked after every digit pair and before every byte encoded alone.
int32_t EncodeAscii(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    if (request.mode == static_cast<int32_t>(EncodationMode::Auto))
        return EncodeAsciiIn<true>(request, state, currentMode);
    return EncodeAsciiIn<false>(request, state, currentMode);
}
