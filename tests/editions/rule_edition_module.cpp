// SPDX-License-Identifier: MIT
// The rule edition as a module beside the fast core: its pipeline under a name of its own, for
// the editions' differential test to load with dlopen().
#include "interface/encode_request.h"

#include "encodation/encodation.h"

extern "C" __attribute__((visibility("default"))) int32_t
RuleEditionEncodeSymbol(EncodeRequest* request, EncodationReport* report)
{
    return EncodeSymbolReported(*request, report);
}
