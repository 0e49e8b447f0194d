// SPDX-License-Identifier: MIT
// Reed-Solomon, the GFNI + AVX-512 path: the GFNI division of rs_gfni_kernel.h, sixteen data
// codewords a step, on 64-byte registers (32-byte ones for blocks of up to 32 ecc codewords).
// Measured against GFNI+AVX2: W3 3.83 -> 3.35 us (Release, medians of 10, one core of an AMD
// EPYC with AVX-512 and GFNI; whole symbols from the builds ecc200_rs_gfni_avx2 and
// ecc200_rs_gfni, each with one path forced).
#include "ecc/rs_block_tables.h"

#if defined(ECC200_RS_X86)
#  define ECC200_GFNI_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,gfni")))
#  define ECC200_GFNI_ZMM 1
#  include "ecc/rs_gfni_kernel.h"

void ReedSolomonGfniAvx512(int32_t blocks, int32_t dataCount, int32_t index, const uint8_t* data,
                           int32_t stride, uint8_t* ecc)
{
    DivideOnPath<__m256i, __m512i>(blocks, dataCount, index, data, stride, ecc);
}
#endif
