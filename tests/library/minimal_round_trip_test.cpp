// SPDX-License-Identifier: MIT
// Minimal encodation read back by a real reader: random data of every kind in every size,
// the DMRE rectangles included (zxing-cpp reads them), GS as FNC1, structured append with
// a split at every byte, and automatic mode's mended refusals through the export.
#include <gtest/gtest.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "oracle/iso_sizes.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

constexpr int32_t Minimal = static_cast<int32_t>(EncodationMode::Minimal);

// The DMRE sizes of ISO/IEC 21471 as the core numbers them, with their data capacities.
struct DmreSize {
    int sizeIndex;
    int rows;
    int cols;
    int dataCodewords;
};
const DmreSize DmreSizes[] = {
    {31, 8, 48, 18},  {32, 8, 64, 24},  {33, 8, 80, 32},   {34, 8, 96, 38},  {35, 8, 120, 49},
    {36, 8, 144, 63}, {37, 12, 64, 43}, {38, 12, 88, 64},  {39, 16, 64, 62}, {40, 20, 36, 44},
    {41, 20, 44, 56}, {42, 20, 64, 84}, {43, 22, 48, 72},  {44, 24, 48, 80}, {45, 24, 64, 108},
    {46, 26, 40, 70}, {47, 26, 48, 90}, {48, 26, 64, 118},
};

struct Size {
    int sizeIndex;
    int rows;
    int cols;
    int dataCodewords;
    bool dmre;
};

std::vector<Size> EverySize()
{
    std::vector<Size> sizes;
    for (const IsoSize& s : IsoSizes)
        sizes.push_back({s.sizeIndex, s.rows, s.cols, s.dataCodewords, false});
    for (const DmreSize& s : DmreSizes)
        sizes.push_back({s.sizeIndex, s.rows, s.cols, s.dataCodewords, true});
    return sizes;
}

bool Read(const Size& size, const std::vector<uint8_t>& image, std::string* content,
          DecodeInfo* info)
{
    if (size.dmre) return DecodeWithZxing(image.data(), size.rows, size.cols, content, info);
    return DecodeSymbol(image.data(), size.rows, size.cols, content, info);
}

// Random data of one kind: each favours other schemes and switches.
std::string RandomData(std::mt19937& rng, int kind, int length)
{
    static const std::string alphabets[] = {
        "0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",
        "abcdefghijklmnopqrstuvwxyz 0123456789.,",
        "ABC*>\r 0123456789",
        "!\"#$%&'()*+,-./:;<=>?@[\\]^ABC012",
        "Aa0*.\r-_~\x1D\xC4\xE9",
    };
    std::string data;
    for (int i = 0; i < length; i++) {
        if (kind == 6) {
            data += static_cast<char>(rng() & 0xFF);
        } else if (kind == 7) {
            // Runs of one alphabet after another.
            const std::string& a = alphabets[(i / 9) % 6];
            data += a[rng() % a.size()];
        } else {
            const std::string& a = alphabets[kind];
            data += a[rng() % a.size()];
        }
    }
    return data;
}

TEST(MinimalRoundTrip, RandomDataInEverySizeReadsBack)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (const Size& size : EverySize()) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        int built = 0;
        for (int trial = 0; trial < 16; trial++) {
            const int kind = trial % 8;
            // From a few bytes up to about what the densest scheme could hold.
            const int most = kind == 0 ? 2 * size.dataCodewords : 3 * size.dataCodewords / 2;
            const int length = 1 + static_cast<int>(rng() % static_cast<unsigned>(most));
            const std::string data = RandomData(rng, kind, length);
            EncodeRequest request = StandAloneRequest(
                size.sizeIndex, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                static_cast<int32_t>(data.size()), image.data());
            const int32_t result = EncodeSymbol(request);
            if (result != ResultOk) {
                EXPECT_EQ(result, ResultEncodeFailed);
                EXPECT_EQ(request.errorDetail, DetailDataTooLong);
                continue;
            }
            built++;
            std::string content;
            DecodeInfo info;
            ASSERT_TRUE(Read(size, image, &content, &info))
                << info.reader << ": " << info.error << " for " << ShowBytes(data);
            EXPECT_EQ(ShowBytes(content, 4000), ShowBytes(data, 4000));
        }
        EXPECT_GE(built, 4) << "too few inputs fitted";
    }
}

