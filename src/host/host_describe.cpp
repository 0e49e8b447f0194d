// SPDX-License-Identifier: MIT
// Words for hosts: the -v line of a symbol, the line of a result code, the names of schemes.
#include <string.h>

#include "host/host.h"

namespace {

// Gives null for plain bytes and for values it has no words for; Ecc200Describe takes null as "add
// no note", so a new treatment stays silent until it has a case here.
const char* TreatmentName(int32_t treatment)
{
    switch (treatment) {
    case ECC200_TREATMENT_ASCII: return "ASCII text";
    case ECC200_TREATMENT_LATIN1: return "text as ISO-8859-1 (no ECI)";
    case ECC200_TREATMENT_UTF8ECI: return "text as UTF-8 behind ECI 26";
    default: return nullptr;
    }
}

// "; " before the first note, ", " between the others.
void AddNote(MessageLine& line, bool& first, const char* note)
{
    // Only the start of a note gets a separator. Text or numbers that belong to the same note go
    // straight to the line afterwards, as the ECI and sequence notes do.
    AddText(line, first ? "; " : ", ");
    AddText(line, note);
    first = false;
}

}  // namespace

extern "C" {

// Takes the scheme numbers of the options as well as those of a symbol's segments, which
// FillSymbol stores as the core's mode plus 1. The result is a string literal, never null, and not
// to be freed.
ECC200_HOST_EXPORT const char* ECC200_HOST_CALL Ecc200SchemeName(int32_t scheme)
{
    switch (scheme) {
    case ECC200_SCHEME_MINIMAL: return "minimal";
    case ECC200_SCHEME_ISO: return "ISO";
    case ECC200_SCHEME_ASCII: return "ASCII";
    case ECC200_SCHEME_C40: return "C40";
    case ECC200_SCHEME_TEXT: return "Text";
    case ECC200_SCHEME_X12: return "X12";
    case ECC200_SCHEME_EDIFACT: return "EDIFACT";
    case ECC200_SCHEME_BASE256: return "Base 256";
    default: return "unknown";
    }
}

// An unknown code gets words too, so callers can print the result without a null check.
ECC200_HOST_EXPORT const char* ECC200_HOST_CALL Ecc200ResultText(int32_t result)
{
    switch (result) {
    case ECC200_OK: return "the symbol is made";
    case ECC200_ERROR_NO_DATA: return "no data, or no record to write the symbol to";
    case ECC200_ERROR_BAD_SIZE: return "no symbol has the size asked for";
    case ECC200_ERROR_BAD_OPTION: return "an option is outside its range";
    case ECC200_ERROR_CONFLICT: return "options that cannot go together";
    case ECC200_ERROR_BAD_TEXT: return "the text is not UTF-8";
    case ECC200_ERROR_BAD_GS1: return "the GS1 element strings are wrong";
    case ECC200_ERROR_NOT_ENCODABLE: return "a byte the scheme asked for cannot hold";
    case ECC200_ERROR_TOO_LONG: return "the data does not fit";
    case ECC200_ERROR_SEQUENCE_SIZE: return "the size leaves a sequence member no room for data";
    case ECC200_ERROR_TOO_FEW_SYMBOLS: return "the sequence count asked for does not hold the data";
    default: return "unknown result";
    }
}

// Returns the length of the whole line, not of the part copied: a result of capacity or more means
// the text was cut, and a null text only measures. Six digits in a 10x10 symbol, given as text,
// read "10x10, ASCII 3; 3 of 3 data codewords; ASCII text".
ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200Describe(const Ecc200Symbol* symbol, char* text,
                                                           int32_t capacity)
{
    // The whole line is built here, then as much as fits is copied out.
    char whole[1024];
    MessageLine line = StartMessage(whole, sizeof whole);
    // A failed encode leaves rows at 0, so the other fields are read only for a symbol that was
    // made.
    if (symbol == nullptr || symbol->rows == 0) {
        AddText(line, "no symbol");
    } else {
        AddNumber(line, symbol->rows);
        AddText(line, "x");
        AddNumber(line, symbol->cols);
        // In a sequence these codewords begin with the structured append header, hence the other
        // word.
        if (symbol->leadingCodewords > 0) {
            AddText(line, symbol->sequenceCount > 0 ? ", header " : ", prefix ");
            AddNumber(line, symbol->leadingCodewords);
        }
        // segmentCount is the full number of runs, while the array keeps only the first
        // ECC200_HOST_MAX_SEGMENTS; without this limit the loop would read past its end.
        const int32_t kept = symbol->segmentCount < ECC200_HOST_MAX_SEGMENTS
                                 ? symbol->segmentCount
                                 : ECC200_HOST_MAX_SEGMENTS;
        for (int32_t i = 0; i < kept; i++) {
            AddText(line, ", ");
            AddText(line, Ecc200SchemeName(symbol->segments[i].scheme));
            AddText(line, " ");
            AddNumber(line, symbol->segments[i].codewords);
        }
        // The number shown counts all runs, including those already listed.
        if (symbol->segmentCount > kept) {
            AddText(line, ", ... (");
            AddNumber(line, symbol->segmentCount);
            AddText(line, " runs)");
        }
        // The symbol's scheme is the one asked for, the runs are what was used: CoreModeOf turns
        // ISO into ASCII for GS1, and this note explains the difference.
        if (symbol->scheme == ECC200_SCHEME_ISO && symbol->gs1Elements > 0 &&
            symbol->sequenceCount == 0)
            AddText(line, " (the look-ahead does not carry GS1: ASCII)");
        AddText(line, "; ");
        AddNumber(line, symbol->dataCodewordsUsed);
        AddText(line, " of ");
        AddNumber(line, symbol->dataCodewords);
        AddText(line, " data codewords");
        // Shared by every AddNote call below, so whichever note comes first gets the semicolon.
        bool first = true;
        // GS1 element strings are ASCII by their rule: the elements say more than the text.
        const char* treatment = TreatmentName(symbol->treatment);
        if (treatment != nullptr && symbol->gs1Elements == 0) AddNote(line, first, treatment);
        if (symbol->gs1Elements > 0) {
            AddNote(line, first, "GS1, ");
            AddNumber(line, symbol->gs1Elements);
            AddText(line, symbol->gs1Elements == 1 ? " element string" : " element strings");
        }
        if (symbol->readerInit) AddNote(line, first, "reader programming");
        if (symbol->macro == 5) AddNote(line, first, "Macro 05");
        if (symbol->macro == 6) AddNote(line, first, "Macro 06");
        // No ECI is -1, so ECI 0 is still shown. The UTF-8 treatment has already named ECI 26.
        if (symbol->eci >= 0 && symbol->treatment != ECC200_TREATMENT_UTF8ECI) {
            AddNote(line, first, "ECI ");
            AddNumber(line, symbol->eci);
        }
        if (symbol->sequenceCount > 0) {
            AddNote(line, first, "symbol ");
            AddNumber(line, symbol->sequencePosition);
            AddText(line, " of ");
            AddNumber(line, symbol->sequenceCount);
            AddText(line, ", file id ");
            AddNumber(line, symbol->fileId1);
            AddText(line, ",");
            AddNumber(line, symbol->fileId2);
        }
    }
    if (text != nullptr && capacity > 0) {
        // Keeps one byte for the closing zero: with capacity 10, a line of 40 is cut to 9
        // characters and the zero goes to text[9].
        const int32_t copied = line.used < capacity - 1 ? line.used : capacity - 1;
        memcpy(text, whole, static_cast<size_t>(copied));
        text[copied] = 0;
    }
    return line.used;
}
}
