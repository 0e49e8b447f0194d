/* SPDX-License-Identifier: MIT */
/* ecc200: one ECC 200 Data Matrix symbol (ISO/IEC 16022) from a string of bytes.
 *
 * The library exports exactly two functions. EncodeDataMatrix encodes the data into the
 * symbol size the caller names and copies the module image, one byte per module (1 dark,
 * 0 light), row by row from the top left, without quiet zone. True returns 1 so that a host
 * can check the library is loaded.
 *
 * The library has no state at all: no heap (not even on a first call, a new thread or after
 * dlopen), no static, global or thread-local data that a call writes, no set-up. Everything a
 * call needs lives in its own stack frame, at most ECC200_STACK_BYTES at any size and
 * imageBytes (ECC200_STACK_BYTES_WHOLE_IMAGE when imageBytes takes the whole symbol), so calls
 * are reentrant and calls from any number of threads need no lock; a thread that never calls
 * the library loses no stack to it.
 * Choosing the size, adding the quiet zone and drawing the modules are left to the host. */
#ifndef ECC200_H
#define ECC200_H

#include <stdint.h>

#define ECC200_VERSION_MAJOR 1
#define ECC200_VERSION_MINOR 0
#define ECC200_VERSION_PATCH 0

/* The stack one call of EncodeDataMatrix needs at most, in bytes, at any size, mode and
 * imageBytes: the deepest calls copy a part of the image through the library's own image
 * buffer of the largest symbol. When imageBytes takes the whole symbol, the image is written
 * straight to imageOut and a call needs at most ECC200_STACK_BYTES_WHOLE_IMAGE. Both are what
 * the library's stack test measures, rounded up to whole kilobytes (x86-64, GCC 12, -O2). */
#define ECC200_STACK_BYTES 26624             /* 26 KB */
#define ECC200_STACK_BYTES_WHOLE_IMAGE 18432 /* 18 KB */

#if defined(_WIN32)
#  define ECC200_CALL __cdecl
#  if defined(ECC200_BUILDING)
#    define ECC200_EXPORT __declspec(dllexport)
#  else
#    define ECC200_EXPORT __declspec(dllimport)
#  endif
#else
#  define ECC200_CALL
#  define ECC200_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of EncodeDataMatrix. The internal request record can report the others of the
 * table (2 to 5, 7, 11, 15, 30, 104); the exported function never does, except 11 below. */
enum Ecc200Result {
    ResultOk = 0,                 /* symbol built; image copied */
    ResultBadSizeIndex = 1,       /* sizeIndex outside 0..30 or equal to 24 */
    ResultBadSymbolCount = 2,     /* structured append: symbolCount outside 1..16 */
    ResultBadSymbolPosition = 3,  /* structured append: symbolPosition outside 1..symbolCount */
    ResultBadFileId1 = 4,         /* structured append: fileId1 outside 1..254 */
    ResultBadFileId2 = 5,         /* structured append: fileId2 outside 1..254 */
    ResultBadMode = 6,            /* mode outside 0..6, or a mode that cannot carry FNC1 */
    ResultBadArrangement144 = 7,  /* arrangement144 neither 0 nor 1 */
    ResultNoInputData = 8,        /* inputData is null */
    ResultNoImage = 11,           /* no image destination (imageOut null with bytes to copy) */
    ResultBadGsAsFnc1 = 15,       /* gsAsFnc1 neither 0 nor 1 */
    ResultBadPrefixLength = 16,   /* prefixLength negative, or positive in a sequence */
    ResultNoPrefixCodewords = 17, /* prefixLength positive and prefixCodewords null */
    ResultEncodeFailed = 30,      /* internal only: an encoding stage stopped, see the detail */
    DetailDataTooLong = 100,      /* the data (with the prefix) does not fit the symbol */
    DetailCharNotEncodable = 101, /* a byte has no value in X12 or EDIFACT */
    DetailSequenceSymbolTooSmall = 104 /* structured append symbol too small for its header */
};

/* Encodation modes accepted by EncodeDataMatrix. */
enum Ecc200Mode {
    Ecc200ModeAuto = 0,
    Ecc200ModeAscii = 1,
    Ecc200ModeC40 = 2,
    Ecc200ModeText = 3,
    Ecc200ModeX12 = 4,
    Ecc200ModeEdifact = 5,
    Ecc200ModeBase256 = 6
};

/* The size table as a host needs it: a size index is valid for EncodeDataMatrix when
 * Ecc200IsSizeIndex says so (0..30, not 24: row 24 holds the second block group of
 * 144x144 and is not a size of its own). The image of size index i is
 * Ecc200SymbolRows(i) x Ecc200SymbolCols(i) bytes, never more than ECC200_MAX_IMAGE_BYTES,
 * and the symbol holds Ecc200DataCapacity(i) data codewords (ISO/IEC 16022, table 7).
 * The three lookups answer 0 for an index that is not valid. */
