/* SPDX-License-Identifier: MIT */
/* A Windows host of ecc200.dll, as a program of the target platform would use it: loads the
 * DLL by name, resolves both exports by name and by ordinal, checks True, the worked example,
 * a bad size index, and concurrent calls from several threads, then writes the shared request
 * list for comparison with the Linux library.
 * Usage: ecc200_windows_host DLL [LIST_OUT]   Exit 0 when every check holds. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "request_list.h"
#include "worked_example.h"

typedef int32_t(ECC200_CALL* TrueFunction)(void);

static int failures;

static void Check(int ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        failures++;
    }
}

/* Concurrent calls: each thread encodes every request of ThreadCases in its own order, round
 * after round, and compares with the image of the lone call made before the threads start. */
#define THREAD_COUNT 8
#define THREAD_ROUNDS 12
static const int32_t ThreadCases[] = {0, 22, 61, 100, 250, 301, 397, 441, 483, 487, 496, 600, 630};
#define THREAD_CASE_COUNT ((int32_t)(sizeof ThreadCases / sizeof ThreadCases[0]))
static HostRequest threadRequests[THREAD_CASE_COUNT];
static uint8_t loneImages[THREAD_CASE_COUNT][ECC200_MAX_IMAGE_BYTES];
static int32_t loneResults[THREAD_CASE_COUNT];
static EncodeFunction threadEncode;
static volatile LONG threadMismatches;

static DWORD WINAPI EncodeInThread(LPVOID argument)
{
    static uint8_t images[THREAD_COUNT][ECC200_MAX_IMAGE_BYTES];
    int32_t self = (int32_t)(INT_PTR)argument;
    uint8_t* image = images[self];
    int32_t round, k;
    for (round = 0; round < THREAD_ROUNDS; round++) {
        for (k = 0; k < THREAD_CASE_COUNT; k++) {
            int32_t c = (k * 5 + self + round) % THREAD_CASE_COUNT;
            const HostRequest* r = &threadRequests[c];
            int32_t bytes = Ecc200SymbolRows(r->sizeIndex) * Ecc200SymbolCols(r->sizeIndex);
            int32_t result = threadEncode(r->sizeIndex, r->mode, r->data, r->length, image, bytes,
                                          r->prefix, r->prefixLength);
            if (result != loneResults[c] ||
                (result == ResultOk && memcmp(image, loneImages[c], (size_t)bytes) != 0))
                InterlockedIncrement(&threadMismatches);
        }
    }
    return 0;
}

static void CheckThreads(EncodeFunction encode)
{
    HANDLE threads[THREAD_COUNT];
    int32_t c, t;
    threadEncode = encode;
    for (c = 0; c < THREAD_CASE_COUNT; c++) {
        const HostRequest* r = &threadRequests[c];
        Check(HostRequestAt(ThreadCases[c], &threadRequests[c]), "thread case in the list");
        loneResults[c] = encode(r->sizeIndex, r->mode, r->data, r->length, loneImages[c],
                                ECC200_MAX_IMAGE_BYTES, r->prefix, r->prefixLength);
    }
    for (t = 0; t < THREAD_COUNT; t++) {
        threads[t] = CreateThread(NULL, 0, EncodeInThread, (LPVOID)(INT_PTR)t, 0, NULL);
        Check(threads[t] != NULL, "CreateThread");
    }
    for (t = 0; t < THREAD_COUNT; t++) {
        if (threads[t] == NULL) continue;
        Check(WaitForSingleObject(threads[t], 600000) == WAIT_OBJECT_0, "thread ends");
        CloseHandle(threads[t]);
    }
    Check(threadMismatches == 0, "every thread gets the lone call's images");
}

