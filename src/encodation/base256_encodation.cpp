// SPDX-License-Identifier: MIT
// Base 256 encodation of ISO/IEC 16022: the latch 231, a length field of one or two codewords,
// then the bytes themselves, every codeword behind the latch randomised at its position.
//
// The rule: a field here always takes the rest of the data, as far as the symbol has room, and
// the encodation ends behind it. The length field is two codewords when 250 or more bytes are
// left and the symbol holds at least 257 data codewords, else one. The room of the field is
// reckoned from the capacity alone: dataCodewords - lengthBytes - 1, and 4 less in a
// structured append sequence (its header); codewords already in the stream are not taken
// off, so a field that does not start the stream may promise more bytes than fit, and those
// fail with detail 100. The count carried is min(bytes left, room):
//   count 1..249        one codeword: count
//   count 250 or more   two codewords: count div 250 + 249, then count mod 250
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// The 255-state randomising algorithm of ISO/IEC 16022 for a value 0..255 at the 1-based
// stream position P (index in codewords + 1): value + ((149 P) mod 255) + 1, less 256 above
// 255. The result is 0..255.
int32_t Randomize255(int32_t value, int32_t position)
{
    const int32_t randomised = value + ((149 * position) % 255) + 1;
    return randomised <= 255 ? randomised : randomised - 256;
}

// Steps 2 to 6: one field for the left > 0 bytes from inputPos on. Returns 0 when the whole
// field is written, else 30 with detail 100, inputPos on the first byte not written.
static int32_t WriteField(EncodeRequest& request, SymbolState& state, int32_t left)
{
    // 2. The size of the length field, from the capacity, not the free space.
    const int32_t lengthBytes = (left >= 250 && state.dataCodewords >= 257) ? 2 : 1;

    // 3. and 4. The latch, not randomised; then the room and the count.
    if (AppendCodeword(state, LatchBase256) != 0)
        return CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
    int32_t room = state.dataCodewords - lengthBytes - 1;
    if (request.symbolCount > 1) room -= 4;
    const int32_t count = left < room ? left : room;

    // 5. The length field, each codeword randomised at its own position.
    int32_t full;
    if (count <= 249) {
        full = AppendCodeword(state, Randomize255(count, state.codewordCount + 1));
    } else {
        full = AppendCodeword(state, Randomize255(count / 250 + 249, state.codewordCount + 1));
        if (full == 0)
            full = AppendCodeword(state, Randomize255(count % 250, state.codewordCount + 1));
    }
    if (full != 0)
        return CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);

    // 6. The count bytes; one that finds the stream full stays unread.
    for (int32_t i = 0; i < count; i++) {
        const int32_t value = state.inputData[state.inputPos];
        if (AppendCodeword(state, Randomize255(value, state.codewordCount + 1)) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
        state.inputPos += 1;
    }
    return ResultOk;
}

// One Base 256 field from inputPos on, as far as the symbol has room; hands End on at every
// return. A stand-alone or last symbol of a sequence that leaves input behind fails with 30
// and detail 100; an earlier symbol of a sequence leaves the rest to the symbols after it.
// Writes through AppendCodeword only; never asks the look-ahead.
int32_t EncodeBase256ByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    // 1. The bytes left, compared before subtracting: a sequence symbol's share may start far
    // behind an empty (zero or negative) input length.
    const int32_t left =
        state.inputLength > state.inputPos ? state.inputLength - state.inputPos : 0;
    int32_t result = ResultOk;
    if (left > 0) result = WriteField(request, state, left);

    // 7. A stand-alone or last symbol must have taken all the data.
    if (request.symbolCount == request.symbolPosition && state.inputPos < state.inputLength) {
        request.errorDetail = DetailDataTooLong;
        result = ResultEncodeFailed;
    }
    // 8.
    currentMode = EncodationMode::End;
    return result;
}
