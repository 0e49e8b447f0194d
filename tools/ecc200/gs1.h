// SPDX-License-Identifier: MIT
// GS1 element strings: the bracketed form "(01)09501101530003(10)AB12" checked and turned
// into the bytes the encoder takes, GS standing for FNC1.
#ifndef ECC200_TOOL_GS1_H
#define ECC200_TOOL_GS1_H

#include <stdint.h>

#include <string>
#include <vector>

// Parses the bracketed element strings in text. With checkTable, every Application
// Identifier must be one of the table and its data must match the AI's format (numeric or
// not, fixed or maximum length, check digit, date); without it only the syntax is checked.
// Writes GS (FNC1 in first position), then each AI and its data, with a GS separator after
// every element whose length is not predefined, except the last. Returns false with a
// message naming the offending element.
bool EncodeGs1ElementStrings(const std::vector<uint8_t>& text, bool checkTable,
                             std::vector<uint8_t>& bytes, std::string& readable,
                             std::string& error);

// GS1 check digit (mod 10, weights 3 and 1 from the right) of the digits before the last.
int32_t Gs1CheckDigit(const std::string& digitsWithoutCheck);

#endif
