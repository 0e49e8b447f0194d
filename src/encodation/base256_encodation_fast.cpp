// SPDX-License-Identifier: MIT
// Base 256 encodation, fast edition: EncodeBase256ByRule (base256_encodation.cpp) with the
// field's bytes randomised as byte additions from a table of offsets.
//
// - each byte plus its offset from a table, in vector adds: W5 Base 256 6.10 -> 4.24 us,
//   automatic 6.12 -> 4.27 us (bench medians, AMD EPYC).
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// ---- The field's bytes as byte additions ---------------------------------------------------
//
// The 255-state randomising (Randomize255) adds (149 P mod 255) + 1, 1..255, to a byte at
// position P and takes 256 off above 255; the sum is at most 510, so that is the byte plus
// its offset modulo 256, a plain byte addition. The offsets repeat every 255 positions, and
// the table holds them twice, so that a stretch of up to 255 positions reads them from one
// place: a loop the compiler turns into vector adds.
struct RandomOffsets {
    uint8_t offset[2 * 255];  // [P mod 255], twice over
};
static constexpr RandomOffsets MakeOffsets()
{
    RandomOffsets offsets{};
    for (int32_t i = 0; i < 2 * 255; i++)
        offsets.offset[i] = static_cast<uint8_t>(((149 * (i % 255)) % 255) + 1);
    return offsets;
}
static constexpr RandomOffsets Offsets = MakeOffsets();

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
                // 6. The bytes, as far as the stream has room: each plus the offset of its
                // position, up to 255 at a time (the cursors are kept here: the codeword stores
                // could alias the state's fields). They go straight into the stream: their
                // number is cut to the free room first, so each lands where AppendCodeword
                // would put it, and the first byte it would refuse is the failure of step 6.
                // count is never negative here: a stand-alone symbol holds 3 codewords or
                // more, and a sequence symbol its header and a field (or ApplyStructuredAppend
                // refuses it with 104).
                const int32_t free = state.dataCodewords - state.codewordCount;
                const int32_t taken = count < free ? count : free;
                const uint8_t* in = state.inputData + state.inputPos;
                uint8_t* out = state.codewords + state.codewordCount;
                int32_t phase = (state.codewordCount + 1) % 255;
                for (int32_t left = taken; left > 0;) {
                    const int32_t n = left < 255 ? left : 255;
                    const uint8_t* const offset = Offsets.offset + phase;
                    for (int32_t i = 0; i < n; i++)
                        out[i] = static_cast<uint8_t>(in[i] + offset[i]);
                    in += n;
                    out += n;
                    left -= n;
                    phase = (phase + n) % 255;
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
