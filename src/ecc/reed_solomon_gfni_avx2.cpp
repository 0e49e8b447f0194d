// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX2 path, for CPUs with GFNI but without AVX-512: the GFNI division
// of rs_gfni_kernel.h, sixteen data codewords a step, on 32-byte registers.
// Measured (Release, bench stage table "RS .../144x144": all 10 blocks of 144x144, medians,
// AMD EPYC): AVX2 path 2.5 us -> this path 1.4 us.
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  define ECC200_GFNI_TARGET __attribute__((target("avx2,gfni")))
#  define ECC200_GFNI_ZMM 0
#  include "ecc/rs_gfni_kernel.h"

void ReedSolomonGfniAvx2(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                         int32_t stride, uint8_t* ecc)
{
    DivideOnPath<__m256i, __m256i, true>(blocks, dataCount, index, data, stride, ecc);
}
#endif
