// SPDX-License-Identifier: MIT
// The user's data as the bytes of the symbol: backslash escapes, and the character set of
// text (UTF-8 on the command line) as ISO/IEC 16022 readers expect it.
#ifndef ECC200_TOOL_DATA_TEXT_H
#define ECC200_TOOL_DATA_TEXT_H

#include <stdint.h>

#include <string>
#include <vector>

// What was done with the data, for -v.
enum class TextTreatment : int32_t {
    Bytes,    // raw bytes, kept as they are
    Ascii,    // text that is all ASCII: the same bytes
    Latin1,   // text whose every character is in ISO-8859-1, the symbol's default character set
    Utf8Eci,  // other text: UTF-8 behind ECI 26
};

// The ECI designator of UTF-8.
constexpr int32_t EciUtf8 = 26;

// Decodes one data item. text: the item is UTF-8 (invalid UTF-8 is refused); else every byte
// is itself. escapes: backslash escapes are replaced; \xHH, \dNNN and \oNNN give bytes as they
// are, \uXXXX gives a character (its UTF-8 bytes when the item is not text). Returns true, or
// false with a message naming the problem and its position.
bool DecodeUserData(const std::vector<uint8_t>& raw, bool text, bool escapes,
                    std::vector<uint8_t>& bytes, TextTreatment& treatment, std::string& error);

// "ASCII text", "text as ISO-8859-1", ...
const char* TreatmentName(TextTreatment treatment);

#endif
