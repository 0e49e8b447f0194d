// SPDX-License-Identifier: MIT
// Reading the user's data: whole files and standard input, byte for byte.
#ifndef ECC200_TOOL_INPUT_H
#define ECC200_TOOL_INPUT_H

#include <stdint.h>

#include <string>
#include <vector>

// Reads all of path ("-" is standard input) without any translation. Returns ExitOk, or
// ExitFile with a message naming the file and the reason.
int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

#endif
