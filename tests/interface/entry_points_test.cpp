// SPDX-License-Identifier: MIT
// Known answers of the two exports: the image a caller gets, how much of it is copied, and that
// a failed call leaves the caller's buffer as it was.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "construction/mapping_8x8.h"
#include "ecc200.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

// Image bytes are modules of value 0 or 1, so 0xCC can't be taken for one: a byte that still holds
// it was not written by the call.
constexpr uint8_t Sentinel = 0xCC;
// The 64 bytes past the largest image catch an overrun: a copy that goes a little too far changes
// sentinels inside the vector, where the comparisons see it, instead of memory outside it.
constexpr int32_t OutBytes = ImageBufferBytes + 64;

// The tests choose their case by the length they pass. Two digits make one codeword, 130 plus the
// pair's value, so 12 gives 142. Six digits fill the three data codewords of the 10x10 symbol, and
// the seventh needs a fourth.
const uint8_t Digits[] = {'1', '2', '3', '4', '5', '6', '7'};

// The digits 1 to 6 in the 10x10 symbol: pairs 142, 164, 186, then 114, 25, 5, 88, 102,
// laid out by the ISO/IEC 16022 placement of the 8x8 matrix and framed.
const char* const Road10x10 = "#.#.#.#.#.\n"
                              "##..#.##.#\n"
                              "##.....#..\n"
                              "##...###.#\n"
                              "##....#...\n"
                              "#.....####\n"
                              "###.##....\n"
                              "####.##..#\n"
                              "#..###.#..\n"
                              "##########\n";

TEST(EntryPoints, TrueAnswersOne) { EXPECT_EQ(True(), 1); }

TEST(EntryPoints, RoadOfOneRequestGivesTheExactImage)
{
    std::vector<uint8_t> out(OutBytes, Sentinel);
    // Size index 0 is the 10x10 symbol, so 100 asks for exactly its rows x cols bytes. ASSERT
    // stops here on failure, as comparing an unwritten buffer would only add noise.
    ASSERT_EQ(EncodeDataMatrix(0, 0, Digits, 6, out.data(), 100, nullptr, 0), 0);
    EXPECT_EQ(ImageText(out.data(), 10, 10), Road10x10);
    // This repeats the check on raw bytes, with an image built from the eight codewords instead of
    // the typed picture, so the two expectations also confirm each other.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 100),
              Image10x10({142, 164, 186, 114, 25, 5, 88, 102}));
}

// Short streams whose whole 10x10 image follows from the layout table and the serial
// Reed-Solomon oracle.
struct ImageCase {
    const char* why;
    int32_t mode;
    Bytes input;
    int32_t inputLength;  // as passed; may differ from input.size()
    Bytes dataCodewords;
};

// Pads after the first depend on their position. At position 2 the offset is 149 * 2 mod 253 + 1 =
// 46, giving 129 + 46 = 175. At position 3 it is 195, and 129 + 195 - 254 = 70. After one letter
// the plain 129 stands at position 2, so only the 70 follows. The letter itself is 65 + 1 = 66.
const ImageCase ImageCases[] = {
    {"empty data in automatic mode is all pads", 0, {}, 0, {129, 175, 70}},
    {"empty data in ASCII mode is all pads", 1, {}, 0, {129, 175, 70}},
    {"a negative length is empty data", 0, {'1'}, -7, {129, 175, 70}},
    {"one letter, a first pad and a randomised pad", 0, {'A'}, 1, {66, 129, 70}},
};

TEST(EntryPoints, SmallImagesFromTheLayoutTable)
{
    for (const ImageCase& c : ImageCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> out(OutBytes, Sentinel);
        // An empty vector may return a null data(), and null data is an error even at length 0.
        // Digits stands in as a non-null pointer whose content must not matter.
        const uint8_t* data = c.input.empty() ? Digits : c.input.data();
        ASSERT_EQ(EncodeDataMatrix(0, c.mode, data, c.inputLength, out.data(), 100, nullptr, 0), 0);
        // Three data and five error correction codewords make eight, which fill the 64 modules of
        // the 8x8 matrix exactly.
        Bytes stream = Concat(c.dataCodewords, EccSerial(c.dataCodewords, 5));
        EXPECT_EQ(ImageText(out.data(), 10, 10), ImageText(Image10x10(stream).data(), 10, 10));
    }
}

