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

// The backslash escapes of --esc, for decoding and for every place they are listed (--help,
// the man page, the README). A simple escape stands for value; a numeric one (value -1) for
// the byte (\x \d \o) or character (\u \U) of `digits` digits in `base`, at most `most`.
struct EscapeRow {
    char letter;
    int32_t value;
    int32_t digits;
    int32_t base;
    int64_t most;
    const char* written;  // as a user writes it: "\\n", "\\xHH"
    const char* meaning;
    const char* need;  // numeric: its digits, for the message when they are wrong
};
extern const EscapeRow EscapeTable[];
extern const int32_t EscapeCount;
// The written forms in one line: "\n \r ... \UXXXXXX".
std::string EscapeList();

// Decodes one data item. text: the item is UTF-8 (invalid UTF-8 is refused); else every byte
// is itself. escapes: backslash escapes are replaced; \xHH, \dNNN and \oNNN give bytes as they
// are, \uXXXX gives a character (its UTF-8 bytes when the item is not text). Returns true, or
// false with a message naming the problem and its position.
bool DecodeUserData(const std::vector<uint8_t>& raw, bool text, bool escapes,
                    std::vector<uint8_t>& bytes, TextTreatment& treatment, std::string& error);

// "ASCII text", "text as ISO-8859-1", ...
const char* TreatmentName(TextTreatment treatment);

#endif
