// SPDX-License-Identifier: MIT
// The rule edition's pipeline of the export: the whole request validated and run by the rule.
#include "interface/encode_request.h"

int32_t EncodeStandAlone(EncodeRequest& request) { return EncodeSymbol(request); }
