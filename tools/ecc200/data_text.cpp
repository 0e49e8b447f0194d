// SPDX-License-Identifier: MIT
// The user's data as the bytes of the symbol: escapes and the character set of text.
#include "data_text.h"

#include <stdio.h>

namespace {

// A decoded unit: a character (a Unicode code point), or with RawByte set a byte to be
// written as it is.
constexpr uint32_t RawByte = 0x80000000u;

}  // namespace

// clang-format off
const EscapeRow EscapeTable[] = {
    // letter value digits base most      written    meaning, digits a numeric one needs
    {'n',  10, 0, 0,  0,        "\\n",      "line feed (LF, 10)", nullptr},
    {'r',  13, 0, 0,  0,        "\\r",      "carriage return (CR, 13)", nullptr},
    {'t',  9,  0, 0,  0,        "\\t",      "tab (9)", nullptr},
    {'\\', 92, 0, 0,  0,        "\\\\",     "a backslash", nullptr},
    {'0',  0,  0, 0,  0,        "\\0",      "NUL (0)", nullptr},
    {'a',  7,  0, 0,  0,        "\\a",      "bell (BEL, 7)", nullptr},
    {'b',  8,  0, 0,  0,        "\\b",      "backspace (BS, 8)", nullptr},
    {'f',  12, 0, 0,  0,        "\\f",      "form feed (FF, 12)", nullptr},
    {'v',  11, 0, 0,  0,        "\\v",      "vertical tab (VT, 11)", nullptr},
    {'G',  29, 0, 0,  0,        "\\G",      "group separator (GS, 29)", nullptr},
    {'R',  30, 0, 0,  0,        "\\R",      "record separator (RS, 30)", nullptr},
    {'E',  4,  0, 0,  0,        "\\E",      "end of transmission (EOT, 4)", nullptr},
    {'e',  27, 0, 0,  0,        "\\e",      "escape (ESC, 27)", nullptr},
    {'x',  -1, 2, 16, 255,      "\\xHH",    "the byte HH (hex)", "two hex digits"},
    {'d',  -1, 3, 10, 255,      "\\dNNN",   "the byte NNN (decimal, 000 to 255)", "three decimal digits, 000 to 255"},
    {'o',  -1, 3, 8,  255,      "\\oNNN",   "the byte NNN (octal, 000 to 377)", "three octal digits, 000 to 377"},
    {'u',  -1, 4, 16, 0xFFFF,   "\\uXXXX",  "the character U+XXXX", "four hex digits"},
    {'U',  -1, 6, 16, 0x10FFFF, "\\UXXXXXX", "the character U+XXXXXX (up to 10FFFF)", "six hex digits, 000000 to 10FFFF"},
};
// clang-format on
const int32_t EscapeCount = static_cast<int32_t>(sizeof EscapeTable / sizeof EscapeTable[0]);

// Joins the written column in table order, so a row added to the table also shows up in the
// "unknown escape" message of ReplaceEscapes.
std::string EscapeList()
{
    std::string list;
    for (const EscapeRow& row : EscapeTable)
        list += (list.empty() ? "" : " ") + std::string(row.written);
    return list;
}

namespace {

// Decodes UTF-8 into code points: shortest forms only, no surrogates, at most U+10FFFF.
bool DecodeUtf8(const std::vector<uint8_t>& raw, std::vector<uint32_t>& units, std::string& error)
{
    units.clear();
    for (size_t i = 0; i < raw.size();) {
        uint8_t lead = raw[i];
        // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF fit no lead pattern and get length 0,
        // which the test below refuses.
        int32_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
        // Keeps the value bits of the lead byte; each further byte adds six. E2 82 AC gives 2,
        // then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
        uint32_t value = length == 1   ? lead
                         : length == 2 ? lead & 0x1Fu
                         : length == 3 ? lead & 0x0Fu
                                       : lead & 0x07u;
        // A sequence cut off by the end of the data fails here, so the loop does not read past
        // raw.
        bool ok = length != 0 && i + static_cast<size_t>(length) <= raw.size();
        for (int32_t k = 1; ok && k < length; ++k) {
            ok = (raw[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (raw[i + k] & 0x3Fu);
        }
        // Smallest value that needs each length, indexed by length. C0 80 decodes to 0, below
        // 0x80, so this longer spelling of NUL is refused.
        static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && value >= smallest[length] && value <= 0x10FFFF &&
             (value < 0xD800 || value > 0xDFFF);
        if (!ok) {
            error = "the text is not UTF-8 (byte " + std::to_string(i) +
                    "); --binary takes it as bytes";
            return false;
        }
        units.push_back(value);
        i += static_cast<size_t>(length);
    }
    return true;
}

// Writes value in its shortest form, the reverse of DecodeUtf8: U+00E9 becomes C3 A9. It checks no
// range itself and relies on DecodeUtf8 and ReplaceEscapes having refused surrogates and values
// above U+10FFFF.
void AppendUtf8(uint32_t value, std::vector<uint8_t>& bytes)
{
    if (value < 0x80) {
        bytes.push_back(static_cast<uint8_t>(value));
    } else if (value < 0x800) {
        bytes.push_back(static_cast<uint8_t>(0xC0 | (value >> 6)));
        bytes.push_back(static_cast<uint8_t>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        bytes.push_back(static_cast<uint8_t>(0xE0 | (value >> 12)));
        bytes.push_back(static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F)));
        bytes.push_back(static_cast<uint8_t>(0x80 | (value & 0x3F)));
    } else {
        bytes.push_back(static_cast<uint8_t>(0xF0 | (value >> 18)));
        bytes.push_back(static_cast<uint8_t>(0x80 | ((value >> 12) & 0x3F)));
        bytes.push_back(static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F)));
        bytes.push_back(static_cast<uint8_t>(0x80 | (value & 0x3F)));
    }
}

