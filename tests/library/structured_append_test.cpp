// SPDX-License-Identifier: MIT
// Structured append sequences and GS as FNC1 through EncodeSymbol, read back by zxing-cpp
// (which reports each symbol's place in its sequence and the GS1 flag) and by libdmtx where
// FNC1 must be told apart from a plain GS byte.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/encode_request.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

EncodeRequest Request(int sizeIndex, int32_t count, int32_t position, int32_t fileId1,
                      int32_t fileId2, int32_t gsAsFnc1, int32_t mode, const std::string& data,
                      uint8_t* image)
{
    return SequenceRequest(sizeIndex, mode, reinterpret_cast<const uint8_t*>(data.data()),
                           static_cast<int32_t>(data.size()), image, count, position, fileId1,
                           fileId2, gsAsFnc1);
}

struct Sequence {
    int sizeIndex;
    int32_t count;
    int32_t fileId1;
    int32_t fileId2;
    int32_t gsAsFnc1;
};

std::string Describe(const Sequence& s, size_t length)
{
    const IsoSize* size = FindIsoSize(s.sizeIndex);
    return std::string(s.gsAsFnc1 ? "FNC1" : "Base 256") + " sequence of " +
           std::to_string(s.count) + " in " + std::to_string(size->rows) + "x" +
           std::to_string(size->cols) + ", " + std::to_string(length) + " bytes";
}

// The last symbol decides whether the data fits the sequence: it must take the rest.
bool SequenceFits(const Sequence& s, const std::string& data)
{
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    EncodeRequest request = Request(s.sizeIndex, s.count, s.count, s.fileId1, s.fileId2, s.gsAsFnc1,
                                    0, data, image.data());
    const int32_t result = EncodeSymbol(request);
    EXPECT_TRUE(result == ResultOk ||
                (result == ResultEncodeFailed && request.errorDetail == DetailDataTooLong))
        << Describe(s, data.size()) << ": result " << result << ", detail " << request.errorDetail;
    return result == ResultOk;
}

// What zxing-cpp should read from one symbol of a sequence.
struct Piece {
    std::string content;
    std::string symbologyIdentifier;
};

// Encodes every symbol of the sequence (the caller's mode varies and must not matter) and
// reads each back with zxing-cpp, which must report its place in the sequence and the
// expected piece of the input.
void ExpectSequenceRoundTrip(const Sequence& s, const std::string& data,
                             const std::vector<Piece>& pieces)
{
    SCOPED_TRACE(Describe(s, data.size()) + ", input " + ShowBytes(data));
    ASSERT_EQ(pieces.size(), static_cast<size_t>(s.count));
    const IsoSize* size = FindIsoSize(s.sizeIndex);
    for (int32_t position = 1; position <= s.count; ++position) {
        SCOPED_TRACE("symbol " + std::to_string(position));
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES, 0xA5);
        EncodeRequest request = Request(s.sizeIndex, s.count, position, s.fileId1, s.fileId2,
                                        s.gsAsFnc1, position % 7, data, image.data());
        ASSERT_EQ(EncodeSymbol(request), ResultOk) << "detail " << request.errorDetail;
        EXPECT_EQ(request.mode, s.gsAsFnc1 ? Ecc200ModeAscii : Ecc200ModeBase256)
            << "the sequence fixes the scheme";
        ASSERT_EQ(request.resultRows, size->rows);
        ASSERT_EQ(request.resultCols, size->cols);
        std::string content;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(image.data(), size->rows, size->cols, &content, &info))
            << info.reader << ": " << info.error;
        EXPECT_EQ(info.sequenceIndex, position - 1);
        EXPECT_EQ(info.sequenceCount, s.count);
        // zxing-cpp spells the file identification as fileId1 * 256 + fileId2.
        EXPECT_EQ(info.sequenceId, std::to_string(s.fileId1 * 256 + s.fileId2));
        const Piece& piece = pieces[static_cast<size_t>(position - 1)];
        EXPECT_EQ(ShowBytes(content, 4000), ShowBytes(piece.content, 4000));
        EXPECT_EQ(info.symbologyIdentifier, piece.symbologyIdentifier);
    }
}

