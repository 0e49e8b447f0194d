// SPDX-License-Identifier: MIT
// The benchmark workloads W1 to W8: deterministic inputs, one generator for every encoder.
#include "workloads.h"

#include <cstring>
#include <string>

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
// Each mark brings its own trailing space, so MakeEnglishText adds none after it. The first
// character decides whether a new sentence begins: ". " starts one, while " (see note) " and "'s "
// begin with a space and an apostrophe and do not.
const char* const Punctuation[] = {". ", ", ",  "; ",           "! ", "? ",
                                   ": ", " - ", " (see note) ", "'s "};

}  // namespace

// One xorshift step: it updates the caller's state in place and returns the new value, so 1
// becomes 8193 after the first two shifts and 270369 after the third. Zero would stay zero for
// good, so a seed must be non-zero. Each step is reversible, so a non-zero state never reaches
// zero.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Takes one random draw per byte, reduced modulo the alphabet's size, so the alphabet must not be
// empty. The state is a local copy of the seed, which makes equal arguments give equal bytes.
std::vector<uint8_t> MakeFromAlphabet(size_t length, const std::string& alphabet, uint32_t seed)
{
    std::vector<uint8_t> out(length);
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<uint8_t>(alphabet[NextRandom(state) % alphabet.size()]);
    return out;
}

// Appends words until the text is at least length bytes, then cuts it to exactly that, so the last
// word or mark may be broken off. A length of 0 gives an empty result.
std::vector<uint8_t> MakeEnglishText(size_t length, uint32_t seed)
{
    const size_t wordCount = sizeof(EnglishWords) / sizeof(EnglishWords[0]);
    const size_t markCount = sizeof(Punctuation) / sizeof(Punctuation[0]);
    std::string text;
    uint32_t state = seed;
    bool sentenceStart = true;
    while (text.size() < length) {
        std::string word = EnglishWords[NextRandom(state) % wordCount];
        // Subtracting 32 turns an ASCII lower-case letter into its capital; the range test leaves
        // words such as "London" as they are.
        if (sentenceStart)
            word[0] = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 32 : word[0]);
        text += word;
        // One word in eight on average is followed by a mark, the others by a plain space.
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
    text.resize(length);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The number after the bytes goes with the size in the description: 2 for 14x14, 23 for 144x144
// and -1 for the smallest square. Change the two together, and the input's length with them.
std::vector<Workload> MakeWorkloads()
{
    std::vector<Workload> w;
    auto bytesOf = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };

    // Sixteen digits pack two to a codeword into 8 codewords, exactly the data capacity of a 14x14
    // symbol, so one more digit would not fit.
    w.push_back({"W1", "GS1-style 16 digits, 14x14", bytesOf("0104012345678901"), 2, 1});
    w.push_back({"W2", "URL of 44 bytes, smallest square",
                 bytesOf("https://example.com/product/12345?lot=A1B2C3"), -1, 1});
    w.push_back(
        {"W3", "3116 digits, 144x144", MakeFromAlphabet(3116, "0123456789", 0x1234567u), 23, 1});
    w.push_back({"W4", "2100 of A-Z 0-9, 144x144",
                 MakeFromAlphabet(2100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0x2345678u), 23,
                 2});
    // Built with an explicit length because the alphabet includes the zero byte, which would end a
    // C string at once; MakeFromAlphabet goes by size().
    std::string allBytes(256, '\0');
    for (int i = 0; i < 256; ++i) allBytes[i] = static_cast<char>(i);
    w.push_back(
        {"W5", "1500 bytes 0-255, 144x144", MakeFromAlphabet(1500, allBytes, 0x3456789u), 23, 6});
    w.push_back({"W6", "1000 bytes English text, smallest square",
                 MakeEnglishText(1000, 0x456789Au), -1, 3});
    std::vector<uint8_t> capitals(2000);
    for (size_t i = 0; i < capitals.size(); ++i) capitals[i] = static_cast<uint8_t>('A' + i % 26);
    w.push_back({"W7", "2000 capitals A..Z repeating, 144x144", capitals, 23, 2});
    return w;
}

