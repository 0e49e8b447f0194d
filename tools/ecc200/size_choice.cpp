// SPDX-License-Identifier: MIT
// Symbol sizes by name, the choice of size and scheme for one symbol, and the user's
// messages when the data does not fit.
#include "size_choice.h"

#include <stdio.h>

#include <algorithm>

#include "encode_call.h"
#include "interface/encode_request.h"
#include "symbol/symbol.h"

namespace {

constexpr int32_t LargestSize = 23;          // 144x144, 1558 data codewords
constexpr int32_t NotASize = 24;             // the 144x144 short block group
constexpr int32_t ModeAuto = 0;
constexpr int32_t ModeAscii = 1;
constexpr int32_t ModeC40 = 2;
constexpr int32_t ModeText = 3;
constexpr int32_t ModeX12 = 4;
constexpr int32_t ModeEdifact = 5;
constexpr int32_t ModeBase256 = 6;

// The fixed schemes that take every byte, tried in this order when the automatic
// look-ahead stops at a size: it can steer into X12 or EDIFACT just before a byte they
// cannot hold, and its choices do not always give the fewest codewords.
const int32_t FallbackModes[] = {ModeAscii, ModeC40, ModeText, ModeBase256};

const char* ShapeWord(Shape shape)
{
    return shape == Shape::Rectangle ? "rectangle" : shape == Shape::Square ? "square" : "symbol";
}

// A lower bound on the codewords any scheme needs: no scheme packs more than two bytes (a
// digit pair) into one codeword.
int32_t MinimumCodewords(const Payload& payload)
{
    return static_cast<int32_t>(payload.prefix.size() + (payload.data.size() + 1) / 2);
}

bool InX12Set(uint8_t c)
{
    return c == 13 || c == 42 || c == 62 || c == 32 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool InEdifactSet(uint8_t c)
{
    return c >= 32 && c <= 94;
}

// "byte 0x61 at position 3 cannot be encoded in X12": the first byte outside the set.
std::string NotEncodableMessage(const Payload& payload, int32_t mode)
{
    for (size_t i = 0; i < payload.data.size(); ++i) {
        uint8_t c = payload.data[i];
        bool fits = mode == ModeX12 ? InX12Set(c) : InEdifactSet(c);
        if (!fits) {
            char text[96];
            snprintf(text, sizeof text, "byte 0x%02X at position %zu cannot be encoded in %s", c, i,
                     ModeName(mode));
            std::string message = text;
            if (mode == ModeX12) message += " (it holds only A-Z, 0-9, space, CR, * and >)";
            else message += " (it holds only bytes 0x20 to 0x5E)";
            return message;
        }
    }
    return std::string("the data cannot be encoded in ") + ModeName(mode);
}

// Tries one size: the requested scheme, and in automatic mode the fallbacks. Returns 0 with
// the image, or the core's 30 with the detail of the requested scheme (100 or 101).
int32_t TrySize(const Payload& payload, int32_t sizeIndex, int32_t mode, SymbolImage& image,
                int32_t& modeUsed, bool& fellBack, int32_t& detail, std::string& error)
{
    fellBack = false;
    int32_t firstMode = mode;
    // GS1 data encodes in ASCII unless C40 or Text is asked: only they carry FNC1 alone.
    if (payload.gs1 && firstMode == ModeAuto) firstMode = ModeAscii;
    CoreCall call = MakeCoreCall(payload, sizeIndex, firstMode);
    int32_t result = RunCoreCall(call, image);
    if (result == ResultOk) {
        modeUsed = firstMode;
        return ResultOk;
    }
    if (result != ResultEncodeFailed) {
        error = "internal error: the encoder refused the request with code " + std::to_string(result);
        return result;
    }
    detail = call.request.errorDetail;
    if (firstMode != ModeAuto) return result;
    for (int32_t fallback : FallbackModes) {
        CoreCall retry = MakeCoreCall(payload, sizeIndex, fallback);
        if (RunCoreCall(retry, image) == ResultOk) {
            modeUsed = fallback;
            fellBack = true;
            return ResultOk;
        }
    }
    detail = DetailDataTooLong;
    return ResultEncodeFailed;
}

// The smallest size among candidates that holds the payload. Returns 0 with the size, 30 with
// detail 100 when none does, 30 with 101 when a fixed X12 or EDIFACT scheme meets a byte it
// cannot hold, or another code on an internal error.
int32_t FindSmallestFit(const Payload& payload, const std::vector<int32_t>& candidates, int32_t mode,
                        SymbolImage& image, int32_t& modeUsed, bool& fellBack, int32_t& lookAheadDetail,
                        std::string& error)
{
    int32_t minimum = MinimumCodewords(payload);
    for (int32_t sizeIndex : candidates) {
        if (DataCapacity(sizeIndex) < minimum) continue;
        int32_t detail = 0;
        int32_t result = TrySize(payload, sizeIndex, mode, image, modeUsed, fellBack, detail, error);
        if (result == ResultOk) {
            lookAheadDetail = fellBack ? detail : 0;
            return ResultOk;
        }
        if (result != ResultEncodeFailed) return result;
        if (detail == DetailCharNotEncodable && mode != ModeAuto) {
            lookAheadDetail = detail;
            return result;
        }
    }
    lookAheadDetail = DetailDataTooLong;
    return ResultEncodeFailed;
}

// What -v prints for one symbol.
std::string DescribeSymbol(const Payload& payload, const SymbolImage& image, int32_t requestedMode,
                           int32_t modeUsed, bool fellBack, int32_t lookAheadDetail)
{
    CoreCall call = MakeCoreCall(payload, image.sizeIndex, modeUsed);
    int32_t used = CountDataCodewords(call.request);
    std::string note = SizeName(image.sizeIndex) + ", " + ModeName(modeUsed) +
                       (modeUsed == ModeAuto ? " scheme choice" : "") + ", " + std::to_string(used) +
                       " of " + std::to_string(DataCapacity(image.sizeIndex)) + " data codewords";
    if (fellBack) {
        note += lookAheadDetail == DetailCharNotEncodable
                    ? "; the automatic choice ran into a byte X12 or EDIFACT cannot hold, so "
                    : "; the automatic choice did not fit this size, so ";
        note += std::string(ModeName(modeUsed)) + " encoded it";
    } else if (requestedMode == ModeAuto && payload.gs1) {
        note += " (GS1 data is encoded in ASCII)";
    }
    if (!payload.description.empty()) note += "; " + payload.description;
    return note;
}

std::string TooLongEverMessage(size_t length, int32_t limit, const char* what)
{
    return "data is " + std::to_string(length) + " bytes; " + what + " holds at most " +
           std::to_string(limit) + " (digits only)";
}

// The message for data that does not fit the size the user chose: the size, its capacity
// and the smallest size that does hold the data.
int32_t ExplainNoFit(const Payload& payload, int32_t sizeIndex, int32_t mode, std::string& error)
{
    Shape shape = IsSquareSize(sizeIndex) ? Shape::Square : Shape::Rectangle;
    error = "data does not fit " + SizeName(sizeIndex) + " (" + std::to_string(DataCapacity(sizeIndex)) +
            " data codewords)";
    SymbolImage image;
    int32_t modeUsed = 0;
    bool fellBack = false;
    int32_t detail = 0;
    std::string ignored;
    int32_t result = FindSmallestFit(payload, SizesByCapacity(shape), mode, image, modeUsed, fellBack,
                                     detail, ignored);
    if (result == ResultOk) {
        error += "; the smallest " + std::string(ShapeWord(shape)) + " that fits is " + SizeName(image.sizeIndex);
        return ExitData;
    }
    if (result == ResultEncodeFailed && detail == DetailCharNotEncodable) {
        error = NotEncodableMessage(payload, mode);
        return ExitData;
    }
    if (shape == Shape::Rectangle &&
        FindSmallestFit(payload, SizesByCapacity(Shape::Square), mode, image, modeUsed, fellBack, detail,
                        ignored) == ResultOk) {
        error += "; no rectangle holds it, the smallest square that fits is " + SizeName(image.sizeIndex);
        return ExitData;
    }
    error += "; no symbol holds it, not even 144x144 (1558 data codewords)";
    return ExitData;
}

int32_t EncodeSingleSymbol(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                           std::string& error)
{
    // The automatic look-ahead reads to the end of the input at every step, so data that no
    // symbol can hold is refused before the encoder sees it.
    int32_t limit = 2 * (DataCapacity(LargestSize) - static_cast<int32_t>(payload.prefix.size()));
    if (static_cast<int64_t>(payload.data.size()) > limit) {
        error = TooLongEverMessage(payload.data.size(), limit, "the largest symbol (144x144)");
        return ExitData;
    }
    SymbolImage image;
    int32_t modeUsed = 0;
    bool fellBack = false;
    int32_t detail = 0;
    int32_t result = 0;
    if (options.sizeIndex >= 0) {
        result = TrySize(payload, options.sizeIndex, options.mode, image, modeUsed, fellBack, detail, error);
        if (result == ResultEncodeFailed && detail == DetailCharNotEncodable && options.mode != ModeAuto) {
            error = NotEncodableMessage(payload, options.mode);
            return ExitData;
        }
        if (result == ResultEncodeFailed) return ExplainNoFit(payload, options.sizeIndex, options.mode, error);
    } else {
        result = FindSmallestFit(payload, SizesByCapacity(options.shape), options.mode, image, modeUsed,
                                 fellBack, detail, error);
        if (result == ResultEncodeFailed && detail == DetailCharNotEncodable) {
            error = NotEncodableMessage(payload, options.mode);
            return ExitData;
        }
        if (result == ResultEncodeFailed) {
            error = "data does not fit any " + std::string(ShapeWord(options.shape));
            std::vector<int32_t> sizes = SizesByCapacity(options.shape);
            error += " (the largest, " + SizeName(sizes.back()) + ", holds " +
                     std::to_string(DataCapacity(sizes.back())) + " data codewords)";
            if (options.shape == Shape::Rectangle &&
                FindSmallestFit(payload, SizesByCapacity(Shape::Square), options.mode, image, modeUsed, fellBack,
                                detail, error) == ResultOk) {
                error += "; the smallest square that fits is " + SizeName(image.sizeIndex);
            }
            return ExitData;
        }
    }
    if (result != ResultOk) return ExitData;
    outcome.symbols.push_back(image);
    outcome.modeUsed = modeUsed;
    outcome.fellBack = fellBack;
    if (options.verbose) {
        outcome.note = DescribeSymbol(payload, image, options.mode, modeUsed, fellBack, detail);
    }
    return ExitOk;
}

}  // namespace

std::string SizeName(int32_t sizeIndex)
{
    const SymbolSpec& size = SymbolSizeTable[sizeIndex];
    return std::to_string(size.rows) + "x" + std::to_string(size.cols);
}

bool ParseSizeName(const std::string& text, int32_t& sizeIndex)
{
    int32_t rows = 0;
    int32_t cols = 0;
    size_t x = text.find_first_of("xX*");
    std::string rowText = x == std::string::npos ? text : text.substr(0, x);
    std::string colText = x == std::string::npos ? text : text.substr(x + 1);
    if (rowText.empty() || colText.empty() || rowText.size() > 3 || colText.size() > 3) return false;
    for (char c : rowText + colText) {
        if (c < '0' || c > '9') return false;
    }
    rows = std::stoi(rowText);
    cols = std::stoi(colText);
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        if (i == NotASize) continue;
        if (SymbolSizeTable[i].rows == rows && SymbolSizeTable[i].cols == cols) {
            sizeIndex = i;
            return true;
        }
    }
    return false;
}

