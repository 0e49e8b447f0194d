// SPDX-License-Identifier: MIT
// Round trips through the shared library: for every size and every mode, deterministic
// inputs up to the capacity edge are encoded by EncodeDataMatrix, rendered with a quiet zone,
// read back by a real decoder and compared byte for byte with the input.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecc200.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

// Byte sources: each is one fixed pseudo-random sequence, and an input of length n is its
// first n bytes, so that growing an input only appends.
enum class Source {
    Digits,         // 0-9: ASCII digit pairs
    EveryByte,      // 0..255 in a scrambled order, every value once per 256 bytes
    Binary,         // pseudo-random 0..255
    Ascii7,         // pseudo-random 0..127: C40 and Text shifts of every set
    C40Native,      // capitals, digits, space
    TextNative,     // lower case, digits, space
    X12Native,      // capitals, digits, space, and the terminators CR * >
    EdifactNative,  // 32..94, punctuation-rich
    Controls,       // 0..31 with GS and CR, and DEL
    Mixture1,       // runs of every kind above, so that automatic mode changes scheme
    Mixture2,
    Mixture3,
};

const char* SourceName(Source source)
{
    switch (source) {
    case Source::Digits: return "digits";
    case Source::EveryByte: return "every byte";
    case Source::Binary: return "binary";
    case Source::Ascii7: return "7-bit bytes";
    case Source::C40Native: return "C40 basic set";
    case Source::TextNative: return "Text basic set";
    case Source::X12Native: return "X12 set";
    case Source::EdifactNative: return "EDIFACT set";
    case Source::Controls: return "control bytes";
    case Source::Mixture1: return "mixture 1";
    case Source::Mixture2: return "mixture 2";
    case Source::Mixture3: return "mixture 3";
    }
    return "?";
}

// The longest input ever needed: no scheme packs more than two bytes into a codeword, and
// 144x144 holds 1558 data codewords.
constexpr size_t SourceLength = 2 * 1558 + 64;

struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    }
    char From(const std::string& set) { return set[Next() % set.size()]; }
};

const std::string DigitSet = "0123456789";
const std::string C40Set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
const std::string TextSet = "abcdefghijklmnopqrstuvwxyz0123456789 ";
const std::string X12Set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \r*>";
const std::string EdifactSet = "!\"#$%&'()*+,-./:;<=>?@[\\]^ ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string Run(Random& random, int kind, size_t length)
{
    std::string run;
    for (size_t i = 0; i < length; ++i) {
        switch (kind) {
        case 0: run += random.From(DigitSet); break;
        case 1: run += random.From(C40Set); break;
        case 2: run += random.From(TextSet); break;
        case 3: run += random.From(X12Set); break;
        case 4: run += random.From(EdifactSet); break;
        case 5: run += static_cast<char>(128 + random.Next() % 128); break;
        default: run += static_cast<char>(random.Next() % 128); break;
        }
    }
    // X12 runs end on a terminator, which is what makes the look-ahead prefer X12 to C40.
    if (kind == 3 && !run.empty()) run.back() = "\r*>"[random.Next() % 3];
    return run;
}

std::string Generate(Source source)
{
    Random random{static_cast<uint32_t>(source) * 7919u + 1u};
    std::string bytes;
    while (bytes.size() < SourceLength) {
        switch (source) {
        case Source::Digits: bytes += random.From(DigitSet); break;
        case Source::EveryByte: bytes += static_cast<char>((bytes.size() * 167 + 13) % 256); break;
        case Source::Binary: bytes += static_cast<char>(random.Next() % 256); break;
        case Source::Ascii7: bytes += static_cast<char>(random.Next() % 128); break;
        case Source::C40Native: bytes += random.From(C40Set); break;
        case Source::TextNative: bytes += random.From(TextSet); break;
        case Source::X12Native: bytes += random.From(X12Set); break;
        case Source::EdifactNative: bytes += random.From(EdifactSet); break;
        case Source::Controls: {
            const uint32_t pick = random.Next() % 40;
            bytes += static_cast<char>(pick < 32 ? pick : pick < 36 ? 29 : pick < 38 ? 127 : 13);
            break;
        }
        case Source::Mixture1:
        case Source::Mixture2:
        case Source::Mixture3: {
            // Run lengths from 1 to 40 for the first mixture, longer ones for the others, so
            // that some runs are too short to pay a latch and some long enough.
            const uint32_t longest = source == Source::Mixture1 ? 40 : 90;
            const int kind = static_cast<int>(random.Next() % 7);
            bytes += Run(random, kind, 1 + random.Next() % longest);
            break;
        }
        }
    }
    bytes.resize(SourceLength);
    return bytes;
}

