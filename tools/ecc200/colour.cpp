// SPDX-License-Identifier: MIT
// Colours as the user writes them: hex forms, CSS colour names, transparent; whether the
// terminal gets colour at all.
#include "colour.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// CSS colour names in common use (CSS Color Module Level 4, named colours), with their values.
struct NamedColour {
    const char* name;
    uint32_t rgb;
};
// Entries must be in lower case: ParseColour lowers the user's text and then compares it exactly,
// so a capital here would never match.
const NamedColour NamedColours[] = {
    // name          0xrrggbb
    {"black", 0x000000},      {"white", 0xffffff},     {"red", 0xff0000},
    {"green", 0x008000},      {"blue", 0x0000ff},      {"yellow", 0xffff00},
    {"cyan", 0x00ffff},       {"aqua", 0x00ffff},      {"magenta", 0xff00ff},
    {"fuchsia", 0xff00ff},    {"gray", 0x808080},      {"grey", 0x808080},
    {"silver", 0xc0c0c0},     {"maroon", 0x800000},    {"olive", 0x808000},
    {"lime", 0x00ff00},       {"teal", 0x008080},      {"navy", 0x000080},
    {"purple", 0x800080},     {"orange", 0xffa500},    {"brown", 0xa52a2a},
    {"pink", 0xffc0cb},       {"gold", 0xffd700},      {"indigo", 0x4b0082},
    {"violet", 0xee82ee},     {"beige", 0xf5f5dc},     {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},      {"coral", 0xff7f50},     {"salmon", 0xfa8072},
    {"tomato", 0xff6347},     {"chocolate", 0xd2691e}, {"tan", 0xd2b48c},
    {"crimson", 0xdc143c},    {"turquoise", 0x40e0d0}, {"skyblue", 0x87ceeb},
    {"steelblue", 0x4682b4},  {"royalblue", 0x4169e1}, {"forestgreen", 0x228b22},
    {"seagreen", 0x2e8b57},   {"slategray", 0x708090}, {"slategrey", 0x708090},
    {"darkgreen", 0x006400},  {"darkblue", 0x00008b},  {"darkred", 0x8b0000},
    {"darkgray", 0xa9a9a9},   {"darkgrey", 0xa9a9a9},  {"lightgray", 0xd3d3d3},
    {"lightgrey", 0xd3d3d3},  {"dimgray", 0x696969},   {"dimgrey", 0x696969},
    {"whitesmoke", 0xf5f5f5}, {"snow", 0xfffafa},      {"linen", 0xfaf0e6},
};

// Returns 0 to 15, or -1 for a character that is not a hex digit, which ParseColour takes as a
// refusal.
int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Tries names first, then hex. On false, colour is left as it was, since it is assigned only once
// the whole text has been accepted.
bool ParseColour(const std::string& text, Colour& colour)
{
    std::string name = Lower(text);
    if (name == "transparent" || name == "none") {
        colour = {255, 255, 255, true};
        return true;
    }
    for (const NamedColour& entry : NamedColours) {
        if (name == entry.name) {
            // The narrowing casts drop the higher bytes: for orange, 0xffa500 >> 8 is 0xffa5,
            // which is cut to 0xa5, or 165.
            colour = {static_cast<uint8_t>(entry.rgb >> 16), static_cast<uint8_t>(entry.rgb >> 8),
                      static_cast<uint8_t>(entry.rgb), false};
            return true;
        }
    }
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // This check also keeps the loop below within digits[6]. Empty text and a lone "#" end here
    // too.
    if (hex.size() != 3 && hex.size() != 6) return false;
    int32_t digits[6];
    for (size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    if (hex.size() == 3) {
        // A short digit stands for itself doubled, and d * 17 equals d * 16 + d: "f80" gives 255,
        // 136, 0, the same as "ff8800".
        colour = {static_cast<uint8_t>(digits[0] * 17), static_cast<uint8_t>(digits[1] * 17),
                  static_cast<uint8_t>(digits[2] * 17), false};
    } else {
        colour = {static_cast<uint8_t>(digits[0] * 16 + digits[1]),
                  static_cast<uint8_t>(digits[2] * 16 + digits[3]),
                  static_cast<uint8_t>(digits[4] * 16 + digits[5]), false};
    }
    return true;
}

// Always and the remaining explicit choice override both the environment and toTerminal; only Auto
// consults them.
bool ColourWanted(ColourUse use, bool toTerminal)
{
    if (use != ColourUse::Auto) return use == ColourUse::Always;
    const char* noColour = getenv("NO_COLOR");
    // A NO_COLOR that is set but empty counts as not set.
    if (noColour != nullptr && noColour[0] != '\0') return false;
    return toTerminal && !TerminalIsDumb();
}

// An unset TERM does not count as dumb, so ClearProgress in the batch code then sends its escape
// sequence.
bool TerminalIsDumb()
{
    const char* term = getenv("TERM");
    return term != nullptr && strcmp(term, "dumb") == 0;
}
