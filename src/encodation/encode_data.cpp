// SPDX-License-Identifier: MIT
// The data codeword stream: the append rule, the prefix, the driver between schemes, padding.
#include "encodation/encodation.h"

#include <string.h>

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// The shared data-too-long test: input left behind inputPos is 30 with detail 100.
int32_t CheckInputConsumed(int32_t inputLength, int32_t inputPos, int32_t& errorDetail)
{
    if (inputLength > inputPos) {  // no subtraction: both may lie far apart in a sequence
        errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    return ResultOk;
}

// Copies the caller's raw codewords, unchecked, to the start of the stream.
int32_t AppendPrefixCodewords(EncodeRequest& request, SymbolState& state)
{
    for (int32_t i = 0; i < request.prefixLength; i++) {
        if (AppendCodeword(state, request.prefixCodewords[i]) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
    }
    return ResultOk;
}

// Fills the stream to dataCodewords: 129, then the 253-state randomised pads of
// ISO/IEC 16022, each from its 1-based position P in the whole stream.
int32_t PadCodewords(SymbolState& state)
{
    if (state.codewordCount >= state.dataCodewords) return 0;
    AppendCodeword(state, PadCodeword);
    while (state.codewordCount < state.dataCodewords) {
        int32_t position = state.codewordCount + 1;
        int32_t pad = PadCodeword + ((149 * position) % 253) + 1;
        AppendCodeword(state, pad <= 254 ? pad : pad - 254);
    }
    return 0;
}

// The driver: the prefix, then the data from scheme to scheme as each encoder hands on the
// next mode, then padding. Automatic mode starts in ASCII. Each dispatch's codewords go to
// the report under the scheme that wrote them.
// In automatic mode the look-ahead can send the data from a scheme to another and back before
// a byte is taken (from ASCII it answers X12 at a byte where, from X12, it answers ASCII). What
// a scheme does at a byte depends only on that byte's position, the mode and whether the
// stream has room, so a scheme dispatched a second time at the same byte goes round the same
// loop again, adding latches and unlatches until the stream is full, with that byte left: the
// encodation fails with 100. The driver says so at the second dispatch instead of filling the
// stream (a loop of up to half the capacity, each turn a question that may read to the end).
// Kept out of line: its encoders' frames and the minimal encodation's search below are then
// siblings on the stack, not one frame, which keeps a mended call within its stack bound.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static int32_t
DriveSchemes(EncodeRequest& request, SymbolState& state, EncodationReport* report)
{
    EncodationMode currentMode = static_cast<EncodationMode>(request.mode);
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    int32_t loopPos = -1;    // the byte the schemes in loopModes were dispatched at
    uint32_t loopModes = 0;  // bit m: scheme m was dispatched there
    for (;;) {
        int32_t result = ResultOk;
        const int32_t before = state.codewordCount;
        const EncodationMode dispatched =
            currentMode == EncodationMode::Auto ? EncodationMode::Ascii : currentMode;
        if (automatic && currentMode != EncodationMode::End) {
            if (state.inputPos != loopPos) {
                loopPos = state.inputPos;
                loopModes = 0;
            }
            const uint32_t bit = 1u << static_cast<int32_t>(dispatched);
            if ((loopModes & bit) != 0) {
                if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
            loopModes |= bit;
        }
        switch (currentMode) {
        case EncodationMode::End:
            if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
            PadCodewords(state);
            return ResultOk;
        case EncodationMode::Auto:
        case EncodationMode::Ascii: result = EncodeAscii(request, state, currentMode); break;
        case EncodationMode::C40:
        case EncodationMode::Text:
            // The driver writes the C40 and Text latches; a full stream here is always 100.
            if (AppendCodeword(state, currentMode == EncodationMode::C40 ? LatchC40 : LatchText) !=
                0) {
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
            result = EncodeC40Text(
                request, state, currentMode == EncodationMode::C40 ? C40ValueTable : TextValueTable,
                currentMode);
            break;
        case EncodationMode::X12: result = EncodeX12(request, state, currentMode); break;
        case EncodationMode::Edifact: result = EncodeEdifact(request, state, currentMode); break;
        case EncodationMode::Base256: result = EncodeBase256(request, state, currentMode); break;
        case EncodationMode::Minimal:
            result = EncodeMinimal(request, state, state.inputLength, true, report);
            return result;
        }
        ReportSegment(report, dispatched, state.codewordCount - before);
        if (result != ResultOk) {
            if (report != nullptr) report->dataCodewordsUsed = state.codewordCount;
            return result;
        }
    }
}

static void StartReport(const SymbolState& state, EncodationReport* report)
{
    if (report == nullptr) return;
    report->leadingCodewords = state.codewordCount;
    report->segmentCount = 0;
    report->dataCodewordsUsed = state.codewordCount;
    report->dataCodewords = state.dataCodewords;
}

// The most input bytes any scheme packs into one data codeword: two digits of an ASCII pair
// (C40, Text and X12 pack three values into two codewords, EDIFACT four into three, Base 256
// one byte into one).
constexpr int32_t MaxBytesPerCodeword = 2;

// Whether data of inputLength bytes is too long for the room behind the prefix whatever the
// schemes: then automatic and minimal encodation can only answer 100, and no scan is needed.
// In time independent of the length; wide enough for any int32_t length and capacity.
static bool BeyondAnyScheme(const EncodeRequest& request, const SymbolState& state)
{
    const int64_t room = static_cast<int64_t>(state.dataCodewords) - request.prefixLength;
    return static_cast<int64_t>(request.inputLength) > MaxBytesPerCodeword * room;
}

// The prefix, then the data. Minimal encodation takes, in a sequence symbol that is not the
// last, the longest share that fits. Automatic mode whose look-ahead runs into a full stream
// or a byte its scheme cannot take is encoded again minimally: data that fits is never
// refused, every symbol automatic mode did build stays as it was, and data that fits no
// encodation is 100 (never 101: every byte has an encodation in automatic mode).
int32_t EncodeData(EncodeRequest& request, SymbolState& state, EncodationReport* report)
{
    if (request.symbolCount == 1 && request.prefixLength >= 1) {
        int32_t result = AppendPrefixCodewords(request, state);
        if (result != ResultOk) return result;
    }
    StartReport(state, report);
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    const bool minimal = request.mode == static_cast<int32_t>(EncodationMode::Minimal);
    // The bounded entrance: a stand-alone symbol in automatic or minimal mode with more input
    // than any scheme could pack into the room is refused before any byte is read, so the
    // look-ahead and the minimal search only ever see input of at most twice the room.
    if (request.symbolCount == 1 && (automatic || minimal) && BeyondAnyScheme(request, state)) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    if (minimal && request.symbolCount > 1) {
        int32_t end = state.inputLength;
        const bool first = request.symbolPosition == 1;
        if (request.symbolPosition < request.symbolCount) end = MinimalLongestFit(state, first);
        return EncodeMinimal(request, state, end, first, report);
    }
    int32_t result = DriveSchemes(request, state, report);
    const bool refused =
        result == ResultEncodeFailed &&
        (request.errorDetail == DetailDataTooLong || request.errorDetail == DetailCharNotEncodable);
    if (!refused || !automatic || request.symbolCount != 1) return result;
    // The stream starts again behind the prefix and is encoded minimally: a symbol where the
    // data fits any encodation, else 100. What a refused call leaves in the stream is not
    // part of its result.
    memset(state.codewords, 0, static_cast<size_t>(state.dataCodewords));
    state.codewordCount = 0;
    state.inputPos = 0;
    request.errorDetail = 0;
    result = AppendPrefixCodewords(request, state);
    if (result != ResultOk) return result;
    StartReport(state, report);
    result = EncodeMinimal(request, state, state.inputLength, true, report);
    if (result != ResultOk) request.errorDetail = DetailDataTooLong;
    return result;
}
