// SPDX-License-Identifier: MIT
// The input that sends every look-ahead question far: capitals (and spaces) that keep the C40
// and X12 counts tied, then twice as many digits, at whose end ASCII leads. By the rule the
// answer is Ascii at every byte of the stretch, so the symbol holds each byte as byte + 1 and
// the digits in pairs: a member that fills a symbol exactly must read back as that, and one
// far too long must come back as 100.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "ecc200.h"
#include "oracle/readers.h"

namespace {

std::vector<uint8_t> TiedThenDigits(size_t stretch, size_t digits, bool spaced)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < stretch; i++) out.push_back(spaced && i % 2 ? ' ' : 'A');
    for (size_t i = 0; i < digits; i++) out.push_back(static_cast<uint8_t>('0' + i * 7 % 10));
    return out;
}

// ASCII encodation by hand: digit pairs as 130 + 10 * first + second, other bytes as byte + 1.
std::vector<uint8_t> AsciiCodewords(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bytes.size(); i++) {
        const bool pair = i + 1 < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' &&
                          bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
        if (pair) {
            out.push_back(static_cast<uint8_t>(130 + 10 * (bytes[i] - '0') + (bytes[i + 1] - '0')));
            i++;
        } else {
            out.push_back(static_cast<uint8_t>(bytes[i] + 1));
        }
    }
    return out;
}

TEST(TiedThenDigits, FillsTheSymbolInAsciiAndReadsBack)
{
    const int32_t sizes[] = {14, 18, 23};  // 52x52, 88x88, 144x144
    for (int32_t size : sizes) {
        for (bool spaced : {false, true}) {
            const size_t stretch = static_cast<size_t>(Ecc200DataCapacity(size)) / 2;
            const std::vector<uint8_t> input = TiedThenDigits(stretch, 2 * stretch, spaced);
            SCOPED_TRACE("size " + std::to_string(size) + (spaced ? ", spaced" : ", capitals"));
            const int32_t rows = Ecc200SymbolRows(size), cols = Ecc200SymbolCols(size);
            std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
            ASSERT_EQ(EncodeDataMatrix(size, 0, input.data(), static_cast<int32_t>(input.size()),
                                       image.data(), rows * cols, nullptr, 0),
                      0);
            std::string bytes;
            DecodeInfo info;
            ASSERT_TRUE(DecodeSymbol(image.data(), rows, cols, &bytes, &info))
                << info.reader << ": " << info.error;
            EXPECT_EQ(bytes, std::string(input.begin(), input.end()));
            EXPECT_EQ(info.dataCodewords, AsciiCodewords(input));
        }
    }
}

TEST(TiedThenDigits, FarTooLongGivesDataTooLong)
{
    for (size_t length : {size_t(4096), size_t(1) << 20}) {
        const std::vector<uint8_t> input = TiedThenDigits(length / 3, length - length / 3, true);
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES, 7);
        EXPECT_EQ(EncodeDataMatrix(23, 0, input.data(), static_cast<int32_t>(input.size()),
                                   image.data(), 144 * 144, nullptr, 0),
                  DetailDataTooLong)
            << length << " bytes";
        EXPECT_EQ(image, std::vector<uint8_t>(ECC200_MAX_IMAGE_BYTES, 7))
            << "a refusal writes no image";
    }
}

// The periodic family: a stretch of capitals and spaces in turn and a run of a little fewer
// than twice as many digits, repeated for half the input, then digits; each question in the
// periods reads on past every period ahead, through the reference the look-ahead leaves in its
// memo. C40 never answers (X12 stays tied with it), nor do Text, EDIFACT and Base 256 (each
// gains on C40 at every byte), and ASCII leads in the digits at the latest, so by the rule the
// look-ahead answers Ascii throughout: members short enough for 144x144 read back as their
// bytes, in ASCII codewords ahead of the first pad.
TEST(PeriodicFamily, ReadsBack)
{
    struct Shape {
        size_t stretch, digits;
    };
    const Shape shapes[] = {{100, 190}, {30, 59}, {10, 19}, {16, 33}};
    for (const Shape& shape : shapes) {
        for (size_t length : {size_t(600), size_t(1500)}) {
            std::vector<uint8_t> input;
            for (size_t i = 0; input.size() < length / 2; i++) {
                const size_t at = i % (shape.stretch + shape.digits);
                input.push_back(at < shape.stretch ? (at % 2 ? ' ' : 'A')
                                                   : static_cast<uint8_t>('0' + at * 7 % 10));
            }
            for (size_t i = 0; input.size() < length; i++)
                input.push_back(static_cast<uint8_t>('0' + i * 3 % 10));
            SCOPED_TRACE(std::to_string(shape.stretch) + " + " + std::to_string(shape.digits) +
                         ", " + std::to_string(length) + " bytes");
            std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
            ASSERT_EQ(EncodeDataMatrix(23, 0, input.data(), static_cast<int32_t>(input.size()),
                                       image.data(), 144 * 144, nullptr, 0),
                      0);
            std::string bytes;
            DecodeInfo info;
            ASSERT_TRUE(DecodeSymbol(image.data(), 144, 144, &bytes, &info))
                << info.reader << ": " << info.error;
            EXPECT_EQ(bytes, std::string(input.begin(), input.end()));
            std::vector<uint8_t> expected = AsciiCodewords(input);
            expected.push_back(129);
            ASSERT_GE(info.dataCodewords.size(), expected.size());
            EXPECT_EQ(std::vector<uint8_t>(info.dataCodewords.begin(),
                                           info.dataCodewords.begin() + expected.size()),
                      expected);
        }
    }
}

}  // namespace
