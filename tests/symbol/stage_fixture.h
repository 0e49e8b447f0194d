// SPDX-License-Identifier: MIT
// Test fixture shared by the stage tests: a request as the pipeline would see it after
// validation, and the symbol state (with its work buffers) that InitSymbolState builds from it.
#ifndef ECC200_TESTS_SYMBOL_STAGE_FIXTURE_H
#define ECC200_TESTS_SYMBOL_STAGE_FIXTURE_H

#include <stdint.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "construction/construction.h"
#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "oracle/printing.h"
#include "symbol/symbol.h"

// Lets failures print the mode by name instead of as raw bytes.
inline void PrintTo(EncodationMode mode, std::ostream* os)
{
    *os << (mode == EncodationMode::End ? std::string("End")
                                        : ModeName(static_cast<int32_t>(mode)));
}

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Owns the input and an image buffer of the largest symbol, so the request's pointers stay
// valid for the fixture's life. Not copyable for the same reason.
struct StageFixture {
    Bytes input;
    Bytes image;
    uint8_t emptyInput = 0;  // inputData must not be null even for empty data
    EncodeRequest request{};
    SymbolState state{};

    StageFixture(int32_t sizeIndex, int32_t mode, Bytes data, int32_t gsAsFnc1 = 0,
                 int32_t symbolCount = 1, int32_t symbolPosition = 1)
        : input(std::move(data)), image(ImageBufferBytes, 0)
    {
        request = SequenceRequest(sizeIndex, mode, input.empty() ? &emptyInput : input.data(),
                                  static_cast<int32_t>(input.size()), image.data(), symbolCount,
                                  symbolPosition, 1, 1, gsAsFnc1);
        request.errorDetail = -1;  // InitSymbolState sets it to 0
        InitSymbolState(request, state);
    }
    StageFixture(const StageFixture&) = delete;
    StageFixture& operator=(const StageFixture&) = delete;

    // Shrinks the capacity so that exactly `freeCodewords` codewords fit behind the stream.
    void LimitFree(int32_t freeCodewords)
    {
        state.dataCodewords = state.codewordCount + freeCodewords;
    }

    Bytes Stream() const { return Bytes(state.codewords, state.codewords + state.codewordCount); }

    // The state set up afresh for the 144x144 block arrangement given (Arrangement144).
    void UseArrangement144(int32_t arrangement)
    {
        request.arrangement144 = arrangement;
        InitSymbolState(request, state);
    }
};

// The image that a symbol of sizeIndex holding this whole codeword stream (data, then error
// correction) must have: the stream laid out by the placement rule, which the construction
// tests hold to ISO/IEC 16022, and framed. Lets a test that knows the stream check a
// pipeline's image, since the stream itself dies with the call.
inline Bytes ImageOfStream(int32_t sizeIndex, const Bytes& stream)
{
    StageFixture f(sizeIndex, 0, {});
    std::copy(stream.begin(), stream.end(), f.state.codewords);
    PlaceModulesByRule(f.state);
    BuildImage(f.state);
    return Bytes(f.image.begin(), f.image.begin() + f.state.rows * f.state.cols);
}

// Every size index a caller may choose.
inline std::vector<int32_t> SelectableSizes()
{
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        if (Ecc200IsSizeIndex(i)) sizes.push_back(i);
    }
    return sizes;
}

// Every size index the core's request may name: the export's and the DMRE rectangles.
inline std::vector<int32_t> CoreSizes()
{
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < CoreSizeCount; ++i) {
        if (CoreIsSizeIndex(i)) sizes.push_back(i);
    }
    return sizes;
}

#endif
