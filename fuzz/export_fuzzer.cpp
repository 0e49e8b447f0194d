// SPDX-License-Identifier: MIT
// Fuzz harness of the exported function: every argument of EncodeDataMatrix comes from the
// input, in and out of range, and the result and the destination buffer are checked against
// what a host is promised.
//
// Input layout (bytes past the end read as 0):
//   0  sizeIndex, -1..49 or a far value: beside the export's rows, 24 (the second block
//      group of 144x144) and 31..48 (the DMRE rows only the core's request reaches), which
//      the export must refuse
//   1  mode, -1..8 or a far value: 7 is the core's minimal encodation, which the export
//      must refuse like any other mode outside 0..6
//   2  flags: bit 0 inputData null, bit 1 imageOut null, bit 2 prefixCodewords null,
//      bits 3-4 inputLength: 0 all the data, 1 shorter by byte 5 + 1 (may go negative),
//      2 negative, 3 zero
//   3  prefixLength: below 200 it is (byte mod 48) - 2; 200..247 a length around the
//      capacity of the size; 248 and up a far value (positive ones held to 4096)
//   4  imageBytes form, 5 its parameter k (see ImageBytes below)
//   6.. the prefix codewords (as many as the input has, the rest a fixed pattern), then
//      the data
#include "fuzz_support.h"

#include <ecc200.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace fuzz;

constexpr int32_t PrefixRoom = 4096;  // more than any capacity (1558) plus the far margin

int32_t ImageBytes(uint8_t form, uint8_t k, int32_t area)
{
    switch (form % 8) {
    case 0: return area;
    case 1: return area - 1 - k;
    case 2: return area + 1 + k;
    case 3: return -1 - k;
    case 4: return 0;
    case 5: return INT32_MAX;
    case 6: return INT32_MIN;
    default: return k;
    }
}

