// SPDX-License-Identifier: MIT
// One symbol for a host's data: the options checked, the data made ready (text, GS1, Macro
// 05/06, ECI, reader programming, prefix), the smallest size that holds it, and the message
// when none does.
#include "host/host.h"

#include <string.h>

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "symbol/symbol.h"

namespace {

constexpr int32_t EciUtf8 = 26;
constexpr int32_t LargestSizeIndex = 23;  // 144x144, the most data codewords

// The envelope that Macro 05 and 06 stand for: "[)>" RS "05" GS ... RS EOT.
const uint8_t MacroHeader[] = {'[', ')', '>', 30, '0', '5', 29};
constexpr int32_t MacroHeaderBytes = sizeof MacroHeader;
constexpr int32_t MacroTrailerBytes = 2;  // RS EOT

// 5 or 6 when the whole data is one Macro 05 or 06 envelope, else 0.
int32_t EnvelopeOf(const uint8_t* data, int32_t length)
{
    if (length < MacroHeaderBytes + MacroTrailerBytes) return 0;
    for (int32_t i = 0; i < MacroHeaderBytes; i++) {
        if (i != 5 && data[i] != MacroHeader[i]) return 0;
    }
    if (data[5] != '5' && data[5] != '6') return 0;
    if (data[length - 2] != 30 || data[length - 1] != 4) return 0;
    return data[5] - '0';
}

struct FieldRange {
    const char* name;
    int32_t value;
    int32_t lowest;
    int32_t highest;
};

// The UTF-8 text's widest character, or -1 (with the byte) for text that is not UTF-8:
// shortest forms only, no surrogates, at most U+10FFFF.
int32_t WidestCharacter(const uint8_t* text, int32_t length, int32_t& badByte)
{
    int32_t widest = 0;
    for (int32_t i = 0; i < length;) {
        const uint8_t lead = text[i];
        const int32_t count = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        int32_t value = count == 1   ? lead
                        : count == 2 ? lead & 0x1F
                        : count == 3 ? lead & 0x0F
                                     : lead & 0x07;
        bool ok = count != 0 && i + count <= length;
        for (int32_t k = 1; ok && k < count; k++) {
            ok = (text[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (text[i + k] & 0x3F);
        }
        static const int32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && value >= smallest[count] && value <= 0x10FFFF &&
             (value < 0xD800 || value > 0xDFFF);
        if (!ok) {
            badByte = i;
            return -1;
        }
        if (value > widest) widest = value;
        i += count;
    }
    return widest;
}

// UTF-8 text whose characters are all at most U+00FF as ISO-8859-1 bytes; returns the count
// written (at most capacity).
int32_t Latin1Of(const uint8_t* text, int32_t length, uint8_t* bytes, int32_t capacity)
{
    int32_t written = 0;
    for (int32_t i = 0; i < length && written < capacity;) {
        if (text[i] < 0x80) {
            bytes[written++] = text[i];
            i += 1;
        } else {
            bytes[written++] = static_cast<uint8_t>(((text[i] & 0x03) << 6) | (text[i + 1] & 0x3F));
            i += 2;
        }
    }
    return written;
}

// The core's mode for a scheme: minimal 7, the look-ahead 0 (ASCII for GS1, which the
// look-ahead does not carry), a fixed scheme its number.
int32_t CoreModeOf(int32_t scheme, bool gs1)
{
    if (scheme == ECC200_SCHEME_MINIMAL) return static_cast<int32_t>(EncodationMode::Minimal);
    if (scheme == ECC200_SCHEME_ISO)
        return static_cast<int32_t>(gs1 ? EncodationMode::Ascii : EncodationMode::Auto);
    return scheme - 1;
}

const uint8_t EmptyData[1] = {0};

void FillSymbol(const HostInput& input, const EncodeRequest& request,
                const EncodationReport& report, Ecc200Symbol& symbol)
{
    symbol.rows = request.resultRows;
    symbol.cols = request.resultCols;
    symbol.scheme = input.scheme;
    symbol.treatment = input.treatment;
    symbol.gs1Elements = input.gs1Elements;
    symbol.macro = input.macro;
    symbol.eci = input.eci;
    symbol.readerInit = input.readerInit;
    symbol.sequencePosition = 0;
    symbol.sequenceCount = 0;
    symbol.fileId1 = 0;
    symbol.fileId2 = 0;
    symbol.leadingCodewords = report.leadingCodewords;
    symbol.segmentCount = report.segmentCount;
    const int32_t kept = report.segmentCount < ECC200_HOST_MAX_SEGMENTS ? report.segmentCount
                                                                        : ECC200_HOST_MAX_SEGMENTS;
    for (int32_t i = 0; i < kept; i++) {
        symbol.segments[i].scheme = report.segment[i].mode + 1;  // Ascii 1 is ECC200_SCHEME_ASCII 2
        symbol.segments[i].codewords = report.segment[i].codewords;
    }
    symbol.dataCodewordsUsed = report.dataCodewordsUsed;
    symbol.dataCodewords = report.dataCodewords;
    symbol.eccCodewords = report.eccCodewords;
    memcpy(symbol.codewords, report.codewords,
           static_cast<size_t>(report.dataCodewords + report.eccCodewords));
}

// The request of one stand-alone symbol for the core: the data (behind its leading GS when
// FNC1 goes in front), the leading codewords as the prefix.
EncodeRequest RequestOf(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                        int32_t leadingLength, int32_t from, int32_t end, uint8_t* image)
{
    const uint8_t* data = input.length > 0 ? input.data + from : EmptyData;
    EncodeRequest request = StandAloneRequest(sizeIndex, input.mode, data, end - from, image);
    request.gsAsFnc1 = input.gs1 && !input.gsSeparators ? 1 : 0;
    request.arrangement144 = input.iso144 ? Arrangement144Iso : Arrangement144Industry;
    request.prefixLength = leadingLength;
    request.prefixCodewords = leadingLength > 0 ? leading : nullptr;
    return request;
}

// The smallest size (in HostSizeOrder from `first` on, below `stop`) of the shape that holds
// the input; ECC200_OK with the symbol, ECC200_ERROR_NOT_ENCODABLE for a byte the fixed
// scheme cannot hold, ECC200_ERROR_TOO_LONG when none does. The rule is to try every size
// in order; sizes whose capacity is below the fewest codewords the data can take are passed
// over without a call, as they could only fail (host_least.cpp; tests/host/host_size_test.cpp
// holds the result to the rule). For the minimal encodation (the default) and the look-ahead
// that bound is the fewest codewords of any encodation; a fixed scheme keeps the bound of
// digit pairs, so that a byte it cannot hold is found at the same size as ever.
int32_t SmallestFit(const HostInput& input, int32_t shape, const uint8_t* leading,
                    int32_t leadingLength, int32_t stop, Ecc200Symbol& symbol, int32_t& order)
{
    const bool anyScheme = input.mode == static_cast<int32_t>(EncodationMode::Minimal) ||
                           input.mode == static_cast<int32_t>(EncodationMode::Auto);
    // No scheme packs more than two bytes (a digit pair) into one codeword.
    int64_t minimum = leadingLength + (static_cast<int64_t>(input.length) + 1) / 2;
    // The first size left, and whether any size follows it: else a bound could only leave
    // that size, which is tried all the same.
    int32_t first = stop;
    bool later = false;
    for (int32_t i = 0; i < HostSizeOrderCount && !later; i++) {
        const int32_t sizeIndex = HostSizeOrder[i];
        if (!HostShapeAdmits(shape, sizeIndex) || HostCapacity(sizeIndex) < minimum) continue;
        later = first < stop;
        first = first < stop ? first : i;
    }
    // The fewest codewords of any scheme; then, where the first size they leave may well be
    // too small (below the data in one scheme throughout), the tighter bound, a few times as
    // costly.
    if (anyScheme && later) {
        int32_t plain = 0;
        minimum = leadingLength + HostLeastCodewords(input.data, input.length, plain);
        for (int32_t i = first; i < stop; i++) {
            const int32_t sizeIndex = HostSizeOrder[i];
            if (!HostShapeAdmits(shape, sizeIndex) || HostCapacity(sizeIndex) < minimum) continue;
            if (HostCapacity(sizeIndex) < leadingLength + plain)
                minimum = leadingLength + HostLeastSymbolCodewords(input.data, input.length);
            break;
        }
    }
    for (int32_t i = first; i < stop; i++) {
        const int32_t sizeIndex = HostSizeOrder[i];
        if (!HostShapeAdmits(shape, sizeIndex) || HostCapacity(sizeIndex) < minimum) continue;
        int32_t detail = 0;
        const int32_t result =
            HostEncodeOnce(input, sizeIndex, leading, leadingLength, symbol, detail);
        if (result == ECC200_OK) {
            order = i;
            return ECC200_OK;
        }
        if (detail == DetailCharNotEncodable && input.mode != Ecc200ModeAuto)
            return ECC200_ERROR_NOT_ENCODABLE;
    }
    return ECC200_ERROR_TOO_LONG;
}

int32_t OrderOf(int32_t sizeIndex)
{
    for (int32_t i = 0; i < HostSizeOrderCount; i++) {
        if (HostSizeOrder[i] == sizeIndex) return i;
    }
    return HostSizeOrderCount;
}

// "at most 1556 bytes of this data": the longest start of the data that the size holds in
// the scheme that would be used.
void AddMostBytes(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                  int32_t leadingLength, uint8_t* scratch, MessageLine& message)
{
    const int32_t most = HostLongestShare(input, sizeIndex, leading, leadingLength, 0, scratch);
    AddText(message, "at most ");
    AddNumber(message, most);
    AddText(message, most == 1 ? " byte" : " bytes");
    AddText(message, " of this data");
}

// The message for data that no size asked for holds: the size or shape, its capacity, and
// the smallest size that does hold it; where none does, how much of the data the largest
// holds.
int32_t ExplainNoFit(const HostInput& input, int32_t sizeIndex, int32_t shape,
                     const uint8_t* leading, int32_t leadingLength, Ecc200Symbol& symbol,
                     MessageLine& message)
{
    int32_t order = 0;
    const int32_t squareResult = SmallestFit(input, ECC200_SHAPE_SQUARE, leading, leadingLength,
                                             HostSizeOrderCount, symbol, order);
    if (squareResult == ECC200_ERROR_NOT_ENCODABLE) {
        HostNotEncodableMessage(input, message);
        return squareResult;
    }
    const bool squareFits = squareResult == ECC200_OK;
    const int32_t square = HostSizeOrder[order];
    if (sizeIndex >= 0) {
        AddText(message, "data does not fit ");
        AddSize(message, sizeIndex);
        AddText(message, " (");
        AddNumber(message, HostCapacity(sizeIndex));
        AddText(message, " data codewords)");
        shape = HostShapeOf(sizeIndex);
        if (SmallestFit(input, shape, leading, leadingLength, HostSizeOrderCount, symbol, order) ==
            ECC200_OK) {
            AddText(message, "; the smallest ");
            AddText(message, HostShapeWord(shape));
            AddText(message, " that fits is ");
            AddSize(message, HostSizeOrder[order]);
        } else if (squareFits) {
            AddText(message, shape == ECC200_SHAPE_RECTANGLE ? "; no rectangle holds it,"
                                                             : "; no DMRE size holds it,");
            AddText(message, " the smallest square that fits is ");
            AddSize(message, square);
        } else {
            AddText(message, "; no symbol holds it, not even 144x144 (");
            AddMostBytes(input, LargestSizeIndex, leading, leadingLength, symbol.modules, message);
            AddText(message, ")");
        }
        return ECC200_ERROR_TOO_LONG;
    }
    int32_t largest = -1;
    for (int32_t i = 0; i < HostSizeOrderCount; i++) {
        if (HostShapeAdmits(shape, HostSizeOrder[i])) largest = HostSizeOrder[i];
    }
    AddText(message, "data does not fit any ");
    AddText(message, HostShapeWord(shape));
    AddText(message, " (the largest, ");
    AddSize(message, largest);
    AddText(message, ", holds ");
    AddNumber(message, HostCapacity(largest));
    AddText(message, " data codewords");
    if (!squareFits) {
        AddText(message, ": ");
        AddMostBytes(input, largest, leading, leadingLength, symbol.modules, message);
    }
    AddText(message, ")");
    if (squareFits && shape != ECC200_SHAPE_SQUARE) {
        AddText(message, "; the smallest square that fits is ");
        AddSize(message, square);
    }
    return ECC200_ERROR_TOO_LONG;
}

}  // namespace

void HostAddEciCodewords(int32_t eci, uint8_t* leading, int32_t& count)
{
    leading[count++] = EciCodeword;
    if (eci <= 126) {
        leading[count++] = static_cast<uint8_t>(eci + 1);
    } else if (eci <= 16382) {
        leading[count++] = static_cast<uint8_t>((eci - 127) / 254 + 128);
        leading[count++] = static_cast<uint8_t>((eci - 127) % 254 + 1);
    } else {
        leading[count++] = static_cast<uint8_t>((eci - 16383) / 64516 + 192);
        leading[count++] = static_cast<uint8_t>(((eci - 16383) / 254) % 254 + 1);
        leading[count++] = static_cast<uint8_t>((eci - 16383) % 254 + 1);
    }
}

// The record's fields reset to a failure; the modules stay as they are.
static void ResetSymbolFields(Ecc200Symbol& symbol)
{
    symbol.rows = 0;
    symbol.cols = 0;
    symbol.segmentCount = 0;
    symbol.dataCodewordsUsed = 0;
    symbol.dataCodewords = 0;
    symbol.eccCodewords = 0;
    symbol.leadingCodewords = 0;
    symbol.sequencePosition = 0;
    symbol.sequenceCount = 0;
    symbol.fileId1 = 0;
    symbol.fileId2 = 0;
}

void HostClearSymbol(Ecc200Symbol& symbol)
{
    memset(symbol.modules, 0, sizeof symbol.modules);
    ResetSymbolFields(symbol);
}

void HostDeriveFileId(const uint8_t* data, int32_t length, int32_t& fileId1, int32_t& fileId2)
{
    // FNV-1a, so that the same data gives the same sequence, and two different sequences
    // printed side by side are unlikely to mix.
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < length; i++) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    fileId1 = static_cast<int32_t>(hash % 254) + 1;
    fileId2 = static_cast<int32_t>((hash / 254) % 254) + 1;
}

void HostNotEncodableMessage(const HostInput& input, MessageLine& message)
{
    const bool x12 = input.mode == Ecc200ModeX12;
    for (int32_t i = 0; i < input.length; i++) {
        const uint8_t c = input.data[i];
        if (x12 ? IsX12Native(c) : IsEdifactByte(c)) continue;
        static const char hex[] = "0123456789ABCDEF";
        const char shown[3] = {hex[c >> 4], hex[c & 15], 0};
        AddText(message, "byte 0x");
        AddText(message, shown);
        AddText(message, " at position ");
        AddNumber(message, i);
        AddText(message,
                x12 ? " cannot be encoded in X12 (it holds only A-Z, 0-9, space, CR, * and >)"
                    : " cannot be encoded in EDIFACT (it holds only bytes 0x20 to 0x5E)");
        return;
    }
    AddText(message, "the data cannot be encoded in ");
    AddText(message, Ecc200SchemeName(input.scheme));
}

int32_t HostAskedSize(const Ecc200Options& options, int32_t& sizeIndex, MessageLine& message)
{
    sizeIndex = -1;
    if (options.rows == 0 && options.cols == 0) return ECC200_OK;
    sizeIndex = HostSizeIndexOf(options.rows, options.cols);
    if (sizeIndex >= 0) return ECC200_OK;
    AddText(message, "no symbol is ");
    AddNumber(message, options.rows);
    AddText(message, "x");
    AddNumber(message, options.cols);
    AddText(message, " (rows x cols); Ecc200GetSize lists the sizes");
    return ECC200_ERROR_BAD_SIZE;
}

int32_t HostCheckOptions(const Ecc200Options& options, MessageLine& message)
{
    const FieldRange ranges[] = {
        {"shape", options.shape, 0, 3},
        {"scheme", options.scheme, 0, 7},
        {"text", options.text, 0, 1},
        {"gs1", options.gs1, 0, 2},
        {"useEci", options.useEci, 0, 1},
        {"eci", options.eci, 0, 999999},
        {"readerInit", options.readerInit, 0, 1},
        {"macro", options.macro, 0, 3},
        {"iso144", options.iso144, 0, 1},
        {"gs1Separator", options.gs1Separator, 0, 1},
        {"sequenceCount", options.sequenceCount, 0, ECC200_HOST_MAX_SEQUENCE},
        {"fileId1", options.fileId1, 0, 254},
        {"fileId2", options.fileId2, 0, 254},
        {"prefixLength", options.prefixLength, 0, HostMostLeading - HostMostOwnLeading},
    };
    for (const FieldRange& range : ranges) {
        if (range.value >= range.lowest && range.value <= range.highest) continue;
        AddText(message, "option ");
        AddText(message, range.name);
        AddText(message, " is ");
        AddNumber(message, range.value);
        AddText(message, "; it takes ");
        AddNumber(message, range.lowest);
        AddText(message, " to ");
        AddNumber(message, range.highest);
        return ECC200_ERROR_BAD_OPTION;
    }
    const char* wrong = nullptr;
    if (options.sequenceCount == 1) wrong = "option sequenceCount is 1; it takes 0 or 2 to 16";
    else if (options.sequenceCount >= 2 &&
             (options.sequencePosition < 1 || options.sequencePosition > options.sequenceCount))
        wrong = "option sequencePosition is outside 1 to sequenceCount";
    else if ((options.fileId1 == 0) != (options.fileId2 == 0))
        wrong = "options fileId1 and fileId2 are 1 to 254 each, or both 0 for an id from the data";
    else if (options.prefixLength > 0 && options.prefix == nullptr)
        wrong = "option prefix is null with a prefixLength above 0";
    if (wrong != nullptr) {
        AddText(message, wrong);
        return ECC200_ERROR_BAD_OPTION;
    }
    const bool gs1 = options.gs1 != ECC200_GS1_OFF;
    const bool fixedMacro = options.macro == ECC200_MACRO_05 || options.macro == ECC200_MACRO_06;
    const bool sequence = options.sequenceCount >= 2;
    const char* conflict = nullptr;
    if (options.gs1Separator && !gs1)
        conflict = "GS separators go between GS1 element strings: they need GS1";
    else if (options.gs1Separator && sequence)
        conflict = "GS separators cannot go in a structured append sequence";
    else if (gs1 &&
             (options.scheme == ECC200_SCHEME_X12 || options.scheme == ECC200_SCHEME_EDIFACT ||
              options.scheme == ECC200_SCHEME_BASE256))
        conflict =
            "GS1 encodes in ASCII, C40 or Text (or the minimal or ISO scheme), not in this scheme";
    else if (gs1 && (options.useEci || options.readerInit || fixedMacro))
        conflict =
            "GS1 needs FNC1 as the first codeword: it cannot go with ECI, reader programming or Macro 05/06";
    else if (options.readerInit && fixedMacro)
        conflict = "reader programming and Macro 05/06 both need the first codeword; choose one";
    else if (options.text && options.useEci)
        conflict =
            "text chooses its own character set (ISO-8859-1, or UTF-8 behind ECI 26); give bytes with an ECI";
    else if (sequence &&
             (options.useEci || options.readerInit || fixedMacro || options.prefixLength > 0))
        conflict =
            "a structured append sequence cannot carry ECI, reader programming, Macro 05/06 or prefix codewords";
    if (conflict != nullptr) {
        AddText(message, conflict);
        return ECC200_ERROR_CONFLICT;
    }
    return ECC200_OK;
}

int32_t HostPrepare(const uint8_t* data, int32_t length, const Ecc200Options& options,
                    bool inSequence, uint8_t* buffer, int32_t capacity, HostInput& input,
                    MessageLine& message)
{
    input.data = length > 0 ? data : EmptyData;
    input.length = length;
    input.gs1 = options.gs1 != ECC200_GS1_OFF;
    input.fnc1First = false;
    input.gsSeparators = input.gs1 && options.gs1Separator != 0;
    input.iso144 = options.iso144 != 0;
    input.scheme = options.scheme;
    input.mode = CoreModeOf(options.scheme, input.gs1);
    input.treatment = ECC200_TREATMENT_BYTES;
    input.gs1Elements = 0;
    input.macro = 0;
    input.eci = options.useEci ? options.eci : -1;
    input.readerInit = options.readerInit;
    input.userPrefixLength = options.prefixLength;
    input.userPrefix = options.prefix;

    // 1. Text: UTF-8 checked; ISO-8859-1 when every character is in it, else UTF-8 behind
    // ECI 26 (which a sequence cannot carry).
    if (options.text) {
        int32_t badByte = 0;
        const int32_t widest = WidestCharacter(data, length, badByte);
        if (widest < 0) {
            AddText(message, "the text is not UTF-8 (byte ");
            AddNumber(message, badByte);
            AddText(message, ")");
            return ECC200_ERROR_BAD_TEXT;
        }
        input.treatment = widest < 0x80    ? ECC200_TREATMENT_ASCII
                          : widest <= 0xFF ? ECC200_TREATMENT_LATIN1
                                           : ECC200_TREATMENT_UTF8ECI;
        if (input.treatment == ECC200_TREATMENT_UTF8ECI && inSequence) {
            AddText(message, "this text needs UTF-8 behind ECI 26, which a sequence cannot carry");
            return ECC200_ERROR_CONFLICT;
        }
        if (input.treatment == ECC200_TREATMENT_UTF8ECI && !input.gs1) input.eci = EciUtf8;
        if (input.treatment == ECC200_TREATMENT_LATIN1 && !input.gs1) {
            input.length = Latin1Of(data, length, buffer, capacity);
            input.data = buffer;
        }
    }

    // 2. GS1 element strings; a C40 or Text symbol starts with its latch, which would put the
    // leading FNC1 behind it where readers no longer take it for GS1, so FNC1 goes in front as
    // a leading codeword and the data starts behind its leading GS.
    if (input.gs1) {
        int32_t written = 0;
        const int32_t result = HostGs1Bytes(data, length, options.gs1 == ECC200_GS1_CHECKED, buffer,
                                            capacity, written, input.gs1Elements, message);
        if (result == ECC200_ERROR_BAD_GS1) return result;
        input.data = buffer;
        input.length = written;
        // GS separators: FNC1 leads as a codeword of its own and the GS bytes stay bytes.
        if (input.gsSeparators || options.scheme == ECC200_SCHEME_C40 ||
            options.scheme == ECC200_SCHEME_TEXT) {
            input.fnc1First = true;
            input.data = buffer + 1;
            input.length = written - 1;
        }
        return ECC200_OK;
    }

    // 3. Macro 05/06 given: the data is the message inside the envelope.
    if (options.macro == ECC200_MACRO_05) input.macro = 5;
    if (options.macro == ECC200_MACRO_06) input.macro = 6;
    return ECC200_OK;
}

int32_t HostLeadingCodewords(const HostInput& input, int32_t position, int32_t count,
                             int32_t fileId1, int32_t fileId2, uint8_t* leading)
{
    int32_t used = 0;
    if (position > 0) {
        leading[used++] = StructuredAppendCodeword;
        leading[used++] = static_cast<uint8_t>(((position - 1) << 4) | (17 - count));
        leading[used++] = static_cast<uint8_t>(fileId1);
        leading[used++] = static_cast<uint8_t>(fileId2);
    }
    for (int32_t i = 0; i < input.userPrefixLength; i++) leading[used++] = input.userPrefix[i];
    if (input.readerInit) leading[used++] = ReaderProgrammingCodeword;
    if (input.macro == 5) leading[used++] = Macro05Codeword;
    if (input.macro == 6) leading[used++] = Macro06Codeword;
    if (input.eci >= 0) HostAddEciCodewords(input.eci, leading, used);
    if (input.fnc1First && (position <= 1)) leading[used++] = Fnc1Codeword;
    return used;
}

int32_t HostEncodeOnce(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                       int32_t leadingLength, Ecc200Symbol& symbol, int32_t& detail)
{
    EncodeRequest request =
        RequestOf(input, sizeIndex, leading, leadingLength, 0, input.length, symbol.modules);
    EncodationReport report;
    const int32_t result = EncodeSymbolReported(request, &report, symbol.modules);
    detail = result == ResultEncodeFailed ? request.errorDetail : result;
    if (result != ResultOk) return result;
    FillSymbol(input, request, report, symbol);
    return ECC200_OK;
}

bool HostShareFits(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                   int32_t leadingLength, int32_t from, int32_t end, uint8_t* scratch)
{
    EncodeRequest request = RequestOf(input, sizeIndex, leading, leadingLength, from, end, scratch);
    if (ValidateRequest(request) != ResultOk) return false;
    SymbolState state;
    InitSymbolState(request, state);
    state.imageScratch = scratch;
    return EncodeData(request, state) == ResultOk;
}

int32_t HostLongestShare(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                         int32_t leadingLength, int32_t from, uint8_t* scratch)
{
    // Minimal encodation knows its longest fit in one search, the same search that encodes.
    if (input.mode == static_cast<int32_t>(EncodationMode::Minimal)) {
        EncodeRequest request =
            RequestOf(input, sizeIndex, leading, leadingLength, from, input.length, scratch);
        if (ValidateRequest(request) != ResultOk) return from;
        SymbolState state;
        InitSymbolState(request, state);
        state.imageScratch = scratch;
        if (AppendPrefixCodewords(request, state) != ResultOk) return from;
        return from + MinimalLongestFit(state, true);
    }
    // Bisection over the end: a share that fits stays fitting when shortened. No share holds
    // more than two bytes a codeword.
    const int64_t room = 2 * static_cast<int64_t>(HostCapacity(sizeIndex) - leadingLength);
    int32_t low = from;  // fits (the empty share)
    int32_t high = input.length - from > room ? from + static_cast<int32_t>(room) + 1
                                              : input.length + 1;  // does not fit, or past the end
    if (high > input.length &&
        HostShareFits(input, sizeIndex, leading, leadingLength, from, input.length, scratch))
        return input.length;
    if (high > input.length) high = input.length;
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (HostShareFits(input, sizeIndex, leading, leadingLength, from, middle, scratch))
            low = middle;
        else high = middle;
    }
    return low;
}

