// SPDX-License-Identifier: MIT
// Fuzz harness of the encoder core: every field of the request record comes from the input,
// structured append and GS-as-FNC1 included. It checks the result against the validation
// rules, the request and the image against what a failed or successful call may change,
// and replays the encodation stages one by one to see that the codeword stream never grows
// past the symbol's data capacity and that nothing is written behind it.
//
// Input layout (bytes past the end read as 0):
//   0  sizeIndex, -1..30, 49 or far  1  symbolCount: below 128 it is 1, else -1..17 or far
//   2  symbolPosition, -1..17 or far 3  fileId1, 4 fileId2: the byte, 0..255
//   5  mode, -1..6, 8 or far         6  gsAsFnc1: below 100 it is 0, below 200 1, else -1..2
//   7  flags: bit 0 inputData null, bit 1 image null, bit 2 prefixCodewords null,
//      bits 3-4 inputLength (0 all the data, 1 shorter by k + 1, 2 negative, 3 zero),
//      bit 5 both file ids negated (-1 - byte)
//   8  prefixLength as in the export harness, 9 k
//   10.. the prefix codewords, then the data
#include "fuzz_support.h"

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "symbol/symbol.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace fuzz;

constexpr int32_t PrefixRoom = 4096;
constexpr int32_t Unset = -7777;  // what the out fields hold before the call

// The validation rules in their order; the first that fails names the code.
int32_t ExpectedValidation(const EncodeRequest& r)
{
    if (!SizeIndexValid(r.sizeIndex)) return 1;
    if (r.symbolCount < 1 || r.symbolCount > 16) return 2;
    if (r.symbolPosition > r.symbolCount || r.symbolPosition < 1) return 3;
    if (r.fileId1 < 1 || r.fileId1 > 254) return 4;
    if (r.fileId2 < 1 || r.fileId2 > 254) return 5;
    if (r.mode < Ecc200ModeAuto || r.mode > Ecc200ModeBase256) return 6;
    if (r.inputData == nullptr) return 8;
    if (r.image == nullptr) return 11;
    if (r.gsAsFnc1 != 0 && r.gsAsFnc1 != 1) return 15;
    if (r.prefixLength < 0) return 16;
    if (r.prefixLength > 0 && r.symbolCount >= 2) return 16;
    if (r.prefixLength > 0 && r.prefixCodewords == nullptr) return 17;
    if (r.gsAsFnc1 == 1 && r.symbolCount == 1 &&
        (r.mode == Ecc200ModeAuto || r.mode == Ecc200ModeX12 || r.mode == Ecc200ModeEdifact ||
         r.mode == Ecc200ModeBase256))
        return 6;
    return 0;
}

bool SameInputs(const EncodeRequest& a, const EncodeRequest& b)
{
    return a.sizeIndex == b.sizeIndex && a.symbolCount == b.symbolCount &&
           a.symbolPosition == b.symbolPosition && a.fileId1 == b.fileId1 &&
           a.fileId2 == b.fileId2 && a.inputLength == b.inputLength && a.inputData == b.inputData &&
           a.image == b.image && a.gsAsFnc1 == b.gsAsFnc1 && a.prefixLength == b.prefixLength &&
           a.prefixCodewords == b.prefixCodewords;
}

// The stream holds no more than its capacity, and nothing was written behind it: every
// codeword byte past dataCodewords keeps what it held when the state was set up.
void CheckStream(const SymbolState& state, const std::vector<uint8_t>& behind, const char* stage)
{
    FUZZ_CHECK(state.codewordCount >= 0 && state.codewordCount <= state.dataCodewords,
               "after %s: codewordCount %d, capacity %d", stage, state.codewordCount,
               state.dataCodewords);
    for (int32_t i = state.dataCodewords; i < CodewordBufferBytes; ++i)
        FUZZ_CHECK(state.codewords[i] == behind[i - state.dataCodewords],
                   "after %s: codeword %d written past capacity %d", stage, i, state.dataCodewords);
}

