// SPDX-License-Identifier: MIT
// The request record that carries one symbol through the encoder core, and the two ways host
// code of this project fills it. Every stage reads it; the pipeline that runs them is
// interface/encode_request.h.
#ifndef ECC200_SYMBOL_ENCODE_REQUEST_H
#define ECC200_SYMBOL_ENCODE_REQUEST_H

#include <stdint.h>

// The two block arrangements of the 144x144 symbol, the only size whose data codewords do not
// split evenly over its blocks (8 blocks of 156 and 2 of 155, 1558 in all). Both deal the data
// codewords round robin, stream codeword i to block i mod 10, and both give every block the
// same error correction codewords; they differ in where those go.
//   Iso: ISO/IEC 16022 starts the deal again at block 0 behind the data, so error correction
//     codeword k of block b is stream codeword 1558 + b + 10k. libdmtx reads it.
//   Industry: the whole stream of 2178 codewords, data and error correction alike, is dealt
//     round robin, so stream codeword i belongs to block i mod 10 throughout and the error
//     correction codewords start with block 8: codeword k of block b is at
//     1558 + (b + 2) mod 10 + 10k. zint and bwip-js write it and the zxing readers read it.
// Every other size deals dataCodewords codewords that are a multiple of its block count, so the
// two are the same there.
enum Arrangement144 : int32_t {
    Arrangement144Iso = 0,  // the default, and the export's only arrangement
    Arrangement144Industry = 1,
};

// One request, in and out. Ranges are those ValidateRequest accepts.
struct EncodeRequest {
    int32_t sizeIndex;               // row of SymbolSizeTable: 0..48, not 24 (31.. DMRE)
    int32_t symbolCount;             // 1 stand-alone, 2..16 structured append
    int32_t symbolPosition;          // 1..symbolCount
    int32_t fileId1;                 // 1..254, checked even for a stand-alone symbol
    int32_t fileId2;                 // 1..254
    int32_t mode;                    // EncodationMode 0..6, replaced in a sequence; or 7,
                                     // Minimal, in a sequence too
    int32_t inputLength;             // bytes at inputData; zero or less is empty data
    const uint8_t* inputData;        // not null
    int32_t resultCols;              // out, on success only
    int32_t resultRows;              // out, on success only
    uint8_t* image;                  // rows * cols bytes, not null
    int32_t errorDetail;             // out: 0 at set-up, 100/101/104 with result 30
    int32_t gsAsFnc1;                // 1: byte 29 is FNC1 and a sequence uses ASCII
    int32_t prefixLength;            // raw codewords first; only 0 in a sequence
    const uint8_t* prefixCodewords;  // not null when prefixLength > 0
    int32_t arrangement144;          // Arrangement144: how 144x144 deals its ecc codewords
};

// The request of one stand-alone symbol, as the export builds it: no structured append, GS
// an ordinary byte, no prefix, the 144x144 arrangement of ISO/IEC 16022. Host code sets
// prefixLength/prefixCodewords, gsAsFnc1 or arrangement144 after.
inline EncodeRequest StandAloneRequest(int32_t sizeIndex, int32_t mode, const uint8_t* inputData,
                                       int32_t inputLength, uint8_t* image)
{
    EncodeRequest request;
    request.sizeIndex = sizeIndex;
    request.symbolCount = 1;
    request.symbolPosition = 1;
    request.fileId1 = 1;
    request.fileId2 = 1;
    request.mode = mode;
    request.inputLength = inputLength;
    request.inputData = inputData;
    request.resultCols = 0;
    request.resultRows = 0;
    request.image = image;
    request.errorDetail = 0;
    request.gsAsFnc1 = 0;
    request.prefixLength = 0;
    request.prefixCodewords = nullptr;
    request.arrangement144 = Arrangement144Iso;
    return request;
}

// The request of symbol symbolPosition of a structured append sequence of symbolCount, the
// whole input given to every symbol: the stand-alone request with the sequence fields set.
// gsAsFnc1 picks the sequence's scheme (1 ASCII with FNC1, 0 Base 256), which replaces mode.
inline EncodeRequest SequenceRequest(int32_t sizeIndex, int32_t mode, const uint8_t* inputData,
                                     int32_t inputLength, uint8_t* image, int32_t symbolCount,
                                     int32_t symbolPosition, int32_t fileId1, int32_t fileId2,
                                     int32_t gsAsFnc1)
{
    EncodeRequest request = StandAloneRequest(sizeIndex, mode, inputData, inputLength, image);
    request.symbolCount = symbolCount;
    request.symbolPosition = symbolPosition;
    request.fileId1 = fileId1;
    request.fileId2 = fileId2;
    request.gsAsFnc1 = gsAsFnc1;
    return request;
}

#endif
