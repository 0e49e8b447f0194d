/* SPDX-License-Identifier: MIT */
/* The fixed list of requests that the Windows host runs through the DLL and the Linux
 * reference runs through libecc200.so: every size index with every mode at three fill levels,
 * plus empty data, prefix codewords and bytes that X12 cannot hold. Each request prints one
 * line with its result and a hash of its image, so the two lists compare byte for byte.
 * Plain C, shared by both programs; needs only the public header. */
#ifndef ECC200_TESTS_WINDOWS_REQUEST_LIST_H
#define ECC200_TESTS_WINDOWS_REQUEST_LIST_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "ecc200.h"
#include "ecc200_host.h"

typedef int32_t(ECC200_CALL* EncodeFunction)(int32_t sizeIndex, int32_t mode,
                                             const uint8_t* inputData, int32_t inputLength,
                                             uint8_t* imageOut, int32_t imageBytes,
                                             const uint8_t* prefixCodewords, int32_t prefixLength);

#define HOST_MAX_DATA 4000

typedef struct HostRequest {
    int32_t sizeIndex;
    int32_t mode;
    int32_t length;
    int32_t prefixLength;
    const uint8_t* prefix;
    uint8_t data[HOST_MAX_DATA];
} HostRequest;

/* Called for each request that returned 0 with its image; a non-zero answer fails the list. */
typedef int (*ImageCheck)(const HostRequest* request, const uint8_t* image, int32_t rows,
                          int32_t cols);

static uint32_t HostNextRandom(uint32_t* seed)
{
    *seed = *seed * 1103515245u + 12345u;
    return (*seed >> 8) & 0xFFFFFFu;
}

/* Bytes each mode's data is drawn from; automatic mode switches between runs of them. */
static const char* HostAlphabet(int32_t mode, uint32_t* seed)
{
    static const char* const runs[4] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123",
                                        "abcdefghijklmnopqrstuvwxyz .,", "ABC*>\r 0123456789"};
    switch (mode) {
    case Ecc200ModeAscii: return "0123456789012345678901234567890123456789Ab-";
    case Ecc200ModeC40: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABCDEFGHIJa!";
    case Ecc200ModeText: return "abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijA!";
    case Ecc200ModeX12: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r";
    case Ecc200ModeEdifact:
        return " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^";
    default: return runs[HostNextRandom(seed) % 4];
    }
}

/* Roughly how many data bytes a data codeword holds in each mode, in tenths. */
static int32_t HostTenthsPerCodeword(int32_t mode)
{
    static const int32_t tenths[7] = {13, 17, 14, 14, 14, 13, 9};
    return tenths[mode];
}