const std::string& SourceBytes(Source source)
{
    static std::map<Source, std::string> cache;
    auto found = cache.find(source);
    if (found == cache.end()) found = cache.emplace(source, Generate(source)).first;
    return found->second;
}

// The sources each mode is tried with: every byte for the schemes that take every byte, only
// their sets for X12 and EDIFACT.
struct ModeSources {
    int32_t mode;
    std::vector<Source> sources;
};

const ModeSources ModeTable[] = {
    {Ecc200ModeAuto,
     {Source::Digits, Source::EveryByte, Source::Binary, Source::Ascii7, Source::C40Native,
      Source::TextNative, Source::X12Native, Source::EdifactNative, Source::Controls,
      Source::Mixture1, Source::Mixture2, Source::Mixture3}},
    {Ecc200ModeAscii,
     {Source::Digits, Source::EveryByte, Source::Binary, Source::Controls, Source::Mixture1}},
    {Ecc200ModeC40,
     {Source::C40Native, Source::Ascii7, Source::TextNative, Source::EveryByte, Source::Digits,
      Source::Mixture1}},
    {Ecc200ModeText,
     {Source::TextNative, Source::Ascii7, Source::C40Native, Source::EveryByte, Source::Digits,
      Source::Mixture2}},
    {Ecc200ModeX12, {Source::X12Native, Source::Digits, Source::C40Native}},
    {Ecc200ModeEdifact, {Source::EdifactNative, Source::Digits, Source::C40Native}},
    {Ecc200ModeBase256, {Source::Binary, Source::EveryByte, Source::Digits, Source::Mixture3}},
};

int32_t Encode(const IsoSize& size, int32_t mode, const std::string& data,
               std::vector<uint8_t>* image)
{
    image->assign(static_cast<size_t>(size.rows * size.cols), 0xA5);
    return EncodeDataMatrix(size.sizeIndex, mode, reinterpret_cast<const uint8_t*>(data.data()),
                            static_cast<int32_t>(data.size()), image->data(),
                            static_cast<int32_t>(image->size()), nullptr, 0);
}

std::string Describe(const IsoSize& size, int32_t mode, Source source, size_t length)
{
    std::ostringstream text;
    text << size.rows << "x" << size.cols << " (sizeIndex " << size.sizeIndex << "), mode "
         << ModeName(mode) << ", " << SourceName(source) << ", " << length << " bytes";
    return text.str();
}

// Encodes and decodes one input; reports every difference with what the reader returned.
void ExpectRoundTrip(const IsoSize& size, const ModeSources& mode, Source source, size_t length)
{
    const std::string data = SourceBytes(source).substr(0, length);
    std::vector<uint8_t> image;
    const int32_t result = Encode(size, mode.mode, data, &image);
    if (result != ResultOk) {
        ADD_FAILURE() << Describe(size, mode.mode, source, length) << ": EncodeDataMatrix "
                      << result << " for an input that fits; input " << ShowBytes(data);
        return;
    }
    std::string decoded;
    DecodeInfo info;
    if (!DecodeSymbol(image.data(), size.rows, size.cols, &decoded, &info)) {
        ADD_FAILURE() << Describe(size, mode.mode, source, length) << ": " << info.reader
                      << " fails (" << info.error << ")\n  input " << ShowBytes(data)
                      << "\n  data codewords " << ShowCodewords(info.dataCodewords);
        return;
    }
    if (decoded != data)
        ADD_FAILURE() << Describe(size, mode.mode, source, length) << ": " << info.reader
                      << " reads " << ShowBytes(decoded) << "\n  input " << ShowBytes(data)
                      << "\n  data codewords " << ShowCodewords(info.dataCodewords);
}

// The longest input of a source that fits, found by bisection and a scan just above the
// bisection's edge: a few schemes fit n and n + 2 bytes but not n + 1 (end-of-data rules
// that need one codeword more for a leftover than for a completed pair). Every length tried
// must give 0 or 100; the fitting lengths of the scan are added to *edges.
int LongestFit(const IsoSize& size, const ModeSources& mode, Source source, std::set<size_t>* edges)
{
    const std::string& bytes = SourceBytes(source);
    std::vector<uint8_t> image;
    auto fits = [&](size_t length) {
        const int32_t result = Encode(size, mode.mode, bytes.substr(0, length), &image);
        EXPECT_TRUE(result == ResultOk || result == DetailDataTooLong)
            << Describe(size, mode.mode, source, length) << ": result " << result;
        return result == ResultOk;
    };
    size_t low = 0;
    size_t high = static_cast<size_t>(2 * size.dataCodewords + 4);
    EXPECT_TRUE(fits(low)) << Describe(size, mode.mode, source, 0);
    EXPECT_FALSE(fits(high)) << Describe(size, mode.mode, source, high)
                             << ": more than two bytes per codeword";
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    size_t longest = low;
    edges->insert(low);
    for (size_t length = high; length < high + 6 && length <= SourceLength; ++length)
        if (fits(length)) {
            edges->insert(length);
            longest = length;
        }
    return static_cast<int>(longest);
}