// imageBytes decides how much is copied: up to rows x cols, never more, nothing for 0 or less.
struct CopyCase {
    const char* why;
    int32_t imageBytes;
    // Number of leading bytes that must match the image; from this index on the buffer must still
    // hold the sentinel.
    int32_t copied;
};

const CopyCase CopyCases[] = {
    {"the whole symbol", 100, 100},
    {"a prefix of the image from the top row on", 37, 37},
    {"one byte", 1, 1},
    {"one byte more than the symbol is clamped", 101, 100},
    {"the largest image is clamped to this symbol", ImageBufferBytes, 100},
    {"far beyond the largest image is clamped", INT32_MAX, 100},
    {"zero copies nothing", 0, 0},
    {"negative copies nothing", -1, 0},
    {"the most negative count copies nothing", INT32_MIN, 0},
};

TEST(EntryPoints, ImageBytesIsClampedToTheSymbol)
{
    const Bytes expected = Image10x10({142, 164, 186, 114, 25, 5, 88, 102});
    for (const CopyCase& c : CopyCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> out(OutBytes, Sentinel);
        ASSERT_EQ(EncodeDataMatrix(0, 0, Digits, 6, out.data(), c.imageBytes, nullptr, 0), 0);
        // The scan covers the whole buffer, not just the copied part. For a count of 37, bytes 0
        // to 36 must be image and byte 37 onward sentinel. expected is indexed only below
        // c.copied, which is at most its 100 bytes.
        for (int32_t i = 0; i < OutBytes; ++i) {
            const uint8_t want = i < c.copied ? expected[i] : Sentinel;
            if (out[i] != want) {
                ADD_FAILURE() << "byte " << i << " is " << int(out[i]) << ", expected "
                              << int(want);
                // One wrong byte usually means many, so only the first is reported. The break
                // leaves the inner loop alone, and the next case still runs.
                break;
            }
        }
    }
}

// A null destination: 11 once there is something to copy, else the ordinary result.
struct NullImageCase {
    const char* why;
    int32_t sizeIndex;
    int32_t inputLength;
    int32_t imageBytes;
    int32_t result;
};

// The last two rows fix the order of the checks: a bad size index and data that is too long are
// both reported ahead of the null destination, although bytes were requested.
const NullImageCase NullImageCases[] = {
    {"bytes to copy and nowhere to put them", 0, 6, 100, ResultNoImage},
    {"a single byte to copy", 0, 6, 1, ResultNoImage},
    {"an oversized count still has bytes to copy", 0, 6, 50000, ResultNoImage},
    {"nothing to copy needs no destination", 0, 6, 0, ResultOk},
    {"a negative count copies nothing", 0, 6, -1, ResultOk},
    {"validation comes first", 24, 6, 100, ResultBadSizeIndex},
    {"a data-too-long failure is reported as such", 0, 7, 100, DetailDataTooLong},
};

TEST(EntryPoints, NullImageOut)
{
    for (const NullImageCase& c : NullImageCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeDataMatrix(c.sizeIndex, 0, Digits, c.inputLength, nullptr, c.imageBytes,
                                   nullptr, 0),
                  c.result);
    }
}

// Every failure a caller can see, with the code it reports and the buffer left untouched.
struct FailureCase {
    const char* why;
    int32_t sizeIndex;
    int32_t mode;
    const uint8_t* input;
    int32_t inputLength;
    const uint8_t* prefix;
    int32_t prefixLength;
    int32_t result;
};

