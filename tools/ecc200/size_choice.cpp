// SPDX-License-Identifier: MIT
// Symbol sizes by name, the choice of size and scheme for one symbol, and the user's
// messages when the data does not fit.
#include "size_choice.h"

#include <stdio.h>

#include <algorithm>

#include "encode_call.h"
#include "interface/encode_request.h"
#include "mode_names.h"
#include "symbol/symbol.h"

namespace {

// Dmre and Any share the word "symbol", so the messages that use it read "the smallest symbol that
// fits" or "any symbol" for them.
const char* ShapeWord(Shape shape)
{
    return shape == Shape::Rectangle ? "rectangle" : shape == Shape::Square ? "square" : "symbol";
}

// The index is tested against the DMRE range first because those sizes are not square either and
// would otherwise come out as Rectangle. Any is never returned: it is a request, not a property of
// a size.
Shape ShapeOf(int32_t sizeIndex)
{
    if (sizeIndex >= FirstDmreSizeIndex) return Shape::Dmre;
    return IsSquareSize(sizeIndex) ? Shape::Square : Shape::Rectangle;
}

// A lower bound on the codewords any scheme needs: no scheme packs more than two bytes (a
// digit pair) into one codeword.
int32_t MinimumCodewords(const Payload& payload)
{
    // The half is rounded up, since a lone last byte still takes a whole codeword: 5 bytes give 3,
    // and a one-codeword prefix makes it 4.
    return static_cast<int32_t>(payload.prefix.size() + (payload.data.size() + 1) / 2);
}

bool InX12Set(uint8_t c)
{
    for (int16_t value : X12ValueTable) {
        if (value == c) return true;
    }
    return false;
}

// The EDIFACT set is one run of bytes.
constexpr int16_t EdifactFirst = EdifactValueSet[0];
// The last element is found from the array size, so the range follows the table as long as its
// values stay ascending and without gaps.
constexpr int16_t EdifactLast =
    EdifactValueSet[sizeof EdifactValueSet / sizeof EdifactValueSet[0] - 1];

bool InEdifactSet(uint8_t c) { return c >= EdifactFirst && c <= EdifactLast; }

// "byte 0x61 at position 3 cannot be encoded in X12": the first byte outside the set.
std::string NotEncodableMessage(const Payload& payload, int32_t mode)
{
    // The position in the message counts from zero: in "ABCa" the byte 0x61 is at position 3.
    for (size_t i = 0; i < payload.data.size(); ++i) {
        uint8_t c = payload.data[i];
        // Whatever is not X12 is checked against the EDIFACT range, so the answer is meaningful
        // for these two schemes only.
        bool fits = mode == Ecc200ModeX12 ? InX12Set(c) : InEdifactSet(c);
        if (!fits) {
            char text[96];
            snprintf(text, sizeof text, "byte 0x%02X at position %zu cannot be encoded in %s", c, i,
                     ModeName(mode));
            // Copied out at once, because the EDIFACT branch below formats its range into the same
            // buffer.
            std::string message = text;
            if (mode == Ecc200ModeX12) {
                message += " (it holds only A-Z, 0-9, space, CR, * and >)";
            } else {
                snprintf(text, sizeof text, " (it holds only bytes 0x%02X to 0x%02X)", EdifactFirst,
                         EdifactLast);
                message += text;
            }
            return message;
        }
    }
    // Reached when each byte passes the set check although the caller asked for this message;
    // there is then no position to name.
    return std::string("the data cannot be encoded in ") + ModeName(mode);
}

// Tries one size in the requested scheme: minimal encodation (-m auto), the library's
// automatic mode (-m iso) or a fixed scheme. Returns 0 with the image, or the core's 30 with
// its detail (100 or 101).
int32_t TrySize(const Payload& payload, int32_t sizeIndex, int32_t mode, SymbolImage& image,
                int32_t& modeUsed, int32_t& detail, std::string& error)
{
    int32_t firstMode = mode;
    // The library's automatic mode does not carry FNC1: GS1 data goes into ASCII there.
    if (payload.gs1 && firstMode == Ecc200ModeAuto) firstMode = Ecc200ModeAscii;
    CoreCall call = MakeCoreCall(payload, sizeIndex, firstMode);
    // Callers name the size that was found through image.sizeIndex, so it is set along with each
    // attempt.
    image.sizeIndex = sizeIndex;
    int32_t result = RunCoreCall(call, image);
    if (result == ResultOk) {
        // Reports the scheme after the GS1 substitution, which is how DescribeSymbol can tell that
        // automatic mode became ASCII. It is written on success only.
        modeUsed = firstMode;
        return ResultOk;
    }
    // Any other code means that the request itself was refused, not that the data is too long. The
    // text is set here, and callers pass the failure on without adding to it.
    if (result != ResultEncodeFailed) {
        error =
            "internal error: the encoder refused the request with code " + std::to_string(result);
        return result;
    }
    detail = call.request.errorDetail;
    return result;
}

// The smallest size among candidates that holds the payload. Returns 0 with the size, 30 with
// detail 100 when none does, 30 with 101 when a fixed X12 or EDIFACT scheme meets a byte it
// cannot hold, or another code on an internal error.
int32_t FindSmallestFit(const Payload& payload, const std::vector<int32_t>& candidates,
                        int32_t mode, SymbolImage& image, int32_t& modeUsed,
                        int32_t& lookAheadDetail, std::string& error)
{
    // A cheap filter before the encoder runs: 100 bytes without a prefix need at least 50
    // codewords, so sizes with fewer are skipped untried.
    int32_t minimum = MinimumCodewords(payload);
    // The first size that succeeds wins, so "smallest" is decided by the order of the candidates,
    // which SizesByCapacity sorts by area.
    for (int32_t sizeIndex : candidates) {
        if (DataCapacity(sizeIndex) < minimum) continue;
        int32_t detail = 0;
        int32_t result = TrySize(payload, sizeIndex, mode, image, modeUsed, detail, error);
        if (result == ResultOk) {
            // Cleared because a caller may pass the same variable to two searches in a row, as
            // ExplainNoFit does.
            lookAheadDetail = 0;
            return ResultOk;
        }
        if (result != ResultEncodeFailed) return result;
        // A byte outside a fixed scheme's set fails in a larger symbol too, so the search stops
        // here. In automatic mode it goes on to the next size.
        if (detail == DetailCharNotEncodable && mode != Ecc200ModeAuto) {
            lookAheadDetail = detail;
            return result;
        }
    }
    // Also the answer when the lower bound ruled out every candidate: the encoder never ran then,
    // so a byte outside the scheme's set goes unnoticed and the data counts as too long.
    lookAheadDetail = DetailDataTooLong;
    return ResultEncodeFailed;
}

// What -v prints for one symbol: the size, the schemes from the core's report, the data
// codewords used.
std::string DescribeSymbol(const Payload& payload, const SymbolImage& image, int32_t requestedMode,
                           int32_t modeUsed)
{
    std::string note = SizeName(image.sizeIndex) + ", " + DescribeCodewords(image.report, "prefix");
    if (requestedMode == Ecc200ModeAuto && payload.gs1 && modeUsed == Ecc200ModeAscii)
        note += " (the look-ahead does not carry GS1: ASCII)";
    if (!payload.description.empty()) note += "; " + payload.description;
    return note;
}

std::string TooLongEverMessage(size_t length, int32_t limit, const std::string& what)
{
    return "data is " + std::to_string(length) + " bytes; " + what + " holds at most " +
           std::to_string(limit) + " (digits only)";
}

// The message for data that does not fit the size the user chose: the size, its capacity
// and the smallest size that does hold the data.
int32_t ExplainNoFit(const Payload& payload, int32_t sizeIndex, int32_t mode, std::string& error)
{
    Shape shape = ShapeOf(sizeIndex);
    error = "data does not fit " + SizeName(sizeIndex) + " (" +
            std::to_string(DataCapacity(sizeIndex)) + " data codewords)";
    // The image and modeUsed serve the search only; of the result just the size index is used. The
    // separate string keeps an internal error of the search from replacing the message begun
    // above.
    SymbolImage image;
    int32_t modeUsed = Ecc200ModeAuto;
    int32_t detail = 0;
    std::string ignored;
    int32_t result =
        FindSmallestFit(payload, SizesByCapacity(shape), mode, image, modeUsed, detail, ignored);
    if (result == ResultOk) {
        error += "; the smallest " + std::string(ShapeWord(shape)) + " that fits is " +
                 SizeName(image.sizeIndex);
        return ExitData;
    }
    if (result == ResultEncodeFailed && detail == DetailCharNotEncodable) {
        // Replaces the message instead of extending it: no larger size would help, so the byte is
        // what the user needs to hear about.
        error = NotEncodableMessage(payload, mode);
        return ExitData;
    }
    if (shape != Shape::Square && FindSmallestFit(payload, SizesByCapacity(Shape::Square), mode,
                                                  image, modeUsed, detail, ignored) == ResultOk) {
        error += "; no " + std::string(shape == Shape::Rectangle ? "rectangle" : "DMRE size") +
                 " holds it, the smallest square that fits is " + SizeName(image.sizeIndex);
        return ExitData;
    }
    const int32_t largest = LargestSizeIndex();
    error += "; no symbol holds it, not even " + SizeName(largest) + " (" +
             std::to_string(DataCapacity(largest)) + " data codewords)";
    return ExitData;
}

// Refuses hopeless lengths, then either tries the size the user chose or searches the requested
// shape, and turns a failure into a message. The outcome is filled only after a success, so on
// failure only error carries anything.
int32_t EncodeSingleSymbol(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                           std::string& error)
{
    // The automatic look-ahead reads to the end of the input at every step, so data that no
    // symbol can hold is refused before the encoder sees it.
    const int32_t largest = LargestSizeIndex();
    // The same two bytes per codeword as in MinimumCodewords: with 1558 data codewords and a
    // one-codeword prefix the limit is 2 * 1557 = 3114 bytes. It also keeps the length small
    // enough for the 32-bit arithmetic of the later steps.
    int32_t limit = 2 * (DataCapacity(largest) - static_cast<int32_t>(payload.prefix.size()));
    // Compared in 64 bits, so that a huge input is not cut down to a small number first.
    if (static_cast<int64_t>(payload.data.size()) > limit) {
        error = TooLongEverMessage(payload.data.size(), limit,
                                   "the largest symbol (" + SizeName(largest) + ")");
        return ExitData;
    }
    SymbolImage image;
    int32_t modeUsed = Ecc200ModeAuto;
    int32_t detail = 0;
    int32_t result = 0;
    // A negative size index means that the user named no size.
    if (options.sizeIndex >= 0) {
        result = TrySize(payload, options.sizeIndex, options.mode, image, modeUsed, detail, error);
        // Must come before the general failure below, which has the same result code: a byte the
        // scheme cannot hold would otherwise be taken for a lack of room.
        if (result == ResultEncodeFailed && detail == DetailCharNotEncodable &&
            (options.mode == Ecc200ModeX12 || options.mode == Ecc200ModeEdifact)) {
            error = NotEncodableMessage(payload, options.mode);
            return ExitData;
        }
        if (result == ResultEncodeFailed)
            return ExplainNoFit(payload, options.sizeIndex, options.mode, error);
    } else {
        result = FindSmallestFit(payload, SizesByCapacity(options.shape), options.mode, image,
                                 modeUsed, detail, error);
        if (result == ResultEncodeFailed && detail == DetailCharNotEncodable &&
            (options.mode == Ecc200ModeX12 || options.mode == Ecc200ModeEdifact)) {
            error = NotEncodableMessage(payload, options.mode);
            return ExitData;
        }
        if (result == ResultEncodeFailed) {
            error = "data does not fit any " + std::string(ShapeWord(options.shape));
            std::vector<int32_t> sizes = SizesByCapacity(options.shape);
            // The list is sorted by area, so its last entry is the largest of the shape.
            error += " (the largest, " + SizeName(sizes.back()) + ", holds " +
                     std::to_string(DataCapacity(sizes.back())) + " data codewords)";
            // Only the Rectangle list leaves squares out, so only there can a second search over
            // the squares find something new.
            if (options.shape == Shape::Rectangle &&
                FindSmallestFit(payload, SizesByCapacity(Shape::Square), options.mode, image,
                                modeUsed, detail, error) == ResultOk) {
                error += "; the smallest square that fits is " + SizeName(image.sizeIndex);
            }
            return ExitData;
        }
    }
    // What is left here is an internal error, whose text TrySize has already set.
    if (result != ResultOk) return ExitData;
    outcome.symbols.push_back(image);
    outcome.modeUsed = modeUsed;
    if (options.verbose) outcome.note = DescribeSymbol(payload, image, options.mode, modeUsed);
    if (options.dump) outcome.dump = DumpCodewords(image.report);
    return ExitOk;
}

}  // namespace

