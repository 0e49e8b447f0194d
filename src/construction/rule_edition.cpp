// SPDX-License-Identifier: MIT
// The rule edition's symbol construction: placement by the rule, then the borders.
#include "construction/construction.h"

int32_t ImageFromCodewords(SymbolState& state)
{
    PlaceModulesByRule(state);
    return BuildImage(state);
}
