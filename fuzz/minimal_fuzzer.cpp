// SPDX-License-Identifier: MIT
// Minimal encodation under a decoder oracle: any data in any size of the core (the DMRE
// rectangles too), stand-alone or as a structured append sequence, with or without GS as
// FNC1. Every symbol built must read back to exactly its bytes (a sequence joined), the
// stream never claims more codewords than the size holds, and data that plain ASCII or one
// Base 256 field would fit is never refused.
//
// Input layout (bytes past the end read as 0):
//   0  size: any row of the core's table but 24     1  bit 0 gsAsFnc1; bits 1-4 symbols - 1
//      (one symbol for 144x144)
//   2.. the data
#include "fuzz_support.h"

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"
#include "symbol/symbol.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fuzz;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// ASCII codewords of the data, digit pairs from the left: an upper bound of the minimum.
int32_t AsciiCodewords(const std::string& data)
{
    int32_t codewords = 0;
    for (size_t i = 0; i < data.size(); i++) {
        if (i + 1 < data.size() && IsDigit(data[i]) && IsDigit(data[i + 1])) {
            i++;
        } else if (static_cast<uint8_t>(data[i]) >= 128) {
            codewords++;
        }
        codewords++;
    }
    return codewords;
}

// libdmtx, which reads 144x144, leaves FNC1 out unless told to write it as a marker.
constexpr uint8_t Fnc1Marker = 0x1D;

bool Read(int32_t sizeIndex, int32_t gsAsFnc1, const std::vector<uint8_t>& image,
          std::string* content, DecodeInfo* info)
{
    const SymbolSpec& s = SymbolSizeTable[sizeIndex];
    if (sizeIndex >= FirstDmreSizeIndex)
        return DecodeWithZxing(image.data(), s.rows, s.cols, content, info);
    if (sizeIndex == 23 && gsAsFnc1 == 1) {
        info->reader = "libdmtx";
        return CheckSymbolStructure(image.data(), s.rows, s.cols, nullptr, &info->error) &&
               DecodeWithDmtxMarkingFnc1(image.data(), s.rows, s.cols, Fnc1Marker, content, info);
    }
    return DecodeSymbol(image.data(), s.rows, s.cols, content, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    int32_t sizeIndex = TakeByte(in) % (CoreSizeCount - 1);
    if (sizeIndex >= 24) sizeIndex++;
    const uint8_t flags = TakeByte(in);
    const int32_t gsAsFnc1 = flags & 1;
    // 144x144 is read by libdmtx, which gives no clean content for a sequence symbol.
    const int32_t count = sizeIndex == 23 ? 1 : 1 + ((flags >> 1) & 15);
    const std::string input(reinterpret_cast<const char*>(data) + in.pos, size - in.pos);
    if (input.size() > 4000) return 0;
    const SymbolSpec& symbol = SymbolSizeTable[sizeIndex];
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);

    std::string joined;
    bool gs1 = false;
    bool zxing = true;
    for (int32_t position = 1; position <= count; position++) {
        EncodeRequest request =
            StandAloneRequest(sizeIndex, static_cast<int32_t>(EncodationMode::Minimal),
                              reinterpret_cast<const uint8_t*>(input.data()),
                              static_cast<int32_t>(input.size()), image.data());
        request.gsAsFnc1 = gsAsFnc1;
        request.symbolCount = count;
        request.symbolPosition = position;
        EncodationReport report{};
        const int32_t result = EncodeSymbolReported(request, &report);
        if (result != ResultOk) {
            FUZZ_CHECK(result == ResultEncodeFailed, "result %d", result);
            FUZZ_CHECK(request.errorDetail == DetailDataTooLong ||
                           (request.errorDetail == DetailSequenceSymbolTooSmall &&
                            symbol.dataCodewords <= 4),
                       "detail %d", request.errorDetail);
            if (count == 1 && gsAsFnc1 == 0) {
                const int32_t cap = symbol.dataCodewords;
                FUZZ_CHECK(AsciiCodewords(input) > cap,
                           "refused data that fits in ASCII (%d of %d)", AsciiCodewords(input),
                           cap);
                FUZZ_CHECK(input.size() > 249 || static_cast<int32_t>(input.size()) + 2 > cap,
                           "refused data that one Base 256 field holds");
            }
            FUZZ_CHECK(count == 1 || position == count ||
                           request.errorDetail == DetailSequenceSymbolTooSmall,
                       "a symbol before the last of a sequence failed with %d",
                       request.errorDetail);
            return 0;
        }
        FUZZ_CHECK(report.dataCodewordsUsed <= symbol.dataCodewords, "%d codewords used of %d",
                   report.dataCodewordsUsed, symbol.dataCodewords);
        if (count == 1 && gsAsFnc1 == 0)
            FUZZ_CHECK(report.dataCodewordsUsed <= AsciiCodewords(input),
                       "more codewords than ASCII alone");
        std::string content;
        DecodeInfo info;
        FUZZ_CHECK(Read(sizeIndex, gsAsFnc1, image, &content, &info), "%dx%d does not read: %s %s",
                   symbol.rows, symbol.cols, info.reader.c_str(), info.error.c_str());
        // libdmtx, which reads 144x144, reports neither the sequence nor the GS1 flag.
        zxing = info.reader == "zxing";
        if (count > 1 && zxing) {
            FUZZ_CHECK(info.sequenceIndex == position - 1 && info.sequenceCount == count,
                       "sequence %d of %d read as %d of %d", position, count,
                       info.sequenceIndex + 1, info.sequenceCount);
        }
        // zxing-cpp names GS1 ]d2 in the squares and rectangles and otherwise in DMRE, and
        // calls a symbol of no content but the flag ]d2 without GS1 content.
        const bool flag = info.gs1 || info.symbologyIdentifier == "]d2";
        if (position == 1) gs1 = flag;
        else if (zxing) FUZZ_CHECK(!flag, "GS1 flag in symbol %d", position);
        joined += content;
    }
    const bool flagged = gsAsFnc1 == 1 && !input.empty() && input[0] == '\x1D';
    // zxing-cpp reports no GS1 flag for a DMRE symbol whose only content is the flag itself
    // (FNC1 first, then pads), though it does for the same stream in the ISO sizes.
    const bool flagUnseen = sizeIndex >= FirstDmreSizeIndex && flagged && input.size() == 1;
    if (zxing && !flagUnseen) FUZZ_CHECK(gs1 == flagged, "GS1 flag %d, expected %d", gs1, flagged);
    const std::string expected = flagged && zxing ? input.substr(1) : input;
    FUZZ_CHECK(joined == expected || (flagged && !zxing && joined == input.substr(1)),
               "read back %s, expected %s (%dx%d, %d symbols)", ShowBytes(joined).c_str(),
               ShowBytes(expected).c_str(), symbol.rows, symbol.cols, count);
    return 0;
}
