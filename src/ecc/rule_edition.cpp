// SPDX-License-Identifier: MIT
// The rule edition's error correction: every block coded by the rule, one at a time.
#include "ecc/ecc.h"

int32_t ComputeEcc(SymbolState& state) { return ComputeEccByRule(state); }
