// SPDX-License-Identifier: MIT
// A fixed mix of export calls for the hardening tests: every symbol size, every mode, data
// drawn from alphabets that steer the look-ahead into each scheme, a few prefixes, and
// requests that fail (too long, not encodable, refused) beside those that succeed. Built
// once, up front, so that the calls themselves need no memory of their own.
#ifndef ECC200_TESTS_HARDENING_REQUEST_MIX_H
#define ECC200_TESTS_HARDENING_REQUEST_MIX_H

#include <stdint.h>

#include <string>
#include <vector>

namespace hardening {

struct MixedRequest {
    int32_t sizeIndex;
    int32_t mode;
    std::string data;
    std::string prefix;
    int32_t imageBytes;   // rows * cols of the size, 0 for a refused size
};

// Symbol area per sizeIndex, from the ECC 200 symbol attribute table (0 for row 24).
inline int32_t SymbolArea(int32_t sizeIndex)
{
    static const int32_t Side[24] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40,
                                     44, 48, 52, 64, 72, 80, 88, 96, 104, 120, 132, 144};
    static const int32_t Rect[6][2] = {{8, 18}, {8, 32}, {12, 26}, {12, 36}, {16, 36}, {16, 48}};
    if (sizeIndex >= 0 && sizeIndex < 24)
        return Side[sizeIndex] * Side[sizeIndex];
    if (sizeIndex >= 25 && sizeIndex <= 30)
        return Rect[sizeIndex - 25][0] * Rect[sizeIndex - 25][1];
    return 0;
}

// perSize requests for each of the 30 sizes, seeded so that every run builds the same mix.
inline std::vector<MixedRequest> BuildRequestMix(int perSize, uint32_t seed)
{
    static const char* const Alphabets[] = {
        "0123456789",                                   // digit pairs
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",        // C40
        "abcdefghijklmnopqrstuvwxyz 0123456789",        // Text
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*>\r ",    // X12
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ=+:'?.,-/ 0123",     // EDIFACT
        "Hello, World! {[(<~>)]} \t\x1d",               // ASCII punctuation
    };
    uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<MixedRequest> mix;
    for (int32_t sizeIndex = 0; sizeIndex <= 30; ++sizeIndex) {
        if (sizeIndex == 24)
            continue;
        for (int i = 0; i < perSize; ++i) {
            MixedRequest r;
            r.sizeIndex = sizeIndex;
            r.mode = static_cast<int32_t>(next() % 7);
            r.imageBytes = SymbolArea(sizeIndex);
            // Lengths up to a little past what the size holds, so that some calls fail.
            const uint32_t length = next() % (static_cast<uint32_t>(r.imageBytes) / 8 + 4);
            const uint32_t kind = next() % 8;
            for (uint32_t j = 0; j < length; ++j) {
                if (kind >= 6) {
                    r.data += static_cast<char>(next() & 0xFF);   // any byte: Base 256
                } else {
                    const std::string alphabet = Alphabets[kind];
                    r.data += alphabet[next() % alphabet.size()];
                }
            }
            if (next() % 6 == 0) {
                const uint32_t prefixLength = 1 + next() % 3;
                for (uint32_t j = 0; j < prefixLength; ++j)
                    r.prefix += static_cast<char>(next() & 0xFF);
            }
            mix.push_back(r);
        }
    }
    // Calls the export must refuse without touching anything.
    mix.push_back({24, 0, "refused size", "", 0});
    mix.push_back({3, 7, "refused mode", "", 0});
    return mix;
}

}  // namespace hardening

#endif
