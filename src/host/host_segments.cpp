// SPDX-License-Identifier: MIT
// Data in segments, each behind its own ECI: every segment but the last is encoded where it
// stands in the stream, behind the codewords before it, in the largest symbol, whose room
// makes the encoder close its scheme back to ASCII as padding needs (an ECI, too, is an ASCII
// codeword); its codewords, with the next segment's ECI, are the prefix of the next. The last
// segment is encoded into the size asked, as Ecc200Encode does.
#include <string.h>

#include "host/host.h"

namespace {

constexpr int32_t LargestSide = 144;
constexpr int32_t LargestCapacity = 1558;
constexpr int32_t MostPrefix = HostMostLeading - HostMostOwnLeading;
// The rules for the end of the symbol (a C40 or EDIFACT close left out, a Base 256 field
// to the end) act only when the data ends within two codewords of the symbol's end, so a
// segment that leaves more room than this was closed as the next segment needs.
constexpr int32_t EndRoom = 4;

// Options the segments cannot go with: their ECIs and character sets are the segments' own,
// and the prefix is theirs.
const char* Conflict(const Ecc200Options& options)
{
    if (options.gs1 != ECC200_GS1_OFF) return "GS1";
    if (options.text != 0) return "text (each segment's bytes are for its ECI)";
    if (options.useEci != 0) return "an ECI of the options (each segment has its own)";
    if (options.readerInit != 0) return "reader programming";
    if (options.macro == ECC200_MACRO_05 || options.macro == ECC200_MACRO_06) return "Macro 05/06";
    if (options.prefixLength != 0) return "prefix codewords";
    if (options.sequenceCount != 0) return "a structured append sequence";
    return nullptr;
}

}  // namespace

extern "C" {

ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200EncodeSegments(const Ecc200EciSegment* segments,
                                                                 int32_t count,
                                                                 const Ecc200Options* options,
                                                                 Ecc200Symbol* symbol)
{
    if (symbol == nullptr) return ECC200_ERROR_NO_DATA;
    MessageLine message = StartMessage(symbol->message, ECC200_HOST_MESSAGE_BYTES);
    HostClearSymbol(*symbol);
    if (segments == nullptr) {
        AddText(message, "no data: the segments are null");
        return ECC200_ERROR_NO_DATA;
    }
    if (count < 1 || count > ECC200_HOST_MAX_ECI_SEGMENTS) {
        AddText(message, "count is ");
        AddNumber(message, count);
        AddText(message, "; it takes 1 to ");
        AddNumber(message, ECC200_HOST_MAX_ECI_SEGMENTS);
        AddText(message, " segments");
        return ECC200_ERROR_BAD_OPTION;
    }
    Ecc200Options asked;
    memset(&asked, 0, sizeof asked);
    if (options != nullptr) asked = *options;
    const char* conflict = Conflict(asked);
    if (conflict != nullptr) {
        AddText(message, "segments carry their own ECIs and cannot go with ");
        AddText(message, conflict);
        return ECC200_ERROR_CONFLICT;
    }
    for (int32_t i = 0; i < count; i++) {
        const Ecc200EciSegment& segment = segments[i];
        const bool eciOk = segment.eci >= (i == 0 ? -1 : 0) && segment.eci <= 999999;
        if (!eciOk || segment.length < 0 || (segment.data == nullptr && segment.length > 0)) {
            AddText(message, "segment ");
            AddNumber(message, i + 1);
            AddText(message, !eciOk ? (i == 0 ? ": its ECI is outside -1 (none) to 999999"
                                              : ": its ECI is outside 0 to 999999")
                             : segment.length < 0 ? ": its length is below 0"
                                                  : ": its data is null");
            return eciOk && segment.length >= 0 ? ECC200_ERROR_NO_DATA : ECC200_ERROR_BAD_OPTION;
        }
    }
    asked.macro = ECC200_MACRO_OFF;

    // 1. The segments before the last, each at its place behind the ones before.
    uint8_t prefix[MostPrefix];
    int32_t used = 0;
    for (int32_t i = 0; i < count; i++) {
        if (segments[i].eci >= 0) {
            if (used + 4 > MostPrefix) break;
            HostAddEciCodewords(segments[i].eci, prefix, used);
        }
        if (i == count - 1) break;
        Ecc200Options at = asked;
        at.rows = LargestSide;
        at.cols = LargestSide;
        at.prefix = prefix;
        at.prefixLength = used;
        const int32_t result = Ecc200Encode(segments[i].data, segments[i].length, &at, symbol);
        if (result == ECC200_ERROR_TOO_LONG ||
            (result == ECC200_OK && symbol->dataCodewordsUsed > LargestCapacity - EndRoom)) {
            HostClearSymbol(*symbol);
            message = StartMessage(symbol->message, ECC200_HOST_MESSAGE_BYTES);
            AddText(message, "the segments do not fit any symbol: the first ");
            AddNumber(message, i + 1);
            AddText(message, " already take the largest, 144x144 (1558 data codewords)");
            return ECC200_ERROR_TOO_LONG;
        }
        if (result != ECC200_OK) return result;
        memcpy(prefix + used, symbol->codewords + used,
               static_cast<size_t>(symbol->dataCodewordsUsed - used));
        used = symbol->dataCodewordsUsed;
    }

    // 2. The last segment into the size asked, the others its prefix.
    asked.prefix = prefix;
    asked.prefixLength = used;
    const Ecc200EciSegment& last = segments[count - 1];
    const int32_t result = Ecc200Encode(last.data, last.length, &asked, symbol);
    if (result == ECC200_OK) symbol->eci = segments[0].eci;
    if (result == ECC200_ERROR_TOO_LONG) {
        // The message speaks of the last segment behind the others: say so.
        char said[ECC200_HOST_MESSAGE_BYTES];
        memcpy(said, symbol->message, sizeof said);
        message = StartMessage(symbol->message, ECC200_HOST_MESSAGE_BYTES);
        AddText(message, "the segments do not fit; of the last, behind the others: ");
        AddText(message, said);
    }
    return result;
}

}  // extern "C"
