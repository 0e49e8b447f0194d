// SPDX-License-Identifier: MIT
// Names for printing: modes, byte strings, codeword lists.
#include "printing.h"

#include <cstdio>

#include "ecc200.h"

std::string ModeName(int32_t mode)
{
    // Unknown values, negative ones included, still give a distinct text: -1 becomes "mode -1".
    switch (mode) {
    case Ecc200ModeAuto: return "auto";
    case Ecc200ModeAscii: return "ASCII";
    case Ecc200ModeC40: return "C40";
    case Ecc200ModeText: return "Text";
    case Ecc200ModeX12: return "X12";
    case Ecc200ModeEdifact: return "EDIFACT";
    case Ecc200ModeBase256: return "Base256";
    default: return "mode " + std::to_string(mode);
    }
}

std::string ShowBytes(const std::string& bytes, size_t maxBytes)
{
    std::string shown;
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as more than two
        // hex digits without this conversion.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped too, as \x5C, so an escape in the output cannot be confused
        // with literal input.
        if (c >= 32 && c < 127 && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    // maxBytes limits input bytes, not output length: one escaped byte takes four characters.
    if (bytes.size() > maxBytes) shown += "... (" + std::to_string(bytes.size()) + " bytes)";
    return shown;
}

std::string ShowCodewords(const std::vector<uint8_t>& codewords, size_t maxCodewords)
{
    std::string shown;
    // to_string receives the byte promoted to int, so it prints a number and not a character.
    for (size_t i = 0; i < codewords.size() && i < maxCodewords; ++i)
        shown += (i == 0 ? "" : " ") + std::to_string(codewords[i]);
    if (codewords.size() > maxCodewords)
        shown += " ... (" + std::to_string(codewords.size()) + " codewords)";
    return shown;
}