// Encodes the prepared input into the smallest size asked for, or explains why not.
static int32_t EncodePrepared(const HostInput& input, const Ecc200Options& options,
                              int32_t sizeIndex, const uint8_t* leading, int32_t leadingLength,
                              Ecc200Symbol& symbol, MessageLine& message, bool explain,
                              int32_t stop, int32_t& order)
{
    // The bounded entrance: more than two bytes a codeword fits no size at all.
    const int64_t room =
        2 * static_cast<int64_t>(HostCapacity(sizeIndex >= 0 ? sizeIndex : LargestSizeIndex) -
                                 leadingLength);
    if (input.length > room && sizeIndex < 0) {
        if (!explain) return ECC200_ERROR_TOO_LONG;
        AddText(message, "data longer than any symbol holds (");
        AddMostBytes(input, LargestSizeIndex, leading, leadingLength, symbol.modules, message);
        AddText(message, ")");
        return ECC200_ERROR_TOO_LONG;
    }
    int32_t result = ECC200_OK;
    if (sizeIndex >= 0) {
        int32_t detail = 0;
        result = HostEncodeOnce(input, sizeIndex, leading, leadingLength, symbol, detail);
        order = OrderOf(sizeIndex);
        if (result == ResultOk) return ECC200_OK;
        result = detail == DetailCharNotEncodable && input.mode != Ecc200ModeAuto
                     ? ECC200_ERROR_NOT_ENCODABLE
                     : ECC200_ERROR_TOO_LONG;
    } else {
        result = SmallestFit(input, options.shape, leading, leadingLength, stop, symbol, order);
        if (result == ECC200_OK) return ECC200_OK;
    }
    if (!explain) return result;
    if (result == ECC200_ERROR_NOT_ENCODABLE) {
        HostNotEncodableMessage(input, message);
        return result;
    }
    return ExplainNoFit(input, sizeIndex, options.shape, leading, leadingLength, symbol, message);
}

