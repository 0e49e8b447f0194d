// SPDX-License-Identifier: MIT
// Block interleaving and Reed-Solomon, the compact edition of the stage: the codewords of its
// rule (ComputeEccByRule, compute_ecc.cpp, with ReedSolomonEncode of reed_solomon.cpp) without
// the fast edition's compile-time tables (83 KB), for builds that must stay small (the
// WebAssembly module of bindings/js, which binds ComputeEcc to it).
//
// The generators come from a table worked out at compile time by the rule's own steps (806
// bytes for the 25 block sizes). Two facts of the rule do the rest. The products f * g of one
// symbol take one row per feedback value f, and f -> f * g is linear: the row of 1 is g, each
// row of a single bit is twice the one before it, and any other row, when a block first needs
// it, is the XOR of the rows of its bits. And the division's register need not move: step i
// adds row f into the window that starts one past i of a buffer that holds the data
// codewords, and the remainder is what the window holds after the last step.
// Measured (Node 20, AMD EPYC, the module's encode, medians): rows and the window, W3 (3116
// digits at 144x144) 274 -> 114 us; the generators from the table, W8 (600 short labels)
// 9.4 -> 8.6 us a label.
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

// a * 2 in the field: the prime polynomial 301 reduces the ninth bit.
inline uint8_t Twice(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ (-(a >> 7) & 0x2D)); }

// XOR of count bytes of row into to, eight at a time (count a multiple of 8).
inline void AddRow(uint8_t* to, const uint8_t* row, int32_t count)
{
    for (int32_t j = 0; j < count; j += 8) {
        uint64_t a = 0, b = 0;
        memcpy(&a, to + j, 8);
        memcpy(&b, row + j, 8);
        a ^= b;
        memcpy(to + j, &a, 8);
    }
}

}  // namespace

// Reads codewords[0..dataCodewords) and writes the interleaved error correction codewords
// behind them from each block's place on (eccSlotOffset), as ComputeEccByRule does; uses neither blockWork nor generator (its buffers
// live in this frame, 18 KB). Always returns 0.
int32_t ComputeEccCompact(SymbolState& state)
{
    const int32_t blocks = state.blockCount + state.shortBlockCount;
    const int32_t n = state.blockEcc;
    if (blocks <= 0 || n <= 0) return 0;
    const int32_t width = (n + 7) / 8 * 8;

    // 1. g(x) of the block size, from the compile-time table.
    const uint8_t* g = generators.coefficients + generators.offset[n];

    // 2. Row f holds f * g[n-1-j] at j. The rows of single bits: row 1 is g itself in register
    // order, each next one twice the last. Any other row when a block first needs it, as the
    // XOR of the rows of its bits (f is linear).
    uint8_t rows[256][MostEcc];
    bool built[256] = {};
    memset(rows[1], 0, sizeof rows[1]);
    memcpy(rows[1], g, static_cast<size_t>(n));
    built[1] = true;
    for (int32_t bit = 2; bit < 256; bit <<= 1) {
        memset(rows[bit], 0, sizeof rows[bit]);
        for (int32_t j = 0; j < n; j++) rows[bit][j] = Twice(rows[bit >> 1][j]);
        built[bit] = true;
    }
    auto row = [&rows, &built, width](int32_t f) -> const uint8_t* {
        if (!built[f]) {
            memset(rows[f], 0, sizeof rows[f]);
            for (int32_t bit = 1; bit < 256; bit <<= 1)
                if (f & bit) AddRow(rows[f], rows[bit], width);
            built[f] = true;
        }
        return rows[f];
    };

    // 3. Each block: its data codewords (stride blocks in the stream) into the window buffer,
    // the division, and the remainder dealt out behind the data.
    uint8_t window[MostData + MostEcc + 8];
    for (int32_t b = 0; b < blocks; b++) {
        const int32_t dataCount = b < state.blockCount ? state.blockData : state.shortBlockData;
        memset(window, 0, sizeof window);
        for (int32_t k = 0; k < dataCount; k++) window[k] = state.codewords[b + k * blocks];
        // The register is window[i..i+n) before step i: the data codeword there plus the
        // remainder so far. Its first byte is the feedback; the rest takes row f.
        for (int32_t i = 0; i < dataCount; i++) {
            const uint8_t f = window[i];
            if (f != 0) AddRow(window + i + 1, row(f), width);
        }
        const int32_t slot = (b + state.eccSlotOffset) % blocks;  // the block's place behind
        for (int32_t k = 0; k < n; k++)                           // the data (symbol.h)
            state.codewords[state.dataCodewords + slot + k * blocks] = window[dataCount + k];
    }
    return 0;
}
