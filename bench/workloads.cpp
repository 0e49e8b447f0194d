// SPDX-License-Identifier: MIT
// The benchmark workloads W1 to W7: deterministic inputs, one generator for every encoder.
#include "workloads.h"

#include <cstring>

namespace {

// Words for the text workload; sentences start with a capital and end with punctuation.
const char* const EnglishWords[] = {
    "the",   "quick",   "brown",  "fox",    "jumps",  "over",      "lazy",  "dog",        "a",
    "label", "carries", "data",   "matrix", "symbol", "printed",   "on",    "every",      "parcel",
    "while", "scanner", "reads",  "it",     "in",     "warehouse", "and",   "shop",       "London",
    "Paris", "Monday",  "small",  "square", "code",   "with",      "error", "correction", "so",
    "that",  "damaged", "labels", "still",  "work",   "of",        "to",    "is",         "for",
    "from",  "by",      "their",  "this",   "which",  "can",       "be",
};
// Each mark brings its own trailing space, so the text loop adds none after it. The first
// character decides whether a new sentence follows.
const char* const Punctuation[] = {". ", ", ",  "; ",           "! ", "? ",
                                   ": ", " - ", " (see note) ", "'s "};

}  // namespace

// Advances state in place and returns it. The seed must not be 0, since 0 maps to itself and every
// draw would then be the same. State 1 becomes 8193, stays so after the right shift, and ends as
// 270369.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Takes one draw per byte. The alphabet must not be empty, because its size is the divisor; it may
// contain zero bytes, as its size is not found by a terminator.
std::vector<uint8_t> MakeFromAlphabet(size_t length, const std::string& alphabet, uint32_t seed)
{
    std::vector<uint8_t> out(length);
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<uint8_t>(alphabet[NextRandom(state) % alphabet.size()]);
    return out;
}

// Draws a word, then a number that picks a mark one time in eight, then the mark if needed.
// Changing the number or order of draws changes all the text after that point.
std::vector<uint8_t> MakeEnglishText(size_t length, uint32_t seed)
{
    const size_t wordCount = sizeof(EnglishWords) / sizeof(EnglishWords[0]);
    const size_t markCount = sizeof(Punctuation) / sizeof(Punctuation[0]);
    std::string text;
    uint32_t state = seed;
    bool sentenceStart = true;
    while (text.size() < length) {
        std::string word = EnglishWords[NextRandom(state) % wordCount];
        // Lower case lies 32 above upper case in ASCII, so q (113) becomes Q (81); words such as
        // London stay as they are.
        if (sentenceStart)
            word[0] = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 32 : word[0]);
        text += word;
        uint32_t r = NextRandom(state) % 8;
        if (r == 0) {
            const char* mark = Punctuation[NextRandom(state) % markCount];
            text += mark;
            sentenceStart = mark[0] == '.' || mark[0] == '!' || mark[0] == '?';
        } else {
            text += ' ';
            sentenceStart = false;
        }
    }
    // The loop stops at or past length, so the tail is cut off here, possibly in the middle of a
    // word.
    text.resize(length);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<Workload> MakeWorkloads()
{
    std::vector<Workload> w;
    auto bytesOf = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };

    // The 16 digits pair up into 8 ASCII codewords, exactly what a 14x14 symbol holds.
    w.push_back({"W1", "GS1-style 16 digits, 14x14", bytesOf("0104012345678901"), 2, 1});
    w.push_back({"W2", "URL of 44 bytes, smallest square",
                 bytesOf("https://example.com/product/12345?lot=A1B2C3"), -1, 1});
    // 3116 digits make 1558 ASCII codewords, the full capacity of 144x144, so one more pair would
    // not fit.
    w.push_back(
        {"W3", "3116 digits, 144x144", MakeFromAlphabet(3116, "0123456789", 0x1234567u), 23, 1});
    w.push_back({"W4", "2100 of A-Z 0-9, 144x144",
                 MakeFromAlphabet(2100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0x2345678u), 23,
                 2});
    // The explicit length keeps byte 0 in the alphabet.
    std::string allBytes(256, '\0');
    for (int i = 0; i < 256; ++i) allBytes[i] = static_cast<char>(i);
    w.push_back(
        {"W5", "1500 bytes 0-255, 144x144", MakeFromAlphabet(1500, allBytes, 0x3456789u), 23, 6});
    w.push_back({"W6", "1000 bytes English text, smallest square",
                 MakeEnglishText(1000, 0x456789Au), -1, 3});
    std::vector<uint8_t> capitals(2000);
    // The letters repeat every 26 bytes: index 26 is A again, and the last, 1999, is X.
    for (size_t i = 0; i < capitals.size(); ++i) capitals[i] = static_cast<uint8_t>('A' + i % 26);
    w.push_back({"W7", "2000 capitals A..Z repeating, 144x144", capitals, 23, 2});
    return w;
}
