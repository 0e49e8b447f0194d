// SPDX-License-Identifier: MIT
// Structured append: the four header codewords and where this symbol's share of the data starts.
#include "encodation/encodation.h"

#include <string.h>

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// Nothing for a stand-alone symbol. In a sequence: fixes the scheme (ASCII for an FNC1
// sequence, Base 256 otherwise), moves inputPos to this symbol's share and writes the header
// 233, position/count indicator, fileId1, fileId2. Returns 30 with detail 104 when the size
// cannot hold the header and what must follow it.
int32_t ApplyStructuredAppend(EncodeRequest& request, SymbolState& state)
{
    if (request.symbolCount == 1) return ResultOk;

    if (request.mode == static_cast<int32_t>(EncodationMode::Minimal)) {
        // Any scheme behind the header; each symbol takes the longest share that fits, so
        // this one starts where the earlier ones, searched again in turn, stopped. Only the
        // first symbol's share may open with the GS1 flag.
        if (state.dataCodewords <= 4) {
            request.errorDetail = DetailSequenceSymbolTooSmall;
            return ResultEncodeFailed;
        }
        state.lastSymbol = request.symbolPosition == request.symbolCount ? 1 : 0;
        for (int32_t i = 1; i < request.symbolPosition; i++) {
            state.codewordCount = 4;
            state.inputPos = MinimalLongestFit(state, i == 1);
        }
        state.codewordCount = 0;
        AppendCodeword(state, StructuredAppendCodeword);
        AppendCodeword(state, ((request.symbolPosition - 1) << 4) | (17 - request.symbolCount));
        AppendCodeword(state, request.fileId1);
        AppendCodeword(state, request.fileId2);
        return ResultOk;
    }

    if (request.gsAsFnc1 != 0) {
        // An FNC1 sequence needs the header plus one data codeword; 10x10 holds only three.
        if (state.dataCodewords <= 4) {
            request.errorDetail = DetailSequenceSymbolTooSmall;
            return ResultEncodeFailed;
        }
        request.mode = static_cast<int32_t>(EncodationMode::Ascii);
        // Each symbol takes as much as fits, so this one starts where the earlier ones,
        // encoded again in turn behind room for their headers, stopped.
        state.lastSymbol = 0;
        if (request.symbolPosition >= 2) {
            if (request.symbolPosition == request.symbolCount) state.lastSymbol = 1;
            for (int32_t i = 1; i < request.symbolPosition; i++) {
                state.codewordCount = 4;
                EncodeData(request, state);
            }
        }
        memset(state.codewords, 0, static_cast<size_t>(state.dataCodewords));
        state.codewordCount = 0;
    } else {
        request.mode = static_cast<int32_t>(EncodationMode::Base256);
        const int32_t lengthBytes =
            (state.inputLength - state.inputPos >= 250 && state.dataCodewords >= 257) ? 2 : 1;
        if (state.dataCodewords < lengthBytes + 5) {
            request.errorDetail = DetailSequenceSymbolTooSmall;
            return ResultEncodeFailed;
        }
        state.inputPos = (state.dataCodewords - lengthBytes - 5) * (request.symbolPosition - 1);
    }

    AppendCodeword(state, StructuredAppendCodeword);
    AppendCodeword(state, ((request.symbolPosition - 1) << 4) | (17 - request.symbolCount));
    AppendCodeword(state, request.fileId1);
    AppendCodeword(state, request.fileId2);
    return ResultOk;
}