int main(int argc, char** argv)
{
    static uint8_t image[ECC200_MAX_IMAGE_BYTES];
    static uint8_t untouched[ECC200_MAX_IMAGE_BYTES];
    static const int32_t badSizes[] = {-1, 24, 31, 0x7FFFFFFF};
    HMODULE dll;
    EncodeFunction encodeByName, encodeByOrdinal;
    TrueFunction trueByName, trueByOrdinal;
    size_t i;

    if (argc < 2) {
        fprintf(stderr, "usage: %s DLL [LIST_OUT]\n", argv[0]);
        return 2;
    }
    dll = LoadLibraryA(argv[1]);
    if (dll == NULL) {
        fprintf(stderr, "LoadLibrary(%s) failed: error %lu\n", argv[1],
                (unsigned long)GetLastError());
        return 1;
    }

    /* 1. Both exports by name and by ordinal, the same functions; nothing at ordinal 3. */
    encodeByName = (EncodeFunction)(void (*)(void))GetProcAddress(dll, "EncodeDataMatrix");
    trueByName = (TrueFunction)(void (*)(void))GetProcAddress(dll, "True");
    encodeByOrdinal = (EncodeFunction)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(1));
    trueByOrdinal = (TrueFunction)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(2));
    Check(encodeByName != NULL && trueByName != NULL, "both exports resolve by name");
    Check(encodeByOrdinal == encodeByName, "ordinal 1 is EncodeDataMatrix");
    Check(trueByOrdinal == trueByName, "ordinal 2 is True");
    Check(GetProcAddress(dll, MAKEINTRESOURCEA(11)) == NULL, "no export at ordinal 11");
    {
        /* The calls of ecc200_host.h at ordinals 3 to 10, the same by name. */
        static const char* const hostNames[] = {
            "Ecc200SizeCount", "Ecc200GetSize",    "Ecc200Encode",     "Ecc200EncodeSequence",
            "Ecc200Describe",  "Ecc200ResultText", "Ecc200SchemeName", "Ecc200EncodeSegments"};
        for (i = 0; i < 8; i++) {
            FARPROC named = GetProcAddress(dll, hostNames[i]);
            Check(named != NULL && named == GetProcAddress(dll, MAKEINTRESOURCEA(3 + i)),
                  hostNames[i]);
        }
    }
    Check(GetProcAddress(dll, "_EncodeDataMatrix") == NULL &&
              GetProcAddress(dll, "EncodeDataMatrix@32") == NULL,
          "no decorated names");
    if (encodeByName == NULL || trueByName == NULL) return 1;

    /* 2. True before any encode, through both. */
    Check(trueByName() == 1 && trueByOrdinal() == 1, "True() returns 1");

    /* 3. The worked example, through the ordinal. */
    memset(image, 0xA5, sizeof image);
    Check(encodeByOrdinal(0, Ecc200ModeAuto, (const uint8_t*)WorkedExampleData, 6, image, 100, NULL,
                          0) == ResultOk,
          "size 0, automatic, \"123456\" returns 0");
    Check(IsWorkedExampleImage(image), "the worked example's 10x10 image");
    Check(image[100] == 0xA5, "nothing written past 100 bytes");

    /* 4. A bad size index gives 1 and leaves the buffer as it was; so does data too long. */
    memset(untouched, 0x5A, sizeof untouched);
    for (i = 0; i < sizeof badSizes / sizeof badSizes[0]; i++) {
        memcpy(image, untouched, sizeof image);
        Check(encodeByName(badSizes[i], Ecc200ModeAuto, (const uint8_t*)"A", 1, image,
                           (int32_t)sizeof image, NULL, 0) == ResultBadSizeIndex,
              "a bad size index returns 1");
        Check(memcmp(image, untouched, sizeof image) == 0, "a bad size index writes nothing");
    }
    Check(encodeByName(0, Ecc200ModeAuto, (const uint8_t*)"1234567", 7, image,
                       (int32_t)sizeof image, NULL, 0) == DetailDataTooLong,
          "data too long returns 100");
    Check(memcmp(image, untouched, sizeof image) == 0, "data too long writes nothing");

    /* 5. Several threads at once. */
    CheckThreads(encodeByName);

    /* 6. The request list, for the comparison with the Linux library. */
    if (argc > 2) {
        FILE* out = fopen(argv[2], "wb");
        Check(out != NULL, "open the list file");
        if (out != NULL) {
            failures += RunRequestList(encodeByName, out, NULL);
            failures += RunHostList(
                (HostEncodeFunction)(void (*)(void))GetProcAddress(dll, "Ecc200Encode"),
                (HostSequenceFunction)(void (*)(void))GetProcAddress(dll, "Ecc200EncodeSequence"),
                (HostDescribeFunction)(void (*)(void))GetProcAddress(dll, "Ecc200Describe"), out);
            Check(fclose(out) == 0, "write the list file");
        }
    }

    Check(FreeLibrary(dll) != 0, "FreeLibrary");
    if (failures == 0) printf("windows host: every check holds\n");
    return failures == 0 ? 0 : 1;
}
