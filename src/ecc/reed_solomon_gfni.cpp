// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX-512 path: the GFNI division of rs_gfni_kernel.h, sixteen data
// codewords a step, on 64-byte registers (32-byte ones for blocks of up to 32 ecc codewords).
// Measured (Release, bench stage table "RS .../144x144": all 10 blocks of 144x144, medians,
// AMD EPYC with GFNI and AVX-512): AVX2 path 2.7 us -> this path 0.8 us (the byte-a-step SSE2
// division that was here before: 8.6 us). Interleaved blocks two side by side (bench
// "stage/ComputeEcc/144x144", medians, same loaded machine, A/B): one at a time 1.22 us ->
// two 0.99 us.
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  define ECC200_GFNI_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,gfni")))
#  define ECC200_GFNI_ZMM 1
#  include "ecc/rs_gfni_kernel.h"

void ReedSolomonGfniAvx512(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                           int32_t stride, uint8_t* ecc)
{
    DivideOnPath<__m256i, __m512i, true>(blocks, dataCount, index, data, stride, ecc);
}
#endif
