// SPDX-License-Identifier: MIT
// The rule edition's encodation: each scheme encoder and the look-ahead are their rules.
#include "encodation/encodation.h"

#include "symbol/encode_request.h"

// Binds the public encoder and look-ahead names to their ByRule versions, passing arguments and
// results through unchanged. x12_encodation_fast.cpp defines EncodeX12 with the same signature, so
// a program can link only one of the two.
int32_t EncodeAscii(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    return EncodeAsciiByRule(request, state, currentMode);
}

int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode)
{
    return EncodeC40TextByRule(request, state, valueTable, currentMode);
}

// Four X12 bytes in a fixed mode with ample room give five codewords: 238, one packed pair, 254,
// then the last byte + 1; with one codeword left after the pair, 254 is dropped.
int32_t EncodeX12(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    return EncodeX12ByRule(request, state, currentMode);
}

int32_t EncodeEdifact(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    return EncodeEdifactByRule(request, state, currentMode);
}

int32_t EncodeBase256(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    return EncodeBase256ByRule(request, state, currentMode);
}

// EncodeX12ByRule comes back through this name before every byte in automatic mode; the answer
// travels only in currentMode, and anything but X12 ends its loop.
void LookAhead(const SymbolState& state, EncodationMode& currentMode)
{
    LookAheadByRule(state, currentMode);
}

int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report)
{
    return EncodeMinimalByRule(request, state, end, fnc1Flag, report);
}

bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag)
{
    return MinimalFitsByRule(state, end, fnc1Flag);
}

// ApplyStructuredAppend stores the result as the next inputPos, so symbol 3 needs two calls,
// fnc1Flag true only for the first.
int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag)
{
    return MinimalLongestFitByRule(state, fnc1Flag);
}

int32_t MinimalByteValues(bool text, uint8_t b, bool fnc1, uint8_t* values)
{
    return MinimalByteValuesByRule(text, b, fnc1, values);
}
