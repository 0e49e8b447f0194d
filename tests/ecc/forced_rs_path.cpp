// SPDX-License-Identifier: MIT
// Stands in for the dispatched ReedSolomonEncodeInterleaved (reed_solomon_dispatch.cpp) in a test
// build of the library whose every symbol codes its blocks on one Reed-Solomon path, the one
// named by ECC200_FORCED_RS_PATH (an RsPath value). The portable build places its modules on
// the portable path too, standing in for the dispatched ImageFromCodewords
// (image_from_codewords_fast.cpp): it is the library as a machine without any of the fast paths
// runs it; the bench's AVX2-only build (ECC200_FORCED_AVX2) places them by AVX2 shuffles.
// Linked before the core archive, these keep the dispatchers out; the tests and the bench load
// such builds side by side with dlopen().
#include "construction/construction.h"
#include "ecc/ecc.h"

void ReedSolomonEncodeInterleaved(int32_t blocks, int32_t dataCount, int32_t eccCount,
                                  const uint8_t* data, int32_t stride, uint8_t* ecc)
{
    ReedSolomonEncodeInterleavedOnPath(static_cast<RsPath>(ECC200_FORCED_RS_PATH), blocks,
                                       dataCount, eccCount, data, stride, ecc);
}

#if ECC200_FORCED_RS_PATH == 0
static_assert(static_cast<int>(RsPath::Portable) == 0, "path 0 is the portable one");
int32_t ImageFromCodewords(SymbolState& state)
{
    PlaceModules(state);
    return BuildImage(state);
}
#endif

#if defined(ECC200_FORCED_AVX2)
// The bench's AVX2-only build: whole images by AVX2 shuffles, as without VBMI.
#  include "construction/place_modules_fast.h"
int32_t ImageFromCodewords(SymbolState& state) { return PlaceModulesShuffled(state); }
#endif
