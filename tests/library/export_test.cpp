// SPDX-License-Identifier: MIT
// EncodeDataMatrix and True as a host links them from the shared library: every result code
// the export can give, the image copy rules, and the prefix codewords as a reader sees them.
#include <gtest/gtest.h>

#include <stdint.h>

#include <climits>
#include <string>
#include <vector>

#include "ecc200.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

constexpr uint8_t Sentinel = 0xA5;
// Signed like the imageBytes argument it is passed as. The value is 144 * 144 = 20736, the image
// of sizeIndex 23.
constexpr int32_t LargestImage = ECC200_MAX_IMAGE_BYTES;

// The pointer belongs to s and is valid only while s lives and is not changed. An empty string
// still gives a non-null pointer, which is why BadCase needs a flag of its own for null data.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

int32_t Length(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The image of a request that must succeed, checked by a reader so that it can serve as the
// reference of the copy tests.
std::vector<uint8_t> ReferenceImage(int sizeIndex, const std::string& data)
{
    // sizeIndex must be listed in IsoSizes, because FindIsoSize returns null for other values such
    // as 24.
    const IsoSize* size = FindIsoSize(sizeIndex);
    std::vector<uint8_t> image(static_cast<size_t>(size->rows * size->cols));
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns a vector. After a failure the image is still handed back, and the running test is
    // marked as failed.
    EXPECT_EQ(EncodeDataMatrix(sizeIndex, Ecc200ModeAuto, Bytes(data), Length(data), image.data(),
                               static_cast<int32_t>(image.size()), nullptr, 0),
              ResultOk);
    std::string decoded;
    DecodeInfo info;
    EXPECT_TRUE(DecodeSymbol(image.data(), size->rows, size->cols, &decoded, &info))
        << info.reader << ": " << info.error;
    EXPECT_EQ(decoded, data);
    return image;
}

TEST(Export, TrueAnswersOne) { EXPECT_EQ(True(), 1); }

// Requests that fail, one row per cause. The destination is filled with a sentinel and must
// come back untouched.
struct BadCase {
    const char* why;
    int32_t sizeIndex;
    int32_t mode;
    bool nullData;
    std::string data;
    // Kept apart from the size of prefix, so that a row can pass a negative length or a length
    // without a pointer.
    int32_t prefixLength;
    bool nullPrefix;
    std::vector<uint8_t> prefix;
    // Holds either a Result code or a Detail code: where EncodeSymbol returns ResultEncodeFailed
    // and puts the reason in errorDetail, the export returns the reason itself.
    int32_t expected;
};

// Must stand above BadCases: objects at namespace scope in one source file are initialised in the
// order of their definitions, and the table copies this string.
const std::string Digits7 = "1234567";
// The rows on capacity go just past the limit. In the 3 codewords of 10x10, the C40 latch and the
// 2 codewords of ABC leave nothing for D, and Base 256 needs latch, length and 2 bytes, so 4. In
// the 5 of 12x12, eight EDIFACT bytes need a latch and two groups of 3 codewords, so 7. A prefix
// of 3 fills 10x10, so even a lone latch is too much.
const BadCase BadCases[] = {
    {"sizeIndex below the table", -1, 0, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"sizeIndex 24, the second block group of 144x144",
     24,
     0,
     false,
     "A",
     0,
     true,
     {},
     ResultBadSizeIndex},
    {"sizeIndex past the last rectangle", 31, 0, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"the core's last DMRE size", 48, 1, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"sizeIndex INT32_MIN", INT32_MIN, 0, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"sizeIndex INT32_MAX", INT32_MAX, 0, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"sizeIndex is checked before mode", 24, 9, false, "A", 0, true, {}, ResultBadSizeIndex},
    {"mode -1 (End is no request mode)", 0, -1, false, "A", 0, true, {}, ResultBadMode},
    {"mode 7, the core's minimal encodation", 0, 7, false, "A", 0, true, {}, ResultBadMode},
    {"mode INT32_MIN", 0, INT32_MIN, false, "A", 0, true, {}, ResultBadMode},
    {"mode is checked before the data pointer", 0, 7, true, "", 0, true, {}, ResultBadMode},
    {"null data with a length", 0, 0, true, "", 5, false, {}, ResultNoInputData},
    {"null data with length 0", 0, 0, true, "", 0, true, {}, ResultNoInputData},
    {"the data pointer is checked before the prefix",
     0,
     0,
     true,
     "",
     -1,
     true,
     {},
     ResultNoInputData},
    {"negative prefixLength", 0, 0, false, "A", -1, false, {66}, ResultBadPrefixLength},
    {"prefixLength INT32_MIN, prefix null",
     0,
     0,
     false,
     "A",
     INT32_MIN,
     true,
     {},
     ResultBadPrefixLength},
    {"positive prefixLength, prefix null", 0, 0, false, "A", 1, true, {}, ResultNoPrefixCodewords},
    {"seven digits in 10x10 (3 codewords hold six)",
     0,
     1,
     false,
     Digits7,
     0,
     true,
     {},
     DetailDataTooLong},
    {"seven digits in 10x10, automatic mode", 0, 0, false, Digits7, 0, true, {}, DetailDataTooLong},
    {"four C40 capitals in 10x10 (latch and one pair fill it)",
     0,
     2,
     false,
     "ABCD",
     0,
     true,
     {},
     DetailDataTooLong},
    {"four Text letters in 10x10", 0, 3, false, "abcd", 0, true, {}, DetailDataTooLong},
    {"four X12 capitals in 10x10", 0, 4, false, "ABCD", 0, true, {}, DetailDataTooLong},
    {"eight EDIFACT bytes in 12x12", 1, 5, false, "ABCDEFGH", 0, true, {}, DetailDataTooLong},
    {"two Base 256 bytes in 10x10 (latch and length leave room for one)",
     0,
     6,
     false,
     "AB",
     0,
     true,
     {},
     DetailDataTooLong},
    {"a prefix longer than the capacity",
     0,
     0,
     false,
     "",
     4,
     false,
     {66, 67, 68, 69},
     DetailDataTooLong},
    {"a prefix that fills the capacity, then one byte",
     0,
     1,
     false,
     "A",
     3,
     false,
     {66, 67, 68},
     DetailDataTooLong},
    {"a full prefix leaves no room for the C40 latch, even without data",
     0,
     2,
     false,
     "",
     3,
     false,
     {66, 67, 68},
     DetailDataTooLong},
    {"a full prefix leaves no room for the X12 latch, even without data",
     0,
     4,
     false,
     "",
     3,
     false,
     {66, 67, 68},
     DetailDataTooLong},
    {"lower-case letter in X12", 3, 4, false, "ABa", 0, true, {}, DetailCharNotEncodable},
    {"byte 200 in X12", 3, 4, false, "AB\xC8", 0, true, {}, DetailCharNotEncodable},
    {"byte 95, one past the EDIFACT set", 3, 5, false, "AB_", 0, true, {}, DetailCharNotEncodable},
    {"byte 31, one below the EDIFACT set",
     3,
     5,
     false,
     "AB\x1F",
     0,
     true,
     {},
     DetailCharNotEncodable},
    {"byte 200 in EDIFACT, after a complete group",
     3,
     5,
     false,
     "ABCD\xC8",
     0,
     true,
     {},
     DetailCharNotEncodable},
};

TEST(Export, BadRequestsReturnTheirCodeAndLeaveTheImageAlone)
{
    for (const BadCase& c : BadCases) {
        SCOPED_TRACE(c.why);
        // The 64 bytes behind the largest image catch a write past the size that the call is told.
        std::vector<uint8_t> image(LargestImage + 64, Sentinel);
        const uint8_t* data = c.nullData ? nullptr : Bytes(c.data);
        const uint8_t* prefix = c.nullPrefix ? nullptr : c.prefix.data();
        // A row with null data has an empty string, so its length must come from elsewhere: a
        // positive prefixLength selects 5, as in the row "null data with a length". The odd prefix
        // of that row does not matter, since the data pointer is checked before the prefix.
        const int32_t length = c.nullData && c.prefixLength > 0 ? 5 : Length(c.data);
        // LargestImage is passed for each size, so the room in the destination is not what makes a
        // row fail.
        EXPECT_EQ(EncodeDataMatrix(c.sizeIndex, c.mode, data, length, image.data(), LargestImage,
                                   prefix, c.prefixLength),
                  c.expected);
        EXPECT_EQ(image, std::vector<uint8_t>(LargestImage + 64, Sentinel));
    }
}

// Unlike EncodeSymbol, which refuses a null image during validation, the export accepts one as
// long as nothing is to be copied. The null pointer is reported last: a bad sizeIndex or data that
// is too long wins over it, which the last two rows check.
TEST(Export, NullImageWithBytesToCopyIsRefusedAfterTheEncode)
{
    const std::string data = "123456";
    struct NullCase {
        const char* why;
        int32_t sizeIndex;
        std::string data;
        int32_t imageBytes;
        int32_t expected;
    };
    const NullCase cases[] = {
        {"one byte to copy", 0, data, 1, ResultNoImage},
        {"the whole symbol to copy", 0, data, 100, ResultNoImage},
        {"INT32_MAX bytes to copy", 0, data, INT32_MAX, ResultNoImage},
        {"nothing to copy: a valid call", 0, data, 0, ResultOk},
        {"a negative count copies nothing: a valid call", 0, data, -1, ResultOk},
        {"validation comes first", 24, data, 100, ResultBadSizeIndex},
        {"the encode comes first: data too long", 0, "1234567", 100, DetailDataTooLong},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeDataMatrix(c.sizeIndex, Ecc200ModeAuto, Bytes(c.data), Length(c.data),
                                   nullptr, c.imageBytes, nullptr, 0),
                  c.expected);
    }
}

