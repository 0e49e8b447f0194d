// SPDX-License-Identifier: MIT
// The number of data codewords a request really uses, for -v: the encodation stages of the
// core run alone, and the padding at the end of their stream is recognised and not counted.
#include "size_choice.h"

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "symbol/symbol.h"

int32_t CountDataCodewords(const EncodeRequest& original)
{
    EncodeRequest request = original;
    if (ValidateRequest(request) != ResultOk) return 0;
    SymbolState state;
    InitSymbolState(request, state);
    if (ApplyStructuredAppend(request, state) != ResultOk) return 0;
    EncodeData(request, state);
    // The stream is now padded to capacity. Pads are 129 and then the 253-state randomised
    // values, which are never 129, so the data ends just before the 129 that heads the
    // longest run of randomised pads at the end. (Data that fills the stream and happens to
    // end in 129 reads one short; only -v shows this count.)
    int32_t capacity = state.dataCodewords;
    int32_t end = capacity;
    while (end > 0) {
        int32_t position = end;  // 1-based position of the codeword at index end - 1
        int32_t value = 129 + (149 * position) % 253 + 1;
        if (value > 254) value -= 254;
        if (state.codewords[end - 1] != value) break;
        --end;
    }
    if (end > 0 && state.codewords[end - 1] == 129) return end - 1;
    return capacity;
}
