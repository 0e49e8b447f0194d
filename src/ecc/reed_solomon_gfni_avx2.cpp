// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX2 path, for CPUs with GFNI but without AVX-512: the GFNI division
// of rs_gfni_kernel.h, sixteen data codewords a step, on 32-byte registers.
// Measured against the AVX2 path: W3 4.60 -> 3.77 us (Release, medians of 10, one core of an
// AMD EPYC with AVX-512 and GFNI; whole symbols from builds with one path and the portable
// placement forced, as on such CPUs, which have no AVX-512 placement).
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  define ECC200_GFNI_TARGET __attribute__((target("avx2,gfni")))
#  define ECC200_GFNI_ZMM 0
#  include "ecc/rs_gfni_kernel.h"

void ReedSolomonGfniAvx2(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                         int32_t stride, uint8_t* ecc)
{
    DivideOnPath<__m256i, __m256i>(blocks, dataCount, index, data, stride, ecc);
}
#endif