bool IsSquareSize(int32_t sizeIndex)
{
    return SymbolSizeTable[sizeIndex].rows == SymbolSizeTable[sizeIndex].cols;
}

int32_t DataCapacity(int32_t sizeIndex)
{
    return SymbolSizeTable[sizeIndex].dataCodewords;
}

std::vector<int32_t> SizesByCapacity(Shape shape)
{
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        if (i == NotASize) continue;
        bool square = IsSquareSize(i);
        if ((shape == Shape::Square && !square) || (shape == Shape::Rectangle && square)) continue;
        sizes.push_back(i);
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](int32_t a, int32_t b) { return DataCapacity(a) < DataCapacity(b); });
    return sizes;
}

const char* ModeName(int32_t mode)
{
    static const char* const names[] = {"automatic", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base 256"};
    return mode >= 0 && mode <= 6 ? names[mode] : "unknown";
}

int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome, std::string& error)
{
    outcome = EncodeOutcome();
    if (options.sequenceCount != 0) return EncodeSequence(payload, options, outcome, error);
    return EncodeSingleSymbol(payload, options, outcome, error);
}

std::string SizeTableText()
{
    // The capacities in bytes come from the encoder itself: the most digits (ASCII pairs),
    // capital letters (C40) and arbitrary bytes (Base 256) each size takes, found by bisection.
    auto most = [](int32_t sizeIndex, int32_t mode, uint8_t fill, uint8_t step) {
        int32_t low = 0;
        int32_t high = 2 * DataCapacity(sizeIndex) + 1;
        while (high - low > 1) {
            int32_t middle = (low + high) / 2;
            Payload payload;
            for (int32_t i = 0; i < middle; ++i) payload.data.push_back(static_cast<uint8_t>(fill + (i * step) % 10));
            CoreCall call = MakeCoreCall(payload, sizeIndex, mode);
            SymbolImage image;
            if (RunCoreCall(call, image) == ResultOk) low = middle;
            else high = middle;
        }
        return low;
    };
    std::string text = "size      data codewords  error codewords  digits  capitals  bytes\n";
    std::vector<int32_t> order;
    for (int32_t i = 0; i < SymbolSizeCount; ++i) {
        if (i != NotASize) order.push_back(i);
    }
    for (int32_t sizeIndex : order) {
        const SymbolSpec& size = SymbolSizeTable[sizeIndex];
        char line[128];
        snprintf(line, sizeof line, "%-9s %14d  %15d  %6d  %8d  %5d\n", SizeName(sizeIndex).c_str(),
                 size.dataCodewords, size.eccCodewords, most(sizeIndex, ModeAscii, '0', 7),
                 most(sizeIndex, ModeC40, 'A', 3), most(sizeIndex, ModeBase256, 128, 13));
        text += line;
    }
    text += "digits: ASCII digit pairs; capitals: C40 (A-Z, 0-9, space); bytes: Base 256, any byte.\n";
    return text;
}
