// SPDX-License-Identifier: MIT
// Structured append: the data spread over 2 to 16 symbols of one size, each with the
// header that names its position, the count and the file identification.
#include "encode_call.h"

#include "symbol/symbol.h"

namespace {

// What a symbol of a sequence spends before its share of the data: the header (233, the
// position and count, the two file identification codewords), and in a Base 256 sequence
// the latch and a two-codeword length.
constexpr int32_t HeaderCodewords = 4;
constexpr int32_t Base256Overhead = HeaderCodewords + 3;

// Default file identification, derived from the data (FNV-1a) so that the same data gives
// the same sequence, and two different sequences printed side by side are unlikely to mix.
void DeriveFileId(const std::vector<uint8_t>& data, int32_t& fileId1, int32_t& fileId2)
{
    uint32_t hash = 2166136261u;
    for (uint8_t byte : data) {
        hash ^= byte;
        hash *= 16777619u;
    }
    fileId1 = static_cast<int32_t>(hash % LargestFileId) + 1;
    fileId2 = static_cast<int32_t>((hash / LargestFileId) % LargestFileId) + 1;
}

// Whether `count` symbols of this size hold the data: the last symbol of the sequence is the
// one that fails when they do not. Returns the core's result (30 with 100 or 104) in detail.
int32_t TrySequence(const Payload& payload, int32_t sizeIndex, int32_t mode, int32_t count,
                    int32_t fileId1, int32_t fileId2, int32_t& detail)
{
    CoreCall call = MakeSequenceCall(payload, sizeIndex, mode, count, count, fileId1, fileId2);
    SymbolImage image;
    int32_t result = RunCoreCall(call, image);
    detail = result == ResultEncodeFailed ? call.request.errorDetail : 0;
    return result;
}

std::string TooSmallMessage(int32_t sizeIndex, bool fnc1)
{
    return SizeName(sizeIndex) + " (" + std::to_string(DataCapacity(sizeIndex)) +
           " data codewords) is too small for a structured append sequence: " +
           (fnc1 ? "the " + std::to_string(HeaderCodewords) +
                       "-codeword header leaves no room for data"
                 : "it cannot hold the header, the Base 256 latch and its length");
}

}  // namespace