// Rows come first, as in "8x18". The index goes straight into the table, so it must be a valid
// one.
std::string SizeName(int32_t sizeIndex)
{
    const SymbolSpec& size = SymbolSizeTable[sizeIndex];
    return std::to_string(size.rows) + "x" + std::to_string(size.cols);
}

// Accepts "8x18", "8X18" or "8*18", and a single number for a square: "18" means 18x18. The order
// matters, rows before columns. On failure sizeIndex keeps its old value.
bool ParseSizeName(const std::string& text, int32_t& sizeIndex)
{
    int32_t rows = 0;
    int32_t cols = 0;
    size_t x = text.find_first_of("xX*");
    std::string rowText = x == std::string::npos ? text : text.substr(0, x);
    std::string colText = x == std::string::npos ? text : text.substr(x + 1);
    // The three-digit limit keeps std::stoi within range, and a missing side as in "8x" is
    // refused.
    if (rowText.empty() || colText.empty() || rowText.size() > 3 || colText.size() > 3)
        return false;
    // Without this check std::stoi would throw on letters or stop silently at them. It also
    // catches a second separator: "8x1x2" leaves "1x2" as the column text.
    for (char c : rowText + colText) {
        if (c < '0' || c > '9') return false;
    }
    rows = std::stoi(rowText);
    cols = std::stoi(colText);
    for (int32_t i = 0; i < CoreSizeCount; ++i) {
        // Not every index below CoreSizeCount need be a size, so each is checked before its table
        // entry counts.
        if (!CoreIsSizeIndex(i)) continue;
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

int32_t DataCapacity(int32_t sizeIndex) { return SymbolSizeTable[sizeIndex].dataCodewords; }

// Each filter applies to one shape. Dmre matches none of them, so its list holds every size,
// squares and plain rectangles included; Any leaves out just the DMRE sizes.
std::vector<int32_t> SizesByCapacity(Shape shape)
{
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < CoreSizeCount; ++i) {
        if (!CoreIsSizeIndex(i)) continue;
        const bool square = IsSquareSize(i);
        const bool dmre = i >= FirstDmreSizeIndex;
        if (shape == Shape::Square && !square) continue;
        if (shape == Shape::Rectangle && (square || dmre)) continue;
        if (shape == Shape::Any && dmre) continue;
        sizes.push_back(i);
    }
    // Area decides first and capacity only breaks ties: 8x32 and 16x16 both cover 256 modules, and
    // 8x32 comes first with 10 codewords against 12. The stable sort keeps table order where both
    // are equal.
    std::stable_sort(sizes.begin(), sizes.end(), [](int32_t a, int32_t b) {
        const int32_t areaA = SymbolSizeTable[a].rows * SymbolSizeTable[a].cols;
        const int32_t areaB = SymbolSizeTable[b].rows * SymbolSizeTable[b].cols;
        if (areaA != areaB) return areaA < areaB;
        return DataCapacity(a) < DataCapacity(b);
    });
    return sizes;
}

// Largest by data capacity, not by area, over the sizes of the library's public interface. The
// strict comparison keeps the first of equals, and -1 is returned if no index is valid.
int32_t LargestSizeIndex()
{
    int32_t largest = -1;
    for (int32_t i = 0; i < ECC200_SIZE_INDEX_COUNT; ++i) {
        if (Ecc200IsSizeIndex(i) &&
            (largest < 0 || Ecc200DataCapacity(i) > Ecc200DataCapacity(largest)))
            largest = i;
    }
    return largest;
}

// Builds the list of runs in order, then the fill level; the caller supplies the word for the
// leading codewords, "prefix" for one symbol and "header" in a sequence.
std::string DescribeCodewords(const EncodationReport& report, const char* leading)
{
    std::string text;
    if (report.leadingCodewords > 0)
        text = std::string(leading) + " " + std::to_string(report.leadingCodewords);
    // segmentCount may be larger than the number of segments the report stores, so the loop stops
    // at the stored ones.
    const int32_t kept = std::min(report.segmentCount, MaxReportSegments);
    for (int32_t i = 0; i < kept; ++i) {
        if (!text.empty()) text += ", ";
        text += std::string(ModeName(report.segment[i].mode)) + " " +
                std::to_string(report.segment[i].codewords);
    }
    // The number shown is the total of runs, not just those left out.
    if (report.segmentCount > kept)
        text += ", ... (" + std::to_string(report.segmentCount) + " runs)";
    if (text.empty()) text = "no data";
    return text + "; " + std::to_string(report.dataCodewordsUsed) + " of " +
           std::to_string(report.dataCodewords) + " data codewords";
}

// Both groups lie in one array: the error correction codewords start right after the data
// codewords, hence the offset in the second loop.
std::string DumpCodewords(const EncodationReport& report)
{
    std::string text = "data codewords:";
    for (int32_t i = 0; i < report.dataCodewords; ++i)
        text += " " + std::to_string(report.codewords[i]);
    text += "\nerror correction codewords:";
    for (int32_t i = 0; i < report.eccCodewords; ++i)
        text += " " + std::to_string(report.codewords[report.dataCodewords + i]);
    return text;
}

int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                      std::string& error)
{
    // Starts from an empty outcome, so no symbols or notes of an earlier attempt survive.
    outcome = EncodeOutcome();
    // Any nonzero count leads to a sequence. EncodeSequence calls back into this function with the
    // count set to 0 to see whether one symbol is enough, and that zero is what ends the
    // recursion.
    if (options.sequenceCount != 0) return EncodeSequence(payload, options, outcome, error);
    return EncodeSingleSymbol(payload, options, outcome, error);
}

