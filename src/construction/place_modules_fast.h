// SPDX-License-Identifier: MIT
// The fast edition's whole-image path on x86-64 with AVX-512 VBMI (place_modules_fast.cpp),
// for the dispatcher (image_from_codewords_fast.cpp) and the tests.
#ifndef ECC200_CONSTRUCTION_PLACE_MODULES_FAST_H
#define ECC200_CONSTRUCTION_PLACE_MODULES_FAST_H

#include <stdint.h>

struct SymbolState;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#  define ECC200_PLACEMENT_PERMUTED 1
// Whether this CPU and its OS run PlaceModulesPermuted (AVX-512 F, BW and VBMI, and the
// 64-byte register state saved).
bool PlacementCpuRunsPermuted();
// The contract of ImageFromCodewords, data modules and frames at once, on a CPU where
// PlacementCpuRunsPermuted() holds: by byte permutation for the sizes whose stream holds at
// most 128 codewords, by gathers for 104x104 and 144x144, by PlaceModules and BuildImage for
// the others.
int32_t PlaceModulesPermuted(SymbolState& state);
// Whether this CPU and its OS run PlaceModulesShuffled (AVX2, the 32-byte register state saved).
bool PlacementCpuRunsShuffled();
// The same contract from the same tables by 16-byte shuffles on AVX2, where
// PlacementCpuRunsShuffled() holds.
int32_t PlaceModulesShuffled(SymbolState& state);
#endif

#endif
