// SPDX-License-Identifier: MIT
// EncodeSymbol with a request record filled by hand: the result codes that the export
// cannot give (structured append fields, GS as FNC1, the image pointer), the order of the
// checks, and what a refused request leaves behind.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "interface/encode_request.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

// Fill byte for the image buffers. The encoder writes modules as 0 or 1, so a byte that still
// reads 0xA5 was not written, and a single changed byte makes the comparison with a freshly filled
// vector fail.
constexpr uint8_t Sentinel = 0xA5;

// A valid stand-alone request for "ABC" in 16x16; each case changes what it tests.
EncodeRequest ValidRequest(uint8_t* image)
{
    // Static because the returned record carries a pointer to its input, which has to outlive this
    // function.
    static const uint8_t data[] = {'A', 'B', 'C'};
    // Three letters take at most three codewords in ASCII, and size 3 holds twelve, so the base
    // request fits with room to spare. The image buffer must hold at least 16 * 16 bytes.
    EncodeRequest request = StandAloneRequest(3, Ecc200ModeAuto, data, 3, image);
    // Out fields the call must leave alone unless it succeeds or fails in encodation.
    request.resultCols = -7;
    request.resultRows = -9;
    // The three start values differ from each other and are negative, so neither a real size, the
    // 0 of a success nor a detail such as 104 can be mistaken for an untouched field.
    request.errorDetail = -5;
    return request;
}

// Compares field by field, since memcmp would also compare any padding. Pointers are compared as
// addresses, not by what they point to. A field that is not listed here could change without a
// test noticing.
bool SameRecord(const EncodeRequest& a, const EncodeRequest& b)
{
    return a.sizeIndex == b.sizeIndex && a.symbolCount == b.symbolCount &&
           a.symbolPosition == b.symbolPosition && a.fileId1 == b.fileId1 &&
           a.fileId2 == b.fileId2 && a.mode == b.mode && a.inputLength == b.inputLength &&
           a.inputData == b.inputData && a.resultCols == b.resultCols &&
           a.resultRows == b.resultRows && a.image == b.image && a.errorDetail == b.errorDetail &&
           a.gsAsFnc1 == b.gsAsFnc1 && a.prefixLength == b.prefixLength &&
           a.prefixCodewords == b.prefixCodewords && a.arrangement144 == b.arrangement144;
}

struct RefusedCase {
    const char* why;
    // A plain function pointer, so the lambdas cannot capture anything; whatever they point the
    // request at needs static storage.
    void (*change)(EncodeRequest&);
    int32_t expected;
};

// At namespace scope so that a lambda without captures can name it and the pointer stays valid
// during the later call.
const uint8_t OnePrefix[] = {66};

