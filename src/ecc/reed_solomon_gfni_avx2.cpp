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

void ReedSolomonGfniAvx2(int32_t dataCount, int32_t index, uint8_t* block)
{
    switch (rsBlockTables.rowBytes[index]) {
    case 32: DivideInChunks<__m256i, 1>(dataCount, index, block); return;
    case 64: DivideInChunks<__m256i, 2>(dataCount, index, block); return;
    default: DivideInChunks<__m256i, 4>(dataCount, index, block); return;  // 128
    }
}
#endif
