// SPDX-License-Identifier: MIT
// Block interleaving and Reed-Solomon, the compact edition of the stage: the codewords of its
// rule (ComputeEccByRule, compute_ecc.cpp, with ReedSolomonEncode of reed_solomon.cpp) without
// the fast edition's compile-time tables (83 KB), for builds that must stay small (the
// WebAssembly module of bindings/js, which binds ComputeEcc to it).
//
// The generators come from a table worked out at compile time by the rule's own steps (806
// bytes for the 25 block sizes). Two facts of the rule do the rest. The product f * g is
// linear in f, so it is the XOR of (f mod 16) * g and (f - f mod 16) * g: two tables of 16
// rows, each row twice or one row more than one before it, made once a symbol. And the
// division's register need not move: step i adds the product into the window that starts one
// past i of a buffer that holds the data codewords, and the remainder is what the window holds
// after the last step.
// Measured (Node 20, AMD EPYC, the module's encode, medians): the window, W3 (3116 digits at
// 144x144) 274 -> 114 us; the generators from the table, W8 (600 short labels) 9.4 -> 8.6 us
// a label; the two tables of 16 rows in place of a row per feedback value, W8 8.1 -> 6.3 us a
// label (a 22-codeword block 5,460 -> 2,670 instructions on x86-64).
#include <string.h>

#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"
#include "symbol/symbol.h"

namespace {

constexpr int32_t MostEcc = 72;    // eccCount is at most 68 (rs_block_tables.h); rows padded
constexpr int32_t MostData = 256;  // dataCount 0..255 (ecc.h)

// Product of two field elements, as the rule multiplies.
constexpr int32_t Multiply(int32_t a, int32_t b)
{
    if (a == 0 || b == 0) return 0;
    return expTable[(logTable[a] + logTable[b]) % 255];
}

constexpr int32_t GeneratorBytes()
{
    int32_t bytes = 0;
    for (int32_t n : RsEccCounts) bytes += n;
    return bytes;
}

// The generator polynomial of every block size of the size table, worked out at compile time
// as the rule builds it, g(x) = (x + a^1)...(x + a^n), and kept in register order: byte j of
// a block size's run is the coefficient of x^(n-1-j). 806 bytes.
struct Generators {
    int16_t offset[RsLargestEcc + 1];  // -1 where no size has the block size
    uint8_t coefficients[GeneratorBytes()];
};

constexpr Generators MakeGenerators()
{
    Generators out{};
    for (int16_t& o : out.offset) o = -1;
    int32_t at = 0;
    for (int32_t n : RsEccCounts) {
        int32_t g[RsLargestEcc + 1] = {1};
        for (int32_t i = 1; i <= n; i++) {
            const int32_t root = expTable[i];
            g[i] = g[i - 1];
            for (int32_t j = i - 1; j >= 1; j--) g[j] = g[j - 1] ^ Multiply(g[j], root);
            g[0] = Multiply(g[0], root);
        }
        out.offset[n] = static_cast<int16_t>(at);
        for (int32_t j = 0; j < n; j++)
            out.coefficients[at + j] = static_cast<uint8_t>(g[n - 1 - j]);
        at += n;
    }
    return out;
}

constexpr Generators generators = MakeGenerators();

// The five-codeword block of ISO/IEC 16022's worked example: g(x) = x^5 + 62 x^4 + 111 x^3 +
// 15 x^2 + 48 x + 228.
static_assert(generators.coefficients[generators.offset[5]] == 62 &&
                  generators.coefficients[generators.offset[5] + 4] == 228,
              "the generator of five error correction codewords");

// Eight field elements twice over at once: each byte shifted left, the prime polynomial 301
// reducing the ninth bit.
inline uint64_t Twice(uint64_t a)
{
    return ((a & 0x7F7F7F7F7F7F7F7Full) << 1) ^ (((a >> 7) & 0x0101010101010101ull) * 0x2D);
}

inline uint64_t Load(const uint8_t* p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

inline void Store(uint8_t* p, uint64_t v) { memcpy(p, &v, 8); }

}  // namespace

// Reads codewords[0..dataCodewords) and writes the interleaved error correction codewords
// behind them from each block's place on (eccSlotOffset), as ComputeEccByRule does; uses neither blockWork nor generator (its buffers
// live in this frame, 3 KB). Always returns 0.
int32_t ComputeEccCompact(SymbolState& state)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    const int32_t n = state.blockEcc;
    if (blocks <= 0 || n <= 0) return 0;
    const int32_t width = (n + 7) / 8 * 8;

    // 1. g(x) of the block size, from the compile-time table, zero up to the width.
    uint8_t g[MostEcc] = {};
    memcpy(g, generators.coefficients + generators.offset[n], static_cast<size_t>(n));

    // 2. low[k] holds k * g[n-1-j] and high[k] (16 k) * g[n-1-j] at j: row 2k twice row k,
    // row 2k + 1 row 2k plus g (or plus high[1]), high[1] twice low[8].
    uint8_t low[16][MostEcc], high[16][MostEcc];
    for (int32_t j = 0; j < width; j += 8) {
        const uint64_t g1 = Load(g + j);
        Store(low[0] + j, 0);
        Store(low[1] + j, g1);
        for (int32_t k = 2; k < 16; k++)
            Store(low[k] + j, k % 2 ? Load(low[k - 1] + j) ^ g1 : Twice(Load(low[k / 2] + j)));
        const uint64_t h1 = Twice(Load(low[8] + j));
        Store(high[0] + j, 0);
        Store(high[1] + j, h1);
        for (int32_t k = 2; k < 16; k++)
            Store(high[k] + j, k % 2 ? Load(high[k - 1] + j) ^ h1 : Twice(Load(high[k / 2] + j)));
    }

    // 3. Each block: its data codewords (stride blocks in the stream) into the window buffer,
    // the division, and the remainder dealt out behind the data.
    uint8_t window[MostData + MostEcc + 8];
    for (int32_t b = 0; b < blocks; b++) {
        const int32_t dataCount = b < state.blockCount ? state.blockData : state.shortBlockData;
        memset(window, 0, sizeof window);
        for (int32_t k = 0; k < dataCount; k++) window[k] = state.codewords[b + k * blocks];
        // The register is window[i..i+n) before step i: the data codeword there plus the
        // remainder so far. Its first byte is the feedback f; the rest takes f * g, the rows of
        // its two halves.
        for (int32_t i = 0; i < dataCount; i++) {
            const uint8_t* lo = low[window[i] & 15];
            const uint8_t* hi = high[window[i] >> 4];
            uint8_t* to = window + i + 1;
            for (int32_t j = 0; j < width; j += 8)
                Store(to + j, Load(to + j) ^ Load(lo + j) ^ Load(hi + j));
        }
        const int32_t slot = (b + state.eccSlotOffset) % blocks;  // the block's place behind
        for (int32_t k = 0; k < n; k++)                           // the data (symbol.h)
            state.codewords[state.dataCodewords + slot + k * blocks] = window[dataCount + k];
    }
    return 0;
}
