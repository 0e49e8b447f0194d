// SPDX-License-Identifier: MIT
// The data codeword stream: the append rule, the prefix, the driver between schemes, padding.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// The shared data-too-long test: input left behind inputPos is 30 with detail 100.
int32_t CheckInputConsumed(int32_t inputLength, int32_t inputPos, int32_t& errorDetail)
{
    if (inputLength > inputPos) {   // no subtraction: both may lie far apart in a sequence
        errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    return ResultOk;
}

// Copies the caller's raw codewords, unchecked, to the start of the stream.
int32_t AppendPrefixCodewords(EncodeRequest& request, SymbolState& state)
{
    for (int32_t i = 0; i < request.prefixLength; i++) {
        if (AppendCodeword(state, request.prefixCodewords[i]) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
    }
    return ResultOk;
}

// Fills the stream to dataCodewords: 129, then the 253-state randomised pads of
// ISO/IEC 16022, each from its 1-based position P in the whole stream.
int32_t PadCodewords(SymbolState& state)
{
    if (state.codewordCount >= state.dataCodewords) return 0;
    AppendCodeword(state, PadCodeword);
    while (state.codewordCount < state.dataCodewords) {
        int32_t position = state.codewordCount + 1;
        int32_t pad = PadCodeword + ((149 * position) % 253) + 1;
        AppendCodeword(state, pad <= 254 ? pad : pad - 254);
    }
    return 0;
}

// The driver: the prefix, then the data from scheme to scheme as each encoder hands on the
// next mode, then padding. Automatic mode starts in ASCII.
int32_t EncodeData(EncodeRequest& request, SymbolState& state)
{
    EncodationMode currentMode = static_cast<EncodationMode>(request.mode);
    if (request.symbolCount == 1 && request.prefixLength >= 1) {
        int32_t result = AppendPrefixCodewords(request, state);
        if (result != ResultOk) return result;
    }
    for (;;) {
        int32_t result = ResultOk;
        switch (currentMode) {
        case EncodationMode::End:
            PadCodewords(state);
            return ResultOk;
        case EncodationMode::Auto:
        case EncodationMode::Ascii:
            result = EncodeAscii(request, state, currentMode);
            break;
        case EncodationMode::C40:
        case EncodationMode::Text:
            // The driver writes the C40 and Text latches; a full stream here is always 100.
            if (AppendCodeword(state, currentMode == EncodationMode::C40 ? LatchC40 : LatchText) != 0) {
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
            result = EncodeC40Text(request, state,
                                   currentMode == EncodationMode::C40 ? C40ValueTable
                                                                      : TextValueTable,
                                   currentMode);
            break;
        case EncodationMode::X12:
            result = EncodeX12(request, state, currentMode);
            break;
        case EncodationMode::Edifact:
            result = EncodeEdifact(request, state, currentMode);
            break;
        case EncodationMode::Base256:
            result = EncodeBase256(request, state, currentMode);
            break;
        }
        if (result != ResultOk) return result;
    }
}