class RoundTrip : public testing::TestWithParam<IsoSize> {};

TEST_P(RoundTrip, EveryModeUpToTheCapacity)
{
    const IsoSize& size = GetParam();
    const bool large = size.rows == 144;
    for (const ModeSources& mode : ModeTable) {
        for (Source source : mode.sources) {
            std::set<size_t> lengths;
            const size_t longest = static_cast<size_t>(LongestFit(size, mode, source, &lengths));
            // Short inputs and the edge. libdmtx (the 144x144 reader) misreads a C40, Text or
            // X12 latch followed at once by the unlatch 254, which is what these modes write
            // for fewer than three values (under three bytes): a reader fault, since zxing
            // reads the same inputs in every other size. They are left out of 144x144 only.
            const bool latchUnlatch =
                large && (mode.mode == Ecc200ModeC40 || mode.mode == Ecc200ModeText ||
                          mode.mode == Ecc200ModeX12);
            const size_t shortest = latchUnlatch ? 3 : 0;
            for (size_t length = shortest; length <= 3; ++length) lengths.insert(length);
            lengths.insert(std::max(shortest, longest / 2));
            if (longest >= 1) lengths.insert(longest - 1);
            if (longest >= 2 && !large) lengths.insert(longest - 2);
            for (size_t length : lengths) {
                if (length > longest || length < shortest) continue;
                std::vector<uint8_t> image;
                // Between the short inputs and the edge a length may not fit (the gaps the
                // scan above knows); only fitting lengths are read back.
                const int32_t result =
                    Encode(size, mode.mode, SourceBytes(source).substr(0, length), &image);
                if (result == DetailDataTooLong) continue;
                ExpectRoundTrip(size, mode, source, length);
            }
        }
    }
}

// The capacities of the ISO/IEC 16022 symbol attribute table, reached in the fixed mode
// each is counted in, and in automatic mode for digits: every shorter input fits too (these
// sources cost the same for every byte), and one byte more does not.
TEST_P(RoundTrip, CapacitiesOfTheStandard)
{
    const IsoSize& size = GetParam();
    struct CapacityCase {
        const char* why;
        int32_t mode;
        Source source;
        int capacity;
        bool everyShorter;  // also every shorter length (the look-ahead makes it slow)
    };
    const ModeSources* byMode[7];
    for (const ModeSources& mode : ModeTable) byMode[mode.mode] = &mode;
    const CapacityCase cases[] = {
        {"numeric capacity in ASCII", Ecc200ModeAscii, Source::Digits, size.numeric, true},
        {"numeric capacity in automatic mode", Ecc200ModeAuto, Source::Digits, size.numeric, false},
        {"alphanumeric capacity in C40", Ecc200ModeC40, Source::C40Native, size.alphanumeric, true},
        {"the same count of lower case in Text", Ecc200ModeText, Source::TextNative,
         size.alphanumeric, true},
        {"byte capacity in Base 256", Ecc200ModeBase256, Source::Binary, size.byte, true},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string& bytes = SourceBytes(c.source);
        std::vector<uint8_t> image;
        for (int length = c.everyShorter ? 0 : c.capacity; length <= c.capacity; ++length)
            EXPECT_EQ(Encode(size, c.mode, bytes.substr(0, length), &image), ResultOk)
                << length << " bytes";
        for (int extra = 1; extra <= 3; ++extra)
            EXPECT_EQ(Encode(size, c.mode, bytes.substr(0, c.capacity + extra), &image),
                      DetailDataTooLong)
                << c.capacity + extra << " bytes";
        ExpectRoundTrip(size, *byMode[c.mode], c.source, static_cast<size_t>(c.capacity));
    }
}

std::string SizeName(const testing::TestParamInfo<IsoSize>& info)
{
    return "s" + std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols);
}

INSTANTIATE_TEST_SUITE_P(EverySize, RoundTrip, testing::ValuesIn(IsoSizes), SizeName);

}  // namespace
