// SPDX-License-Identifier: MIT
// The module's error correction: every symbol's blocks coded by the compact edition of the
// stage, which needs no tables of the fast edition's size.
#include "ecc/ecc.h"

int32_t ComputeEcc(SymbolState& state) { return ComputeEccCompact(state); }
