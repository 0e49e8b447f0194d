// SPDX-License-Identifier: MIT
// Known answers of request validation and of the whole pipeline run on one request record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "construction/mapping_8x8.h"
#include "interface/encode_request.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"

namespace {

// Checks request validation and the full encoding run by comparing both with known answers. A
// valid base request is changed one case at a time and given to ValidateRequest or EncodeSymbol,
// and the test then looks at the result code, the out fields and the image bytes. Expected images
// are built from hand-written data codewords plus error correction from a separate serial oracle,
// so the encoder is not measured against itself. Sentinels (-1, -7, 0xCC) are written before the
// call, which lets a test tell a field left alone from one that was written.
const uint8_t SomeData[] = {'1', '2', '3', '4', '5', '6'};
// One prefix codeword for the row that needs a non-null pointer with prefixLength 1. It has static
// storage, so the request can keep pointing at it after the lambda returns.
const uint8_t SomePrefix[] = {7};

// Base that each validation row then breaks. The request keeps the caller's image pointer, so the
// buffer must outlive it, and it must hold the whole symbol if the request goes on to
// EncodeSymbol: 100 bytes for size index 0.
EncodeRequest ValidRequest(uint8_t* image)
{
    EncodeRequest request = StandAloneRequest(0, Ecc200ModeAuto, SomeData, 6, image);
    // Out fields set apart from what any call writes.
    request.resultCols = -1;
    request.resultRows = -1;
    request.errorDetail = -1;
    return request;
}

// One departure from the valid request and the result code it must give. The change runs on a
// fresh request each time, so rows do not build on each other.
struct ValidationCase {
    const char* why;
    std::function<void(EncodeRequest&)> change;
    int32_t result;
};

// Rows that break one rule fix its limits; rows that break two fix which is reported first.
// Together they pin this order: size index, symbol count, position, file id 1, file id 2, mode,
// data, image, gsAsFnc1, prefix length, prefix codewords, and last the modes allowed with FNC1.
// Moving a check in ValidateRequest makes one of the two-rule rows return the other code.
const std::vector<ValidationCase>& ValidationCases()
{
    static const std::vector<ValidationCase> cases = {
        {"the untouched request is valid", [](EncodeRequest&) {}, ResultOk},
        {"size 24 is refused", [](EncodeRequest& r) { r.sizeIndex = 24; }, ResultBadSizeIndex},
        {"size 49 is refused", [](EncodeRequest& r) { r.sizeIndex = 49; }, ResultBadSizeIndex},
        {"the DMRE sizes 31 and 48 are accepted", [](EncodeRequest& r) { r.sizeIndex = 48; },
         ResultOk},
        {"size -1 is refused", [](EncodeRequest& r) { r.sizeIndex = -1; }, ResultBadSizeIndex},
        {"sizes 23, 25 and 30 are accepted", [](EncodeRequest& r) { r.sizeIndex = 30; }, ResultOk},
        {"size before mode",
         [](EncodeRequest& r) {
             // Both values are bad on their own, so the expected code shows that the size index is
             // looked at before the mode.
             r.sizeIndex = 24;
             r.mode = 9;
         },
         ResultBadSizeIndex},
        {"symbol count 0", [](EncodeRequest& r) { r.symbolCount = 0; }, ResultBadSymbolCount},
        {"symbol count 17",
         [](EncodeRequest& r) {
             // 17 is one above the largest accepted count. The position stays at 1, within range,
             // so the count is the only rule broken.
             r.symbolCount = 17;
             r.symbolPosition = 1;
         },
         ResultBadSymbolCount},
        {"symbol count before null data",
         [](EncodeRequest& r) {
             r.symbolCount = 0;
             r.inputData = nullptr;
         },
         ResultBadSymbolCount},
        {"position 0", [](EncodeRequest& r) { r.symbolPosition = 0; }, ResultBadSymbolPosition},
        {"position beyond the count",
         [](EncodeRequest& r) {
             r.symbolCount = 2;
             r.symbolPosition = 3;
         },
         ResultBadSymbolPosition},
        {"position 16 of 16",
         [](EncodeRequest& r) {
             // Upper corner of both ranges: 16 is the largest count, and a position may equal the
             // count.
             r.symbolCount = 16;
             r.symbolPosition = 16;
         },
         ResultOk},
        {"file id 1 is checked for a stand-alone symbol too",
         [](EncodeRequest& r) { r.fileId1 = 0; }, ResultBadFileId1},
        {"file id 1 above 254", [](EncodeRequest& r) { r.fileId1 = 255; }, ResultBadFileId1},
        {"file id 1 before file id 2",
         [](EncodeRequest& r) {
             r.fileId1 = 0;
             r.fileId2 = 0;
         },
         ResultBadFileId1},
        {"file id 2 of 0", [](EncodeRequest& r) { r.fileId2 = 0; }, ResultBadFileId2},
        {"file id 2 above 254", [](EncodeRequest& r) { r.fileId2 = 255; }, ResultBadFileId2},
        {"file ids 254 are accepted",
         [](EncodeRequest& r) {
             r.fileId1 = 254;
             r.fileId2 = 254;
         },
         ResultOk},
        {"mode 8", [](EncodeRequest& r) { r.mode = 8; }, ResultBadMode},
        {"minimal mode 7 is accepted", [](EncodeRequest& r) { r.mode = 7; }, ResultOk},
        {"mode -1", [](EncodeRequest& r) { r.mode = -1; }, ResultBadMode},
        {"mode before null data",
         [](EncodeRequest& r) {
             // 8 is the first mode above the accepted range, which ends at 7. The null data would
             // give ResultNoInputData if the mode were checked later.
             r.mode = 8;
             r.inputData = nullptr;
         },
         ResultBadMode},
        {"null data", [](EncodeRequest& r) { r.inputData = nullptr; }, ResultNoInputData},
        {"null data before null image",
         [](EncodeRequest& r) {
             r.inputData = nullptr;
             r.image = nullptr;
         },
         ResultNoInputData},
        {"null image", [](EncodeRequest& r) { r.image = nullptr; }, ResultNoImage},
        {"null image before bad gsAsFnc1",
         [](EncodeRequest& r) {
             r.image = nullptr;
             r.gsAsFnc1 = 2;
         },
         ResultNoImage},
        {"gsAsFnc1 2", [](EncodeRequest& r) { r.gsAsFnc1 = 2; }, ResultBadGsAsFnc1},
        {"gsAsFnc1 -1", [](EncodeRequest& r) { r.gsAsFnc1 = -1; }, ResultBadGsAsFnc1},
        {"gsAsFnc1 before prefix length",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 2;
             r.prefixLength = -1;
         },
         ResultBadGsAsFnc1},
        {"negative prefix length", [](EncodeRequest& r) { r.prefixLength = -1; },
         ResultBadPrefixLength},
        {"a prefix in a sequence, even without codewords",
         [](EncodeRequest& r) {
             // The request breaks two prefix rules. A prefix is refused in a sequence through its
             // length, before the missing codewords are noticed, so the answer is not
             // ResultNoPrefixCodewords.
             r.symbolCount = 2;
             r.prefixLength = 1;
             r.prefixCodewords = nullptr;
         },
         ResultBadPrefixLength},
        {"prefix length without codewords", [](EncodeRequest& r) { r.prefixLength = 1; },
         ResultNoPrefixCodewords},
        {"prefix check before the FNC1 mode check",
         [](EncodeRequest& r) {
             // Mode 4 with gsAsFnc1 set is refused with ResultBadMode in a later row. Here the
             // missing prefix codewords win, which places the FNC1 mode check last.
             r.prefixLength = 1;
             r.gsAsFnc1 = 1;
             r.mode = 4;
         },
         ResultNoPrefixCodewords},
        {"no prefix and no prefix pointer", [](EncodeRequest& r) { r.prefixLength = 0; }, ResultOk},
        {"a prefix with its codewords",
         [](EncodeRequest& r) {
             r.prefixLength = 1;
             r.prefixCodewords = SomePrefix;
         },
         ResultOk},
        {"negative input length has no rule", [](EncodeRequest& r) { r.inputLength = -5; },
         ResultOk},
        {"FNC1 alone in Auto",
         [](EncodeRequest& r) {
             // The seven rows from here walk modes 0 to 6 with FNC1 in a stand-alone symbol. Modes
             // 1, 2 and 3 pass and the others give ResultBadMode; in a sequence the same modes are
             // all accepted, as the test after the table shows.
             r.gsAsFnc1 = 1;
             r.mode = 0;
         },
         ResultBadMode},
        {"FNC1 alone in ASCII",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 1;
         },
         ResultOk},
        {"FNC1 alone in C40",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 2;
         },
         ResultOk},
        {"FNC1 alone in Text",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 3;
         },
         ResultOk},
        {"FNC1 alone in X12",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 4;
         },
         ResultBadMode},
        {"FNC1 alone in EDIFACT",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 5;
         },
         ResultBadMode},
        {"FNC1 alone in Base 256",
         [](EncodeRequest& r) {
             r.gsAsFnc1 = 1;
             r.mode = 6;
         },
         ResultBadMode},
    };
    return cases;
}

