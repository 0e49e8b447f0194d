// SPDX-License-Identifier: MIT
// Symbol sizes by name, and the encoding of one symbol or one structured append sequence
// with the size and scheme chosen for the user.
#ifndef ECC200_TOOL_SIZE_CHOICE_H
#define ECC200_TOOL_SIZE_CHOICE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"
#include "payload.h"

// One encoded symbol: rows x cols module bytes, 1 dark, row-major, no quiet zone.
struct SymbolImage {
    int32_t sizeIndex = -1;
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> modules;
};

// What an encoding produced: the symbols (one, or a sequence) and a note for -v.
struct EncodeOutcome {
    std::vector<SymbolImage> symbols;
    int32_t modeUsed = 0;     // scheme of the first symbol: 0 automatic, 1..6 fixed
    bool fellBack = false;    // automatic look-ahead failed and a fixed scheme took over
    int32_t fileId1 = 0;      // structured append file identification, when a sequence
    int32_t fileId2 = 0;
    std::string note;         // what -v prints
};

// Size names as ISO/IEC 16022 gives them: rows x cols ("8x18", "144x144").
std::string SizeName(int32_t sizeIndex);
// "RxC" (or "N" for NxN); false when no symbol has that size.
bool ParseSizeName(const std::string& text, int32_t& sizeIndex);
bool IsSquareSize(int32_t sizeIndex);
int32_t DataCapacity(int32_t sizeIndex);
// The selectable size indices of a shape, by data capacity (squares first on a tie).
std::vector<int32_t> SizesByCapacity(Shape shape);

// Scheme names for messages: "automatic", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base 256".
const char* ModeName(int32_t mode);

// Encodes the payload as the options ask: chosen or automatic size, automatic scheme with
// its fallback, or a structured append sequence. Returns ExitOk, or ExitData / ExitUsage
// with a one-line message in error.
int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                      std::string& error);

// The data codewords the encoder uses for this request (prefix, header, latches, data),
// before padding. Runs the core's encodation stages on the calling thread.
int32_t CountDataCodewords(const struct EncodeRequest& request);

// The --sizes table: every size with its data capacity and what it holds.
std::string SizeTableText();

#endif
