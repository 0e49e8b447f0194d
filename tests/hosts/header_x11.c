/* SPDX-License-Identifier: MIT */
/* A host that includes X11's Xlib.h, which defines True as the macro 1, before (or, with
 * ECC200_X11_AFTER, after) ecc200.h: the header still declares the True function, X11's macro
 * keeps its meaning, and the function is reached by setting the macro aside. Compiled as C99,
 * C11 and C++ by the header test; also built and run against the library. */
#include <stdio.h>

#ifndef ECC200_X11_AFTER
#  include <X11/Xlib.h>
#endif
#include <ecc200.h>
#ifdef ECC200_X11_AFTER
#  include <X11/Xlib.h>
#endif

#if True != 1 || False != 0
#  error "X11's True and False must keep their values"
#endif

#pragma push_macro("True")
#undef True
static int32_t(ECC200_CALL* const trueFunction)(void) = True;
#pragma pop_macro("True")

int main(void)
{
    Bool x11True = True;
    uint8_t image[ECC200_MAX_IMAGE_BYTES];
    int32_t result = EncodeDataMatrix(0, Ecc200ModeAuto, (const uint8_t*)"123456", 6, image,
                                      Ecc200SymbolRows(0) * Ecc200SymbolCols(0), NULL, 0);
    if (trueFunction() != 1 || x11True != 1 || result != ResultOk) {
        fprintf(stderr, "True() %ld, X11 True %d, result %ld\n", (long)trueFunction(), (int)x11True,
                (long)result);
        return 1;
    }
    printf("True() is 1 beside X11's True\n");
    return 0;
}
