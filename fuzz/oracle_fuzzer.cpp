// SPDX-License-Identifier: MIT
// Decoder oracle: every symbol the encoder core builds is printed and read back by a real
// reader (zxing-cpp, and libdmtx for 144 x 144), and must give back exactly the bytes it was
// asked to carry: the prefix and the data for a stand-alone symbol, its share of the data
// and the right sequence header for a symbol of a structured append sequence. Where a rule
// fixes the outcome without encoding (fixed ASCII and Base 256 capacity, the share of each
// sequence symbol), the result code is checked against it too.
//
// Input layout (bytes past the end read as 0):
//   0  sizeIndex: any selectable size      1  mode 0..6
//   2  flags: bit 0 gsAsFnc1; bits 1-2 zero: a structured append sequence; bit 6 a prefix
//      of (bits 3-5) codewords for a stand-alone symbol
//   3  symbolCount 2..16     4  symbolPosition 1..symbolCount     5, 6 fileId1, fileId2
//   7.. the prefix codewords, each mapped onto an ASCII data codeword (1..128, 130..229)
//      so that what it reads as is known, then the data
#include "fuzz_support.h"

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "oracle/printing.h"
#include "oracle/readers.h"
#include "symbol/symbol.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace fuzz;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// How one ASCII data codeword reads (1..128 a byte, 130..229 two digits); false for the
// codewords that are not plain data.
bool AsciiCodewordText(int32_t codeword, std::string* text)
{
    if (codeword >= 1 && codeword <= 128) {
        *text += static_cast<char>(codeword - 1);
        return true;
    }
    if (codeword >= 130 && codeword <= 229) {
        *text += static_cast<char>('0' + (codeword - 130) / 10);
        *text += static_cast<char>('0' + (codeword - 130) % 10);
        return true;
    }
    return false;
}

// The ASCII unit that starts at data[i]: a digit pair takes one codeword, a byte of 128 or
// more two (Upper Shift), any other byte one (GS as FNC1 too).
int32_t AsciiUnit(const uint8_t* data, int32_t length, int32_t i, int32_t* unitBytes)
{
    if (i + 1 < length && IsDigit(data[i]) && IsDigit(data[i + 1])) {
        *unitBytes = 2;
        return 1;
    }
    *unitBytes = 1;
    return data[i] >= 128 ? 2 : 1;
}

int32_t AsciiCodewords(const uint8_t* data, int32_t length)
{
    int32_t codewords = 0;
    for (int32_t i = 0, unit = 0; i < length; i += unit)
        codewords += AsciiUnit(data, length, i, &unit);
    return codewords;
}

// The share of symbol `position` in an FNC1 sequence: each symbol takes whole ASCII units
// while they fit behind its four header codewords, and the next one starts at the first
// unit that did not fit.
void AsciiShare(const uint8_t* data, int32_t length, int32_t capacity, int32_t position,
                int32_t* begin, int32_t* end)
{
    int32_t next = 0;
    for (int32_t symbol = 1; symbol <= position; ++symbol) {
        *begin = next;
        int32_t room = capacity - 4;
        while (next < length) {
            int32_t unit = 0;
            const int32_t cost = AsciiUnit(data, length, next, &unit);
            if (cost > room) break;
            room -= cost;
            next += unit;
        }
    }
    *end = next;
}

// What zxing-cpp makes of ASCII-encoded data that carries GS as FNC1: FNC1 as the first
// data codeword (behind a sequence header) marks GS1 content ("]d2"), FNC1 as the second an
// application indicator ("]d3"); neither is content. Any other FNC1 reads as GS. `index` is
// the codeword index at which the data begins.
std::string ZxingAsciiFnc1(const uint8_t* data, int32_t length, int32_t index,
                           std::string* symbology)
{
    std::string text;
    *symbology = "]d1";
    bool first = false;
    bool second = false;
    for (int32_t i = 0, unit = 0; i < length; i += unit) {
        const int32_t cost = AsciiUnit(data, length, i, &unit);
        if (data[i] == 29 && index <= 1) (index == 0 ? first : second) = true;
        else text.append(reinterpret_cast<const char*>(data + i), unit);
        index += cost;
    }
    if (second) *symbology = "]d3";
    else if (first) *symbology = "]d2";
    return text;
}

std::string WithoutGs(const std::string& bytes)
{
    std::string kept;
    for (char c : bytes) {
        if (c != 29) kept += c;
    }
    return kept;
}

