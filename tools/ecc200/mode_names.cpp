// SPDX-License-Identifier: MIT
// The tool's names of the encodation modes, in one table.
#include "mode_names.h"

#include "ecc200.h"
#include "options.h"

namespace {

struct ModeRow {
    const char* word;   // what -m takes
    int32_t mode;       // the header's Ecc200Mode, or ToolModeMinimal
    const char* shown;  // the name in messages; nullptr: an alias of the row before
};

// -m auto is the core's minimal encodation; -m iso the library's automatic mode.
// clang-format off
const ModeRow ModeRows[] = {
    {"auto",     ToolModeMinimal,   "minimal"},
    {"iso",      Ecc200ModeAuto,    "automatic"},
    {"ascii",    Ecc200ModeAscii,   "ASCII"},
    {"c40",      Ecc200ModeC40,     "C40"},
    {"text",     Ecc200ModeText,    "Text"},
    {"x12",      Ecc200ModeX12,     "X12"},
    {"edifact",  Ecc200ModeEdifact, "EDIFACT"},
    {"base256",  Ecc200ModeBase256, "Base 256"},
    {"b256",     Ecc200ModeBase256, nullptr},
    {"base-256", Ecc200ModeBase256, nullptr},
};
// clang-format on

}  // namespace

bool ParseModeName(const std::string& word, int32_t& mode)
{
    for (const ModeRow& row : ModeRows) {
        if (word == row.word) {
            mode = row.mode;
            return true;
        }
    }
    return false;
}

std::string ModeWords()
{
    std::string words;
    const char* last = nullptr;
    for (const ModeRow& row : ModeRows) {
        if (row.shown == nullptr) continue;
        if (last != nullptr) words += words.empty() ? last : std::string(", ") + last;
        last = row.word;
    }
    return words.empty() ? last : words + " or " + last;
}

const char* ModeName(int32_t mode)
{
    for (const ModeRow& row : ModeRows) {
        if (row.mode == mode && row.shown != nullptr) return row.shown;
    }
    return "unknown";
}