// Data exactly at the capacity of each scheme's densest form: digit pairs, C40 triples,
// Base 256 with its length field (two codewords from 250 bytes, or length 0 to the end).
TEST(MinimalRoundTrip, DataAtTheCapacityReadsBack)
{
    std::mt19937 rng(11);
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (const Size& size : EverySize()) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        const int cap = size.dataCodewords;
        const std::string digits = RandomData(rng, 0, 2 * cap);
        std::string bytes;
        // The latch and one length codeword: 250 and more bytes only with length 0.
        for (int i = 0; i < cap - 2; i++) bytes += static_cast<char>(128 + rng() % 128);
        for (const std::string& data : {digits, bytes}) {
            EncodeRequest request = StandAloneRequest(
                size.sizeIndex, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                static_cast<int32_t>(data.size()), image.data());
            ASSERT_EQ(EncodeSymbol(request), ResultOk) << ShowBytes(data);
            std::string content;
            DecodeInfo info;
            ASSERT_TRUE(Read(size, image, &content, &info)) << info.reader << ": " << info.error;
            EXPECT_EQ(ShowBytes(content, 4000), ShowBytes(data, 4000));
            // One byte more never fits.
            const std::string more = data + data.substr(0, 1);
            EncodeRequest over = StandAloneRequest(size.sizeIndex, Minimal,
                                                   reinterpret_cast<const uint8_t*>(more.data()),
                                                   static_cast<int32_t>(more.size()), image.data());
            EXPECT_EQ(EncodeSymbol(over), ResultEncodeFailed);
            EXPECT_EQ(over.errorDetail, DetailDataTooLong);
        }
    }
}

// GS as FNC1: first it is the GS1 flag (]d2, no byte); elsewhere it reads as GS, and libdmtx
// shows it is FNC1, never a plain GS byte.
TEST(MinimalRoundTrip, GroupSeparatorAsFnc1)
{
    const std::string cases[] = {
        "\x1D"
        "0109501101020917\x1D"
        "10ABC123\x1D"
        "2112",
        "\x1D"
        "01019396381403921122100617281021\x1D"
        "10KHQU8\x1D"
        "91UENSNQ4P2NY5IZFU365RA",
        "A\x1D"
        "BCDEFGHIJKLMNOP\x1D\x1D"
        "abc",
        "\x1D\x1D"
        "12",
        // A digit pair, then GS: as the second codeword 232 would read as the AIM flag.
        "12\x1D"
        "34AB",
        "\x1D"
        "12\x1D"
        "34",
    };
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (const std::string& data : cases) {
        SCOPED_TRACE(ShowBytes(data));
        EncodeRequest request =
            StandAloneRequest(9, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                              static_cast<int32_t>(data.size()), image.data());
        request.gsAsFnc1 = 1;
        ASSERT_EQ(EncodeSymbol(request), ResultOk);
        std::string content;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(image.data(), 32, 32, &content, &info)) << info.error;
        const bool gs1 = data[0] == '\x1D';
        EXPECT_EQ(info.symbologyIdentifier, gs1 ? "]d2" : "]d1");
        EXPECT_EQ(ShowBytes(content), ShowBytes(gs1 ? data.substr(1) : data));
        std::string marked;
        ASSERT_TRUE(DecodeWithDmtxMarkingFnc1(image.data(), 32, 32, '~', &marked, &info))
            << info.error;
        std::string expected = data;
        for (char& c : expected)
            if (c == '\x1D') c = '~';
        EXPECT_EQ(ShowBytes(marked), ShowBytes(expected));
    }
}

// A digit pair would put FNC1 second, where readers take it for the AIM flag: the digits
// go singly instead, 1, 2, FNC1, the pair 34: 4 codewords, where avoiding ASCII for the
// FNC1 takes 5.
TEST(MinimalRoundTrip, DigitsSinglyWhereAPairWouldPutFnc1Second)
{
    const std::string data = "12\x1D"
                             "34";
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    EncodeRequest request =
        StandAloneRequest(1, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<int32_t>(data.size()), image.data());
    request.gsAsFnc1 = 1;
    EncodationReport report{};
    ASSERT_EQ(EncodeSymbolReported(request, &report), ResultOk);
    EXPECT_EQ(report.dataCodewordsUsed, 4);
    std::string content;
    DecodeInfo info;
    ASSERT_TRUE(DecodeSymbol(image.data(), 12, 12, &content, &info)) << info.error;
    EXPECT_EQ(info.symbologyIdentifier, "]d1");
    EXPECT_EQ(ShowBytes(content), ShowBytes(data));
}

// Prefix codewords stay first, untouched, and the data behind them is minimal for the room
// they leave: Reader Programming (234) makes zxing-cpp report a programming symbol.
TEST(MinimalRoundTrip, PrefixCodewordsStayInFront)
{
    const uint8_t prefix[] = {ReaderProgrammingCodeword};
    // 13 capitals behind one codeword in 12x26 (16 data codewords).
    const std::string data = "ABCDEFGHIJKLM";
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    EncodeRequest request =
        StandAloneRequest(27, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<int32_t>(data.size()), image.data());
    request.prefixLength = 1;
    request.prefixCodewords = prefix;
    EncodationReport report{};
    ASSERT_EQ(EncodeSymbolReported(request, &report), ResultOk);
    EXPECT_EQ(report.leadingCodewords, 1);
    EXPECT_EQ(report.codewords[0], ReaderProgrammingCodeword);
    // Hand count: 234, 230, four pairs (12 capitals), M in the next codeword, unlatch first.
    EXPECT_EQ(report.dataCodewordsUsed, 1 + 1 + 8 + 1 + 1);
    std::string content;
    DecodeInfo info;
    ASSERT_TRUE(DecodeSymbol(image.data(), 12, 26, &content, &info)) << info.error;
    EXPECT_TRUE(info.readerInit);
    EXPECT_EQ(ShowBytes(content), ShowBytes(data));
}