namespace {

const char* const Digits = "0123456789";
const char* const Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const Alphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const char* const Lower = "abcdefghijklmnopqrstuvwxyz";
const char* const Hex = "0123456789abcdef";
// The GS1 AI 92 alphabet of crypto tails (URL-safe base64).
const char* const CryptoAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Appends count characters, one draw each. The alphabet is measured with strlen, so it must hold
// at least one character and cannot offer a zero byte. Where a caller passes Between as the count,
// that draw is taken before those of the characters.
std::string Draw(uint32_t& state, const char* alphabet, uint32_t count)
{
    const uint32_t size = static_cast<uint32_t>(std::strlen(alphabet));
    std::string out;
    for (uint32_t i = 0; i < count; ++i) out += alphabet[NextRandom(state) % size];
    return out;
}

// Both ends are included: 4 and 10 give a remainder of 0 to 6 and so a result of 4 to 10. low must
// not exceed high.
uint32_t Between(uint32_t& state, uint32_t low, uint32_t high)
{
    return low + NextRandom(state) % (high - low + 1);
}

// A GTIN-14 with its check digit (weights 3, 1 from the right).
std::string Gtin(uint32_t& state)
{
    // The leading 0 and 12 drawn digits make 13; the check digit is the 14th. It will stand to the
    // right of them, so the last of the 13 takes weight 3.
    std::string g = "0" + Draw(state, Digits, 12);
    int32_t sum = 0;
    for (size_t i = 0; i < g.size(); ++i) sum += (g[g.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 covers a sum that is already a multiple of ten: 89 gives 1, but 90 gives 10
    // and must become 0.
    return g + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Gs1Label(uint32_t& state)
{
    // A string of its own, because in one literal "\x1d91" the digits after 1d would be read as
    // part of the hex escape.
    const std::string gs(1, '\x1d');
    std::string s = "01" + Gtin(state);
    // The value runs from 260101 to 261228 and so keeps six digits, the fixed length of AI 17.
    // Like AI 01 it needs no separator after it.
    if (NextRandom(state) % 2) s += "17" + std::to_string(260101 + NextRandom(state) % 1128);
    // AI 10 varies in length, so a separator must end it before AI 21 begins. AI 21 gets one only
    // if the tail below follows, which is why that tail starts with gs.
    s += "10" + Draw(state, Alphanumeric, Between(state, 4, 10)) + gs;
    s += "21" + Draw(state, NextRandom(state) % 2 ? Digits : Alphanumeric, Between(state, 6, 12));
    if (NextRandom(state) % 3 != 0) {
        // A verification code and a crypto tail (AIs 91 and 92), as on pharma and tobacco packs.
        s += gs + "91" + Draw(state, Alphanumeric, 4) + gs + "92" +
             Draw(state, CryptoAlphabet, NextRandom(state) % 2 ? 44 : 24);
    }
    return s;
}

std::string UrlLabel(uint32_t& state)
{
    // The remainders 4 and 6 used below are the lengths of these two lists and must change with
    // them.
    const char* const hosts[] = {"example.com", "ex.co", "shop.example.org", "id.gs1.example"};
    const char* const paths[] = {"p", "product", "item", "01", "track", "a"};
    // Any non-zero remainder picks https, so about three URLs in four have it.
    std::string s = NextRandom(state) % 4 ? "https://" : "http://";
    s += hosts[NextRandom(state) % 4];
    s += std::string("/") + paths[NextRandom(state) % 6] + "/" +
         Draw(state, Digits, Between(state, 4, 14));
    s += "?id=" + Draw(state, Alphanumeric, Between(state, 4, 10));
    if (NextRandom(state) % 2) s += "&lot=" + Draw(state, Alphanumeric, Between(state, 3, 8));
    if (NextRandom(state) % 3 == 0) s += "&utm_source=" + Draw(state, Lower, Between(state, 3, 9));
    return s;
}

std::string PartLabel(uint32_t& state)
{
    switch (NextRandom(state) % 4) {
    case 0:
        return "PN-" + Draw(state, Capitals, 3) + "-" + Draw(state, Digits, Between(state, 4, 7));
    case 1:
        // The number runs from 2020 to 2027, always four digits.
        return "order-" + std::to_string(2020 + NextRandom(state) % 8) + "-" +
               Draw(state, Digits, 6);
    case 2:
        return Draw(state, Capitals, 2) + Draw(state, Digits, 4) + "/" +
               Draw(state, Alphanumeric, 3);
    default:
        return "P/N " + Draw(state, Alphanumeric, Between(state, 6, 12)) + " REV " +
               Draw(state, Capitals, 1);
    }
}

std::string SerialLabel(uint32_t& state)
{
    switch (NextRandom(state) % 3) {
    case 0: return "SN" + Draw(state, Alphanumeric, Between(state, 8, 12));
    // Lower-case letters mixed with digits, unlike the other two forms, whose drawn part is
    // capitals and digits or digits alone.
    case 1: return Draw(state, Hex, Between(state, 12, 16));
    default: return "S/N: " + Draw(state, Digits, Between(state, 6, 10));
    }
}

// The opening "[)>", RS, "06", GS and the closing RS, EOT are the envelope that Data Matrix can
// replace with a single Macro 06 codeword, so both ends must stay exact. A shipment's items add 13
// or 14 bytes each, up to 560 for 40 items, which makes these labels vary widely in length.
std::string Iso15434Label(uint32_t& state)
{
    const std::string rs(1, '\x1e'), gs(1, '\x1d'), eot(1, '\x04');
    // Format 06 (ASC MH10 data identifiers): part number, serial, quantity, supplier, lot.
    std::string s = "[)>" + rs + "06" + gs + "P" +
                    Draw(state, Alphanumeric, Between(state, 6, 12)) + gs + "S" +
                    Draw(state, Alphanumeric, Between(state, 6, 10));
    if (NextRandom(state) % 2) s += gs + "Q" + std::to_string(1 + NextRandom(state) % 500);
    if (NextRandom(state) % 2) s += gs + "V" + Draw(state, Digits, 6);
    if (NextRandom(state) % 2) s += gs + "1T" + Draw(state, Alphanumeric, Between(state, 4, 8));
    // One in five is a shipment: a line of part number and quantity per item, 10 to 40 items.
    if (NextRandom(state) % 5 == 0)
        for (uint32_t item = Between(state, 10, 40); item > 0; --item)
            s += gs + "P" + Draw(state, Alphanumeric, 8) + gs + "Q" +
                 std::to_string(1 + NextRandom(state) % 99);
    return s + rs + eot;
}

}  // namespace

// One random state runs through all 100 rounds of six kinds, 600 labels in total. An extra draw in
// any generator therefore changes the labels after it, and timings taken before and after such a
// change are not comparable.
std::vector<Label> MakeRealLabels()
{
    std::vector<Label> out;
    uint32_t state = 0x5EA1AB1Eu;
    auto add = [&out](const char* kind, const std::string& s) {
        out.push_back({kind, std::vector<uint8_t>(s.begin(), s.end())});
    };
    for (int32_t n = 0; n < 100; ++n) {
        add("GS1", Gs1Label(state));
        add("URL", UrlLabel(state));
        add("part/order", PartLabel(state));
        add("serial", SerialLabel(state));
        // The text runs on a seed of its own, so it takes two draws from the shared state however
        // long it is.
        const std::vector<uint8_t> text = MakeEnglishText(Between(state, 8, 60), NextRandom(state));
        add("English", std::string(text.begin(), text.end()));
        add("ISO 15434", Iso15434Label(state));
    }
    return out;
}

// Returns the caller's arguments followed by a default for each flag not given. The pointers still
// refer to argv's strings, and no closing null is added; main in host_bench.cpp appends it after
// taking the count.
std::vector<char*> WithBenchDefaults(int argc, char** argv)
{
    auto given = [&](const char* flag) {
        // Compares only the flag's own length, so "--benchmark_repetitions=20" counts as given
        // whatever its value.
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    std::vector<char*> args(argv, argv + argc);
    // Static, because the returned vector keeps pointers to these arrays after the function ends,
    // and arrays rather than literals, because the arguments are passed on as writable char*.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    if (!given("--benchmark_repetitions")) args.push_back(repetitions);
    if (!given("--benchmark_report_aggregates_only")) args.push_back(aggregates);
    if (!given("--benchmark_min_time")) args.push_back(minTime);
    return args;
}