// The unit as the ASCII character it is, or 0.
char AsciiOf(uint32_t unit)
{
    // The mark is stripped first, so backslashes and digits are recognised in binary data as well
    // as in text. NUL and values from 0x80 up give 0, which matches no escape letter and no digit.
    uint32_t value = unit & ~RawByte;
    return value > 0 && value < 0x80 ? static_cast<char>(value) : 0;
}

// Reads `count` digits of `base` from the units after position i; -1 when they are not there.
int64_t ReadDigits(const std::vector<uint32_t>& units, size_t i, int32_t count, int32_t base)
{
    // The first digit is units[i] itself, so the caller passes the index behind the escape letter.
    int64_t value = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (i + k >= units.size()) return -1;
        char c = AsciiOf(units[i + k]);
        // 99 is above every base in the table, so a non-digit fails the same test as a digit too
        // large for its base, such as 8 in octal.
        int32_t digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : 99;
        if (digit >= base) return -1;
        value = value * base + digit;
    }
    return value;
}

// Builds the result in out and swaps it in at the end, so a failure leaves units unchanged.
// Replaced text is not scanned again: two backslashes and an n give a backslash and an n, not a
// line feed.
bool ReplaceEscapes(std::vector<uint32_t>& units, std::string& error)
{
    std::vector<uint32_t> out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        if (AsciiOf(units[i]) != '\\') {
            out.push_back(units[i]);
            continue;
        }
        // Counts units from 0: characters when the item is text, bytes when it is not.
        const std::string at = " at position " + std::to_string(i);
        if (i + 1 >= units.size()) {
            error = "escape" + at + " is cut off (write \\\\ for a backslash)";
            return false;
        }
        char letter = AsciiOf(units[i + 1]);
        const EscapeRow* escape = nullptr;
        for (const EscapeRow& row : EscapeTable) {
            if (letter == row.letter) escape = &row;
        }
        if (escape != nullptr && escape->value >= 0) {
            // The simple values are all below 0x80, so they need no RawByte mark: the byte is the
            // same either way and the choice of character set is not affected.
            out.push_back(static_cast<uint32_t>(escape->value));
            ++i;
            continue;
        }
        // Numeric escapes: their digit count is fixed, so "\x41BC" is A followed by BC.
        if (escape == nullptr) {
            char shown[16];
            uint32_t value = units[i + 1] & ~RawByte;
            snprintf(shown, sizeof shown, value >= 32 && value < 127 ? "\\%c" : "\\x%02X",
                     static_cast<int>(value));
            error = std::string("unknown escape ") + shown + at + " (known: " + EscapeList() + ")";
            return false;
        }
        const bool character = letter == 'u' || letter == 'U';
        int64_t value = ReadDigits(units, i + 2, escape->digits, escape->base);
        // -1 means missing or wrong digits. The upper limit matters where the digits can say more
        // than allowed: \d256, \o400 (also 256) and \U110000 are refused.
        if (value < 0 || value > escape->most) {
            error = std::string("escape") + at + ": \\" + letter + " needs " + escape->need;
            return false;
        }
        if (character && value >= 0xD800 && value <= 0xDFFF) {
            error =
                std::string("escape") + at + ": \\" + letter + " of a surrogate is no character";
            return false;
        }
        out.push_back(character ? static_cast<uint32_t>(value)
                                : static_cast<uint32_t>(value) | RawByte);
        // Skips the letter and the digits; the loop's own step covers the backslash. \x41 moves on
        // by 1 + 2 + 1 = 4 units.
        i += 1 + static_cast<size_t>(escape->digits);
    }
    units.swap(out);
    return true;
}

}  // namespace

bool DecodeUserData(const std::vector<uint8_t>& raw, bool text, bool escapes,
                    std::vector<uint8_t>& bytes, TextTreatment& treatment, std::string& error)
{
    std::vector<uint32_t> units;
    if (text) {
        if (!DecodeUtf8(raw, units, error)) return false;
    } else {
        units.reserve(raw.size());
        for (uint8_t byte : raw) units.push_back(byte | RawByte);
    }
    if (escapes && !ReplaceEscapes(units, error)) return false;
    // The widest character decides the character set; raw bytes stay as they are.
    uint32_t widest = 0;
    for (uint32_t unit : units) {
        if ((unit & RawByte) == 0 && unit > widest) widest = unit;
    }
    // One wide character decides for the whole item: U+00E9 alone gives Latin1 and the byte E9,
    // but next to U+20AC the item turns UTF-8 and the same character becomes C3 A9.
    treatment = !text            ? TextTreatment::Bytes
                : widest < 0x80  ? TextTreatment::Ascii
                : widest <= 0xFF ? TextTreatment::Latin1
                                 : TextTreatment::Utf8Eci;
    bytes.clear();
    bytes.reserve(units.size());
    for (uint32_t unit : units) {
        if ((unit & RawByte) != 0 || unit < 0x80 || treatment == TextTreatment::Latin1) {
            bytes.push_back(static_cast<uint8_t>(unit));
        } else {
            AppendUtf8(unit, bytes);
        }
    }
    return true;
}

const char* TreatmentName(TextTreatment treatment)
{
    switch (treatment) {
    case TextTreatment::Bytes: return "bytes as given";
    case TextTreatment::Ascii: return "ASCII text";
    case TextTreatment::Latin1: return "text as ISO-8859-1 (no ECI)";
    case TextTreatment::Utf8Eci: return "text as UTF-8 behind ECI 26";
    }
    return "";
}