// Ecc200Encode but for the modules of a failure, which the call clears. A symbol made
// leaves the modules beyond rows x cols as the encodation's scratch left them, so that a
// call costs no clearing of the whole record (20 KB): W1 with its size fixed 0.40 -> 0.23 us,
// W8 1.18 -> 1.04 us a label (bench/host_bench.cpp, AMD EPYC, 2027-01-04).
static int32_t EncodeOne(const uint8_t* data, int32_t length, const Ecc200Options* options,
                         Ecc200Symbol* symbol)
{
    MessageLine message = StartMessage(symbol->message, ECC200_HOST_MESSAGE_BYTES);
    ResetSymbolFields(*symbol);
    if (length < 0 || (data == nullptr && length > 0)) {
        AddText(message, length < 0 ? "the data length is below 0" : "no data: the data is null");
        return length < 0 ? ECC200_ERROR_BAD_OPTION : ECC200_ERROR_NO_DATA;
    }
    Ecc200Options defaults;
    memset(&defaults, 0, sizeof defaults);
    const Ecc200Options& asked = options != nullptr ? *options : defaults;
    int32_t result = HostCheckOptions(asked, message);
    if (result != ECC200_OK) return result;
    int32_t sizeIndex = -1;
    result = HostAskedSize(asked, sizeIndex, message);
    if (result != ECC200_OK) return result;
    const bool member = asked.sequenceCount >= 2;
    uint8_t buffer[HostMostSymbolBytes + 1];
    HostInput input;
    result = HostPrepare(data, length, asked, member, buffer, sizeof buffer, input, message);
    if (result != ECC200_OK) return result;

    int32_t fileId1 = asked.fileId1;
    int32_t fileId2 = asked.fileId2;
    if (member && fileId1 == 0) HostDeriveFileId(input.data, input.length, fileId1, fileId2);
    uint8_t leading[HostMostLeading];
    const int32_t position = member ? asked.sequencePosition : 0;
    if (member && sizeIndex >= 0 && HostCapacity(sizeIndex) <= HostSequenceHeader) {
        AddSize(message, sizeIndex);
        AddText(message, " is too small for a structured append sequence: the 4-codeword header "
                         "leaves no room for data");
        return ECC200_ERROR_SEQUENCE_SIZE;
    }

    // Macro 05/06 found: the envelope's codeword when that makes the symbol no larger.
    const int32_t envelope =
        asked.macro == ECC200_MACRO_AUTO && !input.gs1 && !member && !input.readerInit
            ? EnvelopeOf(input.data, input.length)
            : 0;
    int32_t order = 0;
    if (envelope != 0) {
        HostInput inner = input;
        inner.macro = envelope;
        inner.data = input.data + MacroHeaderBytes;
        inner.length = input.length - MacroHeaderBytes - MacroTrailerBytes;
        const int32_t innerCount =
            HostLeadingCodewords(inner, position, asked.sequenceCount, fileId1, fileId2, leading);
        int32_t innerOrder = 0;
        if (EncodePrepared(inner, asked, sizeIndex, leading, innerCount, *symbol, message, false,
                           HostSizeOrderCount, innerOrder) == ECC200_OK) {
            // The bytes as they are win only with a smaller size.
            bool plainSmaller = false;
            if (sizeIndex < 0) {
                uint8_t plainLeading[HostMostLeading];
                const int32_t plainCount = HostLeadingCodewords(
                    input, position, asked.sequenceCount, fileId1, fileId2, plainLeading);
                plainSmaller =
                    EncodePrepared(input, asked, sizeIndex, plainLeading, plainCount, *symbol,
                                   message, false, innerOrder, order) == ECC200_OK;
            }
            if (!plainSmaller)
                EncodePrepared(inner, asked, sizeIndex, leading, innerCount, *symbol, message,
                               false, HostSizeOrderCount, innerOrder);
            return ECC200_OK;
        }
    }
    const int32_t count =
        HostLeadingCodewords(input, position, asked.sequenceCount, fileId1, fileId2, leading);
    result = EncodePrepared(input, asked, sizeIndex, leading, count, *symbol, message, true,
                            HostSizeOrderCount, order);
    if (result != ECC200_OK) return result;
    if (member) {
        symbol->sequencePosition = position;
        symbol->sequenceCount = asked.sequenceCount;
        symbol->fileId1 = fileId1;
        symbol->fileId2 = fileId2;
    }
    return ECC200_OK;
}

extern "C" {

ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL Ecc200Encode(const uint8_t* data, int32_t length,
                                                         const Ecc200Options* options,
                                                         Ecc200Symbol* symbol)
{
    if (symbol == nullptr) return ECC200_ERROR_NO_DATA;
    const int32_t result = EncodeOne(data, length, options, symbol);
    if (result != ECC200_OK) HostClearSymbol(*symbol);
    return result;
}
}
