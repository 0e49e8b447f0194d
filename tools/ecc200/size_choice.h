// SPDX-License-Identifier: MIT
// The tool's side of the host calls (ecc200_host.h): symbol sizes by name, one symbol or one
// structured append sequence made as the options ask, and what -v, --dump and --sizes print.
// The choices themselves (size, scheme, macro, shares) are the library's.
#ifndef ECC200_TOOL_SIZE_CHOICE_H
#define ECC200_TOOL_SIZE_CHOICE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"
#include "payload.h"

// One encoded symbol: rows x cols module bytes, 1 dark, row-major, no quiet zone.
struct SymbolImage {
    int32_t sizeIndex = -1;  // Ecc200GetSize's index
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> modules;
};

// What an encoding produced: the symbols (one, or a sequence) and the notes for -v and --dump.
struct EncodeOutcome {
    std::vector<SymbolImage> symbols;
    std::string note;  // what -v prints
    std::string dump;  // what --dump prints
};

// Size names as ISO/IEC 16022 gives them: rows x cols ("8x18", "144x144"), by the index of
// Ecc200GetSize.
std::string SizeName(int32_t sizeIndex);
// "RxC" (or "N" for NxN) into Ecc200GetSize's index; false when no symbol has that size.
bool ParseSizeName(const std::string& text, int32_t& sizeIndex);
// The rows and columns of Ecc200GetSize's index.
void SizeOf(int32_t sizeIndex, int32_t& rows, int32_t& cols);

// The export's size index of the most data codewords (144x144): no symbol holds more.
int32_t LargestSizeIndex();

// Encodes the payload as the options ask through the host calls. Returns ExitOk, or ExitData /
// ExitUsage with the library's one-line message in error.
int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                      std::string& error);

// The --sizes table: every size with its data capacity and what it holds.
std::string SizeTableText();

#endif
