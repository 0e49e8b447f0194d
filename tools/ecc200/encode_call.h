// SPDX-License-Identifier: MIT
// One call of the encoder core: the request record filled from a payload, and its image.
#ifndef ECC200_TOOL_ENCODE_CALL_H
#define ECC200_TOOL_ENCODE_CALL_H

#include <stdint.h>

#include <string>

#include "interface/encode_request.h"
#include "payload.h"
#include "size_choice.h"

// A request and the image buffer it points at. The request points into the payload, which
// must outlive the call.
struct CoreCall {
    EncodeRequest request;
    std::vector<uint8_t> image;
};

// A stand-alone symbol with the payload's prefix. GS stands for FNC1 when the payload is GS1.
CoreCall MakeCoreCall(const Payload& payload, int32_t sizeIndex, int32_t mode);
// Member `position` of a structured append sequence of `count` (2 to 16), the whole payload
// given to every symbol, without its prefix. GS stands for FNC1 when the payload is GS1.
CoreCall MakeSequenceCall(const Payload& payload, int32_t sizeIndex, int32_t mode, int32_t count,
                          int32_t position, int32_t fileId1, int32_t fileId2);

// Runs the pipeline; on 0 copies the symbol and the core's report of its codewords into
// image. Returns the core's result (30 with the reason in call.request.errorDetail).
int32_t RunCoreCall(CoreCall& call, SymbolImage& image);

// Structured append: the whole sequence, as the options ask (count, size, file id).
int32_t EncodeSequence(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                       std::string& error);

#endif
