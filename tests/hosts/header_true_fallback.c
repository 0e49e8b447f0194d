/* SPDX-License-Identifier: MIT */
/* The header's path for compilers without push_macro (the header test compiles this with
 * __GNUC__ undefined): a host's True macro, defined as X11 defines it, survives the header,
 * and the function is still declared. */
#define True 1
#include <ecc200.h>

#if True != 1
#  error "the True macro is lost"
#endif

#undef True
int32_t (*ECC200_CALL const trueFunction)(void) = True;
