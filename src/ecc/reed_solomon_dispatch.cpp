// SPDX-License-Identifier: MIT
// ReedSolomonEncodeInterleaved: the best path this machine runs. On ELF with glibc the dynamic
// loader asks the resolver once, when it binds the symbol, and calls go straight to the
// path's encoder (an indirect function); elsewhere (the Windows DLL, other C libraries, other
// CPUs) each call asks the compiler runtime's CPU model and XCR0. Either way the library keeps
// no state of its own. This file holds nothing else, so a test build can link its own
// ReedSolomonEncodeInterleaved in its place to run whole symbols on one path.
// Measured, the path bound at load time against asked on every call: W1 52 -> 41 ns (Release,
// medians of 10, one core of an AMD EPYC with AVX-512 and GFNI).
#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"
#include "ecc/rs_cpu.h"

#if defined(ECC200_RS_X86) && defined(__ELF__) && defined(__GLIBC__)

using BlockEncoder = void (*)(int32_t, int32_t, int32_t, const uint8_t*, int32_t, uint8_t*);

template <void (*Path)(int32_t, int32_t, int32_t, const uint8_t*, int32_t, uint8_t*)>
static void EncodeWith(int32_t blocks, int32_t dataCount, int32_t eccCount, const uint8_t* data,
                       int32_t stride, uint8_t* ecc)
{
    Path(blocks, dataCount, rsBlockTables.indexOfEcc[eccCount], data, stride, ecc);
}

// Runs while the loader relocates, before any constructor and before sanitizer runtimes are
// set up: nothing here may be instrumented.
extern "C" __attribute__((no_sanitize("address", "undefined", "thread"))) BlockEncoder
ResolveReedSolomonEncodeInterleaved()
{
    __builtin_cpu_init();
    switch (RsBestPathOfCpu()) {
    case RsPath::GfniAvx512: return EncodeWith<ReedSolomonGfniAvx512>;
    case RsPath::GfniAvx2: return EncodeWith<ReedSolomonGfniAvx2>;
    case RsPath::Avx2: return EncodeWith<ReedSolomonAvx2>;
    default: return EncodeWith<ReedSolomonPortable>;
    }
}

void ReedSolomonEncodeInterleaved(int32_t blocks, int32_t dataCount, int32_t eccCount,
                                  const uint8_t* data, int32_t stride, uint8_t* ecc)
    __attribute__((ifunc("ResolveReedSolomonEncodeInterleaved")));

#else

void ReedSolomonEncodeInterleaved(int32_t blocks, int32_t dataCount, int32_t eccCount,
                                  const uint8_t* data, int32_t stride, uint8_t* ecc)
{
#  if defined(ECC200_RS_X86)
    // Without a loader-resolved path (the Windows DLL, whose entry point runs no C runtime
    // start-up code) nothing may have filled the compiler runtime's CPU model yet, and every
    // question would answer "portable". Filling it is idempotent and returns at once when done;
    // concurrent first calls write the same values. The model is the runtime's, not ours.
    __builtin_cpu_init();
#  endif
    ReedSolomonEncodeInterleavedOnPath(RsBestPathOfCpu(), blocks, dataCount, eccCount, data, stride,
                                       ecc);
}

#endif