// imageBytes decides how much of the image is copied: min(imageBytes, rows * cols), nothing
// for zero or less. Bytes behind the copied part keep the sentinel.
TEST(Export, ImageBytesCopiesThePrefixOfTheImage)
{
    struct CopyCase {
        const char* why;
        int sizeIndex;
        int32_t imageBytes;
        // Typed in by hand and not computed from imageBytes, so that the test does not repeat the
        // rule it checks.
        int32_t copied;
    };
    const CopyCase cases[] = {
        {"zero copies nothing", 0, 0, 0},
        {"negative copies nothing", 0, -1, 0},
        {"INT32_MIN copies nothing", 0, INT32_MIN, 0},
        {"one byte: the top left module", 0, 1, 1},
        {"one row of 10x10", 0, 10, 10},
        {"part of a row", 0, 37, 37},
        {"all but the last module", 0, 99, 99},
        {"exactly the symbol", 0, 100, 100},
        {"one more than the symbol is clamped", 0, 101, 100},
        {"the largest image size is clamped to 10x10", 0, LargestImage, 100},
        {"INT32_MAX is clamped", 0, INT32_MAX, 100},
        {"rectangle 8x18: one row is 18 modules", 25, 18, 18},
        {"rectangle 8x18 clamped to 144 bytes", 25, 1000, 144},
        {"144x144 fills the largest image", 23, LargestImage, LargestImage},
        {"144x144 clamped at rows * cols", 23, INT32_MAX, LargestImage},
    };
    // Six digits are three ASCII pairs and fill the 3 codewords of 10x10 exactly, so the same data
    // suits the larger sizes as well.
    const std::string data = "123456";
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Made by a separate call with imageBytes equal to rows * cols, so the comparison relies
        // on equal input giving an equal image.
        const std::vector<uint8_t> reference = ReferenceImage(c.sizeIndex, data);
        std::vector<uint8_t> image(LargestImage + 64, Sentinel);
        ASSERT_EQ(EncodeDataMatrix(c.sizeIndex, Ecc200ModeAuto, Bytes(data), Length(data),
                                   image.data(), c.imageBytes, nullptr, 0),
                  ResultOk);
        std::vector<uint8_t> expected(LargestImage + 64, Sentinel);
        // copied must not exceed rows * cols of the case, or the range would run past the end of
        // reference. For 8x18 the limit is 8 * 18 = 144, however large imageBytes is.
        std::copy(reference.begin(), reference.begin() + c.copied, expected.begin());
        // One comparison covers both halves of the rule: the first copied bytes match the
        // reference, and the rest, up to 64 bytes behind the largest image, still hold the
        // sentinel.
        EXPECT_EQ(image, expected);
    }
}

