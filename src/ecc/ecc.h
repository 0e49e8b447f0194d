// SPDX-License-Identifier: MIT
// Error correction: GF(256) tables, Reed-Solomon encoder, block interleaving.
#ifndef ECC200_ECC_ECC_H
#define ECC200_ECC_ECC_H

#include <stdint.h>

struct SymbolState;

// GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (301), alpha = 2.
extern const int16_t expTable[256];   // expTable[i] = alpha^i; expTable[255] = 1
extern const int16_t logTable[256];   // logTable[expTable[i]] = i for i 1..255; [0] = -255, unused

void ReedSolomonEncode(int32_t dataCount, int32_t eccCount, uint8_t* block,
                       const int16_t* logTable, const int16_t* expTable, int16_t* generator);

int32_t ComputeEcc(SymbolState& state);

#endif