// An FNC1 sequence, worked out independently by the ASCII rules of ISO/IEC 16022: units of a
// digit pair (one codeword), a byte above 127 (Upper Shift and one codeword) or any other
// byte (one codeword, GS becoming FNC1). Each symbol takes whole units while its
// dataCodewords - 4 codewords (behind the header) last; the unit that does not fit opens
// the next symbol. zxing-cpp reads an FNC1 in the first data codeword as the GS1 flag (]d2)
// and one in the second as the AIM flag (]d3), without a GS byte for it. Returns false when
// the last symbol cannot take the rest.
bool SplitFnc1Sequence(const std::string& data, int count, int perSymbol,
                       std::vector<Piece>* pieces)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    pieces->clear();
    size_t i = 0;
    for (int symbol = 0; symbol < count; ++symbol) {
        Piece piece;
        bool first = false;
        bool second = false;
        int used = 0;
        while (i < data.size()) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            const bool pair = i + 1 < data.size() && isDigit(data[i]) && isDigit(data[i + 1]);
            const int cost = !pair && c >= 128 ? 2 : 1;
            if (used + cost > perSymbol) break;
            const size_t bytes = pair ? 2 : 1;
            if (c == 0x1D && used <= 1) (used == 0 ? first : second) = true;
            else piece.content += data.substr(i, bytes);
            i += bytes;
            used += cost;
        }
        piece.symbologyIdentifier = second ? "]d3" : first ? "]d2" : "]d1";
        pieces->push_back(piece);
    }
    return i == data.size();
}

// Input that ASCII encodes in units of one and two codewords: capitals, digit pairs, GS
// (FNC1 in an FNC1 sequence), lower case and bytes above 127 (Upper Shift and a codeword), so
// that a symbol often fills up in the middle of a unit.
std::string SequenceInput(size_t length, uint32_t seed)
{
    std::string bytes;
    uint32_t state = seed;
    while (bytes.size() < length) {
        state = state * 1103515245u + 12345u;
        const uint32_t pick = (state >> 16) % 100;
        if (pick < 30) bytes += static_cast<char>('A' + pick % 26);
        else if (pick < 60) bytes += static_cast<char>('0' + pick % 10);
        else if (pick < 70) bytes += '\x1D';
        else if (pick < 85) bytes += static_cast<char>('a' + pick % 26);
        else bytes += static_cast<char>(128 + (state >> 8) % 128);
    }
    bytes.resize(length);
    return bytes;
}

// Sequences of 2 to 16 symbols over small and large sizes, squares and rectangles, with
// file identifications at both ends of their range.
const Sequence Fnc1Sequences[] = {
    {1, 2, 1, 1, 1},      {25, 3, 254, 254, 1},  {3, 4, 17, 42, 1},  {26, 5, 1, 254, 1},
    {7, 6, 254, 1, 1},    {27, 7, 100, 200, 1},  {11, 8, 5, 6, 1},   {29, 9, 9, 9, 1},
    {15, 10, 33, 44, 1},  {30, 11, 2, 3, 1},     {9, 12, 77, 1, 1},  {5, 13, 1, 77, 1},
    {2, 14, 250, 251, 1}, {28, 15, 128, 129, 1}, {1, 16, 12, 34, 1}, {13, 16, 201, 102, 1},
};

