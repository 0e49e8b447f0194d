// SPDX-License-Identifier: MIT
// Validation of a request, and the pipeline that turns it into one symbol image.
#include "interface/encode_request.h"

#include <string.h>

#include "construction/construction.h"
#include "ecc/ecc.h"
#include "encodation/encodation.h"
#include "symbol/symbol.h"

// The rules apply in this order; the first that fails gives the result. The file
// identification is checked even for a stand-alone symbol, where it is not used.
int32_t ValidateRequest(const EncodeRequest& request)
{
    if (!CoreIsSizeIndex(request.sizeIndex)) return ResultBadSizeIndex;
    if (request.symbolCount < 1 || request.symbolCount > 16) return ResultBadSymbolCount;
    if (request.symbolPosition > request.symbolCount || request.symbolPosition < 1)
        return ResultBadSymbolPosition;
    if (request.fileId1 < 1 || request.fileId1 > 254) return ResultBadFileId1;
    if (request.fileId2 < 1 || request.fileId2 > 254) return ResultBadFileId2;
    if (request.mode < 0 || request.mode > static_cast<int32_t>(EncodationMode::Minimal))
        return ResultBadMode;
    if (request.inputData == nullptr) return ResultNoInputData;
    if (request.image == nullptr) return ResultNoImage;
    if (request.gsAsFnc1 != 0 && request.gsAsFnc1 != 1) return ResultBadGsAsFnc1;
    if (request.prefixLength < 0) return ResultBadPrefixLength;
    if (request.prefixLength > 0 && request.symbolCount >= 2) return ResultBadPrefixLength;
    if (request.prefixLength > 0 && request.prefixCodewords == nullptr)
        return ResultNoPrefixCodewords;
    if (request.arrangement144 != Arrangement144Iso &&
        request.arrangement144 != Arrangement144Industry)
        return ResultBadArrangement144;
    // Only ASCII, C40 and Text can carry FNC1 in a stand-alone symbol.
    if (request.gsAsFnc1 == 1 && request.symbolCount == 1) {
        EncodationMode mode = static_cast<EncodationMode>(request.mode);
        if (mode == EncodationMode::Auto || mode == EncodationMode::X12 ||
            mode == EncodationMode::Edifact || mode == EncodationMode::Base256)
            return ResultBadMode;
    }
    return ResultOk;
}

int32_t EncodeSymbol(EncodeRequest& request) { return EncodeSymbolReported(request, nullptr); }

// Runs the stages in order and stops at the first failure; nothing is undone.
int32_t EncodeSymbolReported(EncodeRequest& request, EncodationReport* report,
                             uint8_t* imageScratch)
{
    // 1. Validation: codes below 30, the request untouched.
    int32_t result = ValidateRequest(request);
    if (result != ResultOk) return result;

    // 2. The symbol state with its cleared work buffers, here in this frame.
    SymbolState state;
    InitSymbolState(request, state);
    state.imageScratch = imageScratch;

    // 3. Structured append header (nothing for a stand-alone symbol).
    result = ApplyStructuredAppend(request, state);
    if (result != ResultOk) return result;

    // 4. Encodation. A symbol of an FNC1 sequence that is not the last is full by design:
    // the rest of the data belongs to the following symbols, so its 100 is no failure.
    result = EncodeData(request, state, report);
    if (result != ResultOk) {
        bool middleOfFnc1Sequence = request.errorDetail == DetailDataTooLong &&
                                    request.gsAsFnc1 != 0 && request.symbolCount > 1 &&
                                    state.lastSymbol == 0;
        if (!middleOfFnc1Sequence) return result;
    }

    // 5. to 7. Error correction, placement into the image and the image's borders; none of
    // them can fail, their 0 is not tested.
    ComputeEcc(state);
    if (report != nullptr) {
        report->eccCodewords = state.blockEcc * (state.blockCount + state.shortBlockCount);
        memcpy(report->codewords, state.codewords,
               static_cast<size_t>(state.dataCodewords + report->eccCodewords));
    }
    ImageFromCodewords(state);

    // 8. The symbol size.
    request.resultCols = state.cols;
    request.resultRows = state.rows;
    return ResultOk;
}
