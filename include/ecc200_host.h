/* SPDX-License-Identifier: MIT */
/* ecc200_host.h: the smallest ECC 200 Data Matrix symbol for a host's data.
 *
 * EncodeDataMatrix (ecc200.h) encodes bytes into the size its caller names. The calls here do
 * what a host needs beyond that: the smallest symbol that holds the data (squares, the
 * rectangles of ISO/IEC 16022 and the DMRE rectangles of ISO/IEC 21471), the fewest codewords
 * of any schemes, GS1 element strings, ECI, text in the character set readers expect, reader
 * programming, Macro 05/06 and structured append. They are what the ecc200 tool, the Python
 * binding and the WebAssembly package call, so all of them give the same symbol for the same
 * data and options.
 *
 * Like the export, these calls have no state and take no heap: everything lives in the
 * caller's records and the call's own stack frame, at most ECC200_HOST_STACK_BYTES. The
 * records are plain C structs of 32-bit integers and bytes, the same in every language.
 *
 * This header includes nothing but <stdint.h>; it serves C89 and later, and C++. */
#ifndef ECC200_HOST_H
#define ECC200_HOST_H

#include <stdint.h>

#if defined(_WIN32)
#  define ECC200_HOST_CALL __cdecl
#  if defined(ECC200_BUILDING)
#    define ECC200_HOST_EXPORT __declspec(dllexport)
#  else
#    define ECC200_HOST_EXPORT __declspec(dllimport)
#  endif
#else
#  define ECC200_HOST_CALL
#  define ECC200_HOST_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bounds of the records below. */
#define ECC200_HOST_MAX_MODULES 20736  /* 144 x 144, the largest symbol */
#define ECC200_HOST_MAX_CODEWORDS 2178 /* 1558 data and 620 error correction, 144 x 144 */
#define ECC200_HOST_MAX_SEGMENTS 32    /* scheme runs kept in a report; more are counted */
#define ECC200_HOST_MAX_SEQUENCE 16    /* symbols of a structured append sequence */
#define ECC200_HOST_MESSAGE_BYTES 256  /* a message line, its terminating zero included */

/* Which sizes an automatic size may take. */
enum Ecc200Shape {
    ECC200_SHAPE_SQUARE = 0,    /* the squares 10x10 to 144x144 (the default) */
    ECC200_SHAPE_RECTANGLE = 1, /* the six rectangles of ISO/IEC 16022, 8x18 to 16x48 */
    ECC200_SHAPE_ANY = 2,       /* squares and those rectangles */
    ECC200_SHAPE_DMRE = 3       /* all of them and the DMRE rectangles of ISO/IEC 21471 */
};

/* How the data becomes codewords. */
enum Ecc200Scheme {
    ECC200_SCHEME_MINIMAL = 0, /* the fewest codewords of any schemes (the default) */
    ECC200_SCHEME_ISO = 1,     /* the look-ahead of ISO/IEC 16022, as EncodeDataMatrix mode 0 */
    ECC200_SCHEME_ASCII = 2,   /* one scheme throughout */
    ECC200_SCHEME_C40 = 3,
    ECC200_SCHEME_TEXT = 4,
    ECC200_SCHEME_X12 = 5,
    ECC200_SCHEME_EDIFACT = 6,
    ECC200_SCHEME_BASE256 = 7
};

/* GS1: the data as element strings, each AI in square brackets ("[01]09501101530003[10]AB")
 * or, throughout, in parentheses ("(01)09501101530003(10)AB"). The symbol starts with FNC1
 * and separates each element whose length the AI does not fix from the next with FNC1. */
enum Ecc200Gs1 {
    ECC200_GS1_OFF = 0,
    ECC200_GS1_CHECKED = 1, /* every AI known, its data of the AI's format and check digit */
    ECC200_GS1_NOCHECK = 2  /* the syntax only */
};

/* Macro 05 and 06 (ISO/IEC 16022): one codeword for the ISO/IEC 15434 envelope
 * "[)>" RS "05" GS ... RS EOT (and "06"), which the reader puts back. */
enum Ecc200Macro {
    ECC200_MACRO_AUTO = 0, /* an envelope around the whole data is found and replaced (the
                              default), when that makes the symbol no larger */
    ECC200_MACRO_OFF = 1,  /* the data's bytes as they are */
    ECC200_MACRO_05 = 2,   /* the data is the message inside a 05 envelope */
    ECC200_MACRO_06 = 3    /* the data is the message inside a 06 envelope */
};

/* What one call is asked to make. All zero is the default: the smallest square, fewest
 * codewords, the data's bytes as they are, Macro 05/06 found, no ECI, no sequence. */
