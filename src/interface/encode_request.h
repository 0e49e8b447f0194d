// SPDX-License-Identifier: MIT
// The request record that carries one symbol through the encoder core, and the pipeline.
// Host code of this project (the tool, tests, benchmarks) may include this header and fill
// the record itself to reach structured append and GS-as-FNC1, which the export leaves out.
#ifndef ECC200_INTERFACE_ENCODE_REQUEST_H
#define ECC200_INTERFACE_ENCODE_REQUEST_H

#include <stdint.h>

#include "ecc200.h"
#include "symbol/encode_request.h"

// Checks the request field by field, in a fixed order, and returns the first failing rule's
// code (1..17) or 0. Changes nothing.
int32_t ValidateRequest(const EncodeRequest& request);

// Runs the whole pipeline. On 0 the image is complete at request.image and resultCols and
// resultRows hold the symbol size; otherwise a code below 30 from validation, or 30 with the
// reason in errorDetail. The symbol state and its work buffers live in this call's frame
// (about 2.7 KB); nothing outlives the call, so calls are reentrant and need no lock.
int32_t EncodeSymbol(EncodeRequest& request);

// EncodeSymbol for a request that StandAloneRequest built and whose size index is valid (the
// export's): the same result, image and request fields. The rule edition runs EncodeSymbol;
// the fast edition (encode_symbol_fast.cpp) checks only the fields such a request leaves open.
int32_t EncodeStandAlone(EncodeRequest& request);

// EncodeSymbol that also fills report (may be null) with the schemes the data went into.
struct EncodationReport;
// imageScratch, when not null, is request.image itself, a buffer of ECC200_MAX_IMAGE_BYTES
// owned by the caller of this function and not a host's destination: the encodation may use
// it as scratch before the image is drawn (the export's own image buffer, so that the stack of
// such a call holds that buffer and no second one).
int32_t EncodeSymbolReported(EncodeRequest& request, EncodationReport* report,
                             uint8_t* imageScratch = nullptr);

#endif
