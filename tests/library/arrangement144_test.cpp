// SPDX-License-Identifier: MIT
// The two block arrangements of 144x144 through the core's request record, each read back by
// the reader that reads it (libdmtx the arrangement of ISO/IEC 16022, zxing-cpp the
// industry's), and the industry's compared module for module with zint's symbols of the same
// data codewords, zint used as a black box.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "interface/encode_request.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

#if ECC200_HAVE_ZINT
#  include <zint.h>
#endif

namespace {

constexpr int32_t Size144 = 23;
constexpr int32_t Modules144 = 144 * 144;

struct Encoded {
    int32_t result = -1;
    std::vector<uint8_t> image;
};

// data in 144x144 in the mode and arrangement given; prefix codewords first.
Encoded Encode144(const std::string& data, int32_t mode, int32_t arrangement,
                  const std::vector<uint8_t>& prefix = {})
{
    Encoded e;
    e.image.assign(Modules144, 0xEE);
    static const uint8_t empty = 0;
    EncodeRequest request = StandAloneRequest(
        Size144, mode, data.empty() ? &empty : reinterpret_cast<const uint8_t*>(data.data()),
        static_cast<int32_t>(data.size()), e.image.data());
    request.arrangement144 = arrangement;
    request.prefixLength = static_cast<int32_t>(prefix.size());
    request.prefixCodewords = prefix.empty() ? nullptr : prefix.data();
    e.result = EncodeSymbol(request);
    return e;
}

std::string Repeat(const std::string& piece, size_t length)
{
    std::string out;
    while (out.size() < length) out += piece;
    out.resize(length);
    return out;
}

std::string Bytes(size_t length, uint32_t seed)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(static_cast<char>(seed >> 24));
    }
    return out;
}

struct ReadCase {
    const char* why;
    int32_t mode;
    std::string data;
};

// Short data (mostly padding), the full symbol in digits, and long runs of each kind.
const ReadCase ReadCases[] = {
    {"a short text, padded to the end", Ecc200ModeAuto, "Hello, world"},
    {"3116 digits, every data codeword a pair", Ecc200ModeAuto, Repeat("0123456789", 3116)},
    {"2000 capitals and digits", Ecc200ModeAuto, Repeat("THE QUICK FOX 42 ", 2000)},
    {"1500 bytes of every value", Ecc200ModeBase256, Bytes(1500, 7u)},
    {"1000 bytes of English in ASCII", Ecc200ModeAscii, Repeat("Data Matrix, 144x144. ", 1000)},
    {"minimal encodation of mixed data", 7, Repeat("ab12CD;\x80", 1200)},
};

TEST(Arrangement144, EachIsReadByTheReaderThatReadsIt)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.why);
        const Encoded iso = Encode144(c.data, c.mode, Arrangement144Iso);
        const Encoded industry = Encode144(c.data, c.mode, Arrangement144Industry);
        ASSERT_EQ(iso.result, ResultOk);
        ASSERT_EQ(industry.result, ResultOk);
        EXPECT_NE(iso.image, industry.image);

        // The oracle kit's structure check in each arrangement first (readers correct errors
        // silently), then libdmtx for the standard's and zxing-cpp for the industry's.
        std::string bytes;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(iso.image.data(), 144, 144, &bytes, &info))
            << info.reader << ", ISO/IEC 16022's arrangement: " << info.error;
        EXPECT_EQ(info.reader, "libdmtx");
        EXPECT_TRUE(bytes == c.data) << "read back " << ShowBytes(bytes);

        bytes.clear();
        info = DecodeInfo{};
        ASSERT_TRUE(DecodeSymbol(industry.image.data(), 144, 144, &bytes, &info,
                                 BlockArrangement::Industry))
            << info.reader << ", the industry's arrangement: " << info.error;
        EXPECT_EQ(info.reader, "zxing");
        EXPECT_TRUE(bytes == c.data) << "read back " << ShowBytes(bytes);
    }
}

TEST(Arrangement144, TheSameDataCodewordsInBoth)
{
    // Only the error correction codewords move: each symbol's syndromes vanish in its own
    // arrangement alone, and both hold the same data codewords.
    const std::string data = Bytes(900, 11u);
    const Encoded iso = Encode144(data, Ecc200ModeAuto, Arrangement144Iso);
    const Encoded industry = Encode144(data, Ecc200ModeAuto, Arrangement144Industry);
    ASSERT_EQ(iso.result, ResultOk);
    ASSERT_EQ(industry.result, ResultOk);
    std::vector<uint8_t> isoData, industryData;
    std::string why;
    EXPECT_TRUE(CheckSymbolStructure(iso.image.data(), 144, 144, &isoData, &why)) << why;
    EXPECT_TRUE(CheckSymbolStructure(industry.image.data(), 144, 144, &industryData, &why,
                                     BlockArrangement::Industry))
        << why;
    EXPECT_EQ(industryData, isoData);
    EXPECT_FALSE(CheckSymbolStructure(industry.image.data(), 144, 144, nullptr, &why))
        << "the industry's error correction codewords are not where ISO/IEC 16022 puts them";
    EXPECT_FALSE(
        CheckSymbolStructure(iso.image.data(), 144, 144, nullptr, &why, BlockArrangement::Industry))
        << "nor the standard's where the industry puts them";
}

TEST(Arrangement144, IndustryIsZintsSymbol)
{
#if ECC200_HAVE_ZINT
    // zint writes the industry's arrangement. Its data codewords, read from its modules, go
    // into our symbol as prefix codewords (which fill the data stream as they are), and the
    // whole image must be zint's, module for module.
    const std::string inputs[] = {"Hello, world", Repeat("0123456789", 2500), Bytes(1400, 3u),
                                  Repeat("Label 144: ABC-123/xyz ", 1700)};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(ShowBytes(input, 40));
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->input_mode = DATA_MODE;
        symbol->option_2 = 24;  // zint's number of 144x144
        const int zintResult =
            ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(input.data()),
                            static_cast<int>(input.size()));
        std::vector<uint8_t> zintImage;
        if (zintResult < ZINT_ERROR && symbol->rows == 144 && symbol->width == 144) {
            for (int y = 0; y < 144; ++y)
                for (int x = 0; x < 144; ++x)
                    zintImage.push_back((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1);
        }
        ZBarcode_Delete(symbol);
        ASSERT_EQ(zintImage.size(), static_cast<size_t>(Modules144)) << "zint made no 144x144";

        std::vector<uint8_t> dataCodewords;
        std::string why;
        ASSERT_TRUE(CheckSymbolStructure(zintImage.data(), 144, 144, &dataCodewords, &why,
                                         BlockArrangement::Industry))
            << "zint's symbol in the industry's arrangement: " << why;
        ASSERT_EQ(dataCodewords.size(), 1558u);
        const Encoded industry =
            Encode144("", Ecc200ModeAscii, Arrangement144Industry, dataCodewords);
        const Encoded iso = Encode144("", Ecc200ModeAscii, Arrangement144Iso, dataCodewords);
        ASSERT_EQ(industry.result, ResultOk);
        ASSERT_EQ(iso.result, ResultOk);
        EXPECT_EQ(industry.image, zintImage);
        EXPECT_NE(iso.image, zintImage);
    }
#else
    GTEST_SKIP() << "libzint not found (libzint-dev)";
#endif
}

}  // namespace