#define ECC200_SIZE_INDEX_COUNT 31
#define ECC200_MAX_IMAGE_BYTES 20736

/* constexpr in C++, so that tables worked out at compile time can use the rule too. */
#ifdef __cplusplus
#  define ECC200_CONSTEXPR constexpr
#else
#  define ECC200_CONSTEXPR
#endif

/* inline in C99 and C++. C89 has no inline: GCC and clang take __inline__ there, MSVC
 * __inline, so that a host that calls none of the lookups gets no unused-function warning;
 * any other C89 compiler gets plain static functions. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#  define ECC200_INLINE inline
#elif defined(__GNUC__) || defined(__clang__)
#  define ECC200_INLINE __inline__
#elif defined(_MSC_VER)
#  define ECC200_INLINE __inline
#else
#  define ECC200_INLINE
#endif

static ECC200_INLINE ECC200_CONSTEXPR int32_t Ecc200IsSizeIndex(int32_t sizeIndex)
{
    return sizeIndex >= 0 && sizeIndex < ECC200_SIZE_INDEX_COUNT && sizeIndex != 24;
}

/* rows, cols, data codewords; index = size index */
static ECC200_INLINE const int16_t* Ecc200SizeRow(int32_t sizeIndex)
{
    /* clang-format off */
    static const int16_t sizes[ECC200_SIZE_INDEX_COUNT + 1][3] = {
        { 10,  10,    3}, { 12,  12,    5}, { 14,  14,    8}, { 16,  16,   12}, /*  0.. 3 */
        { 18,  18,   18}, { 20,  20,   22}, { 22,  22,   30}, { 24,  24,   36}, /*  4.. 7 */
        { 26,  26,   44}, { 32,  32,   62}, { 36,  36,   86}, { 40,  40,  114}, /*  8..11 */
        { 44,  44,  144}, { 48,  48,  174}, { 52,  52,  204}, { 64,  64,  280}, /* 12..15 */
        { 72,  72,  368}, { 80,  80,  456}, { 88,  88,  576}, { 96,  96,  696}, /* 16..19 */
        {104, 104,  816}, {120, 120, 1050}, {132, 132, 1304}, {144, 144, 1558}, /* 20..23 */
        {  0,   0,    0}, {  8,  18,    5}, {  8,  32,   10}, { 12,  26,   16}, /* 24..27 */
        { 12,  36,   22}, { 16,  36,   32}, { 16,  48,   49},                   /* 28..30 */
        {  0,   0,    0}                                          /* any invalid index */
    };
    /* clang-format on */
    return sizes[Ecc200IsSizeIndex(sizeIndex) ? sizeIndex : ECC200_SIZE_INDEX_COUNT];
}
static ECC200_INLINE int32_t Ecc200SymbolRows(int32_t sizeIndex)
{
    return Ecc200SizeRow(sizeIndex)[0];
}
static ECC200_INLINE int32_t Ecc200SymbolCols(int32_t sizeIndex)
{
    return Ecc200SizeRow(sizeIndex)[1];
}
static ECC200_INLINE int32_t Ecc200DataCapacity(int32_t sizeIndex)
{
    return Ecc200SizeRow(sizeIndex)[2];
}

/* Encodes inputLength bytes at inputData (zero or less: empty data) into the symbol of row
 * sizeIndex of the size table: 0..23 the squares 10x10 to 144x144, 25..30 the rectangles
 * 8x18, 8x32, 12x26, 12x36, 16x36, 16x48 (rows x cols). The prefixLength codewords at
 * prefixCodewords (ECI, reader programming, macro headers) are placed first, unchecked.
 *
 * On 0 the first min(imageBytes, rows * cols) bytes of the image are copied to imageOut; zero
 * or negative imageBytes copies nothing. A null imageOut with bytes to copy returns 11 and
 * writes nothing. On any other result imageOut is not touched. */
ECC200_EXPORT int32_t ECC200_CALL EncodeDataMatrix(int32_t sizeIndex, int32_t mode,
                                                   const uint8_t* inputData, int32_t inputLength,
                                                   uint8_t* imageOut, int32_t imageBytes,
                                                   const uint8_t* prefixCodewords,
                                                   int32_t prefixLength);

/* Returns 1: lets a host check that the library is present.
 * X11's <X11/Xlib.h> defines True as the macro 1. The export keeps its name, so the macro is
 * set aside for the declaration and restored after it; a host that includes Xlib.h and wants
 * the function does the same around its use (or takes it from the library by name). */
#if defined(True)
#  if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
#    pragma push_macro("True")
#    undef True
ECC200_EXPORT int32_t ECC200_CALL True(void);
#    pragma pop_macro("True")
#  else
/* Without push_macro the macro is put back as X11 defines it. */
#    undef True
ECC200_EXPORT int32_t ECC200_CALL True(void);
#    define True 1
#  endif
#else
ECC200_EXPORT int32_t ECC200_CALL True(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* ECC200_H */
