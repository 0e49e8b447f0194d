// SPDX-License-Identifier: MIT
// The bench's portable build of the library (ecc200_bench_portable: every stage on its portable
// path, the minimal search included) and its minimal encodation, reached from the bench with
// dlsym() beside that build's EncodeDataMatrix. Mode 7 goes through the core's request, which
// alone takes it.
#include "encodation/encodation.h"
#include "encodation/minimal_encodation_fast.h"
#include "interface/encode_request.h"

extern "C" __attribute__((visibility("default"))) int32_t
EncodeMinimalSymbol(int32_t sizeIndex, const uint8_t* inputData, int32_t inputLength,
                    uint8_t* imageOut)
{
    EncodeRequest request = StandAloneRequest(
        sizeIndex, static_cast<int32_t>(EncodationMode::Minimal), inputData, inputLength, imageOut);
    return EncodeSymbol(request);
}

// The portable minimal search, as on a CPU without AVX2; linked before the core archive, it
// keeps the dispatcher (minimal_encodation_dispatch.cpp) out of this build.
MinimalPath MinimalSearchOfCpu(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
#if defined(ECC200_FORCED_AVX2)
    return MinimalSearchAvx2(share, trace, longestFit);  // the AVX2-only build's
#else
    return MinimalSearchPortable(share, trace, longestFit);
#endif
}
