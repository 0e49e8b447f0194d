// SPDX-License-Identifier: MIT
// Which Reed-Solomon paths this CPU and its operating system run, by the CPU queries of
// symbol/cpu_features.h.
#ifndef ECC200_ECC_RS_CPU_H
#define ECC200_ECC_RS_CPU_H

#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"
#include "symbol/cpu_features.h"

#if defined(ECC200_RS_X86)
ECC200_CPU_QUERY bool RsCpuRuns(RsPath path)
{
    switch (path) {
    case RsPath::Portable: return true;
    case RsPath::Avx2: return CpuRunsAvx2();
    case RsPath::GfniAvx2: return CpuRunsGfniAvx2();
    case RsPath::GfniAvx512: return CpuRunsGfniAvx512();
    }
    return false;
}
#else
ECC200_CPU_QUERY bool RsCpuRuns(RsPath path) { return path == RsPath::Portable; }
#endif

ECC200_CPU_QUERY RsPath RsBestPathOfCpu()
{
    if (RsCpuRuns(RsPath::GfniAvx512)) return RsPath::GfniAvx512;
    if (RsCpuRuns(RsPath::GfniAvx2)) return RsPath::GfniAvx2;
    if (RsCpuRuns(RsPath::Avx2)) return RsPath::Avx2;
    return RsPath::Portable;
}

#endif