// Negative inputLength means empty data, like 0.
TEST(Export, NegativeInputLengthIsEmptyData)
{
    for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::vector<uint8_t> empty(100, Sentinel);
        std::vector<uint8_t> negative(100, Sentinel);
        // A real byte behind a non-null pointer: the call passes the null data check, and an A in
        // the decoded text would show that the length was misread.
        const uint8_t byte = 'A';
        ASSERT_EQ(EncodeDataMatrix(0, mode, &byte, 0, empty.data(), 100, nullptr, 0), ResultOk);
        ASSERT_EQ(EncodeDataMatrix(0, mode, &byte, -7, negative.data(), 100, nullptr, 0), ResultOk);
        EXPECT_EQ(negative, empty);
        // Starts with text, so that the empty string expected below must come from the reader and
        // not from the initial value.
        std::string decoded = "not read";
        DecodeInfo info;
        EXPECT_TRUE(DecodeSymbol(negative.data(), 10, 10, &decoded, &info)) << info.error;
        EXPECT_EQ(decoded, "");
    }
}

// The prefix codewords go first, unchanged, as raw codewords: a reader sees them as what
// their values mean in ASCII encodation.
TEST(Export, PrefixCodewordsComeFirst)
{
    struct PrefixCase {
        const char* why;
        int sizeIndex;
        int32_t mode;
        std::vector<uint8_t> prefix;
        std::string data;
        // Not simply prefix plus data: codewords 232 and 234 add no text and show up in the flags
        // gs1 and readerInit instead.
        std::string expected;
        bool gs1;
        bool readerInit;
    };
    // In ASCII encodation a character is its code plus 1, so 66 is A (65 + 1), and a digit pair is
    // its value plus 130, so 142 is 12. That is how 142 before XYZ reads as 12XYZ.
    const PrefixCase cases[] = {
        {"ASCII codewords of A and B before automatic data",
         3,
         0,
         {66, 67},
         "CD12",
         "ABCD12",
         false,
         false},
        {"a prefix that fills 10x10 exactly, no data", 0, 0, {66, 67, 68}, "", "ABC", false, false},
        {"a digit pair codeword before C40 data", 3, 2, {142}, "XYZ", "12XYZ", false, false},
        {"a prefix before a Base 256 field",
         4,
         6,
         {66},
         "\x01\x80\xFF",
         "A\x01\x80\xFF",
         false,
         false},
        {"FNC1 (232) first makes a GS1 symbol",
         4,
         0,
         {232},
         "0101234567890128",
         "0101234567890128",
         true,
         false},
        {"Reader Programming (234) first", 3, 0, {234}, "PROG", "PROG", false, true},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The sizes used in the table must be listed in IsoSizes, since the result is used without
        // a null check.
        const IsoSize* size = FindIsoSize(c.sizeIndex);
        std::vector<uint8_t> image(static_cast<size_t>(size->rows * size->cols));
        ASSERT_EQ(EncodeDataMatrix(c.sizeIndex, c.mode, Bytes(c.data), Length(c.data), image.data(),
                                   static_cast<int32_t>(image.size()), c.prefix.data(),
                                   static_cast<int32_t>(c.prefix.size())),
                  ResultOk);
        std::string decoded;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(image.data(), size->rows, size->cols, &decoded, &info))
            << info.reader << ": " << info.error;
        EXPECT_EQ(ShowBytes(decoded), ShowBytes(c.expected));
        // Checked in each row, so an ordinary prefix must leave both flags false while 232 and 234
        // each set just their own.
        EXPECT_EQ(info.gs1, c.gs1);
        EXPECT_EQ(info.readerInit, c.readerInit);
    }
}