// The data codewords the pipeline's encodation stages build for this request.
std::vector<uint8_t> DataCodewords(EncodeRequest request)
{
    std::vector<uint8_t> image(LargestImage);
    request.image = image.data();
    SymbolState state;
    std::memset(&state, 0, sizeof state);
    InitSymbolState(request, state);
    if (ApplyStructuredAppend(request, state) == 0) EncodeData(request, state);
    return std::vector<uint8_t>(state.codewords, state.codewords + state.codewordCount);
}

// libdmtx misreads a C40, Text or X12 latch followed at once by the unlatch (it reads the
// pair after the latch as C40 values); zxing-cpp reads the same codewords. Found by a scan
// of the stream for the two codewords side by side, which may also match inside other data:
// it only excuses a libdmtx failure, it never skips a check that passed.
bool HasEmptyScheme(const std::vector<uint8_t>& codewords)
{
    for (size_t i = 0; i + 1 < codewords.size(); ++i) {
        const uint8_t c = codewords[i];
        const bool latch = c == LatchC40 || c == LatchX12 || c == LatchText;
        if (latch && codewords[i + 1] == UnlatchCodeword) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    // The stand-alone request, then every field the input picks.
    EncodeRequest request = StandAloneRequest(0, Ecc200ModeAuto, nullptr, 0, nullptr);
    request.sizeIndex = IsoSizes[TakeByte(in) % IsoSizeCount].sizeIndex;
    request.mode = TakeByte(in) % 7;
    const uint8_t flags = TakeByte(in);
    request.gsAsFnc1 = flags & 1;
    const bool sequence = ((flags >> 1) & 3) == 0;
    const uint8_t countByte = TakeByte(in);
    const uint8_t positionByte = TakeByte(in);
    request.symbolCount = sequence ? 2 + countByte % 15 : 1;
    request.symbolPosition = sequence ? 1 + positionByte % request.symbolCount : 1;
    request.fileId1 = 1 + TakeByte(in) % 254;
    request.fileId2 = 1 + TakeByte(in) % 254;
    // A stand-alone symbol with GS as FNC1 has to be in ASCII, C40 or Text.
    if (request.gsAsFnc1 == 1 && !sequence &&
        (request.mode == Ecc200ModeAuto || request.mode >= Ecc200ModeX12))
        request.mode = Ecc200ModeAscii + request.mode % 3;

    uint8_t prefix[8];
    std::string prefixText;
    request.prefixLength = (!sequence && (flags & 64)) ? (flags >> 3) & 7 : 0;
    for (int32_t i = 0; i < request.prefixLength && i < 8; ++i) {
        int32_t codeword = 1 + TakeByte(in) % 228;
        if (codeword >= PadCodeword) codeword++;
        prefix[i] = static_cast<uint8_t>(codeword);
        AsciiCodewordText(codeword, &prefixText);
    }
    request.prefixCodewords = prefix;

    const std::vector<uint8_t> input(data + std::min(in.pos, size), data + size);
    static const uint8_t NoData = 0;
    request.inputData = input.empty() ? &NoData : input.data();
    request.inputLength = static_cast<int32_t>(input.size());
    std::vector<uint8_t> image(LargestImage, Canary);
    request.image = image.data();

    const EncodeRequest asked = request;
    const int32_t result = EncodeSymbol(request);
    const int32_t length = asked.inputLength;
    const uint8_t* bytes = asked.inputData;
    const int32_t capacity = SizeOf(asked.sizeIndex).dataCodewords;
    const bool last = asked.symbolPosition == asked.symbolCount;
    FUZZ_CHECK(result == 0 || result == 30, "result %d for a valid request", result);

    // This symbol's share of the input, and whether the rules say it must be built.
    int32_t begin = 0;
    int32_t end = length;
    int32_t mustBuild = -1;  // -1: not known without encoding
    if (sequence && asked.gsAsFnc1 == 1) {
        if (asked.sizeIndex == 0) return 0;  // refused with 104, which the core harness checks
        AsciiShare(bytes, length, capacity, asked.symbolPosition, &begin, &end);
        mustBuild = !last || end == length;
    } else if (sequence) {
        const int32_t lengthBytes = (length >= 250 && capacity >= 257) ? 2 : 1;
        if (capacity < lengthBytes + 5) return 0;  // 104
        const int32_t share = capacity - lengthBytes - 5;
        begin = std::min<int64_t>(length, int64_t{share} * (asked.symbolPosition - 1));
        end = std::min(length, begin + share);
        mustBuild = !last || end == length;
    } else if (asked.mode == Ecc200ModeAscii) {
        mustBuild = asked.prefixLength + AsciiCodewords(bytes, length) <= capacity;
    } else if (asked.mode == Ecc200ModeBase256) {
        const int32_t lengthBytes = (length >= 250 && capacity >= 257) ? 2 : 1;
        mustBuild = asked.prefixLength <= capacity &&
                    (length == 0 || asked.prefixLength + 1 + lengthBytes + length <= capacity);
    }
    if (mustBuild != -1)
        FUZZ_CHECK((result == 0) == (mustBuild == 1),
                   "size %d mode %d symbol %d of %d, %d bytes: result %d detail %d, but the "
                   "share [%d, %d) %s",
                   asked.sizeIndex, asked.mode, asked.symbolPosition, asked.symbolCount, length,
                   result, request.errorDetail, begin, end, mustBuild ? "fits" : "does not fit");
    if (result != 0) return 0;

    const int32_t rows = SizeOf(asked.sizeIndex).rows;
    const int32_t cols = SizeOf(asked.sizeIndex).cols;
    const bool ascii = asked.mode == Ecc200ModeAscii || (sequence && asked.gsAsFnc1 == 1);
    const std::string share(reinterpret_cast<const char*>(bytes) + begin, end - begin);
    std::string read;
    DecodeInfo info;
    // zxing-cpp throws on some malformed symbols (a Base 256 field longer than the data, for
    // one): for the oracle that is a symbol it cannot read.
    bool decoded = false;
    try {
        decoded = DecodeSymbol(image.data(), rows, cols, &read, &info);
    } catch (const std::exception& e) {
        info.error = std::string("the reader threw: ") + e.what();
    }

    if (rows == 144) {
        // libdmtx: it drops FNC1 wherever it stands and does not parse the structured append
        // header, whose last three codewords it reads as ASCII data in front of the share.
        std::string expected = prefixText;
        if (sequence) {
            const int32_t indicator = (asked.symbolPosition - 1) * 16 + 17 - asked.symbolCount;
            if (!AsciiCodewordText(indicator, &expected) ||
                !AsciiCodewordText(asked.fileId1, &expected) ||
                !AsciiCodewordText(asked.fileId2, &expected))
                return 0;  // a header codeword it would take for a latch, shift or pad
        }
        if (asked.gsAsFnc1 == 1 && !ascii && share.find('\x1d') != std::string::npos)
            return 0;  // it misreads FNC1 in C40 and Text, which zxing-cpp reads
        expected += asked.gsAsFnc1 == 1 ? WithoutGs(share) : share;
        if ((!decoded || read != expected) && HasEmptyScheme(DataCodewords(asked))) return 0;
        FUZZ_CHECK(decoded, "libdmtx cannot read it: %s", info.error.c_str());
        FUZZ_CHECK(read == expected, "libdmtx read\n  %s\nexpected\n  %s", ShowBytes(read).c_str(),
                   ShowBytes(expected).c_str());
        return 0;
    }

    std::string expected;
    std::string symbology = "]d1";
    if (asked.gsAsFnc1 == 1 && ascii)
        expected =
            prefixText + ZxingAsciiFnc1(bytes + begin, end - begin, asked.prefixLength, &symbology);
    else expected = prefixText + share;
    FUZZ_CHECK(decoded, "zxing-cpp cannot read size %d mode %d: %s", asked.sizeIndex, asked.mode,
               info.error.c_str());
    FUZZ_CHECK(read == expected,
               "size %d mode %d gs %d symbol %d of %d: zxing-cpp read\n  %s\n"
               "expected\n  %s",
               asked.sizeIndex, asked.mode, asked.gsAsFnc1, asked.symbolPosition, asked.symbolCount,
               ShowBytes(read).c_str(), ShowBytes(expected).c_str());
    FUZZ_CHECK(info.symbologyIdentifier == symbology, "symbology %s, expected %s",
               info.symbologyIdentifier.c_str(), symbology.c_str());
    if (sequence) {
        FUZZ_CHECK(info.sequenceIndex == asked.symbolPosition - 1 &&
                       info.sequenceCount == asked.symbolCount,
                   "sequence %d of %d read as index %d of %d", asked.symbolPosition,
                   asked.symbolCount, info.sequenceIndex, info.sequenceCount);
        // zxing-cpp spells the file identification as the number fileId1 * 256 + fileId2.
        FUZZ_CHECK(info.sequenceId == std::to_string(asked.fileId1 * 256 + asked.fileId2),
                   "file id %d, %d read as %s", asked.fileId1, asked.fileId2,
                   info.sequenceId.c_str());
    } else {
        FUZZ_CHECK(info.sequenceIndex == -1 && info.sequenceCount == -1,
                   "a stand-alone symbol read as part of a sequence");
    }
    return 0;
}
