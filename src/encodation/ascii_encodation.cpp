// SPDX-License-Identifier: MIT
// ASCII encodation of ISO/IEC 16022: digit pairs, single bytes, Upper Shift for 128..255
// and GS as FNC1, the scheme that automatic mode starts in and every other scheme returns to.
//
// The rule, unit by unit; a unit is a digit pair or a byte alone:
//   two digits d1 d2                  130 + 10 d1 + d2   (130..229)
//   byte 29 with gsAsFnc1 1           232 (FNC1)
//   any other byte b of 0..127        b + 1
//   a byte b of 128..255              235 (Upper Shift), then b - 127
// In automatic mode the look-ahead is asked after every digit pair (inputPos behind it) and
// before every byte encoded alone (inputPos on it); the byte then goes to the scheme it names.
// A unit that finds the stream full fails with 30 and detail 100, inputPos back on the unit's
// first byte, which a structured append sequence continues from in its next symbol.
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// Failure of the unit starting at unitStart (both editions): inputPos goes back to its first
// byte, which a structured append sequence continues from in the next symbol; the codewords
// written before it stay.
int32_t FailAsciiUnit(EncodeRequest& request, SymbolState& state, int32_t unitStart,
                      EncodationMode& currentMode)
{
    state.inputPos = unitStart;
    currentMode = EncodationMode::End;
    request.errorDetail = DetailDataTooLong;
    return ResultEncodeFailed;
}

// Encodes from inputPos until the data ends (0 with End), a unit finds the stream full (30,
// detail 100), or in automatic mode the look-ahead names another scheme (0 with its answer in
// currentMode, inputPos on the first byte left to it). Reads the request's mode and gsAsFnc1;
// writes the stream through AppendCodeword only.
int32_t EncodeAsciiByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    for (;;) {
        // 1. The end of the data hands End on, without a question.
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::End;
            return ResultOk;
        }
        // 2. The byte c1.
        const int32_t unitStart = state.inputPos;
        const uint8_t c1 = state.inputData[unitStart];
        state.inputPos += 1;

        // 3. With a further byte c2: two digits are one codeword, written before the question.
        if (state.inputPos < state.inputLength) {
            const uint8_t c2 = state.inputData[state.inputPos];
            state.inputPos += 1;
            if (IsDigit(c1) && IsDigit(c2)) {
                // 3.1 and 3.2.
                if (AppendCodeword(state, 130 + 10 * (c1 - '0') + (c2 - '0')) != 0)
                    return FailAsciiUnit(request, state, unitStart, currentMode);
                // 3.3 and 3.4: in automatic mode the look-ahead, inputPos behind the pair.
                if (!automatic) continue;
                LookAhead(state, currentMode);
                if (currentMode == EncodationMode::Ascii) continue;
                return ResultOk;
            }
            state.inputPos -= 1;  // c2 stays unread
        }

        // 4. c1 alone: in automatic mode the look-ahead decides first, inputPos on c1.
        if (automatic) {
            state.inputPos = unitStart;
            LookAhead(state, currentMode);
            if (currentMode != EncodationMode::Ascii) return ResultOk;
            state.inputPos = unitStart + 1;
        }

        // 5. An extended byte: Upper Shift, then c1 - 127. A 235 that fits stays in the stream
        // when the codeword behind it does not.
        if (IsExtended(c1)) {
            if (AppendCodeword(state, UpperShiftCodeword) != 0)
                return FailAsciiUnit(request, state, unitStart, currentMode);
            if (AppendCodeword(state, c1 - 127) != 0)
                return FailAsciiUnit(request, state, unitStart, currentMode);
            continue;
        }

        // 6. Any other byte is one codeword: FNC1 for GS when the request says so, else c1 + 1.
        const int32_t codeword = (request.gsAsFnc1 == 1 && c1 == 29) ? Fnc1Codeword : c1 + 1;
        // 7. The failure of a byte alone.
        if (AppendCodeword(state, codeword) != 0)
            return FailAsciiUnit(request, state, unitStart, currentMode);
    }
}
