/* SPDX-License-Identifier: MIT */
/* ecc200_host.h in a strict C89, C99 or C++ host: its records, codes and calls declared. */
#include <ecc200_host.h>

#include <string.h>

int32_t HostHeaderUse(const uint8_t* data, int32_t length, Ecc200Symbol* symbol);

int32_t HostHeaderUse(const uint8_t* data, int32_t length, Ecc200Symbol* symbol)
{
    Ecc200Options options;
    memset(&options, 0, sizeof options);
    options.shape = ECC200_SHAPE_DMRE;
    options.gs1 = ECC200_GS1_CHECKED;
    return Ecc200Encode(data, length, &options, symbol) == ECC200_OK ? ECC200_HOST_STACK_BYTES
                                                                     : ECC200_ERROR_TOO_LONG;
}
