// SPDX-License-Identifier: MIT
// The rule edition's symbol state: set up by the rule, field by field from the size table.
#include "symbol/symbol.h"

int32_t InitSymbolState(EncodeRequest& request, SymbolState& state)
{
    return InitSymbolStateByRule(request, state);
}
