// SPDX-License-Identifier: MIT
// ImageFromCodewords: the whole image by the fastest placement this machine runs. On ELF with
// glibc the dynamic loader asks the resolver once, when it binds the symbol (an indirect
// function); elsewhere (the Windows DLL, other C libraries) each call asks the compiler
// runtime's CPU model and XCR0. Either way the library keeps no state of its own. This file
// holds nothing else, so a test build can link its own ImageFromCodewords in its place to run
// whole symbols on the portable placement.
#include "construction/construction.h"

#include "construction/place_modules_fast.h"
#include "symbol/cpu_features.h"

static int32_t PlaceModulesAndFrames(SymbolState& state)
{
    PlaceModules(state);
    return BuildImage(state);
}

#if defined(ECC200_PLACEMENT_PERMUTED) && defined(__ELF__) && defined(__GLIBC__)
// Runs while the loader relocates, before any constructor and before sanitizer runtimes are
// set up: nothing here may be instrumented.
using ImagePath = int32_t (*)(SymbolState&);
extern "C" __attribute__((no_sanitize("address", "undefined", "thread"))) ImagePath
ResolveImageFromCodewords()
{
    __builtin_cpu_init();
    return CpuRunsAvx512Vbmi() ? PlaceModulesPermuted
           : CpuRunsAvx2()     ? PlaceModulesShuffled
                               : PlaceModulesAndFrames;
}
int32_t ImageFromCodewords(SymbolState& state) __attribute__((ifunc("ResolveImageFromCodewords")));
#elif defined(ECC200_PLACEMENT_PERMUTED)
// PlaceModulesPermuted hands the sizes it does not cover to the two stages itself.
int32_t ImageFromCodewords(SymbolState& state)
{
    if (PlacementCpuRunsPermuted()) return PlaceModulesPermuted(state);
    return PlacementCpuRunsShuffled() ? PlaceModulesShuffled(state) : PlaceModulesAndFrames(state);
}
#else
int32_t ImageFromCodewords(SymbolState& state) { return PlaceModulesAndFrames(state); }
#endif
