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

#include "ecc200.h"
#include "oracle/iso_sizes.h"

namespace hardening {

struct MixedRequest {
    int32_t sizeIndex;
    int32_t mode;
    std::string data;
    std::string prefix;
    int32_t imageBytes;  // rows * cols of the size, 0 for a refused size
};

// perSize requests for each of the 30 sizes, seeded so that every run builds the same mix.
inline std::vector<MixedRequest> BuildRequestMix(int perSize, uint32_t seed)
{
    static const char* const Alphabets[] = {
        "0123456789",                                 // digit pairs
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",      // C40
        "abcdefghijklmnopqrstuvwxyz 0123456789",      // Text
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*>\r ",  // X12
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ=+:'?.,-/ 0123",   // EDIFACT
        "Hello, World! {[(<~>)]} \t\x1d",             // ASCII punctuation
    };
    uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<MixedRequest> mix;
    for (const IsoSize& size : IsoSizes) {
        for (int i = 0; i < perSize; ++i) {
            MixedRequest r;
            r.sizeIndex = size.sizeIndex;
            r.mode = static_cast<int32_t>(next() % 7);
            r.imageBytes = size.rows * size.cols;
            // Lengths up to a little past what the size holds, so that some calls fail.
            const uint32_t length = next() % (static_cast<uint32_t>(r.imageBytes) / 8 + 4);
            const uint32_t kind = next() % 8;
            for (uint32_t j = 0; j < length; ++j) {
                if (kind >= 6) {
                    r.data += static_cast<char>(next() & 0xFF);  // any byte: Base 256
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
    mix.push_back({3, Ecc200ModeBase256 + 1, "refused mode", "", 0});
    return mix;
}

}  // namespace hardening

#endif
