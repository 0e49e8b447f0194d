/* SPDX-License-Identifier: MIT */
/* A host of both public headers: ecc200_host.h stands alone (it needs nothing but the
 * standard's integer types) and goes with ecc200.h in either order, with the records, the
 * enumerations, the calls and the size lookups used as a C89 host writes them. Compiled as
 * C89, C99, C11 and C++ by the header test (ECC200_HOST_LAST: ecc200.h first). */
#ifndef ECC200_HOST_LAST
#  include <ecc200_host.h>
#endif
#include <ecc200.h>
#ifdef ECC200_HOST_LAST
#  include <ecc200_host.h>
#endif

typedef int32_t(ECC200_HOST_CALL* EncodeCall)(const uint8_t*, int32_t, const Ecc200Options*,
                                              Ecc200Symbol*);

static int32_t Ask(EncodeCall encode, const char* text, Ecc200Symbol* symbol)
{
    static Ecc200Options defaults; /* all zero: the defaults */
    Ecc200Options options = defaults;
    int32_t length = 0;
    while (text[length] != 0) length++;
    options.shape = ECC200_SHAPE_DMRE;
    options.scheme = ECC200_SCHEME_MINIMAL;
    options.gs1 = ECC200_GS1_OFF;
    options.macro = ECC200_MACRO_AUTO;
    options.iso144 = 0;
    return encode((const uint8_t*)text, length, &options, symbol);
}

int main(void)
{
    static Ecc200Symbol symbol;
    const int32_t rows = Ecc200SymbolRows(23);
    EncodeCall encode = Ecc200Encode;
    return rows == 144 && symbol.segmentCount <= ECC200_HOST_MAX_SEGMENTS &&
                   ECC200_HOST_MAX_MODULES == ECC200_MAX_IMAGE_BYTES
               ? (int)Ask(encode, "123456", &symbol)
               : 1;
}
