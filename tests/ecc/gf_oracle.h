// SPDX-License-Identifier: MIT
// GF(256) arithmetic worked without tables, as a yardstick for the library's tables and its
// Reed-Solomon encoder: shift-and-add multiplication reduced by the polynomial 301.
#ifndef ECC200_TESTS_ECC_GF_ORACLE_H
#define ECC200_TESTS_ECC_GF_ORACLE_H

#include <stdint.h>

#include <vector>

inline uint8_t GfMultiplySerial(uint8_t a, uint8_t b)
{
    int32_t product = 0;
    int32_t shifted = a;
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit)) product ^= shifted;
        shifted <<= 1;
        if (shifted & 0x100) shifted ^= 301;
    }
    return static_cast<uint8_t>(product);
}

inline uint8_t GfPowerSerial(int32_t exponent)
{
    uint8_t value = 1;
    for (int32_t i = 0; i < exponent; ++i) value = GfMultiplySerial(value, 2);
    return value;
}

// (x + a^1)(x + a^2)...(x + a^n), coefficient of x^k at index k.
inline std::vector<uint8_t> GeneratorSerial(int32_t n)
{
    std::vector<uint8_t> g{1};
    for (int32_t i = 1; i <= n; ++i) {
        std::vector<uint8_t> next(g.size() + 1, 0);
        const uint8_t root = GfPowerSerial(i);
        for (size_t k = 0; k < g.size(); ++k) {
            next[k + 1] ^= g[k];
            next[k] ^= GfMultiplySerial(g[k], root);
        }
        g = next;
    }
    return g;
}

// Remainder of data(x) * x^n divided by the generator, highest power first: the n error
// correction codewords of ISO/IEC 16022 by schoolbook long division.
inline std::vector<uint8_t> EccSerial(const std::vector<uint8_t>& data, int32_t n)
{
    const std::vector<uint8_t> g = GeneratorSerial(n);
    std::vector<uint8_t> work(data);
    work.resize(data.size() + n, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t factor = work[i];
        if (factor == 0) continue;
        for (int32_t k = 0; k <= n; ++k) {
            // g's leading coefficient (x^n) meets work[i], the next ones the bytes behind it.
            work[i + k] ^= GfMultiplySerial(factor, g[n - k]);
        }
    }
    return std::vector<uint8_t>(work.begin() + static_cast<long>(data.size()), work.end());
}

// True when the codeword polynomial (data then ecc, highest power first) vanishes at
// a^1..a^n, which holds for exactly one choice of the n ecc codewords.
inline bool SyndromesVanish(const std::vector<uint8_t>& data, const std::vector<uint8_t>& ecc)
{
    const int32_t n = static_cast<int32_t>(ecc.size());
    for (int32_t i = 1; i <= n; ++i) {
        const uint8_t x = GfPowerSerial(i);
        uint8_t value = 0;
        for (uint8_t c : data) value = static_cast<uint8_t>(GfMultiplySerial(value, x) ^ c);
        for (uint8_t c : ecc) value = static_cast<uint8_t>(GfMultiplySerial(value, x) ^ c);
        if (value != 0) return false;
    }
    return true;
}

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