// Stages 1 to 4 of the pipeline by hand, watching the stream after each.
void ReplayEncodation(EncodeRequest request, int32_t expectedValidation)
{
    std::vector<uint8_t> image(LargestImage);
    if (request.image != nullptr) request.image = image.data();
    FUZZ_CHECK(ValidateRequest(request) == expectedValidation, "ValidateRequest disagrees");
    if (expectedValidation != 0) return;
    SymbolState state;
    std::memset(&state, 0, sizeof state);
    FUZZ_CHECK(InitSymbolState(request, state) == 0, "InitSymbolState failed");
    FUZZ_CHECK(state.dataCodewords == SizeOf(request.sizeIndex).dataCodewords,
               "capacity %d for size %d", state.dataCodewords, request.sizeIndex);
    FUZZ_CHECK(state.codewordCount == 0 && state.inputPos == 0, "a fresh state is not empty");
    const std::vector<uint8_t> behind(state.codewords + state.dataCodewords,
                                      state.codewords + CodewordBufferBytes);
    const int32_t appended = ApplyStructuredAppend(request, state);
    CheckStream(state, behind, "the structured append header");
    if (appended != 0) return;
    const int32_t encoded = EncodeData(request, state);
    CheckStream(state, behind, "encodation");
    if (encoded == 0)
        FUZZ_CHECK(state.codewordCount == state.dataCodewords,
                   "a complete stream of %d codewords in a capacity of %d", state.codewordCount,
                   state.dataCodewords);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    // The stand-alone request, then every field from the input.
    EncodeRequest request = StandAloneRequest(0, Ecc200ModeAuto, nullptr, 0, nullptr);
    // Minimal encodation (mode 7) and the DMRE sizes (31..48), which only this record reaches,
    // have a harness of their own (minimal_fuzzer.cpp); here the first index and mode past
    // them stand for the ones past the end.
    request.sizeIndex = TakeNear(in, -1, 31);
    if (request.sizeIndex == 31) request.sizeIndex = 49;
    const uint8_t countByte = TakeByte(in);
    if (countByte < 128) request.symbolCount = 1;
    else if (countByte < 248) request.symbolCount = (countByte - 128) % 19 - 1;
    else {
        in.pos--;
        request.symbolCount = TakeNear(in, 0, 0);
    }
    request.symbolPosition = TakeNear(in, -1, 17);
    request.fileId1 = TakeByte(in);
    request.fileId2 = TakeByte(in);
    request.mode = TakeNear(in, -1, 7);
    if (request.mode == 7) request.mode = 8;
    const uint8_t gsByte = TakeByte(in);
    if (gsByte < 100) request.gsAsFnc1 = 0;
    else if (gsByte < 200) request.gsAsFnc1 = 1;
    else {
        in.pos--;
        request.gsAsFnc1 = TakeNear(in, -1, 2);
    }
    const uint8_t flags = TakeByte(in);
    if (flags & 32) {
        request.fileId1 = -1 - request.fileId1;
        request.fileId2 = -1 - request.fileId2;
    }
    const uint8_t prefixByte = TakeByte(in);
    const uint8_t k = TakeByte(in);

    const bool valid = SizeIndexValid(request.sizeIndex);
    const int32_t rows = valid ? SizeOf(request.sizeIndex).rows : 0;
    const int32_t cols = valid ? SizeOf(request.sizeIndex).cols : 0;
    const int32_t capacity = valid ? SizeOf(request.sizeIndex).dataCodewords : 0;

    if (prefixByte < 200) request.prefixLength = prefixByte % 48 - 2;
    else if (prefixByte < 248) request.prefixLength = capacity + (prefixByte - 224) / 4;
    else {
        in.pos--;
        request.prefixLength = TakeNear(in, 0, 0);
    }
    request.prefixLength = std::min(request.prefixLength, PrefixRoom);

    static uint8_t prefix[PrefixRoom];
    const size_t fromInput =
        request.prefixLength > 0
            ? std::min(static_cast<size_t>(request.prefixLength), size - in.pos)
            : 0;
    std::memcpy(prefix, data + in.pos, fromInput);
    for (size_t i = fromInput; i < sizeof prefix; ++i)
        prefix[i] = static_cast<uint8_t>(i * 37 + 11);
    in.pos += fromInput;

    const std::vector<uint8_t> rest(data + in.pos, data + size);
    request.inputLength = static_cast<int32_t>(rest.size());
    switch ((flags >> 3) & 3) {
    case 1: request.inputLength -= 1 + k; break;
    case 2: request.inputLength = (k & 1) ? INT32_MIN : -1 - k; break;
    case 3: request.inputLength = 0; break;
    default: break;
    }
    static const uint8_t NoData = 0;
    request.inputData = (flags & 1) ? nullptr : (rest.empty() ? &NoData : rest.data());
    request.prefixCodewords = (flags & 4) ? nullptr : prefix;
    std::vector<uint8_t> image(LargestImage + 256, Canary);
    request.image = (flags & 2) ? nullptr : image.data();
    request.resultCols = Unset;
    request.resultRows = Unset;
    request.errorDetail = Unset;

    const EncodeRequest before = request;
    const int32_t expected = ExpectedValidation(request);
    const int32_t result = EncodeSymbol(request);
    const int32_t total = static_cast<int32_t>(image.size());

    FUZZ_CHECK(SameInputs(request, before), "the call changed an input field");
    if (expected != 0) {
        FUZZ_CHECK(result == expected, "validation: result %d, expected %d", result, expected);
        FUZZ_CHECK(request.mode == before.mode && request.errorDetail == Unset &&
                       request.resultCols == Unset && request.resultRows == Unset,
                   "a refused request was changed");
        FUZZ_CHECK(Untouched(image.data(), 0, total), "a refused request wrote the image");
        ReplayEncodation(before, expected);
        return 0;
    }

    const bool sequence = request.symbolCount > 1;
    const bool tooSmall = sequence && ((request.gsAsFnc1 == 0 && capacity < 6) ||
                                       (request.gsAsFnc1 == 1 && request.sizeIndex == 0));
    FUZZ_CHECK(result == 0 || result == 30, "result %d after validation passed", result);
    if (result == 30) {
        const int32_t detail = request.errorDetail;
        FUZZ_CHECK(detail == 100 || detail == 101 || detail == 104, "detail %d", detail);
        FUZZ_CHECK(detail != 101 || (!sequence && (before.mode == Ecc200ModeAuto ||
                                                   before.mode == Ecc200ModeX12 ||
                                                   before.mode == Ecc200ModeEdifact)),
                   "101 where neither X12 nor EDIFACT can be reached (mode %d, count %d)",
                   before.mode, request.symbolCount);
        FUZZ_CHECK((detail == 104) == tooSmall, "detail %d, sequence symbol too small: %d", detail,
                   tooSmall);
        FUZZ_CHECK(request.resultCols == Unset && request.resultRows == Unset,
                   "a failed call reported a size");
        FUZZ_CHECK(Untouched(image.data(), 0, total), "a failed call wrote the image");
    } else {
        FUZZ_CHECK(!tooSmall, "a sequence symbol built in a size too small for its header");
        FUZZ_CHECK(request.resultCols == cols && request.resultRows == rows,
                   "size %d x %d reported for %d x %d", request.resultRows, request.resultCols,
                   rows, cols);
        FUZZ_CHECK(AllModules(image.data(), rows * cols), "the image holds other bytes");
        FUZZ_CHECK(Untouched(image.data(), rows * cols, total), "written past rows x cols");
        FUZZ_CHECK(BorderIsRight(image.data(), rows, cols), "the image has no finder pattern");
        if (sequence)
            FUZZ_CHECK(request.mode ==
                           (request.gsAsFnc1 == 1 ? Ecc200ModeAscii : Ecc200ModeBase256),
                       "a sequence symbol kept mode %d", request.mode);
        else FUZZ_CHECK(request.mode == before.mode, "a stand-alone symbol changed its mode");
    }
    ReplayEncodation(before, expected);
    return 0;
}
