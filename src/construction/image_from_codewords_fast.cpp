// SPDX-License-Identifier: MIT
// ImageFromCodewords: the whole image by the fastest placement this machine runs. On ELF with
// glibc the dynamic loader asks the resolver once, when it binds the symbol (an indirect
// function); elsewhere (the Windows DLL, other C libraries) each call asks the compiler
// runtime's CPU model and XCR0. Either way the library keeps no state of its own. This file
// holds nothing else, so a test build can link its own ImageFromCodewords in its place to run
// whole symbols on the portable placement.
#include "construction/construction.h"

#include "ecc/rs_cpu.h"

#include "symbol/symbol.h"

static int32_t PlaceModulesAndFrames(SymbolState& state)
{
    PlaceModules(state);
    return BuildImage(state);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Whether the CPU has the instructions and the OS saves the 64-byte registers; inlined into
// the load-time resolver, which runs before any sanitizer runtime, so never instrumented.
ECC200_RS_CPU_QUERY bool CpuRunsPermuted()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") &&
           (RsEnabledRegisterState() & RsZmmState) == RsZmmState;
}

bool PlacementCpuRunsPermuted()
{
    // Filling the compiler runtime's CPU model is idempotent; without a loader-resolved path
    // (the Windows DLL) nothing else may have filled it.
    __builtin_cpu_init();
    return CpuRunsPermuted();
}

#  if defined(__ELF__) && defined(__GLIBC__)
using ImagePath = int32_t (*)(SymbolState&);
extern "C" __attribute__((no_sanitize("address", "undefined", "thread"))) ImagePath
ResolveImageFromCodewords()
{
    __builtin_cpu_init();
    return CpuRunsPermuted() ? PlaceModulesPermuted : PlaceModulesAndFrames;
}
int32_t ImageFromCodewords(SymbolState& state) __attribute__((ifunc("ResolveImageFromCodewords")));
#  else
// PlaceModulesPermuted hands the sizes it does not cover to the two stages itself.
int32_t ImageFromCodewords(SymbolState& state)
{
    return PlacementCpuRunsPermuted() ? PlaceModulesPermuted(state) : PlaceModulesAndFrames(state);
}
#  endif

#else
int32_t ImageFromCodewords(SymbolState& state) { return PlaceModulesAndFrames(state); }
#endif
