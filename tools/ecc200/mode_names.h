// SPDX-License-Identifier: MIT
// The tool's names of the encodation modes: the words -m takes and the names its messages
// print, one table on the header's mode numbers and the core's Minimal.
#ifndef ECC200_TOOL_MODE_NAMES_H
#define ECC200_TOOL_MODE_NAMES_H

#include <stdint.h>

#include <string>

// The mode -m names by word ("auto", "iso", "c40", "b256", ...); false for no such word.
bool ParseModeName(const std::string& word, int32_t& mode);

// The words -m takes, aliases left out, for its message: "auto, iso, ... or base256".
std::string ModeWords();

// Scheme names for messages: "automatic", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base 256",
// and "minimal" for ToolModeMinimal; "unknown" for any other number.
const char* ModeName(int32_t mode);

#endif