TEST(StructuredAppend, Fnc1SequencesSplitAsTheAsciiRulesSay)
{
    for (const Sequence& s : Fnc1Sequences) {
        const uint32_t seed = static_cast<uint32_t>(s.sizeIndex * 31 + s.count);
        const IsoSize* size = FindIsoSize(s.sizeIndex);
        const int perSymbol = size->dataCodewords - 4;
        const std::string source =
            SequenceInput(static_cast<size_t>(2 * perSymbol * s.count + 8), seed);
        std::vector<Piece> pieces;
        // The longest input that fits, by bisection (a unit of two codewords that no longer
        // fits makes the edge ragged, so the lengths just above are tried too).
        size_t low = 0;
        size_t high = source.size();
        ASSERT_FALSE(SequenceFits(s, source)) << Describe(s, high);
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            (SequenceFits(s, source.substr(0, middle)) ? low : high) = middle;
        }
        std::vector<size_t> lengths = {0, 1, low / 2, low};
        if (low >= 1) lengths.push_back(low - 1);
        for (size_t length = high; length < high + 4; ++length) lengths.push_back(length);
        for (size_t length : lengths) {
            const std::string data = source.substr(0, length);
            const bool fits = SplitFnc1Sequence(data, s.count, perSymbol, &pieces);
            EXPECT_EQ(SequenceFits(s, data), fits) << Describe(s, length);
            if (fits) ExpectSequenceRoundTrip(s, data, pieces);
        }
    }
}

// Base 256 sequences: each symbol holds a share of dataCodewords - lengthBytes - 5 bytes
// (header 4, latch 1, length field 1 or 2), the length field being 2 when the whole input is
// 250 bytes or more and the symbol has 257 data codewords or more.
const Sequence Base256Sequences[] = {
    {2, 2, 1, 1, 0},      {26, 3, 254, 254, 0},  {3, 4, 17, 42, 0},  {4, 5, 1, 254, 0},
    {27, 6, 254, 1, 0},   {5, 7, 100, 200, 0},   {30, 8, 5, 6, 0},   {8, 9, 9, 9, 0},
    {29, 10, 33, 44, 0},  {2, 11, 2, 3, 0},      {3, 12, 77, 1, 0},  {28, 13, 1, 77, 0},
    {6, 14, 250, 251, 0}, {10, 15, 128, 129, 0}, {2, 16, 12, 34, 0}, {15, 2, 201, 102, 0},
    {16, 3, 3, 4, 0},     {14, 4, 7, 8, 0},
};

TEST(StructuredAppend, Base256SequencesCarryFixedShares)
{
    for (const Sequence& s : Base256Sequences) {
        const IsoSize* size = FindIsoSize(s.sizeIndex);
        std::string source;
        for (int i = 0; i < size->dataCodewords * s.count + 8; ++i)
            source += static_cast<char>((i * 73 + s.count * 11 + s.sizeIndex) % 256);
        auto share = [&](size_t length) {
            const int lengthBytes = length >= 250 && size->dataCodewords >= 257 ? 2 : 1;
            return static_cast<size_t>(size->dataCodewords - lengthBytes - 5);
        };
        // The whole capacity, one byte less, a last symbol with one byte or none, and short
        // data that leaves the later symbols empty.
        const size_t full = share(size->dataCodewords * s.count) * s.count;
        const size_t lastEmpty = share(full) * (s.count - 1);
        const size_t lengths[] = {full, full - 1, lastEmpty + 1, lastEmpty, 1, 0};
        for (size_t length : lengths) {
            const std::string data = source.substr(0, length);
            ASSERT_TRUE(SequenceFits(s, data)) << Describe(s, length);
            std::vector<Piece> pieces;
            for (int32_t k = 0; k < s.count; ++k) {
                const size_t start = std::min(length, share(length) * static_cast<size_t>(k));
                pieces.push_back({data.substr(start, share(length)), "]d1"});
            }
            ExpectSequenceRoundTrip(s, data, pieces);
        }
        EXPECT_FALSE(SequenceFits(s, source.substr(0, full + 1))) << Describe(s, full + 1);
    }
}

