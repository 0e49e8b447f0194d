// SPDX-License-Identifier: MIT
// The minimal encodation of the portable build of the library (the bench's ecc200_bench_portable
// module: every stage on its portable path), reached from the bench with dlsym() beside that
// build's EncodeDataMatrix. Mode 7 goes through the core's request, which alone takes it.
#include "encodation/encodation.h"
#include "interface/encode_request.h"

extern "C" __attribute__((visibility("default"))) int32_t
EncodeMinimalSymbol(int32_t sizeIndex, const uint8_t* inputData, int32_t inputLength,
                    uint8_t* imageOut)
{
    EncodeRequest request = StandAloneRequest(
        sizeIndex, static_cast<int32_t>(EncodationMode::Minimal), inputData, inputLength, imageOut);
    return EncodeSymbol(request);
}
