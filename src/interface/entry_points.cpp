// SPDX-License-Identifier: MIT
// The two exported functions: one stand-alone symbol per call, and the presence check.
#include "ecc200.h"

#include <string.h>

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// Encodes one stand-alone symbol (no structured append, GS as an ordinary byte) into a local
// image buffer and copies min(imageBytes, rows * cols) bytes of it to imageOut on success.
// The buffer is not cleared: the pipeline writes all rows * cols bytes of it.
extern "C" ECC200_EXPORT int32_t ECC200_CALL EncodeDataMatrix(int32_t sizeIndex, int32_t mode,
                                                              const uint8_t* inputData,
                                                              int32_t inputLength,
                                                              uint8_t* imageOut,
                                                              int32_t imageBytes,
                                                              const uint8_t* prefixCodewords,
                                                              int32_t prefixLength)
{
    uint8_t image[ECC200_MAX_IMAGE_BYTES];

    // The core knows more sizes and modes than the export offers; those stay refused here,
    // in the order the request's rules give (size index before mode).
    if (!Ecc200IsSizeIndex(sizeIndex)) return ResultBadSizeIndex;
    if (mode > Ecc200ModeBase256) return ResultBadMode;

    // A destination that takes the whole symbol receives it directly: the image is written
    // only by the last stage, after every stage that can fail, so a failed call still leaves
    // imageOut untouched.
    const bool direct = imageOut != nullptr && Ecc200IsSizeIndex(sizeIndex) &&
                        imageBytes >= Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);

    // 1. The request: everything the export does not offer takes its fixed value.
    EncodeRequest request =
        StandAloneRequest(sizeIndex, mode, inputData, inputLength, direct ? imageOut : image);
    request.prefixLength = prefixLength;
    request.prefixCodewords = prefixCodewords;

    // 2. and 3. The pipeline; an encoder's stop reports its reason instead of 30.
    int32_t result = EncodeSymbol(request);
    if (result == ResultEncodeFailed) return request.errorDetail;
    if (result != ResultOk) return result;

    // 4. Copy at most the symbol: a larger count is clamped to rows * cols and zero or less
    // copies nothing. A null destination with bytes to copy is refused rather than written.
    int32_t symbolBytes = request.resultRows * request.resultCols;
    int32_t copyBytes = imageBytes < symbolBytes ? imageBytes : symbolBytes;
    if (copyBytes <= 0) return ResultOk;
    if (imageOut == nullptr) return ResultNoImage;
    if (!direct) memcpy(imageOut, image, static_cast<size_t>(copyBytes));
    return ResultOk;
}

extern "C" ECC200_EXPORT int32_t ECC200_CALL True(void)
{
    return 1;
}