typedef struct Ecc200Options {
    /* 0 and 0: the smallest size of `shape` that holds the data; else the symbol's size. */
    int32_t rows;
    int32_t cols;
    int32_t shape;  /* Ecc200Shape, for an automatic size */
    int32_t scheme; /* Ecc200Scheme */
    /* 1: the data is UTF-8 text, written as ISO-8859-1 (the symbol's default character set)
     * when every character is in it, else as UTF-8 behind ECI 26; invalid UTF-8 is refused. */
    int32_t text;
    int32_t gs1;        /* Ecc200Gs1 */
    int32_t useEci;     /* 1: ECI `eci` in front of the data */
    int32_t eci;        /* ECI designator 0..999999 */
    int32_t readerInit; /* 1: reader programming (the symbol programs the reader) */
    int32_t macro;      /* Ecc200Macro */
    /* 144x144 only: 0 the block arrangement that zint, bwip-js and the zxing readers use (the
     * default), 1 the arrangement of ISO/IEC 16022, which libdmtx reads. */
    int32_t iso144;
    /* 0: a symbol of its own. 2..16: the data is the share of member sequencePosition
     * (1..sequenceCount) of a structured append sequence, for a host that makes one member at
     * a time, with file identification fileId1 and fileId2 (1..254 each; 0 and 0: derived
     * from the data, the same data giving the same id). */
    int32_t sequenceCount;
    int32_t sequencePosition;
    int32_t fileId1;
    int32_t fileId2;
    int32_t prefixLength; /* raw codewords placed first, unchecked (0: none) */
    const uint8_t* prefix;
    /* GS1 only: 0 FNC1 between the element strings (the standard's), 1 GS (byte 29), for
     * readers that want it; the symbol still starts with FNC1. Not in a sequence. */
    int32_t gs1Separator;
} Ecc200Options;

/* One run of a scheme in a symbol, in the order written. */
typedef struct Ecc200Segment {
    int32_t scheme;    /* Ecc200Scheme, ASCII to Base 256 */
    int32_t codewords; /* its latch, data and closing unlatch */
} Ecc200Segment;

/* One symbol made, and what was done to make it; or, on a failure, why not. */
typedef struct Ecc200Symbol {
    /* The module image, rows x cols bytes of modules[], 1 dark, row by row from the top left,
     * without quiet zone (the bytes behind it are the call's scratch); 0 x 0 and every byte
     * 0 on a failure. */
    int32_t rows;
    int32_t cols;
    int32_t scheme;      /* the scheme asked for */
    int32_t treatment;   /* Ecc200Treatment: what was done with the data's characters */
    int32_t gs1Elements; /* element strings written, 0 without GS1 */
    int32_t macro;       /* 5 or 6 when Macro 05/06 was written, else 0 */
    int32_t eci;         /* the ECI written, or -1 */
    int32_t readerInit;  /* 1 when reader programming was written */
    /* Structured append: this member of sequenceCount, and the file identification; all 0
     * for a symbol of its own. */
    int32_t sequencePosition;
    int32_t sequenceCount;
    int32_t fileId1;
    int32_t fileId2;
    int32_t leadingCodewords; /* prefix, ECI, macro, reader programming or sequence header */
    int32_t segmentCount;     /* runs of schemes, possibly more than ECC200_HOST_MAX_SEGMENTS */
    Ecc200Segment segments[ECC200_HOST_MAX_SEGMENTS];
    int32_t dataCodewordsUsed; /* before padding, leading codewords included */
    int32_t dataCodewords;     /* the symbol's capacity */
    int32_t eccCodewords;
    uint8_t codewords[ECC200_HOST_MAX_CODEWORDS]; /* data, then error correction codewords */
    uint8_t modules[ECC200_HOST_MAX_MODULES];
    char message[ECC200_HOST_MESSAGE_BYTES]; /* on a failure: one line saying what and why */
} Ecc200Symbol;

enum Ecc200Treatment {
    ECC200_TREATMENT_BYTES = 0,  /* bytes as they are (text 0) */
    ECC200_TREATMENT_ASCII = 1,  /* text that is all ASCII */
    ECC200_TREATMENT_LATIN1 = 2, /* text written as ISO-8859-1 */
    ECC200_TREATMENT_UTF8ECI = 3 /* text written as UTF-8 behind ECI 26 */
};