/* Fills request with entry number n of the list and returns 1, or returns 0 past the end. */
static int HostRequestAt(int32_t n, HostRequest* request)
{
    static const uint8_t eciPrefix[2] = {241, 27}; /* ECI 26, UTF-8 */
    static const int32_t fills[3] = {3, 9, 12};    /* in tenths of what the size holds */
    const int32_t fixed = (ECC200_SIZE_INDEX_COUNT - 1) * 7 * 3;
    uint32_t seed = (uint32_t)n * 2654435761u + 1u;
    int32_t i;
    request->prefixLength = 0;
    request->prefix = NULL;
    if (n < fixed) {
        int32_t slot = n / 21;
        int32_t capacity;
        int32_t runLeft = 0;
        const char* alphabet = "";
        request->sizeIndex = slot < 24 ? slot : slot + 1;
        request->mode = (n / 3) % 7;
        capacity = Ecc200DataCapacity(request->sizeIndex);
        request->length = capacity * HostTenthsPerCodeword(request->mode) * fills[n % 3] / 100;
        if (request->length > HOST_MAX_DATA) request->length = HOST_MAX_DATA;
        for (i = 0; i < request->length; i++) {
            if (request->mode == Ecc200ModeBase256) {
                request->data[i] = (uint8_t)HostNextRandom(&seed);
                continue;
            }
            if (runLeft == 0) {
                alphabet = HostAlphabet(request->mode, &seed);
                runLeft = request->mode == Ecc200ModeAuto
                              ? 1 + (int32_t)(HostNextRandom(&seed) % 12)
                              : request->length;
            }
            request->data[i] = (uint8_t)alphabet[HostNextRandom(&seed) % strlen(alphabet)];
            runLeft--;
        }
        return 1;
    }
    /* The few that are no plain fill of a size. */
    request->sizeIndex = 0;
    request->mode = Ecc200ModeAuto;
    request->length = 0;
    switch (n - fixed) {
    case 0: /* the worked example */
        memcpy(request->data, "123456", 6);
        request->length = 6;
        return 1;
    case 1: /* empty data: all pad */ return 1;
    case 2: request->mode = Ecc200ModeAscii; return 1;
    case 3: /* one digit more than 10x10 holds */
        memcpy(request->data, "1234567", 7);
        request->length = 7;
        return 1;
    case 4: /* lowercase has no X12 value */
        request->sizeIndex = 3;
        request->mode = Ecc200ModeX12;
        memcpy(request->data, "ABCabc", 6);
        request->length = 6;
        return 1;
    case 5:
    case 6: /* prefix codewords first */
        request->sizeIndex = n - fixed == 5 ? 2 : 26;
        request->prefix = eciPrefix;
        request->prefixLength = 2;
        memcpy(request->data, "\xe2\x82\xac 12", 6);
        request->length = 6;
        return 1;
    default: return 0;
    }
}

/* FNV-1a over the image, as two 32-bit halves of different offsets. */
static void HostImageHash(const uint8_t* image, int32_t bytes, uint32_t hash[2])
{
    int32_t i;
    hash[0] = 2166136261u;
    hash[1] = 84696351u;
    for (i = 0; i < bytes; i++) {
        hash[0] = (hash[0] ^ image[i]) * 16777619u;
        hash[1] = (hash[1] ^ image[i]) * 16777619u ^ (uint32_t)i;
    }
}

/* Runs the whole list through encode, one line per request to out. The image buffer holds a
 * sentinel behind the symbol, which must survive. Returns the number of failed checks. */
static int RunRequestList(EncodeFunction encode, FILE* out, ImageCheck check)
{
    static HostRequest request;
    static uint8_t image[ECC200_MAX_IMAGE_BYTES + 16];
    int failures = 0;
    int32_t n;
    for (n = 0; HostRequestAt(n, &request); n++) {
        int32_t rows = Ecc200SymbolRows(request.sizeIndex);
        int32_t cols = Ecc200SymbolCols(request.sizeIndex);
        int32_t result;
        uint32_t hash[2] = {0, 0};
        memset(image, 0xA5, sizeof image);
        result = encode(request.sizeIndex, request.mode, request.data, request.length, image,
                        (int32_t)sizeof image, request.prefix, request.prefixLength);
        if (result == ResultOk) {
            int32_t i;
            HostImageHash(image, rows * cols, hash);
            for (i = rows * cols; i < (int32_t)sizeof image; i++) {
                if (image[i] != 0xA5) {
                    fprintf(stderr, "request %ld wrote past its %ldx%ld image\n", (long)n,
                            (long)rows, (long)cols);
                    failures++;
                    break;
                }
            }
            if (check != NULL && check(&request, image, rows, cols) != 0) failures++;
        }
        fprintf(out, "%ld: size %ld mode %ld length %ld prefix %ld -> %ld %ldx%ld %08lx%08lx\n",
                (long)n, (long)request.sizeIndex, (long)request.mode, (long)request.length,
                (long)request.prefixLength, (long)result, (long)rows, (long)cols,
                (unsigned long)hash[0], (unsigned long)hash[1]);
    }
    return failures;
}

typedef int32_t(ECC200_HOST_CALL* HostEncodeFunction)(const uint8_t* data, int32_t length,
                                                      const Ecc200Options* options,
                                                      Ecc200Symbol* symbol);
typedef int32_t(ECC200_HOST_CALL* HostSequenceFunction)(const uint8_t* data, int32_t length,
                                                        const Ecc200Options* options, int32_t count,
                                                        Ecc200Symbol* symbols, int32_t capacity,
                                                        int32_t* made);
