/* SPDX-License-Identifier: MIT */
/* An outside C program of the library, built against an installed or added ecc200: the
 * worked example must come back as its known image, and the header's size table must agree
 * with the library: it copies rows x cols bytes, never more, and ASCII packs two digits per
 * data codeword, so 2 x capacity digits fill the symbol and one digit more does not fit. */
#include <stdio.h>
#include <string.h>

#include <ecc200.h>

#include "worked_example.h"

int main(void)
{
    static uint8_t image[ECC200_MAX_IMAGE_BYTES + 1];
    static uint8_t digits[2 * 1558 + 1]; /* 1558: the data capacity of 144x144 */
    int32_t sizeIndex, failures = 0;
    if (True() != 1) failures++;
    if (EncodeDataMatrix(0, Ecc200ModeAuto, (const uint8_t*)WorkedExampleData, 6, image, 100, NULL,
                         0) != ResultOk ||
        !IsWorkedExampleImage(image)) {
        fprintf(stderr, "the worked example is wrong\n");
        failures++;
    }
    memset(digits, '7', sizeof digits);
    for (sizeIndex = 0; sizeIndex < ECC200_SIZE_INDEX_COUNT; sizeIndex++) {
        int32_t bytes = Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);
        int32_t full = 2 * Ecc200DataCapacity(sizeIndex);
        int32_t result;
        memset(image, 0xA5, sizeof image);
        result = EncodeDataMatrix(sizeIndex, Ecc200ModeAuto, (const uint8_t*)"A", 1, image,
                                  (int32_t)sizeof image, NULL, 0);
        if (!Ecc200IsSizeIndex(sizeIndex)) {
            if (result != ResultBadSizeIndex || bytes != 0) failures++;
            continue;
        }
        if (result != ResultOk || image[bytes - 1] == 0xA5 || image[bytes] != 0xA5) {
            fprintf(stderr, "size index %ld: %ld bytes expected\n", (long)sizeIndex, (long)bytes);
            failures++;
        }
        if (full > (int32_t)sizeof digits - 1 ||
            EncodeDataMatrix(sizeIndex, Ecc200ModeAscii, digits, full, image, bytes, NULL, 0) !=
                ResultOk ||
            EncodeDataMatrix(sizeIndex, Ecc200ModeAscii, digits, full + 1, image, bytes, NULL, 0) !=
                DetailDataTooLong) {
            fprintf(stderr, "size index %ld: capacity %ld disagrees\n", (long)sizeIndex,
                    (long)Ecc200DataCapacity(sizeIndex));
            failures++;
        }
    }
    if (failures == 0) printf("c consumer: ok\n");
    return failures == 0 ? 0 : 1;
}