// The ECC 200 rules for one FNC1 sequence of 2 symbols in 12x12 (5 data codewords: the header
// and one codeword each): the digits 1 2 3 4 go one pair per symbol, the middle symbol
// succeeding although its share overflowed.
TEST(StructuredAppend, MiddleSymbolOfAnOverflowingFnc1SequenceSucceeds)
{
    const std::string data = "1234";
    std::vector<uint8_t> image(12 * 12);
    EncodeRequest first = Request(1, 2, 1, 17, 42, 1, 1, data, image.data());
    EXPECT_EQ(EncodeSymbol(first), ResultOk);
    EXPECT_EQ(first.errorDetail, DetailDataTooLong);
    std::string piece;
    DecodeInfo info;
    ASSERT_TRUE(DecodeSymbol(image.data(), 12, 12, &piece, &info)) << info.error;
    EXPECT_EQ(piece, "12");

    EncodeRequest last = Request(1, 2, 2, 17, 42, 1, 1, data, image.data());
    EXPECT_EQ(EncodeSymbol(last), ResultOk);
    ASSERT_TRUE(DecodeSymbol(image.data(), 12, 12, &piece, &info)) << info.error;
    EXPECT_EQ(piece, "34");

    const std::string longer = "123456";
    EncodeRequest tooLong = Request(1, 2, 2, 17, 42, 1, 1, longer, image.data());
    EXPECT_EQ(EncodeSymbol(tooLong), ResultEncodeFailed);
    EXPECT_EQ(tooLong.errorDetail, DetailDataTooLong);
}

// GS as FNC1 in a stand-alone symbol. zxing-cpp reads an FNC1 in the first codeword (ASCII)
// as the GS1 flag, with symbology identifier ]d2; in C40 and Text the latch comes first, so
// the same FNC1 is not in first position and reads as GS, like every later FNC1. libdmtx,
// told to write FNC1 as '~', shows that each GS became FNC1 and no literal GS is left.
TEST(StructuredAppend, GroupSeparatorAsFnc1StandAlone)
{
    struct Fnc1Case {
        const char* why;
        int32_t mode;
        std::string data;
        bool gs1;
    };
    const std::string gs1Data = "\x1D"
                                "0109501101020917\x1D"
                                "10ABC123\x1D"
                                "2112";
    const Fnc1Case cases[] = {
        {"ASCII, FNC1 first and in the middle", 1, gs1Data, true},
        {"C40, FNC1 behind the latch and in the middle", 2, gs1Data, false},
        {"Text, FNC1 behind the latch and in the middle", 3, gs1Data, false},
        {"ASCII, FNC1 in the middle only", 1,
         "AB\x1D"
         "CD",
         false},
        {"C40, FNC1 in the middle only", 2,
         "AB\x1D"
         "CD",
         false},
        {"Text, FNC1 in the middle only", 3,
         "ab\x1D"
         "cd",
         false},
    };
    for (const Fnc1Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> image(26 * 26);
        for (int32_t gsAsFnc1 : {1, 0}) {
            SCOPED_TRACE("gsAsFnc1 " + std::to_string(gsAsFnc1));
            EncodeRequest request = Request(8, 1, 1, 1, 1, gsAsFnc1, c.mode, c.data, image.data());
            ASSERT_EQ(EncodeSymbol(request), ResultOk);
            std::string decoded;
            DecodeInfo info;
            ASSERT_TRUE(DecodeSymbol(image.data(), 26, 26, &decoded, &info)) << info.error;
            const bool gs1 = gsAsFnc1 == 1 && c.gs1;
            EXPECT_EQ(info.gs1, gs1);
            EXPECT_EQ(info.symbologyIdentifier, gs1 ? "]d2" : "]d1");
            EXPECT_EQ(ShowBytes(decoded), ShowBytes(gs1 ? c.data.substr(1) : c.data));

            std::string marked;
            ASSERT_TRUE(DecodeWithDmtxMarkingFnc1(image.data(), 26, 26, '~', &marked, &info))
                << info.error;
            std::string expected = c.data;
            if (gsAsFnc1 == 1)
                for (char& byte : expected)
                    if (byte == '\x1D') byte = '~';
            EXPECT_EQ(ShowBytes(marked), ShowBytes(expected));
        }
    }
}

}  // namespace