std::string SizeTableText()
{
    // The capacities in bytes come from the encoder itself: the most digits (ASCII pairs),
    // capital letters (C40) and arbitrary bytes (Base 256) each size takes, found by bisection.
    auto most = [](int32_t sizeIndex, int32_t mode, uint8_t fill, uint8_t step) {
        // The bisection keeps low as a length that fits and high as one that does not. Zero is
        // taken to fit untested, and one byte more than two per codeword cannot fit. With 3
        // codewords and digits: 0 and 7, then 3, 5 and 6 all fit, and 6 is returned.
        int32_t low = 0;
        int32_t high = 2 * DataCapacity(sizeIndex) + 1;
        while (high - low > 1) {
            int32_t middle = (low + high) / 2;
            Payload payload;
            // The bytes run through at most ten values from fill upwards, so each stays in the set
            // being measured: digits from '0', the letters A to J from 'A', and 128 to 137 for
            // Base 256.
            for (int32_t i = 0; i < middle; ++i)
                payload.data.push_back(static_cast<uint8_t>(fill + (i * step) % 10));
            CoreCall call = MakeCoreCall(payload, sizeIndex, mode);
            SymbolImage image;
            if (RunCoreCall(call, image) == ResultOk) low = middle;
            else high = middle;
        }
        return low;
    };
    std::string text = "size      data codewords  error codewords  digits  capitals  bytes\n";
    // The table is listed in index order, not in the order by area that the size search uses.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < CoreSizeCount; ++i) {
        if (CoreIsSizeIndex(i)) order.push_back(i);
    }
    for (int32_t sizeIndex : order) {
        const SymbolSpec& size = SymbolSizeTable[sizeIndex];
        char line[128];
        snprintf(line, sizeof line, "%-9s %14d  %15d  %6d  %8d  %5d%s\n",
                 SizeName(sizeIndex).c_str(), size.dataCodewords, size.eccCodewords,
                 most(sizeIndex, Ecc200ModeAscii, '0', 7), most(sizeIndex, Ecc200ModeC40, 'A', 3),
                 most(sizeIndex, Ecc200ModeBase256, 128, 13),
                 sizeIndex >= FirstDmreSizeIndex ? "  DMRE" : "");
        text += line;
    }
    text +=
        "digits: ASCII digit pairs; capitals: C40 (A-Z, 0-9, space); bytes: Base 256, any byte.\n"
        "DMRE: the rectangles of ISO/IEC 21471 (--shape dmre or -s RxC); not every reader takes them.\n";
    return text;
}