// Each row breaks a valid request. Rows with two faults pin the order of the checks: the expected
// code belongs to the fault that is checked first. Swapping two checks in the validation makes
// such a row fail even though the request is still refused.
const RefusedCase RefusedCases[] = {
    {"symbolCount 0", [](EncodeRequest& r) { r.symbolCount = 0; }, ResultBadSymbolCount},
    {"symbolCount 17", [](EncodeRequest& r) { r.symbolCount = 17; }, ResultBadSymbolCount},
    {"symbolCount negative", [](EncodeRequest& r) { r.symbolCount = -1; }, ResultBadSymbolCount},
    {"symbolCount before a null data pointer",
     [](EncodeRequest& r) {
         r.symbolCount = 0;
         r.inputData = nullptr;
     },
     ResultBadSymbolCount},
    {"sizeIndex before symbolCount",
     [](EncodeRequest& r) {
         // 24 is the gap in the numbering between 144x144 (23) and 8x18 (25).
         r.sizeIndex = 24;
         r.symbolCount = 0;
     },
     ResultBadSizeIndex},
    {"symbolPosition 0", [](EncodeRequest& r) { r.symbolPosition = 0; }, ResultBadSymbolPosition},
    {"symbolPosition 3 of 2",
     [](EncodeRequest& r) {
         // The position may not exceed the count: with two symbols, 1 and 2 are valid and 3 is the
         // first one refused.
         r.symbolCount = 2;
         r.symbolPosition = 3;
     },
     ResultBadSymbolPosition},
    {"symbolPosition 2 of a stand-alone symbol", [](EncodeRequest& r) { r.symbolPosition = 2; },
     ResultBadSymbolPosition},
    {"fileId1 0, checked even for a stand-alone symbol", [](EncodeRequest& r) { r.fileId1 = 0; },
     ResultBadFileId1},
    {"fileId1 255", [](EncodeRequest& r) { r.fileId1 = 255; }, ResultBadFileId1},
    {"fileId1 before fileId2",
     [](EncodeRequest& r) {
         r.fileId1 = 0;
         r.fileId2 = 0;
     },
     ResultBadFileId1},
    {"fileId2 0", [](EncodeRequest& r) { r.fileId2 = 0; }, ResultBadFileId2},
    {"fileId2 255 in a sequence",
     [](EncodeRequest& r) {
         // With a count of 2 the base request's position 1 is still valid, so the file id is the
         // only fault.
         r.symbolCount = 2;
         r.fileId2 = 255;
     },
     ResultBadFileId2},
    {"fileId2 before mode",
     [](EncodeRequest& r) {
         r.fileId2 = 0;
         r.mode = 8;
     },
     ResultBadFileId2},
    {"mode 8", [](EncodeRequest& r) { r.mode = 8; }, ResultBadMode},
    {"null data", [](EncodeRequest& r) { r.inputData = nullptr; }, ResultNoInputData},
    {"null image", [](EncodeRequest& r) { r.image = nullptr; }, ResultNoImage},
    {"null data before null image",
     [](EncodeRequest& r) {
         r.inputData = nullptr;
         r.image = nullptr;
     },
     ResultNoInputData},
    {"gsAsFnc1 2", [](EncodeRequest& r) { r.gsAsFnc1 = 2; }, ResultBadGsAsFnc1},
    {"gsAsFnc1 -1", [](EncodeRequest& r) { r.gsAsFnc1 = -1; }, ResultBadGsAsFnc1},
    {"null image before gsAsFnc1",
     [](EncodeRequest& r) {
         r.image = nullptr;
         r.gsAsFnc1 = 2;
     },
     ResultNoImage},
    {"gsAsFnc1 before prefixLength",
     [](EncodeRequest& r) {
         r.gsAsFnc1 = 2;
         r.prefixLength = -1;
     },
     ResultBadGsAsFnc1},
    {"negative prefixLength", [](EncodeRequest& r) { r.prefixLength = -1; }, ResultBadPrefixLength},
    {"a prefix in a sequence, prefix pointer null",
     [](EncodeRequest& r) {
         // The prefix pointer is still null here, yet the length is what gets reported: the rule
         // against a prefix in a sequence comes before the check of the pointer.
         r.symbolCount = 2;
         r.prefixLength = 1;
     },
     ResultBadPrefixLength},
    {"a prefix in a sequence, prefix given",
     [](EncodeRequest& r) {
         // Same as the row above with a usable pointer, which shows that the sequence itself rules
         // out the prefix.
         r.symbolCount = 2;
         r.prefixLength = 1;
         r.prefixCodewords = OnePrefix;
     },
     ResultBadPrefixLength},
    {"a prefix length with a null prefix", [](EncodeRequest& r) { r.prefixLength = 1; },
     ResultNoPrefixCodewords},
    {"arrangement144 2", [](EncodeRequest& r) { r.arrangement144 = 2; }, ResultBadArrangement144},
    {"arrangement144 -1, also for a size other than 144x144",
     [](EncodeRequest& r) { r.arrangement144 = -1; }, ResultBadArrangement144},
    {"a null prefix before arrangement144",
     [](EncodeRequest& r) {
         r.prefixLength = 1;
         r.arrangement144 = 2;
     },
     ResultNoPrefixCodewords},
    {"arrangement144 before the FNC1 mode rule",
     [](EncodeRequest& r) {
         // The mode is still automatic from the base request, so the FNC1 mode rule is broken too,
         // but it is checked later.
         r.gsAsFnc1 = 1;
         r.arrangement144 = 5;
     },
     ResultBadArrangement144},
    {"FNC1 needs ASCII, C40 or Text: automatic mode",
     [](EncodeRequest& r) {
         // Refused only because the symbol stands alone; in a sequence the same mode is accepted
         // with FNC1.
         r.gsAsFnc1 = 1;
         r.mode = Ecc200ModeAuto;
     },
     ResultBadMode},
    {"FNC1 needs ASCII, C40 or Text: X12",
     [](EncodeRequest& r) {
         r.gsAsFnc1 = 1;
         r.mode = Ecc200ModeX12;
     },
     ResultBadMode},
    {"FNC1 needs ASCII, C40 or Text: EDIFACT",
     [](EncodeRequest& r) {
         r.gsAsFnc1 = 1;
         r.mode = Ecc200ModeEdifact;
     },
     ResultBadMode},
    {"FNC1 needs ASCII, C40 or Text: Base 256",
     [](EncodeRequest& r) {
         r.gsAsFnc1 = 1;
         r.mode = Ecc200ModeBase256;
     },
     ResultBadMode},
    {"the prefix rules come before the FNC1 mode rule",
     [](EncodeRequest& r) {
         r.gsAsFnc1 = 1;
         r.mode = Ecc200ModeAuto;
         r.prefixLength = 1;
     },
     ResultNoPrefixCodewords},
};

