// SPDX-License-Identifier: MIT
// Base 256 encodation: latch, randomised length field, then the bytes themselves randomised.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// The 255-state randomising algorithm of ISO/IEC 16022 for value 0..255 at the 1-based
// stream position P; the result is 0..255.
int32_t Randomize255(int32_t value, int32_t position)
{
    int32_t randomised = value + ((149 * position) % 255) + 1;
    return randomised > 255 ? randomised - 256 : randomised;
}

// One Base 256 field that takes the rest of the data as far as the symbol has room; the
// encodation ends behind it (End in currentMode on every return). The room is reckoned from
// the capacity alone (less the structured append header in a sequence), so a field that does
// not start the stream may promise more bytes than fit; those fail with detail 100.
int32_t EncodeBase256(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    int32_t result = ResultOk;
    // Compared before subtracting: a sequence symbol's share may start far behind a negative
    // (empty) input length, where the difference would not fit in 32 bits.
    const int32_t left =
        state.inputLength <= state.inputPos ? 0 : state.inputLength - state.inputPos;
    if (left > 0) {
        // 2. A two-codeword length field only where the symbol could hold 250 bytes or more.
        const int32_t lengthBytes = (left >= 250 && state.dataCodewords >= 257) ? 2 : 1;
        if (AppendCodeword(state, LatchBase256) != 0) {
            result = CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
        } else {
            int32_t room = state.dataCodewords - lengthBytes - 1;
            if (request.symbolCount > 1) room -= 4;
            const int32_t count = left < room ? left : room;
            // 5. The length field, randomised at its own positions.
            int32_t full = 0;
            if (count <= 249) {
                full = AppendCodeword(state, Randomize255(count, state.codewordCount + 1));
            } else {
                full =
                    AppendCodeword(state, Randomize255(count / 250 + 249, state.codewordCount + 1));
                if (full == 0)
                    full =
                        AppendCodeword(state, Randomize255(count % 250, state.codewordCount + 1));
            }
            if (full != 0) {
                result = CheckInputConsumed(state.inputLength, state.inputPos, request.errorDetail);
            } else {
                // 6. The bytes, as far as the stream has room. The randomising offset
                // (149 * P) % 255 is carried from position to position rather than divided
                // out each time, and the cursors are kept here (the codeword stores could
                // alias the state's fields).
                // Measured (callgrind, instructions per call): W5 (1500 bytes, 144x144)
                // 42,100 -> 15,100.
                const int32_t free = state.dataCodewords - state.codewordCount;
                const int32_t taken = count < free ? count : free;
                const uint8_t* in = state.inputData + state.inputPos;
                uint8_t* out = state.codewords + state.codewordCount;
                int32_t offset = (149 * (state.codewordCount + 1)) % 255;
                for (int32_t i = 0; i < taken; i++) {
                    const int32_t randomised = in[i] + offset + 1;
                    out[i] = static_cast<uint8_t>(randomised > 255 ? randomised - 256 : randomised);
                    offset += 149;
                    if (offset >= 255) offset -= 255;
                }
                state.codewordCount += taken;
                state.inputPos += taken;
                if (taken < count) {
                    request.errorDetail = DetailDataTooLong;
                    result = ResultEncodeFailed;
                }
            }
        }
    }
    // 7. A stand-alone or last symbol must have taken all the data.
    if (request.symbolCount == request.symbolPosition && state.inputPos < state.inputLength) {
        request.errorDetail = DetailDataTooLong;
        result = ResultEncodeFailed;
    }
    currentMode = EncodationMode::End;
    return result;
}
