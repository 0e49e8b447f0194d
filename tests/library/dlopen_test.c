/* SPDX-License-Identifier: MIT */
/* A C host of the shared library: includes the public header as C, loads the library by
 * path with dlopen(), resolves both exports by name and encodes one symbol. The expected
 * image is the 10x10 symbol of the digits 1 to 6 (codewords 142 164 186, error correction
 * 114 25 5 88 102), placed by hand from the ECC 200 placement of the 8x8 mapping matrix.
 * Usage: ecc200_dlopen_test path/to/libecc200.so */
#include "ecc200.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef int32_t(ECC200_CALL* EncodeFunction)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*,
                                             int32_t, const uint8_t*, int32_t);
typedef int32_t(ECC200_CALL* TrueFunction)(void);

static const char* const expectedRows[10] = {
    "#.#.#.#.#.", "##..#.##.#", "##.....#..", "##...###.#", "##....#...",
    "#.....####", "###.##....", "####.##..#", "#..###.#..", "##########",
};

/* dlsym() hands back an object pointer; POSIX guarantees that it converts to a function
 * pointer, ISO C does not, so the bits are copied. */
static void* Resolve(void* library, const char* name, size_t size, void* function)
{
    void* address = dlsym(library, name);
    if (address != NULL) memcpy(function, &address, size);
    return address;
}

int main(int argc, char** argv)
{
    void* library;
    EncodeFunction encode = NULL;
    TrueFunction isTrue = NULL;
    uint8_t image[10 * 10 + 16];
    const uint8_t digits[6] = {'1', '2', '3', '4', '5', '6'};
    int32_t result;
    int failures = 0;
    int y, x;

    if (argc != 2) {
        fprintf(stderr, "usage: %s libecc200.so\n", argv[0]);
        return 2;
    }
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen %s: %s\n", argv[1], dlerror());
        return 1;
    }
    if (Resolve(library, "True", sizeof isTrue, &isTrue) == NULL ||
        Resolve(library, "EncodeDataMatrix", sizeof encode, &encode) == NULL) {
        fprintf(stderr, "dlsym: %s\n", dlerror());
        return 1;
    }

    /* True answers 1 before any symbol was encoded. */
    if (isTrue() != 1) {
        fprintf(stderr, "True() returned %d\n", (int)isTrue());
        ++failures;
    }

    memset(image, 0xA5, sizeof image);
    result = encode(0, Ecc200ModeAuto, digits, 6, image, 10 * 10, NULL, 0);
    if (result != ResultOk) {
        fprintf(stderr, "EncodeDataMatrix returned %d\n", (int)result);
        ++failures;
    } else {
        for (y = 0; y < 10; ++y)
            for (x = 0; x < 10; ++x)
                if (image[y * 10 + x] != (expectedRows[y][x] == '#' ? 1 : 0)) {
                    fprintf(stderr, "module (%d, %d) is %d\n", y, x, image[y * 10 + x]);
                    ++failures;
                }
        for (x = 10 * 10; x < (int)sizeof image; ++x)
            if (image[x] != 0xA5) {
                fprintf(stderr, "byte %d behind the image was written\n", x);
                ++failures;
            }
    }

    /* A bad request through the resolved pointer reaches the same validation. */
    if (encode(24, Ecc200ModeAuto, digits, 6, image, 10 * 10, NULL, 0) != ResultBadSizeIndex) {
        fprintf(stderr, "sizeIndex 24 was not refused with %d\n", ResultBadSizeIndex);
        ++failures;
    }
    if (isTrue() != 1) ++failures;

    if (dlclose(library) != 0) {
        fprintf(stderr, "dlclose: %s\n", dlerror());
        ++failures;
    }
    if (failures == 0) printf("dlopen, dlsym, True and EncodeDataMatrix from C: ok\n");
    return failures == 0 ? 0 : 1;
}
