/* SPDX-License-Identifier: MIT */
/* Prints the layout of ecc200_host.h's records as the C compiler lays them out, one line a
 * field ("Record field offset size"), one a record ("Record - 0 sizeof") and one a constant
 * ("constant NAME value"), for the Python binding's test to compare with its ctypes records. */
#include <stddef.h>
#include <stdio.h>

#include "ecc200_host.h"

/* The # operator turns each argument into text before any macro expansion, so a line carries the
   names exactly as they are spelled here. Since sizeof does not evaluate its operand, the null
   pointer is never followed and no record has to exist. Both values are size_t, which may be wider
   than unsigned, so they are cast to match %u. */
#define FIELD(record, field)                                                  \
  printf("%s %s %u %u\n", #record, #field, (unsigned)offsetof(record, field), \
         (unsigned)sizeof(((record*)0)->field))
/* The "-" and the 0 fill the field and offset columns, so a record line splits into the same four
   parts as a field line. The size includes any padding after the last field, which the field lines
   alone cannot show. */
#define RECORD(record) printf("%s - 0 %u\n", #record, (unsigned)sizeof(record))
/* Taking # of the name prints the name even where it is itself a macro, while the second use
   expands to its value. The cast to long lets one format serve every constant. */
#define CONSTANT(name) printf("constant %s %ld\n", #name, (long)(name))

int main(void)
{
    /* Nothing here lists the fields by itself: a field removed from the header stops the build,
       but a new one stays unprinted until it gets a line. */
    RECORD(Ecc200Options);
    FIELD(Ecc200Options, rows);
    FIELD(Ecc200Options, cols);
    FIELD(Ecc200Options, shape);
    FIELD(Ecc200Options, scheme);
    FIELD(Ecc200Options, text);
    FIELD(Ecc200Options, gs1);
    FIELD(Ecc200Options, useEci);
    FIELD(Ecc200Options, eci);
    FIELD(Ecc200Options, readerInit);
    FIELD(Ecc200Options, macro);
    FIELD(Ecc200Options, iso144);
    FIELD(Ecc200Options, sequenceCount);
    FIELD(Ecc200Options, sequencePosition);
    FIELD(Ecc200Options, fileId1);
    FIELD(Ecc200Options, fileId2);
    FIELD(Ecc200Options, prefixLength);
    /* For a member that is an array, sizeof gives the bytes of the whole array, not of one
       element. */
    FIELD(Ecc200Options, prefix);
    FIELD(Ecc200Options, gs1Separator);
    RECORD(Ecc200Segment);
    FIELD(Ecc200Segment, scheme);
    FIELD(Ecc200Segment, codewords);
    RECORD(Ecc200Symbol);
    FIELD(Ecc200Symbol, rows);
    FIELD(Ecc200Symbol, cols);
    FIELD(Ecc200Symbol, scheme);
    FIELD(Ecc200Symbol, treatment);
    FIELD(Ecc200Symbol, gs1Elements);
    FIELD(Ecc200Symbol, macro);
    FIELD(Ecc200Symbol, eci);
    FIELD(Ecc200Symbol, readerInit);
    FIELD(Ecc200Symbol, sequencePosition);
    FIELD(Ecc200Symbol, sequenceCount);
    FIELD(Ecc200Symbol, fileId1);
    FIELD(Ecc200Symbol, fileId2);
    FIELD(Ecc200Symbol, leadingCodewords);
    FIELD(Ecc200Symbol, segmentCount);
    FIELD(Ecc200Symbol, segments);
    FIELD(Ecc200Symbol, dataCodewordsUsed);
    FIELD(Ecc200Symbol, dataCodewords);
    FIELD(Ecc200Symbol, eccCodewords);
    FIELD(Ecc200Symbol, codewords);
    FIELD(Ecc200Symbol, modules);
    FIELD(Ecc200Symbol, message);
    RECORD(Ecc200Size);
    FIELD(Ecc200Size, rows);
    FIELD(Ecc200Size, cols);
    FIELD(Ecc200Size, dataCodewords);
    FIELD(Ecc200Size, eccCodewords);
    FIELD(Ecc200Size, shape);
    CONSTANT(ECC200_HOST_MAX_MODULES);
    CONSTANT(ECC200_HOST_MAX_CODEWORDS);
    CONSTANT(ECC200_HOST_MAX_SEGMENTS);
    CONSTANT(ECC200_HOST_MAX_SEQUENCE);
    CONSTANT(ECC200_HOST_MESSAGE_BYTES);
    CONSTANT(ECC200_SHAPE_SQUARE);
    CONSTANT(ECC200_SHAPE_RECTANGLE);
    CONSTANT(ECC200_SHAPE_ANY);
    CONSTANT(ECC200_SHAPE_DMRE);
    CONSTANT(ECC200_SCHEME_MINIMAL);
    CONSTANT(ECC200_SCHEME_ISO);
    CONSTANT(ECC200_SCHEME_ASCII);
    CONSTANT(ECC200_SCHEME_C40);
    CONSTANT(ECC200_SCHEME_TEXT);
    CONSTANT(ECC200_SCHEME_X12);
    CONSTANT(ECC200_SCHEME_EDIFACT);
    CONSTANT(ECC200_SCHEME_BASE256);
    CONSTANT(ECC200_GS1_OFF);
    CONSTANT(ECC200_GS1_CHECKED);
    CONSTANT(ECC200_GS1_NOCHECK);
    CONSTANT(ECC200_MACRO_AUTO);
    CONSTANT(ECC200_MACRO_OFF);
    CONSTANT(ECC200_MACRO_05);
    CONSTANT(ECC200_MACRO_06);
    CONSTANT(ECC200_TREATMENT_BYTES);
    CONSTANT(ECC200_TREATMENT_ASCII);
    CONSTANT(ECC200_TREATMENT_LATIN1);
    CONSTANT(ECC200_TREATMENT_UTF8ECI);
    return 0;
}