int32_t EncodeSequence(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                       std::string& error)
{
    const bool fnc1 = payload.gs1;
    // -m auto: each symbol's share minimally encoded behind its header; -m iso: the
    // library's sequences, Base 256 or ASCII with FNC1.
    const int32_t mode = options.mode == ToolModeMinimal ? ToolModeMinimal : Ecc200ModeAuto;
    // Refuse at once what 16 symbols of the largest size cannot hold (two digits per codeword
    // behind the header, or one byte per codeword behind header, latch and length).
    const int32_t largestSize = LargestSizeIndex();
    const int32_t largest = DataCapacity(largestSize);
    const int64_t limit =
        MostSequenceSymbols *
        static_cast<int64_t>(fnc1 ? 2 * (largest - HeaderCodewords) : largest - Base256Overhead);
    if (static_cast<int64_t>(payload.data.size()) > limit) {
        error = "data is " + std::to_string(payload.data.size()) + " bytes; a sequence of " +
                std::to_string(MostSequenceSymbols) + " " + SizeName(largestSize) +
                " symbols holds at most " + std::to_string(limit);
        return ExitData;
    }
    int32_t fileId1 = options.fileId1;
    int32_t fileId2 = options.fileId2;
    if (fileId1 == 0) DeriveFileId(payload.data, fileId1, fileId2);

    int32_t sizeIndex = options.sizeIndex;
    int32_t count = options.sequenceCount;
    int32_t detail = 0;
    if (sizeIndex >= 0 && count > 0) {
        int32_t result = TrySequence(payload, sizeIndex, mode, count, fileId1, fileId2, detail);
        if (result == ResultEncodeFailed && detail == DetailSequenceSymbolTooSmall) {
            error = TooSmallMessage(sizeIndex, fnc1);
            return ExitData;
        }
        if (result != ResultOk) {
            error =
                "data does not fit " + std::to_string(count) + " symbols of " + SizeName(sizeIndex);
            int32_t needed = 0;
            for (int32_t more = count + 1; more <= MostSequenceSymbols && needed == 0; ++more) {
                if (TrySequence(payload, sizeIndex, mode, more, fileId1, fileId2, detail) ==
                    ResultOk)
                    needed = more;
            }
            error += needed != 0 ? "; it needs " + std::to_string(needed) + " (or --sequence auto)"
                                 : "; not even " + std::to_string(MostSequenceSymbols) +
                                       " do, choose a larger size";
            return ExitData;
        }
    } else if (sizeIndex >= 0) {
        // As few symbols as hold the data; one symbol needs no sequence at all.
        Options single = options;
        single.sequenceCount = 0;
        std::string ignored;
        if (EncodePayload(payload, single, outcome, ignored) == ExitOk) {
            if (options.verbose) outcome.note += "; one symbol holds it, no sequence needed";
            return ExitOk;
        }
        outcome = EncodeOutcome();
        count = 0;
        for (int32_t n = 2; n <= MostSequenceSymbols && count == 0; ++n) {
            int32_t result = TrySequence(payload, sizeIndex, mode, n, fileId1, fileId2, detail);
            if (result == ResultEncodeFailed && detail == DetailSequenceSymbolTooSmall) {
                error = TooSmallMessage(sizeIndex, fnc1);
                return ExitData;
            }
            if (result == ResultOk) count = n;
        }
        if (count == 0) {
            error = "data does not fit " + std::to_string(MostSequenceSymbols) + " symbols of " +
                    SizeName(sizeIndex) + "; choose a larger size";
            return ExitData;
        }
    } else {
        // The smallest size of the shape whose `count` symbols hold the data.
        for (int32_t candidate : SizesByCapacity(options.shape)) {
            int32_t result = TrySequence(payload, candidate, mode, count, fileId1, fileId2, detail);
            if (result == ResultOk) {
                sizeIndex = candidate;
                break;
            }
        }
        if (sizeIndex < 0) {
            error = "data does not fit " + std::to_string(count) + " symbols of any " +
                    (options.shape == Shape::Rectangle ? "rectangle"
                     : options.shape == Shape::Square  ? "square"
                                                       : "size");
            return ExitData;
        }
    }

    for (int32_t position = 1; position <= count; ++position) {
        CoreCall call =
            MakeSequenceCall(payload, sizeIndex, mode, count, position, fileId1, fileId2);
        SymbolImage image;
        int32_t result = RunCoreCall(call, image);
        if (result != ResultOk) {
            error = "internal error: symbol " + std::to_string(position) +
                    " of the sequence failed with code " + std::to_string(result) + "/" +
                    std::to_string(call.request.errorDetail);
            return ExitData;
        }
        outcome.symbols.push_back(image);
        if (options.dump)
            outcome.dump += (position > 1 ? "\n" : "") + std::string("symbol ") +
                            std::to_string(position) + ": " + DumpCodewords(image.report);
    }
    outcome.modeUsed = mode == ToolModeMinimal ? mode : fnc1 ? Ecc200ModeAscii : Ecc200ModeBase256;
    outcome.fileId1 = fileId1;
    outcome.fileId2 = fileId2;
    if (options.verbose) {
        outcome.note = "sequence of " + std::to_string(count) + " symbols of " +
                       SizeName(sizeIndex) + " (" + std::to_string(DataCapacity(sizeIndex)) +
                       " data codewords each), " +
                       (mode == ToolModeMinimal ? "fewest codewords"
                        : fnc1                  ? "ASCII with FNC1"
                                                : "Base 256") +
                       ", file id " + std::to_string(fileId1) + "," + std::to_string(fileId2);
        for (size_t i = 0; i < outcome.symbols.size(); ++i)
            outcome.note += "; symbol " + std::to_string(i + 1) + ": " +
                            DescribeCodewords(outcome.symbols[i].report, "header");
        if (!payload.description.empty()) outcome.note += "; " + payload.description;
    }
    return ExitOk;
}
