// SPDX-License-Identifier: MIT
// One call of the encoder core: the request record filled from a payload, and its image.
#include "encode_call.h"

#include "symbol/symbol.h"

namespace {

// The core wants a data pointer even for empty data.
const uint8_t NoData[1] = {0};

// FNC1 as an ASCII codeword (ISO/IEC 16022): in first position it marks GS1 data.
const uint8_t Fnc1Prefix[1] = {Fnc1Codeword};

const uint8_t* DataOf(const Payload& payload)
{
    return payload.data.empty() ? NoData : payload.data.data();
}

int32_t LengthOf(const Payload& payload) { return static_cast<int32_t>(payload.data.size()); }

}  // namespace

CoreCall MakeCoreCall(const Payload& payload, int32_t sizeIndex, int32_t mode)
{
    CoreCall call;
    call.image.assign(ImageBufferBytes, 0);
    EncodeRequest& request = call.request;
    request =
        StandAloneRequest(sizeIndex, mode, DataOf(payload), LengthOf(payload), call.image.data());
    request.gsAsFnc1 = payload.gs1 ? 1 : 0;
    request.prefixLength = static_cast<int32_t>(payload.prefix.size());
    request.prefixCodewords = payload.prefix.empty() ? nullptr : payload.prefix.data();
    // A fixed C40 or Text symbol starts with its latch, which would put the leading FNC1
    // behind it, where readers no longer take it for GS1. So FNC1 goes first as a raw
    // codeword and the data starts behind its leading GS; the separators stay FNC1 in C40
    // or Text.
    if (payload.gs1 && (mode == Ecc200ModeC40 || mode == Ecc200ModeText) && !payload.data.empty()) {
        request.prefixLength = 1;
        request.prefixCodewords = Fnc1Prefix;
        request.inputData = payload.data.data() + 1;
        request.inputLength = LengthOf(payload) - 1;
    }
    return call;
}

CoreCall MakeSequenceCall(const Payload& payload, int32_t sizeIndex, int32_t mode, int32_t count,
                          int32_t position, int32_t fileId1, int32_t fileId2)
{
    CoreCall call;
    call.image.assign(ImageBufferBytes, 0);
    call.request =
        SequenceRequest(sizeIndex, mode, DataOf(payload), LengthOf(payload), call.image.data(),
                        count, position, fileId1, fileId2, payload.gs1 ? 1 : 0);
    return call;
}

int32_t RunCoreCall(CoreCall& call, SymbolImage& image)
{
    call.request.image = call.image.data();  // the buffer may have moved with the record
    int32_t result = EncodeSymbolReported(call.request, &image.report);
    if (result != ResultOk) return result;
    image.sizeIndex = call.request.sizeIndex;
    image.rows = call.request.resultRows;
    image.cols = call.request.resultCols;
    image.modules.assign(call.image.begin(), call.image.begin() + image.rows * image.cols);
    return ResultOk;
}