const uint8_t Lower[] = {'a', 'b', 'c'};
// Four codewords exceed the three-codeword capacity of size index 0 with no data at all. The three
// below fill it exactly, so a single digit, or the latch alone, has no room left.
const uint8_t FourCodewords[] = {1, 2, 3, 4};
const uint8_t ThreeCodewords[] = {1, 2, 3};

// A row with two faults at once, such as size index 24 with mode 9, also fixes which of them is
// reported first.
const FailureCase FailureCases[] = {
    {"size index 24 is the short block group, not a size", 24, 0, Digits, 6, nullptr, 0,
     ResultBadSizeIndex},
    {"size index above the table", 31, 0, Digits, 6, nullptr, 0, ResultBadSizeIndex},
    {"negative size index", -1, 0, Digits, 6, nullptr, 0, ResultBadSizeIndex},
    {"size is checked before mode", 24, 9, Digits, 6, nullptr, 0, ResultBadSizeIndex},
    {"mode above Base 256", 0, 7, Digits, 6, nullptr, 0, ResultBadMode},
    {"negative mode (End is internal)", 0, -1, Digits, 6, nullptr, 0, ResultBadMode},
    {"null data", 0, 0, nullptr, 6, nullptr, 0, ResultNoInputData},
    {"null data even when empty", 0, 0, nullptr, 0, nullptr, 0, ResultNoInputData},
    {"negative prefix length", 0, 0, Digits, 6, FourCodewords, -1, ResultBadPrefixLength},
    {"prefix length without prefix", 0, 0, Digits, 6, nullptr, 2, ResultNoPrefixCodewords},
    {"seven digits need four codewords in a three-codeword symbol", 0, 0, Digits, 7, nullptr, 0,
     DetailDataTooLong},
    {"a prefix longer than the capacity", 0, 0, Digits, 0, FourCodewords, 4, DetailDataTooLong},
    {"a prefix that fills the capacity leaves no room for data", 0, 1, Digits, 1, ThreeCodewords, 3,
     DetailDataTooLong},
    {"a full stream before the C40 latch", 0, 2, Digits, 0, ThreeCodewords, 3, DetailDataTooLong},
    {"lower case has no X12 value", 8, 4, Lower, 3, nullptr, 0, DetailCharNotEncodable},
    {"lower case lies outside EDIFACT", 8, 5, Lower, 3, nullptr, 0, DetailCharNotEncodable},
};

TEST(EntryPoints, FailuresReportTheirCodeAndLeaveTheImageAlone)
{
    for (const FailureCase& c : FailureCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> out(OutBytes, Sentinel);
        // The full OutBytes is passed as the count, so a copy made in spite of the failure could
        // not be hidden by a small limit. EXPECT lets the buffer check below run even when the
        // code is wrong.
        EXPECT_EQ(EncodeDataMatrix(c.sizeIndex, c.mode, c.input, c.inputLength, out.data(),
                                   OutBytes, c.prefix, c.prefixLength),
                  c.result);
        EXPECT_EQ(out, std::vector<uint8_t>(OutBytes, Sentinel));
    }
}

TEST(EntryPoints, PrefixCodewordsStandFirstUnchecked)
{
    // Prefix 0 and 255 (values no scheme writes), then the pair 12: the data codewords are
    // 0, 255, 142 and the image follows from them alone.
    const uint8_t prefix[] = {0, 255};
    std::vector<uint8_t> out(OutBytes, Sentinel);
    // Two prefix codewords and one digit pair fill the capacity of three, so no pad enters the
    // expected stream.
    ASSERT_EQ(EncodeDataMatrix(0, 0, Digits, 2, out.data(), 100, prefix, 2), 0);
    const Bytes data = {0, 255, 142};
    EXPECT_EQ(ImageText(out.data(), 10, 10),
              ImageText(Image10x10(Concat(data, EccSerial(data, 5))).data(), 10, 10));
}

}  // namespace