// What validation must answer, rule by rule in the order the pipeline applies them; the
// export fixes the other fields (one stand-alone symbol, its own image buffer, GS plain).
int32_t ExpectedValidation(int32_t sizeIndex, int32_t mode, const uint8_t* inputData,
                           int32_t prefixLength, const uint8_t* prefixCodewords)
{
    if (!SizeIndexValid(sizeIndex)) return 1;
    if (mode < Ecc200ModeAuto || mode > Ecc200ModeBase256) return 6;
    if (inputData == nullptr) return 8;
    if (prefixLength < 0) return 16;
    if (prefixLength > 0 && prefixCodewords == nullptr) return 17;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    const int32_t sizeIndex = TakeNear(in, -1, 49);
    const int32_t mode = TakeNear(in, -1, 8);
    const uint8_t flags = TakeByte(in);
    const uint8_t prefixByte = TakeByte(in);
    const uint8_t imageForm = TakeByte(in);
    const uint8_t k = TakeByte(in);

    const bool valid = SizeIndexValid(sizeIndex);
    const int32_t area = valid ? SizeOf(sizeIndex).rows * SizeOf(sizeIndex).cols : k * 100;
    const int32_t capacity = valid ? SizeOf(sizeIndex).dataCodewords : 0;

    int32_t prefixLength;
    if (prefixByte < 200) prefixLength = prefixByte % 48 - 2;
    else if (prefixByte < 248) prefixLength = capacity + (prefixByte - 224) / 4;
    else {
        in.pos--;
        prefixLength = TakeNear(in, 0, 0);
    }
    if (prefixLength > PrefixRoom) prefixLength = PrefixRoom;

    // The prefix codewords: what the input has, then a pattern that walks through 0..255.
    static uint8_t prefix[PrefixRoom];
    const size_t fromInput =
        prefixLength > 0 ? std::min(static_cast<size_t>(prefixLength), size - in.pos) : 0;
    std::memcpy(prefix, data + in.pos, fromInput);
    for (size_t i = fromInput; i < sizeof prefix; ++i)
        prefix[i] = static_cast<uint8_t>(i * 37 + 11);
    in.pos += fromInput;

    // The data: a heap copy of exactly the rest, so that any read beyond it is caught.
    const std::vector<uint8_t> rest(data + in.pos, data + size);
    int32_t inputLength = static_cast<int32_t>(rest.size());
    switch ((flags >> 3) & 3) {
    case 1: inputLength -= 1 + k; break;
    case 2: inputLength = (k & 1) ? INT32_MIN : -1 - k; break;
    case 3: inputLength = 0; break;
    default: break;
    }
    static const uint8_t NoData = 0;
    const uint8_t* inputData = (flags & 1) ? nullptr : (rest.empty() ? &NoData : rest.data());
    const uint8_t* prefixCodewords = (flags & 4) ? nullptr : prefix;
    const int32_t imageBytes = ImageBytes(imageForm, k, area);

    std::vector<uint8_t> out(LargestImage + 256, Canary);
    uint8_t* imageOut = (flags & 2) ? nullptr : out.data();

    const int32_t result = EncodeDataMatrix(sizeIndex, mode, inputData, inputLength, imageOut,
                                            imageBytes, prefixCodewords, prefixLength);
    const int32_t expected =
        ExpectedValidation(sizeIndex, mode, inputData, prefixLength, prefixCodewords);
    const int32_t total = static_cast<int32_t>(out.size());

    if (expected != 0) {
        FUZZ_CHECK(result == expected, "validation: result %d, expected %d", result, expected);
        FUZZ_CHECK(Untouched(out.data(), 0, total), "a refused call wrote to imageOut");
        return 0;
    }

    // A valid request builds a symbol, or its data does not fit (100), or a byte has no
    // X12 or EDIFACT value (101, only where those schemes can be reached); a null
    // destination with bytes to copy is refused after the encode (11).
    const bool wantsCopy = imageBytes > 0;
    FUZZ_CHECK(result == 0 || result == 100 || result == 101 || result == 11,
               "result %d is not a code the export can return", result);
    FUZZ_CHECK(result != 101 || mode == Ecc200ModeAuto || mode == Ecc200ModeX12 ||
                   mode == Ecc200ModeEdifact,
               "101 from mode %d, which never reaches X12 or EDIFACT", mode);
    FUZZ_CHECK(result != 11 || (imageOut == nullptr && wantsCopy), "11 with a destination");
    FUZZ_CHECK(result != 0 || imageOut != nullptr || !wantsCopy,
               "0 although there was nowhere to copy %d bytes", imageBytes);
    if (prefixLength > capacity)
        FUZZ_CHECK(result == 100, "prefix of %d in %d codewords gave %d", prefixLength, capacity,
                   result);
    if (inputLength <= 0 && prefixLength <= capacity) {
        // Empty data: ASCII, EDIFACT and Base 256 need no codeword, C40, Text and X12 need
        // room for their latch.
        const bool latch = mode == Ecc200ModeC40 || mode == Ecc200ModeText || mode == Ecc200ModeX12;
        const bool fits = !latch || prefixLength < capacity;
        FUZZ_CHECK(fits ? (result == 0 || result == 11) : result == 100,
                   "empty data, mode %d, prefix %d of %d: result %d", mode, prefixLength, capacity,
                   result);
    }

    const int32_t copied = result != 0 ? 0 : (imageBytes <= 0 ? 0 : std::min(imageBytes, area));
    FUZZ_CHECK(AllModules(out.data(), copied), "the copied bytes are not all module values");
    FUZZ_CHECK(Untouched(out.data(), copied, total),
               "bytes beyond the %d copied ones (imageBytes %d, area %d, result %d) changed",
               copied, imageBytes, area, result);

    // The same request again, copying the whole image, after a call that fills the work
    // buffers of the largest symbol: the same answer, the same bytes (nothing an earlier
    // symbol left behind may show), and a symbol that wears its finder pattern.
    static uint8_t dirt[1500];
    static uint8_t dirtImage[LargestImage];
    std::memset(dirt, 0xFF, sizeof dirt);
    FUZZ_CHECK(EncodeDataMatrix(SizeIndex144x144, Ecc200ModeBase256, dirt, sizeof dirt, dirtImage,
                                0, nullptr, 0) == 0,
               "the largest Base 256 symbol failed");
    std::vector<uint8_t> whole(LargestImage + 256, Canary);
    const int32_t again = EncodeDataMatrix(sizeIndex, mode, inputData, inputLength, whole.data(),
                                           area, prefixCodewords, prefixLength);
    FUZZ_CHECK(again == (result == 11 ? 0 : result), "second call gave %d, first %d", again,
               result);
    if (again == 0) {
        FUZZ_CHECK(std::memcmp(whole.data(), out.data(), copied) == 0,
                   "the partial copy differs from the whole image");
        FUZZ_CHECK(BorderIsRight(whole.data(), SizeOf(sizeIndex).rows, SizeOf(sizeIndex).cols),
                   "the image has no finder pattern");
        FUZZ_CHECK(Untouched(whole.data(), area, total), "more than rows x cols bytes copied");
    }
    return 0;
}