TEST(ValidateRequest, RulesApplyInOrder)
{
    // Four bytes are enough because these requests are only validated, and validation needs a
    // non-null image pointer but writes no symbol. Passing this buffer to EncodeSymbol would
    // overrun it.
    uint8_t image[4] = {};
    for (const ValidationCase& c : ValidationCases()) {
        SCOPED_TRACE(c.why);
        EncodeRequest request = ValidRequest(image);
        c.change(request);
        // Copied after the change, so the comparison covers the broken request as validation
        // received it, with the out fields still at -1.
        EncodeRequest before = request;
        EXPECT_EQ(ValidateRequest(request), c.result);
        EXPECT_EQ(std::memcmp(&before, &request, sizeof request), 0)
            << "validation changed the request";
    }
}

// The counterpart of the stand-alone FNC1 rows: with symbolCount 3 the mode restriction no longer
// applies, so even Auto, X12, EDIFACT and Base 256 are valid.
TEST(ValidateRequest, AnFnc1SequenceAcceptsEveryMode)
{
    uint8_t image[4] = {};
    for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode) {
        SCOPED_TRACE(mode);
        EncodeRequest request = ValidRequest(image);
        request.gsAsFnc1 = 1;
        request.symbolCount = 3;
        EXPECT_EQ(ValidateRequest(request), ResultOk);
    }
}

