// SPDX-License-Identifier: MIT
// What this CPU and its operating system let the Reed-Solomon paths use. Nothing is stored:
// the CPU model is the compiler runtime's (__builtin_cpu_supports), and the register state
// that the OS saves on a task switch is read from XCR0 on every question.
#ifndef ECC200_ECC_RS_CPU_H
#define ECC200_ECC_RS_CPU_H

#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"

// These run inside the load-time resolver too (reed_solomon_dispatch.cpp), before sanitizer
// runtimes exist, so they are always inlined, never instrumented, and call nothing.
#define ECC200_RS_CPU_QUERY \
  static inline __attribute__((always_inline, no_sanitize("address", "undefined", "thread")))

#if defined(ECC200_RS_X86)

// XCR0, or 0 when the OS has not enabled XSAVE (then no AVX state is saved at all, and
// XGETBV would fault). GCC's runtime knows OSXSAVE from its CPU model; clang's does not name
// it, so there CPUID is asked (clang builds are the fuzz builds, on ELF, where this runs once).
ECC200_RS_CPU_QUERY unsigned long long RsEnabledRegisterState()
{
#  if defined(__clang__)
    unsigned int a = 1, b = 0, c = 0, d = 0;
    __asm__("cpuid" : "+a"(a), "=b"(b), "=c"(c), "=d"(d));  // leaf 1; ECX bit 27 is OSXSAVE
    if ((c & (1u << 27)) == 0) return 0;
#  else
    if (!__builtin_cpu_supports("osxsave")) return 0;
#  endif
    unsigned int low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// XCR0 bits: 1 SSE, 2 AVX (upper halves of YMM), 5 opmask, 6 upper halves of ZMM0-15, 7 ZMM16-31.
constexpr unsigned long long RsYmmState = 0x06;
constexpr unsigned long long RsZmmState = 0xE6;

ECC200_RS_CPU_QUERY bool RsCpuRuns(RsPath path)
{
    switch (path) {
    case RsPath::Portable: return true;
    case RsPath::Avx2:
        return __builtin_cpu_supports("avx2") &&
               (RsEnabledRegisterState() & RsYmmState) == RsYmmState;
    case RsPath::GfniAvx2:
        return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx2") &&
               (RsEnabledRegisterState() & RsYmmState) == RsYmmState;
    case RsPath::GfniAvx512:
        return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               (RsEnabledRegisterState() & RsZmmState) == RsZmmState;
    }
    return false;
}
#else
ECC200_RS_CPU_QUERY bool RsCpuRuns(RsPath path) { return path == RsPath::Portable; }
#endif

ECC200_RS_CPU_QUERY RsPath RsBestPathOfCpu()
{
    if (RsCpuRuns(RsPath::GfniAvx512)) return RsPath::GfniAvx512;
    if (RsCpuRuns(RsPath::GfniAvx2)) return RsPath::GfniAvx2;
    if (RsCpuRuns(RsPath::Avx2)) return RsPath::Avx2;
    return RsPath::Portable;
}

#endif
