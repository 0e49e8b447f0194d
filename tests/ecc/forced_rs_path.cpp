// SPDX-License-Identifier: MIT
// Stands in for the dispatched ReedSolomonEncodeInterleaved (reed_solomon_dispatch.cpp) in a test
// build of the library whose every symbol codes its blocks on one Reed-Solomon path, the one
// named by ECC200_FORCED_RS_PATH (an RsPath value). Linked before the core archive, it keeps
// the dispatcher out; the tests and the bench load such builds side by side with dlopen().
#include "ecc/ecc.h"

void ReedSolomonEncodeInterleaved(int32_t blocks, int32_t dataCount, int32_t eccCount,
                                  const uint8_t* data, int32_t stride, uint8_t* ecc)
{
    ReedSolomonEncodeInterleavedOnPath(static_cast<RsPath>(ECC200_FORCED_RS_PATH), blocks,
                                       dataCount, eccCount, data, stride, ecc);
}