TEST(EncodeSymbol, ReportsTheSizeOfTheTableRow)
{
    struct SizeCase {
        int32_t sizeIndex, cols, rows;
    };
    // Columns come before rows. The rectangles, such as 18 columns by 8 rows at index 25, are what
    // would reveal the two being swapped; the squares cannot.
    const SizeCase cases[] = {{0, 10, 10}, {14, 52, 52}, {23, 144, 144}, {25, 18, 8},
                              {26, 32, 8}, {27, 26, 12}, {30, 48, 16}};
    std::vector<uint8_t> image(ImageBufferBytes);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.sizeIndex);
        EncodeRequest request = ValidRequest(image.data());
        request.sizeIndex = c.sizeIndex;
        ASSERT_EQ(EncodeSymbol(request), ResultOk);
        EXPECT_EQ(request.resultCols, c.cols);
        EXPECT_EQ(request.resultRows, c.rows);
    }
}

// The codeword stream a whole request leaves in this thread's buffer: data codewords whose
// error correction the serial oracle recomputes.
struct StreamCase {
    const char* why;
    int32_t sizeIndex;
    int32_t mode;
    Bytes input;
    int32_t inputLength;
    Bytes data;
};

// Expected data codewords, padded to the symbol's capacity. A digit pair gives 130 plus its value,
// so 12, 34, 56 become 142, 164, 186, and 'A' gives 65 + 1 = 66. The first pad is 129 and later
// ones depend on their position: position 2 gives 175 and position 3 gives 70, which is why "A" is
// followed by 129, 70 and not 129, 175.
const StreamCase StreamCases[] = {
    {"the road of one request", 0, 0, BytesOf("123456"), 6, {142, 164, 186}},
    {"empty data is all pads", 0, 0, {}, 0, {129, 175, 70}},
    {"a negative length is empty data", 0, 1, BytesOf("12"), -3, {129, 175, 70}},
    {"one letter and two pads", 0, 0, BytesOf("A"), 1, {66, 129, 70}},
    {"five pads in the smallest rectangle", 25, 1, {}, 0, {129, 175, 70, 220, 115}},
};