// Validation refuses the request without touching it or the image.
TEST(EncodeSymbol, RefusedRequestsAreLeftAsTheyWere)
{
    for (const RefusedCase& c : RefusedCases) {
        SCOPED_TRACE(c.why);
        // A fresh buffer for each row, so a stray write is reported under the row that caused it.
        std::vector<uint8_t> image(16 * 16, Sentinel);
        EncodeRequest request = ValidRequest(image.data());
        c.change(request);
        // Copied after the change, so any difference found later was made by EncodeSymbol, which
        // takes the record by reference.
        const EncodeRequest before = request;
        EXPECT_EQ(EncodeSymbol(request), c.expected);
        EXPECT_TRUE(SameRecord(request, before));
        EXPECT_EQ(image, std::vector<uint8_t>(16 * 16, Sentinel));
    }
}

// The request is valid, but the structured append stage or the encoders stop: 30 with the
// reason in errorDetail, the image untouched, the result size not written.
TEST(EncodeSymbol, EncodingStagesReportThirtyWithADetail)
{
    struct StopCase {
        const char* why;
        int sizeIndex;
        int32_t symbolCount;
        int32_t gsAsFnc1;
        int32_t mode;
        std::string data;
        int32_t detail;
    };
    // A structured append header takes 4 codewords, more than the 3 of 10x10 even with empty data.
    // Base 256 adds a latch and a length, 6 in all against the 5 of 12x12 and 8x18. Standing alone
    // in 10x10, seven digits need 4 codewords (12, 34, 56, 7) and four FNC1 need 4 as well. The
    // X12 row has room enough in 16x16 and fails on its character.
    const StopCase cases[] = {
        {"Base 256 sequence in 10x10 (3 data codewords)", 0, 2, 0, 0, "AB", 104},
        {"Base 256 sequence in 12x12 (5 data codewords)", 1, 3, 0, 6, "AB", 104},
        {"Base 256 sequence in 8x18 (5 data codewords)", 25, 2, 0, 0, "AB", 104},
        {"FNC1 sequence in 10x10 has no room for its header", 0, 2, 1, 1, "AB", 104},
        {"FNC1 sequence in 10x10, empty data", 0, 16, 1, 0, "", 104},
        {"stand-alone data too long", 0, 1, 0, 1, "1234567", 100},
        {"stand-alone FNC1 data too long", 0, 1, 1, 1, "\x1D\x1D\x1D\x1D", 100},
        {"X12 refuses a lower-case letter", 3, 1, 0, 4, "ABc", 101},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES, Sentinel);
        EncodeRequest request = ValidRequest(image.data());
        request.sizeIndex = c.sizeIndex;
        request.symbolCount = c.symbolCount;
        request.symbolPosition = c.symbolCount;  // the last symbol: the one that must fit
        request.gsAsFnc1 = c.gsAsFnc1;
        request.mode = c.mode;
        // data() of an empty string is not null, so the row with empty data gets past the null
        // check and reaches the encoding stage.
        request.inputData = reinterpret_cast<const uint8_t*>(c.data.data());
        request.inputLength = static_cast<int32_t>(c.data.size());
        EXPECT_EQ(EncodeSymbol(request), ResultEncodeFailed);
        EXPECT_EQ(request.errorDetail, c.detail);
        // The start values from ValidRequest: errorDetail was overwritten, the result size was
        // not.
        EXPECT_EQ(request.resultCols, -7);
        EXPECT_EQ(request.resultRows, -9);
        EXPECT_EQ(image, std::vector<uint8_t>(ECC200_MAX_IMAGE_BYTES, Sentinel));
    }
}

