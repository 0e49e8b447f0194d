// SPDX-License-Identifier: MIT
// The export's pipeline, fast edition: EncodeSymbol (encode_symbol.cpp, where the rule is
// written out) for a stand-alone request as StandAloneRequest builds it. Its count, position,
// file identification, GS and arrangement fields hold their fixed, valid values, so of the
// validation only the rules on the fields the export passes through remain, in their order;
// no structured append header, no report. Held to the rule by the editions' differential test
// and by tests/interface/encode_symbol_fast_test.cpp.
// Measured with the set-up of symbol_state_fast.cpp, against both rules: W1 999 -> 932
// instructions a symbol, W8 10x10-22x22 3,657 -> 3,590 (callgrind, AVX2 paths).
#include "interface/encode_request.h"

#include <assert.h>

#include "construction/construction.h"
#include "ecc/ecc.h"
#include "encodation/encodation.h"
#include "symbol/symbol.h"

int32_t EncodeStandAlone(EncodeRequest& request)
{
    assert(request.symbolCount == 1 && request.symbolPosition == 1 && request.gsAsFnc1 == 0 &&
           request.fileId1 == 1 && request.fileId2 == 1 &&
           request.arrangement144 == Arrangement144Iso && CoreIsSizeIndex(request.sizeIndex));
    // 1. The validation rules on the fields the caller chose, in the rule's order.
    if (request.mode < 0 || request.mode > static_cast<int32_t>(EncodationMode::Minimal))
        return ResultBadMode;
    if (request.inputData == nullptr) return ResultNoInputData;
    if (request.image == nullptr) return ResultNoImage;
    if (request.prefixLength < 0) return ResultBadPrefixLength;
    if (request.prefixLength > 0 && request.prefixCodewords == nullptr)
        return ResultNoPrefixCodewords;

    // 2. and 4. The state, then the encodation (a stand-alone symbol has no header, and no
    // sequence whose middle symbols are full by design).
    SymbolState state;
    InitSymbolState(request, state);
    const int32_t result = EncodeData(request, state, nullptr);
    if (result != ResultOk) return result;

    // 5. to 8. Error correction, the image, the symbol size.
    ComputeEcc(state);
    ImageFromCodewords(state);
    request.resultCols = state.cols;
    request.resultRows = state.rows;
    return ResultOk;
}