// The stream lives and dies in the call; its image shows it whole.
TEST(EncodeSymbol, TheImageHoldsTheWholeStream)
{
    for (const StreamCase& c : StreamCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, c.mode, c.input);
        // Set separately from the input bytes, because the negative-length case passes two real
        // characters with length -3 and must still encode as empty.
        f.request.inputLength = c.inputLength;
        ASSERT_EQ(EncodeSymbol(f.request), ResultOk);
        const int32_t ecc = SymbolSizeTable[c.sizeIndex].eccCodewords;
        // The fixture's image buffer can be larger than the symbol, so only the first rows x cols
        // bytes are compared.
        const Bytes image(f.image.begin(),
                          f.image.begin() + f.request.resultRows * f.request.resultCols);
        EXPECT_EQ(image, ImageOfStream(c.sizeIndex, Concat(c.data, EccSerial(c.data, ecc))));
    }
    // The worked example in full, laid out by the standard's own 8x8 table.
    StageFixture f(0, 0, BytesOf("123456"));
    // This expected image spells out all eight codewords and uses neither ImageOfStream nor the
    // serial oracle, so a mistake shared by those helpers and the encoder would still show here.
    ASSERT_EQ(EncodeSymbol(f.request), ResultOk);
    EXPECT_EQ(Bytes(f.image.begin(), f.image.begin() + 100),
              Image10x10({142, 164, 186, 114, 25, 5, 88, 102}));
}

// Requests that stop in an encoding stage, or pass with a detail left, and what they leave.
// errorDetail is meaningful only with result 30; the FNC1 search may leave 100 behind a success.
constexpr int32_t AnyDetail = -1;

struct PipelineCase {
    const char* why;
    int32_t sizeIndex;
    Bytes input;
    int32_t mode;
    int32_t gsAsFnc1;
    int32_t symbolCount;
    int32_t symbolPosition;
    int32_t result;
    int32_t errorDetail;
};

// The sizes are chosen to sit at the edge. "1234567" needs four codewords where 10x10 holds three.
// In an FNC1 sequence the header takes four codewords, so 10x10 is too small and 12x12 keeps one
// for data: with "123456", symbol 1 of 2 takes 12 and may leave the rest, while symbol 2 takes 34
// and fails because 56 has nowhere to go. With "1234" the same last symbol fits.
const PipelineCase PipelineCases[] = {
    {"too much data for the symbol", 0, BytesOf("1234567"), 0, 0, 1, 1, ResultEncodeFailed,
     DetailDataTooLong},
    {"X12 refuses lower case", 8, BytesOf("AB c"), 4, 0, 1, 1, ResultEncodeFailed,
     DetailCharNotEncodable},
    {"middle symbol of an FNC1 sequence keeps 100 and succeeds", 1, BytesOf("123456"), 1, 1, 2, 1,
     ResultOk, DetailDataTooLong},
    {"last symbol of an FNC1 sequence must take the rest", 1, BytesOf("123456"), 1, 1, 2, 2,
     ResultEncodeFailed, DetailDataTooLong},
    {"last symbol of an FNC1 sequence that fits", 1, BytesOf("1234"), 1, 1, 2, 2, ResultOk,
     AnyDetail},
    {"FNC1 sequence in 10x10 has no room for the header", 0, BytesOf("12"), 1, 1, 2, 1,
     ResultEncodeFailed, DetailSequenceSymbolTooSmall},
    {"FNC1 sequence in 10x10, last symbol", 0, BytesOf("12"), 1, 1, 2, 2, ResultEncodeFailed,
     DetailSequenceSymbolTooSmall},
    {"Base 256 sequence in 10x10", 0, BytesOf("12"), 6, 0, 2, 1, ResultEncodeFailed,
     DetailSequenceSymbolTooSmall},
    {"Base 256 sequence in 12x12", 1, BytesOf("12"), 6, 0, 2, 1, ResultEncodeFailed,
     DetailSequenceSymbolTooSmall},
    {"Base 256 sequence in 8x18", 25, BytesOf("12"), 6, 0, 2, 2, ResultEncodeFailed,
     DetailSequenceSymbolTooSmall},
    {"Base 256 sequence, last symbol with bytes left", 2, BytesOf("0123456789"), 6, 0, 3, 3,
     ResultEncodeFailed, DetailDataTooLong},
    {"a sequence replaces X12 by ASCII, so lower case passes", 8, BytesOf("abc"), 4, 1, 3, 1,
     ResultOk, 0},
    {"a sequence replaces X12 by Base 256, so lower case passes", 8, BytesOf("abc"), 4, 0, 3, 1,
     ResultOk, 0},
};

