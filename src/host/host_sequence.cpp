// SPDX-License-Identifier: MIT
// Structured append: the data spread over 2 to 16 symbols of one size in balanced shares,
// each member a symbol of its own whose leading codewords are its header (233, position and
// count, fileId1, fileId2) and whose data is its share, encoded as the scheme asks.
#include <string.h>

#include "encodation/encodation.h"
#include "host/host.h"
#include "symbol/symbol.h"

namespace {

constexpr uint8_t GroupSeparator = 29;

// One sequence being split: the prepared data, the size and the count.
struct Split {
    const HostInput* input;
    int32_t sizeIndex;
    int32_t count;
    int32_t fileId1;
    int32_t fileId2;
    uint8_t* scratch;
};

int32_t LeadingOf(const Split& split, int32_t position, uint8_t* leading)
{
    return HostLeadingCodewords(*split.input, position, split.count, split.fileId1, split.fileId2,
                                leading);
}

// Whether a member whose share starts at `start` would open with an FNC1 (GS) where a reader
// takes it for the GS1 flag (the first data codeword) or the AIM marker (the second, which
// ASCII alone can put there; the minimal encodation never does).
bool BadStart(const HostInput& input, int32_t start)
{
    if (!input.gs1 || start <= 0 || start >= input.length) return false;
    if (input.data[start] == GroupSeparator) return true;
    if (input.mode != static_cast<int32_t>(EncodationMode::Ascii)) return false;
    const bool pair =
        start + 1 < input.length && IsDigit(input.data[start]) && IsDigit(input.data[start + 1]);
    const int32_t second = start + (pair ? 2 : 1);
    return second < input.length && input.data[second] == GroupSeparator;
}

// The end of the longest share of member `position` from `from`, moved back to where the
// next member may start.
int32_t LongestMemberShare(const Split& split, int32_t position, int32_t from)
{
    uint8_t leading[HostMostLeading];
    const int32_t count = LeadingOf(split, position, leading);
    int32_t end =
        HostLongestShare(*split.input, split.sizeIndex, leading, count, from, split.scratch);
    while (end > from && end < split.input->length && BadStart(*split.input, end)) end--;
    return end;
}

// Whether members position..count, each as long as it can be, hold the data from `from` on.
bool RestFits(const Split& split, int32_t position, int32_t from)
{
    for (int32_t k = position; k <= split.count && from < split.input->length; k++) {
        const int32_t end = LongestMemberShare(split, k, from);
        if (end == from) return false;
        from = end;
    }
    return from >= split.input->length;
}

// Balanced shares: each member takes the rest's fair part (the rest over the members left),
// no more than it holds and no less than the members behind it need; an end where the next
// member would start with a misread FNC1 moves by a byte. ends[k - 1] is member k's end.
bool BalancedEnds(const Split& split, int32_t* ends)
{
    const HostInput& input = *split.input;
    int32_t from = 0;
    for (int32_t k = 1; k < split.count; k++) {
        const int32_t left = split.count - k + 1;
        const int32_t most = LongestMemberShare(split, k, from);
        if (most == from) return false;
        const int32_t rest = input.length - from;
        int32_t end = from + (rest + left - 1) / left;
        if (end > most) end = most;
        if (!RestFits(split, k + 1, end)) {
            // The smallest end from which the rest fits: between end (too little) and most.
            int32_t low = end;
            int32_t high = most;
            if (!RestFits(split, k + 1, high)) return false;
            while (high - low > 1) {
                const int32_t middle = low + (high - low) / 2;
                if (RestFits(split, k + 1, middle)) high = middle;
                else low = middle;
            }
            end = high;
        }
        for (int32_t step = 0; BadStart(input, end) && step < 4; step++) {
            if (end + 1 <= most && !BadStart(input, end + 1)) end += 1;
            else if (end - 1 > from && !BadStart(input, end - 1) && RestFits(split, k + 1, end - 1))
                end -= 1;
            else end += end + 1 <= most ? 1 : 0;
        }
        if (end >= input.length) return false;  // the members behind would carry nothing
        ends[k - 1] = end;
        from = end;
    }
    ends[split.count - 1] = input.length;
    return RestFits(split, split.count, from);
}

void AddTooSmall(const HostInput& input, int32_t sizeIndex, MessageLine& message)
{
    AddSize(message, sizeIndex);
    AddText(message, " (");
    AddNumber(message, HostCapacity(sizeIndex));
    AddText(message, " data codewords) is too small for a structured append sequence: ");
    AddText(message, input.mode == Ecc200ModeBase256
                         ? "it cannot hold the header, the Base 256 latch and its length"
                         : "the 4-codeword header leaves no room for data");
}

// The least data codewords a member needs behind its header for one byte.
bool HoldsAMember(const HostInput& input, int32_t sizeIndex)
{
    const int32_t room = HostCapacity(sizeIndex) - HostSequenceHeader - (input.fnc1First ? 1 : 0);
    return room >= (input.mode == Ecc200ModeBase256 ? 3 : 1);
}

// The sequence proper, in a frame of its own that holds the data made ready (up to 16 symbols'
// worth), so that the one-symbol call before it does not stack on top of that buffer.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int32_t
SplitAndEncode(const uint8_t* data, int32_t length, const Ecc200Options& asked, int32_t sizeIndex,
               int32_t count, Ecc200Symbol* symbols, int32_t* made, MessageLine& message)
{
    Ecc200Symbol& first = symbols[0];
    int32_t result = ECC200_OK;
    uint8_t buffer[HostMostSequenceBytes + 1];
    HostInput input;
    result = HostPrepare(data, length, asked, true, buffer, sizeof buffer, input, message);
    if (result != ECC200_OK) return result;
    // The look-ahead's sequences: Base 256, or ASCII with FNC1 for GS1.
    if (asked.scheme == ECC200_SCHEME_ISO)
        input.mode = input.gs1 ? Ecc200ModeAscii : Ecc200ModeBase256;
    // A byte that X12 or EDIFACT cannot hold fails every split alike: it is named, as for one
    // symbol, rather than reported as data that no count of symbols holds.
    if (input.mode == Ecc200ModeX12 || input.mode == Ecc200ModeEdifact) {
        for (int32_t i = 0; i < input.length; i++) {
            const uint8_t c = input.data[i];
            if (input.mode == Ecc200ModeX12 ? IsX12Native(c) : IsEdifactByte(c)) continue;
            HostNotEncodableMessage(input, message);
            return ECC200_ERROR_NOT_ENCODABLE;
        }
    }
    int32_t fileId1 = asked.fileId1;
    int32_t fileId2 = asked.fileId2;
    if (fileId1 == 0) HostDeriveFileId(input.data, input.length, fileId1, fileId2);
    if (sizeIndex >= 0 && !HoldsAMember(input, sizeIndex)) {
        AddTooSmall(input, sizeIndex, message);
        return ECC200_ERROR_SEQUENCE_SIZE;
    }
    if (count > 0 && input.length < count) {
        AddText(message, "data of ");
        AddNumber(message, input.length);
        AddText(message, input.length == 1 ? " byte" : " bytes");
        AddText(message, " cannot be shared by ");
        AddNumber(message, count);
        AddText(message, " symbols: each carries at least one");
        return ECC200_ERROR_TOO_FEW_SYMBOLS;
    }

    Split split = {
        &input,       sizeIndex >= 0 ? sizeIndex : 23, ECC200_HOST_MAX_SEQUENCE, fileId1, fileId2,
        first.modules};
    // The bounded entrance: more than 16 of the largest symbols hold.
    const int64_t most = static_cast<int64_t>(ECC200_HOST_MAX_SEQUENCE) * 2 *
                         (HostCapacity(split.sizeIndex) - HostSequenceHeader);
    if (input.length > most || input.length >= static_cast<int32_t>(sizeof buffer)) {
        int32_t reach = 0;
        for (int32_t k = 1; k <= ECC200_HOST_MAX_SEQUENCE; k++)
            reach = LongestMemberShare(split, k, reach);
        AddText(message, "data longer than 16 symbols of ");
        AddSize(message, split.sizeIndex);
        AddText(message, " hold (at most ");
        AddNumber(message, reach);
        AddText(message, " bytes of this data)");
        return ECC200_ERROR_TOO_LONG;
    }

    if (sizeIndex < 0) {
        // The smallest size of the shape whose `count` symbols hold the data. Each member's
        // share takes at least its bytes' fewest codewords behind the header, so a size whose
        // members hold fewer than the whole data's is passed over without a split: W8's
        // labels in 2 symbols 9.6 -> 7.8 us a label (bench/host_bench.cpp).
        split.count = count;
        int32_t plain = 0;
        const int64_t least = HostLeastCodewords(input.data, input.length, plain);
        for (int32_t i = 0; i < HostSizeOrderCount && sizeIndex < 0; i++) {
            const int32_t candidate = HostSizeOrder[i];
            if (!HostShapeAdmits(asked.shape, candidate) || !HoldsAMember(input, candidate))
                continue;
            if (static_cast<int64_t>(count) * (HostCapacity(candidate) - HostSequenceHeader) <
                least)
                continue;
            split.sizeIndex = candidate;
            if (RestFits(split, 1, 0)) sizeIndex = candidate;
        }
        if (sizeIndex < 0) {
            AddText(message, "data does not fit ");
            AddNumber(message, count);
            AddText(message, " symbols of any ");
            AddText(message, HostShapeWord(asked.shape));
            return ECC200_ERROR_TOO_FEW_SYMBOLS;
        }
    } else if (count == 0) {
        for (int32_t n = 2; n <= ECC200_HOST_MAX_SEQUENCE && count == 0; n++) {
            split.count = n;
            if (RestFits(split, 1, 0)) count = n;
        }
        if (count == 0) {
            AddText(message, "data does not fit 16 symbols of ");
            AddSize(message, sizeIndex);
            AddText(message, "; choose a larger size");
            return ECC200_ERROR_TOO_FEW_SYMBOLS;
        }
    } else {
        split.count = count;
        if (!RestFits(split, 1, 0)) {
            AddText(message, "data does not fit ");
            AddNumber(message, count);
            AddText(message, " symbols of ");
            AddSize(message, sizeIndex);
            int32_t needed = 0;
            for (int32_t n = count + 1; n <= ECC200_HOST_MAX_SEQUENCE && needed == 0; n++) {
                split.count = n;
                if (RestFits(split, 1, 0)) needed = n;
            }
            if (needed != 0) {
                AddText(message, "; it needs ");
                AddNumber(message, needed);
            } else {
                AddText(message, "; not even 16 do, choose a larger size");
            }
            return ECC200_ERROR_TOO_FEW_SYMBOLS;
        }
    }
    split.count = count;
    split.sizeIndex = sizeIndex;
    int32_t ends[ECC200_HOST_MAX_SEQUENCE];
    if (!BalancedEnds(split, ends)) {
        AddText(message, "data of ");
        AddNumber(message, input.length);
        AddText(message, " bytes cannot be shared by ");
        AddNumber(message, count);
        AddText(message, " symbols of ");
        AddSize(message, sizeIndex);
        AddText(message, " so that each carries some");
        return ECC200_ERROR_TOO_FEW_SYMBOLS;
    }

    int32_t from = 0;
    for (int32_t k = 1; k <= count; k++) {
        Ecc200Symbol& symbol = symbols[k - 1];
        HostInput share = input;
        share.data = input.data + from;
        share.length = ends[k - 1] - from;
        // Only the first member's share opens with the GS1 flag; the others' start behind it.
        uint8_t leading[HostMostLeading];
        const int32_t leadingCount = LeadingOf(split, k, leading);
        int32_t detail = 0;
        if (HostEncodeOnce(share, sizeIndex, leading, leadingCount, symbol, detail) != ECC200_OK) {
            for (int32_t j = 0; j < k; j++) HostClearSymbol(symbols[j]);
            message = StartMessage(first.message, ECC200_HOST_MESSAGE_BYTES);
            AddText(message, "symbol ");
            AddNumber(message, k);
            AddText(message, " of the sequence could not be made");
            return ECC200_ERROR_TOO_LONG;
        }
        symbol.sequencePosition = k;
        symbol.sequenceCount = count;
        symbol.fileId1 = fileId1;
        symbol.fileId2 = fileId2;
        from = ends[k - 1];
    }
    *made = count;
    return ECC200_OK;
}

}  // namespace