// A sequence of any scheme: each symbol reads back as its place in the sequence, and the
// pieces joined are the input. A filler in front moves every byte of the body across every
// split; a GS at the start of a later share must not turn into the GS1 flag.
TEST(MinimalRoundTrip, SequencesJoinBackAtEverySplit)
{
    struct SequenceCase {
        int sizeIndex;
        int rows;
        int cols;
        int count;
        int32_t gsAsFnc1;
        std::string body;
    };
    const SequenceCase cases[] = {
        {2, 14, 14, 3, 1,
         "\x1D"
         "10AB\x1D"
         "2112345"},
        {1, 12, 12, 4, 1,
         "\x1D"
         "10AB\x1D"
         "21X"},
        {3, 16, 16, 3, 0,
         "ab\xC8\xC9"
         "ABCDEF123*>\r.,"},
        {25, 8, 18, 4, 0,
         "\x1D"
         "A1\xE9z"},
        // A GS that would be the second codeword of a share: found by the fuzzer.
        {2, 14, 14, 3, 1,
         std::string("21\x1D"
                     "B\0\x1D"
                     "10234z",
                     12)},
    };
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (const SequenceCase& c : cases) {
        for (size_t shift = 0; shift <= c.body.size(); shift++) {
            std::string data = c.body;
            // Move the body by shift filler bytes, keeping its GS1 flag first.
            const bool flagged = c.gsAsFnc1 == 1 && data[0] == '\x1D';
            data.insert(flagged ? 1 : 0, std::string(shift, 'Q'));
            SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " " +
                         ShowBytes(data));
            std::string joined;
            bool fits = true;
            for (int position = 1; position <= c.count; position++) {
                EncodeRequest request = StandAloneRequest(
                    c.sizeIndex, Minimal, reinterpret_cast<const uint8_t*>(data.data()),
                    static_cast<int32_t>(data.size()), image.data());
                request.symbolCount = c.count;
                request.symbolPosition = position;
                request.fileId1 = 12;
                request.fileId2 = 34;
                request.gsAsFnc1 = c.gsAsFnc1;
                const int32_t result = EncodeSymbol(request);
                if (position == c.count && result == ResultEncodeFailed &&
                    request.errorDetail == DetailDataTooLong) {
                    fits = false;
                    break;
                }
                ASSERT_EQ(result, ResultOk)
                    << "symbol " << position << ", detail " << request.errorDetail;
                std::string content;
                DecodeInfo info;
                ASSERT_TRUE(DecodeSymbol(image.data(), c.rows, c.cols, &content, &info))
                    << "symbol " << position << ": " << info.error;
                EXPECT_EQ(info.sequenceIndex, position - 1);
                EXPECT_EQ(info.sequenceCount, c.count);
                const bool gs1 = position == 1 && flagged;
                EXPECT_EQ(info.symbologyIdentifier, gs1 ? "]d2" : "]d1") << "symbol " << position;
                joined += content;
            }
            if (!fits) continue;
            EXPECT_EQ(ShowBytes(joined), ShowBytes(flagged ? data.substr(1) : data));
        }
    }
}

// Automatic mode's refusals of data that fits, through the export: the look-ahead once led
// these into a scheme that cannot take a later byte, or past the capacity.
TEST(MinimalRoundTrip, AutomaticModeNoLongerRefusesDataThatFits)
{
    struct MendCase {
        const char* why;
        std::string data;
        int32_t firstSize;  // every square and rectangle from this capacity on holds it in ASCII
    };
    const MendCase cases[] = {
        {"X12 chosen before a byte above 127", "\xC0*AAAAAAAAAA*", 14},
        {"X12 chosen before a byte above 127, behind a space", "\xA7 REF*ABC123*XYZ*", 18},
        {"X12 chosen before a small letter", "AAAAAA\ra\r\r\r\r\r\r\r", 14},
        {"EDIFACT chosen before a small letter", ".........a.........", 19},
    };
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (const MendCase& c : cases) {
        SCOPED_TRACE(c.why);
        for (const IsoSize& size : IsoSizes) {
            if (size.dataCodewords < c.firstSize) continue;
            SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
            ASSERT_EQ(EncodeDataMatrix(size.sizeIndex, 0,
                                       reinterpret_cast<const uint8_t*>(c.data.data()),
                                       static_cast<int32_t>(c.data.size()), image.data(),
                                       static_cast<int32_t>(image.size()), nullptr, 0),
                      ResultOk);
            std::string content;
            DecodeInfo info;
            ASSERT_TRUE(DecodeSymbol(image.data(), size.rows, size.cols, &content, &info))
                << info.error;
            EXPECT_EQ(ShowBytes(content), ShowBytes(c.data));
        }
    }
    // The one at 26x26 of the first report.
    const std::string first = "\xC0*AAAAAAAAAA*";
    EXPECT_EQ(EncodeDataMatrix(8, 0, reinterpret_cast<const uint8_t*>(first.data()),
                               static_cast<int32_t>(first.size()), image.data(),
                               static_cast<int32_t>(image.size()), nullptr, 0),
              ResultOk);
}

}  // namespace
