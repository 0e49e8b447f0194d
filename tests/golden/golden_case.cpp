// SPDX-License-Identifier: MIT
// One case of the golden corpus: inputs, the line format of golden.txt, and running a case.
#include "golden_case.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "ecc200.h"
#include "interface/encode_request.h"
#include "symbol/symbol.h"

namespace {

// Turns a short description of a request into input bytes, runs it through the library and writes
// or reads the outcome as one text line. MakeGoldenInput draws its bytes from a seeded generator,
// so a case stores kind, length and seed instead of data, and Fnv1a64 shows whether the bytes are
// still the same. RunGoldenRequest passes them to one of two library entry points, and ImageField
// packs or hashes the image that comes back. The order of the draws and the contents of the tables
// fix the inputs, so changing either breaks the match with frozen cases.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Both ends are included: Range(32, 94) gives 63 characters. The counter is an int so that a range
// up to 255 can end.
std::string Range(int from, int to)
{
    std::string s;
    for (int b = from; b <= to; ++b) s += static_cast<char>(b);
    return s;
}

// The generator picks characters by index, so their order in these strings matters as much as
// which ones are present.
const std::string Digits = "0123456789";
const std::string Capitals = Range('A', 'Z');
const std::string Lower = Range('a', 'z');

// An unknown kind gives an empty string, which the caller must test before it takes a remainder by
// the size.
std::string Alphabet(const std::string& kind)
{
    if (kind == "digits") return Digits;
    if (kind == "c40") return Capitals + Digits + " ";
    if (kind == "text") return Lower + Digits + " ";
    if (kind == "x12") return Capitals + Digits + " \r*>";
    if (kind == "edifact") return Range(32, 94);
    // Contains the byte 0, so the result must be handled by its size and not as a C string.
    if (kind == "bytes") return Range(0, 255);
    if (kind == "mixed") return Range(32, 126) + "\r\x1d\x80\xc4\xe9\xff";
    return "";
}

const char* const Words[] = {"data",  "matrix", "Label", "parcel", "the", "of", "Code",   "reads",
                             "small", "square", "error", "London", "is",  "a",  "symbol", "with"};
const char* const Marks[] = {". ", ", ", "; ", "! ", "? ", " - ", " "};

std::string Hex(const uint8_t* data, size_t length)
{
    static const char Digit[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        s += Digit[data[i] >> 4];
        s += Digit[data[i] & 15];
    }
    return s;
}

// An odd length is refused before out is touched. A failure further on leaves the bytes converted
// so far in out.
bool Unhex(const std::string& s, std::vector<uint8_t>& out)
{
    if (s.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(s.c_str() + i, "%2x", &value) != 1) return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

}  // namespace

// Sentences, runs and GS1 fields are added whole until length is reached or passed, then the end
// is cut off. A length of zero or less, or an unknown kind, gives an empty input.
std::vector<uint8_t> MakeGoldenInput(const std::string& kind, int32_t length, uint32_t seed)
{
    std::vector<uint8_t> out;
    // Shifts and exclusive-ors of 0 give 0 again, so a zero seed would repeat the first character
    // for ever; it is swapped for a fixed non-zero one.
    uint32_t state = seed == 0 ? 0x9E3779B9u : seed;
    if (length <= 0) return out;
    if (kind == "english") {
        bool start = true;
        while (static_cast<int32_t>(out.size()) < length) {
            std::string w = Words[NextRandom(state) % (sizeof(Words) / sizeof(Words[0]))];
            // Lower case lies 32 above upper case, so 'd' (100) becomes 'D' (68). Words that
            // already start with a capital, such as "Label", fail the test and stay as they are.
            if (start && w[0] >= 'a') w[0] = static_cast<char>(w[0] - 32);
            const char* mark = Marks[NextRandom(state) % (sizeof(Marks) / sizeof(Marks[0]))];
            start = mark[0] == '.' || mark[0] == '!' || mark[0] == '?';
            for (char ch : w + mark) out.push_back(static_cast<uint8_t>(ch));
        }
    } else if (kind == "runs") {
        const std::string Classes[] = {Digits,        Capitals,       Lower, Capitals + "\r*>",
                                       Range(33, 47), Range(128, 255)};
        while (static_cast<int32_t>(out.size()) < length) {
            // The 6 must equal the number of entries in Classes. Two runs in a row may draw the
            // same class.
            const std::string& a = Classes[NextRandom(state) % 6];
            uint32_t run = 1 + NextRandom(state) % 16;
            for (uint32_t i = 0; i < run; ++i)
                out.push_back(static_cast<uint8_t>(a[NextRandom(state) % a.size()]));
        }
    } else if (kind == "gs1" || kind == "gs1lead") {
        // Element strings of digits and capitals; GS ends each variable-length one.
        const std::string Field = Digits + Digits + Capitals;
        if (kind == "gs1lead") out.push_back(29);
        while (static_cast<int32_t>(out.size()) < length) {
            // Gives 2 to 15 characters before the separator.
            uint32_t run = 2 + NextRandom(state) % 14;
            for (uint32_t i = 0; i < run; ++i)
                out.push_back(static_cast<uint8_t>(Field[NextRandom(state) % Field.size()]));
            out.push_back(29);
        }
    } else {
        const std::string a = Alphabet(kind);
        if (a.empty()) return out;
        for (int32_t i = 0; i < length; ++i)
            out.push_back(static_cast<uint8_t>(a[NextRandom(state) % a.size()]));
    }
    // May cut a word, a run or a field in the middle, and with it the final GS.
    out.resize(static_cast<size_t>(length));
    return out;
}

// The exclusive-or comes before the multiplication, which is what sets FNV-1a apart from FNV-1.
// The product wraps modulo 2^64, and an empty input returns the starting value.
uint64_t Fnv1a64(const uint8_t* data, size_t length)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The record keeps a plain pointer to r.prefix, so r must outlive it just as input must.
EncodeRequest MakeEncodeRequest(const GoldenRequest& r, const std::vector<uint8_t>& input,
                                uint8_t* image)
{
    // Static, so that the pointer stored in the record stays valid after the return.
    static const uint8_t NoData = 0;
    EncodeRequest q = SequenceRequest(r.sizeIndex, r.mode, input.empty() ? &NoData : input.data(),
                                      static_cast<int32_t>(input.size()), image, r.symbolCount,
                                      r.symbolPosition, r.fileId1, r.fileId2, r.gsAsFnc1);
    q.prefixLength = static_cast<int32_t>(r.prefix.size());
    q.prefixCodewords = r.prefix.empty() ? nullptr : r.prefix.data();
    return q;
}

GoldenOutcome RunGoldenRequest(const GoldenRequest& r, const std::vector<uint8_t>& input)
{
    GoldenOutcome out;
    // The fill is neither 0 nor 1, so a module the encoder leaves unwritten cannot pass for a
    // light one.
    std::vector<uint8_t> image(ImageBufferBytes, 0xAA);
    static const uint8_t NoData = 0;
    const uint8_t* data = input.empty() ? &NoData : input.data();
    const uint8_t* prefix = r.prefix.empty() ? nullptr : r.prefix.data();
    if (r.api == "export") {
        out.result = EncodeDataMatrix(r.sizeIndex, r.mode, data, static_cast<int32_t>(input.size()),
                                      image.data(), ImageBufferBytes, prefix,
                                      static_cast<int32_t>(r.prefix.size()));
        // The export gets no place to return a size, so rows and columns are looked up from the
        // index once that is known to be valid.
        if (out.result == ResultOk && Ecc200IsSizeIndex(r.sizeIndex)) {
            out.rows = Ecc200SymbolRows(r.sizeIndex);
            out.cols = Ecc200SymbolCols(r.sizeIndex);
        }
    } else {
        EncodeRequest q = MakeEncodeRequest(r, input, image.data());
        out.result = EncodeSymbol(q);
        // For other results detail stays 0, as it does for the export.
        if (out.result == ResultEncodeFailed) out.detail = q.errorDetail;
        if (out.result == ResultOk) {
            out.rows = q.resultRows;
            out.cols = q.resultCols;
        }
    }
    // The buffer fits the largest symbol, so only the used part is copied: 100 bytes for 10 rows
    // by 10 columns. After a failure the image stays empty.
    if (out.result == ResultOk && out.rows > 0 && out.cols > 0)
        out.image.assign(image.begin(), image.begin() + out.rows * out.cols);
    return out;
}

std::string ImageField(const GoldenOutcome& o)
{
    if (o.result != ResultOk) return "-";
    const size_t modules = o.image.size();
    // A 36x36 symbol has exactly 1296 modules and is still kept whole. The hash covers the module
    // bytes, not the packed bits.
    if (static_cast<int32_t>(modules) > WholeImageModules) {
        char text[32];
        std::snprintf(text, sizeof(text), "fnv:%016llx",
                      static_cast<unsigned long long>(Fnv1a64(o.image.data(), modules)));
        return text;
    }
    // Rounds up to whole bytes: 100 modules take 13 bytes, and the last 4 bits stay 0.
    std::vector<uint8_t> packed((modules + 7) / 8, 0);
    // The first module goes to the highest bit: module 9 sets 0x40 in byte 1.
    for (size_t i = 0; i < modules; ++i)
        if (o.image[i]) packed[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return "hex:" + Hex(packed.data(), packed.size());
}

// ParseGoldenLine splits at white space, so no value written here may contain any. A field added
// here must be added there too.
std::string FormatGoldenLine(const GoldenCase& c)
{
    const GoldenRequest& r = c.request;
    std::ostringstream s;
    char fnv[32];
    std::snprintf(fnv, sizeof(fnv), "%016llx", static_cast<unsigned long long>(c.inputFnv));
    s << "group=" << r.group << " api=" << r.api << " size=" << r.sizeIndex << " mode=" << r.mode
      << " fnc1=" << r.gsAsFnc1 << " count=" << r.symbolCount << " pos=" << r.symbolPosition
      << " id=" << r.fileId1 << "," << r.fileId2 << " input=" << r.inputKind << "/" << r.inputLength
      << "/" << r.seed << " inputfnv=" << fnv
      << " prefix=" << (r.prefix.empty() ? std::string("-") : Hex(r.prefix.data(), r.prefix.size()))
      << " result=" << c.expected.result << " detail=" << c.expected.detail
      << " rows=" << c.expected.rows << " cols=" << c.expected.cols << " image=" << c.imageField;
    return s.str();
}

// Collects all fields first, so their order in the line is free, a repeated key keeps its last
// value and unknown keys are ignored. When it returns false, error says why and c may be partly
// filled.
bool ParseGoldenLine(const std::string& line, GoldenCase& c, std::string& error)
{
    std::map<std::string, std::string> f;
    std::istringstream s(line);
    std::string token;
    while (s >> token) {
        size_t eq = token.find('=');
        if (eq == std::string::npos) {
            error = "field without '=': " + token;
            return false;
        }
        f[token.substr(0, eq)] = token.substr(eq + 1);
    }
    const char* const Needed[] = {"group",  "api",  "size",  "mode",     "fnc1",   "count",
                                  "pos",    "id",   "input", "inputfnv", "prefix", "result",
                                  "detail", "rows", "cols",  "image"};
    // Must come before the lookups below, because f[...] silently creates an empty value for a key
    // that is absent.
    for (const char* n : Needed)
        if (f.find(n) == f.end()) {
            error = std::string("missing field ") + n;
            return false;
        }
    GoldenRequest& r = c.request;
    r.group = f["group"];
    r.api = f["api"];
    r.sizeIndex = std::stoi(f["size"]);
    r.mode = std::stoi(f["mode"]);
    r.gsAsFnc1 = std::stoi(f["fnc1"]);
    r.symbolCount = std::stoi(f["count"]);
    r.symbolPosition = std::stoi(f["pos"]);
    if (std::sscanf(f["id"].c_str(), "%d,%d", &r.fileId1, &r.fileId2) != 2) {
        error = "bad id " + f["id"];
        return false;
    }
    const std::string& in = f["input"];
    // The first and last slash split "runs/40/7" into kind, length and seed. They coincide when
    // there is only one.
    size_t a = in.find('/'), b = in.rfind('/');
    if (a == std::string::npos || a == b) {
        error = "bad input " + in;
        return false;
    }
    r.inputKind = in.substr(0, a);
    r.inputLength = std::stoi(in.substr(a + 1, b - a - 1));
    r.seed = static_cast<uint32_t>(std::stoul(in.substr(b + 1)));
    c.inputFnv = std::stoull(f["inputfnv"], nullptr, 16);
    // For "-" Unhex is not called, so a prefix left over in c has to be cleared here.
    r.prefix.clear();
    if (f["prefix"] != "-" && !Unhex(f["prefix"], r.prefix)) {
        error = "bad prefix " + f["prefix"];
        return false;
    }
    c.expected.result = std::stoi(f["result"]);
    c.expected.detail = std::stoi(f["detail"]);
    c.expected.rows = std::stoi(f["rows"]);
    c.expected.cols = std::stoi(f["cols"]);
    // The image stays text and expected.image is not filled, so a comparison has to go through
    // ImageField.
    c.imageField = f["image"];
    return true;
}

std::string DescribeRequest(const GoldenRequest& r)
{
    std::ostringstream s;
    s << r.api << " size " << r.sizeIndex << " mode " << r.mode << " input " << r.inputKind << "/"
      << r.inputLength << "/" << r.seed;
    // Parts at their default value are left out to keep the name short.
    if (r.gsAsFnc1) s << " gsAsFnc1";
    if (r.symbolCount > 1) s << " symbol " << r.symbolPosition << " of " << r.symbolCount;
    if (!r.prefix.empty()) s << " prefix " << Hex(r.prefix.data(), r.prefix.size());
    return s.str();
}