TEST(EncodeSymbol, EncodingStagesAndTheFnc1Exception)
{
    for (const PipelineCase& c : PipelineCases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, c.mode, c.input, c.gsAsFnc1, c.symbolCount, c.symbolPosition);
        std::fill(f.image.begin(), f.image.end(), 0xCC);
        // Sentinels that are no real dimension. The failing rows must leave them and the 0xCC
        // image as they are, so output is written only once encoding has succeeded.
        f.request.resultCols = -7;
        f.request.resultRows = -7;
        EXPECT_EQ(EncodeSymbol(f.request), c.result);
        if (c.errorDetail != AnyDetail) {
            EXPECT_EQ(f.request.errorDetail, c.errorDetail);
        }
        const SymbolSpec& size = SymbolSizeTable[c.sizeIndex];
        if (c.result == ResultOk) {
            EXPECT_EQ(f.request.resultCols, size.cols);
            EXPECT_EQ(f.request.resultRows, size.rows);
        } else {
            EXPECT_EQ(f.request.resultCols, -7);
            EXPECT_EQ(f.request.resultRows, -7);
            EXPECT_EQ(f.image, Bytes(f.image.size(), 0xCC)) << "a failed request wrote the image";
        }
    }
}

// Unlike a failure in an encoding stage, which reports through errorDetail, a refused request
// keeps its whole record, errorDetail included.
TEST(EncodeSymbol, ValidationFailureTouchesNothing)
{
    std::vector<uint8_t> image(ImageBufferBytes, 0xCC);
    EncodeRequest request = ValidRequest(image.data());
    request.fileId2 = 0;
    const EncodeRequest before = request;
    EXPECT_EQ(EncodeSymbol(request), ResultBadFileId2);
    EXPECT_EQ(std::memcmp(&before, &request, sizeof request), 0);
    EXPECT_EQ(image, Bytes(image.size(), 0xCC));
}

TEST(EncodeSymbol, Fnc1SequenceIn10x10NeverWritesPastTheCapacity)
{
    for (int32_t position = 1; position <= 3; ++position) {
        SCOPED_TRACE(position);
        StageFixture whole(0, Ecc200ModeAscii, BytesOf("123456"), 1, 3, position);
        EXPECT_EQ(EncodeSymbol(whole.request), ResultEncodeFailed);
        EXPECT_EQ(whole.request.errorDetail, DetailSequenceSymbolTooSmall);
        // The encoding stages of the same request on a state that outlives them: behind the 3
        // data codewords lie the 5 ecc codewords, which a refused request never computes, so
        // all of them stay cleared.
        StageFixture f(0, Ecc200ModeAscii, BytesOf("123456"), 1, 3, position);
        // Runs the two stages in pipeline order, and encodes only if the header stage passed.
        // Either stage may be the one that refuses; the test cares only that the pair fails
        // without writing beyond the third codeword.
        int32_t result = ApplyStructuredAppend(f.request, f.state);
        if (result == ResultOk) result = EncodeData(f.request, f.state);
        EXPECT_EQ(result, ResultEncodeFailed);
        EXPECT_EQ(Bytes(f.state.codewords + 3, f.state.codewords + 8), Bytes(5, 0));
    }
}

TEST(EncodeSymbol, Fnc1SequenceSymbolsCarryTheirShare)
{
    // 12x12 holds the four header codewords and one data codeword.
    struct ShareCase {
        const char* why;
        int32_t count, position;
        Bytes stream;
    };
    // The second codeword joins position and count as (position - 1) * 16 + 17 - count: 1 of 2
    // gives 15, 2 of 2 gives 16 + 15 = 31, and 3 of 3 gives 32 + 14 = 46. The two 1s after it are
    // the file ids. One codeword is left, so each symbol carries one digit pair of "1234", and the
    // third, with nothing left to carry, gets the first pad value.
    const ShareCase cases[] = {
        {"first of two: pair 12", 2, 1, {233, 15, 1, 1, 142}},
        {"second of two: pair 34", 2, 2, {233, 31, 1, 1, 164}},
        {"third of three finds no data: a pad", 3, 3, {233, 46, 1, 1, 129}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(1, Ecc200ModeAscii, BytesOf("1234"), 1, c.count, c.position);
        ASSERT_EQ(EncodeSymbol(f.request), ResultOk);
        // 144 bytes are the 12x12 symbol, and 7 is its number of error correction codewords.
        EXPECT_EQ(Bytes(f.image.begin(), f.image.begin() + 144),
                  ImageOfStream(1, Concat(c.stream, EccSerial(c.stream, 7))));
    }
}

}  // namespace
