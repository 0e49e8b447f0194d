// SPDX-License-Identifier: MIT
// Symbol sizes by name, and the encoding of one symbol or one structured append sequence
// with the size and scheme chosen for the user.
#ifndef ECC200_TOOL_SIZE_CHOICE_H
#define ECC200_TOOL_SIZE_CHOICE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "options.h"
#include "payload.h"

// One encoded symbol: rows x cols module bytes, 1 dark, row-major, no quiet zone, and what
// the core reported of its codewords.
struct SymbolImage {
    int32_t sizeIndex = -1;
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> modules;
    EncodationReport report{};
};

// What an encoding produced: the symbols (one, or a sequence) and the notes for -v and --dump.
struct EncodeOutcome {
    std::vector<SymbolImage> symbols;
    int32_t modeUsed = Ecc200ModeAuto;  // scheme asked for: ToolModeMinimal, Ecc200ModeAuto (the
                                        // look-ahead) or a fixed Ecc200Mode
    int32_t fileId1 = 0;                // structured append file identification, when a sequence
    int32_t fileId2 = 0;
    std::string note;  // what -v prints
    std::string dump;  // what --dump prints
};

// Size names as ISO/IEC 16022 gives them: rows x cols ("8x18", "144x144").
std::string SizeName(int32_t sizeIndex);
// "RxC" (or "N" for NxN); false when no symbol has that size.
bool ParseSizeName(const std::string& text, int32_t& sizeIndex);
bool IsSquareSize(int32_t sizeIndex);
int32_t DataCapacity(int32_t sizeIndex);
// The selectable size indices of a shape, smallest symbol first: by area, then data capacity,
// squares first on a tie.
std::vector<int32_t> SizesByCapacity(Shape shape);

// The size of the most data codewords among the export's sizes (144x144): no symbol holds
// more.
int32_t LargestSizeIndex();

// "ASCII 3, C40 12, ASCII 1; 16 of 18 data codewords": the schemes of one symbol in order with
// their codewords, the prefix or sequence header first under the name leading, from the
// core's report.
std::string DescribeCodewords(const EncodationReport& report, const char* leading);
// The data and error correction codewords of one symbol, for --dump.
std::string DumpCodewords(const EncodationReport& report);

// Encodes the payload as the options ask: chosen or automatic size, automatic scheme with
// its fallback, or a structured append sequence. Returns ExitOk, or ExitData / ExitUsage
// with a one-line message in error.
int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                      std::string& error);

// The --sizes table: every size with its data capacity and what it holds.
std::string SizeTableText();

#endif