// The export always encodes byte 29 as an ordinary byte: no FNC1, no GS1 symbol.
TEST(Export, GroupSeparatorIsAnOrdinaryByte)
{
    // The literal is split because a hex escape takes in all hex digits that follow: \x1D directly
    // before 01 or 10 would be read as one longer number.
    const std::string data = "\x1D"
                             "0112345678901231\x1D"
                             "10ABC";
    // X12 (4) and EDIFACT (5) are left out because byte 29 is not in their character sets and
    // would be refused.
    for (int32_t mode : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // sizeIndex 6 is 22x22 with 30 codewords. The data has 1 + 16 + 1 + 5 = 23 bytes, which
        // fits in Base 256 too, where latch and length bring it to 25.
        std::vector<uint8_t> image(22 * 22);
        ASSERT_EQ(EncodeDataMatrix(6, mode, Bytes(data), Length(data), image.data(),
                                   static_cast<int32_t>(image.size()), nullptr, 0),
                  ResultOk);
        std::string decoded;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(image.data(), 22, 22, &decoded, &info)) << info.error;
        EXPECT_EQ(ShowBytes(decoded), ShowBytes(data));
        // The leading byte 29 is the telling one: an FNC1 in first place would make this a GS1
        // symbol, as the prefix 232 does in PrefixCodewordsComeFirst.
        EXPECT_FALSE(info.gs1);
    }
}

}  // namespace