// After success the record reports the size of the symbol, rows and cols the right way
// round, and the image is readable; a failed call before it leaves no trace.
TEST(EncodeSymbol, SuccessReportsTheSymbolSize)
{
    for (const IsoSize& size : IsoSizes) {
        SCOPED_TRACE(testing::PrintToString(size));
        // One byte more than the largest image, so the check behind the symbol stays inside the
        // vector for every size.
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES + 1, Sentinel);
        EncodeRequest failing = ValidRequest(image.data());
        failing.sizeIndex = size.sizeIndex;
        // Digits pack two to a codeword, so this is one digit over the capacity: 7 for the 3
        // codewords of 10x10.
        const std::string tooLong(2 * size.dataCodewords + 1, '7');
        failing.inputData = reinterpret_cast<const uint8_t*>(tooLong.data());
        failing.inputLength = static_cast<int32_t>(tooLong.size());
        ASSERT_EQ(EncodeSymbol(failing), ResultEncodeFailed);

        // Shares the image buffer with the failed call but starts from a new record. "ABC" fits
        // every size, since the smallest holds exactly three codewords.
        EncodeRequest request = ValidRequest(image.data());
        request.sizeIndex = size.sizeIndex;
        ASSERT_EQ(EncodeSymbol(request), ResultOk);
        // Only the rectangles, such as 8x18, can reveal swapped rows and columns.
        EXPECT_EQ(request.resultCols, size.cols);
        EXPECT_EQ(request.resultRows, size.rows);
        EXPECT_EQ(request.errorDetail, 0);
        // The first byte behind the symbol, for example index 144 for 8x18.
        EXPECT_EQ(image[static_cast<size_t>(size.rows * size.cols)], Sentinel)
            << "written beyond rows * cols";
        std::string decoded;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(image.data(), size.rows, size.cols, &decoded, &info))
            << info.reader << ": " << info.error;
        EXPECT_EQ(decoded, "ABC");
    }
}

// GS as FNC1 is accepted in a stand-alone symbol in ASCII, C40 and Text, and in a sequence
// whatever the mode asked (the sequence is encoded in ASCII).
TEST(EncodeSymbol, Fnc1AcceptsItsModes)
{
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (int32_t mode : {Ecc200ModeAscii, Ecc200ModeC40, Ecc200ModeText}) {
        SCOPED_TRACE("stand-alone, mode " + ModeName(mode));
        EncodeRequest request = ValidRequest(image.data());
        request.gsAsFnc1 = 1;
        request.mode = mode;
        EXPECT_EQ(EncodeSymbol(request), ResultOk);
    }
    // Relies on the mode constants being consecutive. The range includes X12, EDIFACT and Base
    // 256, which a stand-alone FNC1 request may not use.
    for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode) {
        SCOPED_TRACE("sequence of 3, mode " + ModeName(mode));
        // Built anew in every round because the call overwrites the mode in the record, as checked
        // below.
        EncodeRequest request = ValidRequest(image.data());
        request.gsAsFnc1 = 1;
        request.mode = mode;
        request.symbolCount = 3;
        request.symbolPosition = 3;
        EXPECT_EQ(EncodeSymbol(request), ResultOk);
        EXPECT_EQ(request.mode, Ecc200ModeAscii) << "a FNC1 sequence is encoded in ASCII";
    }
}

}  // namespace
