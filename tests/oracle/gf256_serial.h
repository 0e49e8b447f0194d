// SPDX-License-Identifier: MIT
// GF(256) worked bit by bit, without tables, as the yardstick for the library's tables and
// its Reed-Solomon encoder: shift-and-xor multiplication reduced by the prime polynomial
// x^8 + x^5 + x^3 + x^2 + 1 (301) of ISO/IEC 16022, the generator as the product of its
// roots, the error correction codewords by long division, and the check by syndromes.
#ifndef ECC200_TESTS_ORACLE_GF256_SERIAL_H
#define ECC200_TESTS_ORACLE_GF256_SERIAL_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// a * b in GF(256), eight shift-and-xor steps.
uint8_t GfMultiplySerial(uint8_t a, uint8_t b);

// a^exponent for a = 2, exponent 0 or more.
uint8_t GfPowerSerial(int32_t exponent);

// (x + a^1)(x + a^2)...(x + a^n), coefficient of x^k at index k; n + 1 coefficients.
std::vector<uint8_t> GeneratorSerial(int32_t n);

// The n error correction codewords of one block: the remainder of data(x) * x^n divided by
// the generator, highest power first (the order they follow the data in a symbol).
std::vector<uint8_t> EccSerial(const std::vector<uint8_t>& data, int32_t n);

// The first j in 1..n at which the block polynomial (data then ecc, highest power first) does
// not vanish at a^j, or 0 when it vanishes at all n roots, which holds for exactly one choice
// of the n ecc codewords.
int32_t FirstNonZeroSyndrome(const std::vector<uint8_t>& block, int32_t n);
bool SyndromesVanish(const std::vector<uint8_t>& data, const std::vector<uint8_t>& ecc);

// Fixed-seed byte sequence for filling blocks and matrices.
struct TestRandom {
    uint32_t seed;
    uint8_t Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    }
};

#endif
