// SPDX-License-Identifier: MIT
// The two exported functions: one stand-alone symbol per call, and the presence check.
#include "ecc200.h"

#include <string.h>

#include "interface/encode_request.h"
#include "symbol/symbol.h"

#if defined(__GNUC__)
#  define ECC200_NOINLINE __attribute__((noinline))
#else
#  define ECC200_NOINLINE
#endif

// The image goes through a buffer of the largest symbol in this frame, for a destination that
// takes less than the whole symbol (or none). Kept out of line so that the 20736 bytes are on
// the stack only for such calls: a call that receives the whole symbol needs under 10 KB.
static ECC200_NOINLINE int32_t EncodeThroughOwnImage(EncodeRequest& request, uint8_t* imageOut,
                                                     int32_t imageBytes)
{
    uint8_t image[ECC200_MAX_IMAGE_BYTES];  // not cleared: the pipeline writes rows * cols bytes
    request.image = image;
    int32_t result = EncodeSymbolReported(request, nullptr, image);
    if (result == ResultEncodeFailed) return request.errorDetail;
    if (result != ResultOk) return result;
    // Copy at most the symbol; zero or less copies nothing. A null destination with bytes to
    // copy is refused rather than written.
    const int32_t symbolBytes = request.resultRows * request.resultCols;
    const int32_t copyBytes = imageBytes < symbolBytes ? imageBytes : symbolBytes;
    if (copyBytes <= 0) return ResultOk;
    if (imageOut == nullptr) return ResultNoImage;
    memcpy(imageOut, image, static_cast<size_t>(copyBytes));
    return ResultOk;
}

// Encodes one stand-alone symbol (no structured append, GS as an ordinary byte) and gives
// min(imageBytes, rows * cols) bytes of its image to imageOut on success.
extern "C" ECC200_EXPORT int32_t ECC200_CALL EncodeDataMatrix(
    int32_t sizeIndex, int32_t mode, const uint8_t* inputData, int32_t inputLength,
    uint8_t* imageOut, int32_t imageBytes, const uint8_t* prefixCodewords, int32_t prefixLength)
{
    // The core knows more sizes and modes than the export offers; those stay refused here,
    // in the order the request's rules give (size index before mode).
    if (!Ecc200IsSizeIndex(sizeIndex)) return ResultBadSizeIndex;
    if (mode > Ecc200ModeBase256) return ResultBadMode;

    // 1. The request: everything the export does not offer takes its fixed value.
    EncodeRequest request = StandAloneRequest(sizeIndex, mode, inputData, inputLength, imageOut);
    request.prefixLength = prefixLength;
    request.prefixCodewords = prefixCodewords;

    // A destination that takes the whole symbol receives it directly: the image is written
    // only by the last stages, after every stage that can fail, so a failed call still leaves
    // imageOut untouched. An invalid size index leaves that to validation.
    const int32_t symbolBytes = Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);
    if (imageOut == nullptr || symbolBytes == 0 || imageBytes < symbolBytes)
        return EncodeThroughOwnImage(request, imageOut, imageBytes);

    // 2. and 3. The pipeline; an encoder's stop reports its reason instead of 30.
    int32_t result = EncodeStandAlone(request);
    if (result == ResultEncodeFailed) return request.errorDetail;
    // 4. The image is already in place; a larger count than rows * cols is clamped.
    return result;
}

extern "C" ECC200_EXPORT int32_t ECC200_CALL True(void) { return 1; }