typedef int32_t(ECC200_HOST_CALL* HostDescribeFunction)(const Ecc200Symbol* symbol, char* text,
                                                        int32_t capacity);

/* The calls of ecc200_host.h on a few inputs that reach each option: one line per symbol
 * with the result, the size, a hash of the modules and the -v line, or the message. */
static int RunHostList(HostEncodeFunction encode, HostSequenceFunction sequence,
                       HostDescribeFunction describe, FILE* out)
{
    static Ecc200Symbol symbols[ECC200_HOST_MAX_SEQUENCE];
    static const char* const data[] = {"Hello, world",
                                       "[01]09501101530003[17]251231[10]AB12",
                                       "caf\xc3\xa9 \xe2\x82\xac",
                                       "[)>\x1e"
                                       "06\x1d"
                                       "12345\x1e\x04",
                                       "0123456789012345678901234567890123456789",
                                       "(01)09501101530008"};
    /* gs1, text, shape, scheme, rows, cols, readerInit, eci */
    static const int32_t settings[][8] = {{0, 0, 0, 0, 0, 0, 0, -1},   {1, 0, 0, 0, 0, 0, 0, -1},
                                          {0, 1, 0, 0, 0, 0, 0, -1},   {0, 0, 0, 0, 0, 0, 0, -1},
                                          {0, 0, 3, 0, 0, 0, 0, -1},   {1, 0, 0, 0, 0, 0, 0, -1},
                                          {0, 0, 0, 1, 10, 10, 0, -1}, {0, 0, 1, 3, 0, 0, 1, 3}};
    int32_t n;
    char line[ECC200_HOST_MESSAGE_BYTES * 2];
    for (n = 0; n < (int32_t)(sizeof settings / sizeof settings[0]); n++) {
        const char* text = data[n < 6 ? n : n - 6];
        Ecc200Options options;
        int32_t result;
        uint32_t hash[2] = {0, 0};
        memset(&options, 0, sizeof options);
        options.gs1 = settings[n][0];
        options.text = settings[n][1];
        options.shape = settings[n][2];
        options.scheme = settings[n][3];
        options.rows = settings[n][4];
        options.cols = settings[n][5];
        options.readerInit = settings[n][6];
        options.useEci = settings[n][7] >= 0;
        options.eci = settings[n][7] >= 0 ? settings[n][7] : 0;
        result = encode((const uint8_t*)text, (int32_t)strlen(text), &options, &symbols[0]);
        if (result == ECC200_OK) {
            HostImageHash(symbols[0].modules, symbols[0].rows * symbols[0].cols, hash);
            describe(&symbols[0], line, (int32_t)sizeof line);
        } else {
            strcpy(line, symbols[0].message);
        }
        fprintf(out, "host %ld: %ld %ldx%ld %08lx%08lx %s\n", (long)n, (long)result,
                (long)symbols[0].rows, (long)symbols[0].cols, (unsigned long)hash[0],
                (unsigned long)hash[1], line);
    }
    {
        Ecc200Options options;
        int32_t made = 0;
        int32_t result;
        int32_t i;
        memset(&options, 0, sizeof options);
        options.rows = 16;
        options.cols = 16;
        result = sequence((const uint8_t*)data[4], (int32_t)strlen(data[4]), &options, 3, symbols,
                          ECC200_HOST_MAX_SEQUENCE, &made);
        fprintf(out, "host sequence: %ld made %ld %s\n", (long)result, (long)made,
                result == ECC200_OK ? "" : symbols[0].message);
        for (i = 0; i < made; i++) {
            uint32_t hash[2] = {0, 0};
            HostImageHash(symbols[i].modules, symbols[i].rows * symbols[i].cols, hash);
            describe(&symbols[i], line, (int32_t)sizeof line);
            fprintf(out, "  member %ld: %08lx%08lx %s\n", (long)i, (unsigned long)hash[0],
                    (unsigned long)hash[1], line);
        }
    }
    return 0;
}

#endif
