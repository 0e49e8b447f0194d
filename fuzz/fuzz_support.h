// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz harnesses: a reader that turns the fuzzer's bytes into call
// arguments (in range most of the time, out of range and extreme the rest), the symbol
// sizes of the oracle kit's ISO table (so that the checks do not lean on the library's own
// table), and the checks every harness makes.
#ifndef ECC200_FUZZ_FUZZ_SUPPORT_H
#define ECC200_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>

#include "ecc200.h"
#include "oracle/iso_sizes.h"

// A finding: say what broke and stop, so that libFuzzer keeps the input and the replay
// runner fails its ctest.
#define FUZZ_CHECK(condition, ...)                                                                \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                          \
      std::fprintf(stderr, "\n");                                                                 \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)

namespace fuzz {

// Reads the fuzzer's bytes front to back; past the end every byte reads as 0.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline uint8_t TakeByte(ByteReader& in) { return in.pos < in.size ? in.data[in.pos++] : 0; }

inline int32_t TakeInt32(ByteReader& in)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | TakeByte(in);
    return static_cast<int32_t>(v);
}

// One byte: lo..hi (a range the caller already widens by a step beyond the valid values),
// or, for the top eight byte values, one of the far values a careless host might pass.
inline int32_t TakeNear(ByteReader& in, int32_t lo, int32_t hi)
{
    static const int32_t Far[8] = {INT32_MIN, INT32_MIN + 1, -65536,        -2,
                                   256,       65536,         INT32_MAX - 1, INT32_MAX};
    const uint8_t b = TakeByte(in);
    if (b >= 248) return Far[b - 248];
    return lo + static_cast<int32_t>(b % static_cast<uint32_t>(hi - lo + 1));
}

// The symbol sizes come from the oracle kit's ISO table (not the library's own), which has a
// row exactly for each size index a caller may choose.
inline bool SizeIndexValid(int32_t sizeIndex) { return FindIsoSize(sizeIndex) != nullptr; }

// The ISO row of a valid size index.
inline const IsoSize& SizeOf(int32_t sizeIndex) { return *FindIsoSize(sizeIndex); }

constexpr int32_t LargestImage = ECC200_MAX_IMAGE_BYTES;
constexpr uint8_t Canary = 0xA5;  // never a module value

// The finder and timing patterns every ECC 200 symbol wears on its outer border: column 0
// and the bottom row dark, the top row dark at even columns, the right column dark at odd
// rows. A wrong size, a shifted copy or a stale buffer shows up here first.
inline bool BorderIsRight(const uint8_t* image, int32_t rows, int32_t cols)
{
    for (int32_t y = 0; y < rows; ++y) {
        if (image[y * cols] != 1 || image[y * cols + cols - 1] != (y & 1)) return false;
    }
    for (int32_t x = 0; x < cols; ++x) {
        if (image[x] != ((x & 1) == 0 ? 1 : 0) || image[(rows - 1) * cols + x] != 1) return false;
    }
    return true;
}

// Every byte of image[0, count) is a module value (0 or 1).
inline bool AllModules(const uint8_t* image, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (image[i] > 1) return false;
    }
    return true;
}

// Every byte of buffer[from, to) still holds the canary.
inline bool Untouched(const uint8_t* buffer, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i) {
        if (buffer[i] != Canary) return false;
    }
    return true;
}

}  // namespace fuzz

#endif
