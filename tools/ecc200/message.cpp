// SPDX-License-Identifier: MIT
#include "message.h"

#include <stdio.h>

std::string Shown(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, since a signed char would make UTF-8 bytes negative, thus below 0x20, and
        // escape them.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// A newline inside text becomes \x0A, so each message stays on one line.
void Say(const std::string& text) { fprintf(stderr, "ecc200: %s\n", Shown(text).c_str()); }
