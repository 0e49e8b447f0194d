// SPDX-License-Identifier: MIT
// MinimalSearchOfCpu: the fast edition's minimal search that this machine runs, the AVX2 one
// (minimal_encodation_avx2.cpp) where the CPU and the OS run AVX2, else the portable one. On
// ELF with glibc the loader binds it once (an indirect function); elsewhere each search asks
// the compiler runtime's CPU model and XCR0. This file holds nothing else, so that a test
// build can link its own MinimalSearchOfCpu in its place.
#include "encodation/minimal_encodation_fast.h"
#include "symbol/cpu_features.h"

#if defined(ECC200_CPU_X86) && defined(__ELF__) && defined(__GLIBC__)

using MinimalSearchFunction = MinimalPath (*)(const MinimalShare&, MinimalTrace*, int32_t*);

// Runs while the loader relocates, before any constructor and before sanitizer runtimes are
// set up: nothing here may be instrumented.
extern "C" __attribute__((no_sanitize("address", "undefined", "thread"))) MinimalSearchFunction
ResolveMinimalSearchOfCpu()
{
    __builtin_cpu_init();
    return CpuRunsAvx2() ? MinimalSearchAvx2 : MinimalSearchPortable;
}

MinimalPath MinimalSearchOfCpu(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
    __attribute__((ifunc("ResolveMinimalSearchOfCpu")));

#else

MinimalPath MinimalSearchOfCpu(const MinimalShare& share, MinimalTrace* trace, int32_t* longestFit)
{
#  if defined(ECC200_CPU_X86)
    // The compiler runtime's CPU model may be unfilled where no loader resolved this (the
    // Windows DLL runs no C runtime start-up code); filling it is idempotent.
    __builtin_cpu_init();
    if (CpuRunsAvx2()) return MinimalSearchAvx2(share, trace, longestFit);
#  endif
    return MinimalSearchPortable(share, trace, longestFit);
}

#endif