extern "C" {

ECC200_HOST_EXPORT int32_t ECC200_HOST_CALL
Ecc200EncodeSequence(const uint8_t* data, int32_t length, const Ecc200Options* options,
                     int32_t count, Ecc200Symbol* symbols, int32_t capacity, int32_t* made)
{
    if (made != nullptr) *made = 0;
    if (symbols == nullptr || capacity < 1 || made == nullptr) return ECC200_ERROR_NO_DATA;
    Ecc200Symbol& first = symbols[0];
    MessageLine message = StartMessage(first.message, ECC200_HOST_MESSAGE_BYTES);
    HostClearSymbol(first);
    if (length < 0 || (data == nullptr && length > 0)) {
        AddText(message, length < 0 ? "the data length is below 0" : "no data: the data is null");
        return length < 0 ? ECC200_ERROR_BAD_OPTION : ECC200_ERROR_NO_DATA;
    }
    Ecc200Options asked;
    memset(&asked, 0, sizeof asked);
    if (options != nullptr) asked = *options;
    if (asked.sequenceCount != 0) {
        AddText(message, "option sequenceCount must be 0 here: the count is the call's own");
        return ECC200_ERROR_BAD_OPTION;
    }
    if (count != 0 && (count < 2 || count > ECC200_HOST_MAX_SEQUENCE)) {
        AddText(message, "a sequence has 2 to 16 symbols, not ");
        AddNumber(message, count);
        return ECC200_ERROR_BAD_OPTION;
    }
    if (count > capacity || (count == 0 && capacity < ECC200_HOST_MAX_SEQUENCE)) {
        AddText(message, "the symbols array has room for ");
        AddNumber(message, capacity);
        AddText(message, count == 0 ? " symbols; an automatic count needs 16"
                                    : " symbols, fewer than the count");
        return ECC200_ERROR_BAD_OPTION;
    }
    // The checks of a member's options apply to the whole sequence.
    asked.sequenceCount = 2;
    asked.sequencePosition = 1;
    int32_t result = HostCheckOptions(asked, message);
    asked.sequenceCount = 0;
    if (result != ECC200_OK) return result;
    int32_t sizeIndex = -1;
    result = HostAskedSize(asked, sizeIndex, message);
    if (result != ECC200_OK) return result;
    if (count == 0 && sizeIndex < 0) {
        AddText(message, "an automatic count needs a size to split the data over");
        return ECC200_ERROR_CONFLICT;
    }

    // One symbol that holds it all needs no sequence.
    if (count == 0) {
        Ecc200Options single = asked;
        if (Ecc200Encode(data, length, &single, &first) == ECC200_OK) {
            *made = 1;
            return ECC200_OK;
        }
        HostClearSymbol(first);
        message = StartMessage(first.message, ECC200_HOST_MESSAGE_BYTES);
    }

    return SplitAndEncode(data, length, asked, sizeIndex, count, symbols, made, message);
}
}
