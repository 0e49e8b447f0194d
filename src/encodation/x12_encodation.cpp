// SPDX-License-Identifier: MIT
// X12 encodation of ISO/IEC 16022: carriage return, asterisk, greater-than, space, the digits
// and the capitals, one value 0..39 per byte, three values packed into two codewords.
//
// The rule: a byte's value is its position in the X12 value table (value_tables.h); a byte
// outside the table stops the encoding with detail 101. Every three values make a pair, two
// codewords packed as in C40 (AppendValueTriple). The scheme writes its own
// latch 238; in automatic mode the look-ahead is asked before every byte, also while values
// wait. At the end the unlatch 254 is written when there is room for it (and, with one value
// waiting, for the byte behind it too), and the bytes whose values wait are written behind it
// as ASCII codewords, byte + 1 each, never as digit pairs.
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// The value of byte: its position in the X12 value table, or -1 when it is not in the set.
static int32_t X12ValueOf(uint8_t byte)
{
    for (int32_t value = 0; value < 40; value++)
        if (X12ValueTable[value] == byte) return value;
    return -1;
}

// Step 8 of X12, shared by both editions, by the values still waiting (0..2, the last bytes
// read) and the free codewords F: the unlatch (with one value waiting only when its byte fits
// behind it), then each waiting byte again as an ASCII codeword. 0, or 30 with 100.
int32_t EndX12(EncodeRequest& request, SymbolState& state, int32_t waiting)
{
    const int32_t freeCodewords = state.dataCodewords - state.codewordCount;
    if ((waiting == 0 && freeCodewords >= 1) || (waiting == 1 && freeCodewords >= 2) ||
        (waiting == 2 && freeCodewords >= 1))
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

// Writes its latch 238, then encodes from inputPos until the data ends (0 with Ascii) or, in
// automatic mode, the look-ahead before a byte names another scheme (0 with its answer); the
// bytes whose values did not complete a pair then follow as ASCII codewords, and inputPos
// stands behind the last byte written. A full stream on entry is 30 with detail 100, End,
// nothing written. A byte outside the set is 30 with detail 101, End, inputPos on that byte.
// A pair or an ASCII codeword that finds the stream full is 30 with detail 100. Writes through
// AppendCodeword and AppendValueTriple only.
int32_t EncodeX12ByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);

    // 1. and 2. The latch, which needs room even when no data is left; no value waits.
    if (AppendCodeword(state, LatchX12) != 0) {
        currentMode = EncodationMode::End;
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    int32_t values[3] = {0, 0, 0};
    int32_t waiting = 0;

    for (;;) {
        // 3. The end of the data.
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        // 4. In automatic mode the look-ahead before every byte, inputPos on it.
        if (automatic) {
            LookAhead(state, currentMode);
            if (currentMode != EncodationMode::X12) break;
        }
        // 5. The byte.
        const uint8_t byte = state.inputData[state.inputPos];
        state.inputPos += 1;
        // 6. Its value; a byte outside the set ends everything, the waiting values unwritten.
        const int32_t value = X12ValueOf(byte);
        if (value < 0) {
            state.inputPos -= 1;
            currentMode = EncodationMode::End;
            request.errorDetail = DetailCharNotEncodable;
            return ResultEncodeFailed;
        }
        // 7. Three waiting values make a pair.
        values[waiting] = value;
        waiting += 1;
        if (waiting == 3) {
            waiting = 0;
            if (AppendValueTriple(state, values[0], values[1], values[2]) != 0) {
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
        }
    }

    // 8. and 9. The end rules; currentMode holds Ascii or the look-ahead's answer.
    return EndX12(request, state, waiting);
}
