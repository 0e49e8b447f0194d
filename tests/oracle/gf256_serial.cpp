// SPDX-License-Identifier: MIT
// GF(256) worked bit by bit, and the Reed-Solomon code of ISO/IEC 16022 built on it.
#include "gf256_serial.h"

namespace {

constexpr int32_t PrimePolynomial = 301;  // x^8 + x^5 + x^3 + x^2 + 1

}  // namespace

uint8_t GfMultiplySerial(uint8_t a, uint8_t b)
{
    int32_t product = 0;
    int32_t shifted = a;
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit)) product ^= shifted;
        shifted <<= 1;
        // The 256 bit of 301 cancels the bit that the shift pushed out, so shifted fits in eight
        // bits again before the next step: 128 doubled is 256, and 256 ^ 301 = 45.
        if (shifted & 0x100) shifted ^= PrimePolynomial;
    }
    return static_cast<uint8_t>(product);
}

uint8_t GfPowerSerial(int32_t exponent)
{
    uint8_t value = 1;
    for (int32_t i = 0; i < exponent; ++i) value = GfMultiplySerial(value, 2);
    return value;
}

std::vector<uint8_t> GeneratorSerial(int32_t n)
{
    std::vector<uint8_t> g{1};
    for (int32_t i = 1; i <= n; ++i) {
        std::vector<uint8_t> next(g.size() + 1, 0);
        const uint8_t root = GfPowerSerial(i);
        // Multiplies g by (x + root): the x part moves each coefficient up one index, the root
        // part scales it in place. From {1}, root 2 gives {2, 1}, then root 4 gives {8, 6, 1}.
        for (size_t k = 0; k < g.size(); ++k) {
            next[k + 1] ^= g[k];
            next[k] ^= GfMultiplySerial(g[k], root);
        }
        g = next;
    }
    return g;
}

std::vector<uint8_t> EccSerial(const std::vector<uint8_t>& data, int32_t n)
{
    const std::vector<uint8_t> g = GeneratorSerial(n);
    std::vector<uint8_t> work(data);
    work.resize(data.size() + static_cast<size_t>(n), 0);
    for (size_t i = 0; i < data.size(); ++i) {
        // Must be a copy: the k = 0 step multiplies by the leading 1 and so clears work[i] while
        // the factor is still needed.
        const uint8_t factor = work[i];
        if (factor == 0) continue;
        // g's leading coefficient (x^n) meets work[i], the next ones the bytes behind it.
        for (int32_t k = 0; k <= n; ++k) work[i + k] ^= GfMultiplySerial(factor, g[n - k]);
    }
    return std::vector<uint8_t>(work.begin() + static_cast<long>(data.size()), work.end());
}

int32_t FirstNonZeroSyndrome(const std::vector<uint8_t>& block, int32_t n)
{
    for (int32_t j = 1; j <= n; ++j) {
        const uint8_t root = GfPowerSerial(j);
        uint8_t value = 0;
        // Horner's rule: each step multiplies the sum so far by root, so the first codeword ends
        // with the highest power.
        for (uint8_t codeword : block)
            value = static_cast<uint8_t>(GfMultiplySerial(value, root) ^ codeword);
        if (value != 0) return j;
    }
    return 0;
}

bool SyndromesVanish(const std::vector<uint8_t>& data, const std::vector<uint8_t>& ecc)
{
    std::vector<uint8_t> block(data);
    block.insert(block.end(), ecc.begin(), ecc.end());
    // The length of ecc sets how many roots are tested, so an empty ecc passes.
    return FirstNonZeroSyndrome(block, static_cast<int32_t>(ecc.size())) == 0;
}