/* Results of the calls here: 0, or a code of its own for every kind of refusal. */
enum Ecc200HostResult {
    ECC200_OK = 0,
    ECC200_ERROR_NO_DATA = 40,        /* data null with a length above 0, or no record */
    ECC200_ERROR_BAD_SIZE = 41,       /* rows x cols is no symbol's size (or only one is 0) */
    ECC200_ERROR_BAD_OPTION = 42,     /* a field outside its range; the message names it */
    ECC200_ERROR_CONFLICT = 43,       /* options that cannot go together (GS1 with ECI, ...) */
    ECC200_ERROR_BAD_TEXT = 44,       /* text that is not UTF-8 */
    ECC200_ERROR_BAD_GS1 = 45,        /* element strings wrong; the message names the element */
    ECC200_ERROR_NOT_ENCODABLE = 46,  /* a byte the fixed scheme (X12, EDIFACT) cannot hold */
    ECC200_ERROR_TOO_LONG = 47,       /* no size asked for holds the data; the message names
                                          the size and the smallest that does, if any */
    ECC200_ERROR_SEQUENCE_SIZE = 48,  /* the size leaves a sequence member no room for data */
    ECC200_ERROR_TOO_FEW_SYMBOLS = 49 /* the sequence count asked for does not hold the data */
};

/* The library's sizes, smallest first (by area, then capacity, squares first on a tie), the
 * order in which an automatic size is chosen. */
typedef struct Ecc200Size {
    int32_t rows;
    int32_t cols;
    int32_t dataCodewords;
    int32_t eccCodewords;
    int32_t shape; /* ECC200_SHAPE_SQUARE, _RECTANGLE or _DMRE */
} Ecc200Size;

/* The number of sizes, squares, rectangles and DMRE together. */
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200SizeCount(void);
/* Size `index` (0..Ecc200SizeCount()-1) into *size; 0, or ECC200_ERROR_BAD_OPTION. */
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200GetSize(int32_t index, Ecc200Size* size);

/* Encodes `length` bytes at `data` into one symbol as `options` asks (null: the defaults).
 * Returns 0 with the symbol in *symbol, or a code with symbol->message saying why; on a
 * failure no module of *symbol is set and rows and cols are 0. */
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200Encode(const uint8_t* data, int32_t length,
                                                         const Ecc200Options* options,
                                                         Ecc200Symbol* symbol);

/* Spreads the data over a structured append sequence of `count` symbols (2..16; 0: as few as
 * hold it) of one size: options' size, or the smallest of its shape whose `count` symbols
 * hold the data. The shares are balanced: no member carries nothing, none far less than the
 * others, and no FNC1 of GS1 data falls where a reader takes it for the GS1 flag. Writes the
 * members to symbols[0..*made-1] (room for `capacity`, 16 is always enough). Returns 0, or a
 * code with symbols[0].message saying why (nothing made). options->sequenceCount must be 0. */
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL
Ecc200EncodeSequence(const uint8_t* data, int32_t length, const Ecc200Options* options,
                     int32_t count, Ecc200Symbol* symbols, int32_t capacity, int32_t* made);

/* One segment of data behind its own ECI, for Ecc200EncodeSegments. */
typedef struct Ecc200EciSegment {
    int32_t eci; /* ECI designator 0..999999 in front of the segment; -1: none (first only) */
    int32_t length;
    const uint8_t* data;
} Ecc200EciSegment;

/* Encodes `count` segments (1..ECC200_HOST_MAX_ECI_SEGMENTS), each behind its own ECI, into one
 * symbol as `options` asks (size, shape, scheme, iso144; null: the defaults): the segments in
 * order, each in the scheme asked from where the one before it ended, the reader switching
 * character sets at each ECI. options must ask for no GS1, text, ECI, reader programming,
 * Macro 05/06, prefix or sequence. Returns 0 with the symbol, or a code with
 * symbol->message saying why. */
#define ECC200_HOST_MAX_ECI_SEGMENTS 10
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200EncodeSegments(const Ecc200EciSegment* segments,
                                                                 int32_t count,
                                                                 const Ecc200Options* options,
                                                                 Ecc200Symbol* symbol);

/* What the tool's -v prints for a symbol made: "18x18, C40 12, ASCII 1; 14 of 18 data
 * codewords; text as ISO-8859-1". Writes at most `capacity` bytes with the terminating zero
 * and returns the length of the whole line (as snprintf does). */
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200Describe(const Ecc200Symbol* symbol, char* text,
                                                           int32_t capacity);

/* One line for a result code of these calls ("the data does not fit"), for a host that has
 * no symbol record's message at hand; "unknown result" for any other code. */
ECC200_HOST_EXPORT const char* ECC200_HOST_CALL Ecc200ResultText(int32_t result);

/* The name of a scheme ("minimal", "ISO", "ASCII", ..., "Base 256"); "unknown" otherwise. */
ECC200_HOST_EXPORT const char* ECC200_HOST_CALL Ecc200SchemeName(int32_t scheme);

/* The stack one call here needs at most, in bytes (x86-64, GCC 12, -O2), as the library's
 * stack test measures it; the deepest is a sequence, whose data is made ready in its frame. */
#define ECC200_HOST_STACK_BYTES 60416 /* 59 KB */

#ifdef __cplusplus
}
#endif

#endif
