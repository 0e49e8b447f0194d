// SPDX-License-Identifier: MIT
// The look-ahead test of ISO/IEC 16022 that chooses the scheme for the data from inputPos on.
#include "encodation/encodation.h"

#include "symbol/symbol.h"

// Costs are in units of 1/300 codeword, so the halves, thirds and quarters of the test are
// whole numbers. They are held in 64 bits: the scan is not capped and on a long enough input
// a count would pass the range of 32 bits before a test answers.
using Cost = int64_t;

enum CountIndex { CountAscii, CountC40, CountText, CountX12, CountEdifact, CountBase256, CountAll };

// Start values per scheme: current mode Auto or Ascii, and any other current mode (whose own
// count is then set to 0). Base 256 starts at 1.15 codewords, not 1.25.
static const Cost StartFromAscii[CountAll] = {0, 300, 300, 300, 300, 345};
static const Cost StartFromOther[CountAll] = {300, 600, 600, 600, 600, 675};

// Rounds up to whole codewords: every count is a multiple of 300 or at least 45 above one.
static Cost RoundUp(Cost x)
{
    return (x + 290) / 300 * 300;
}

static constexpr bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
static constexpr bool IsC40Native(uint8_t c) { return c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z'); }
static constexpr bool IsTextNative(uint8_t c) { return c == ' ' || IsDigit(c) || (c >= 'a' && c <= 'z'); }
static constexpr bool IsX12Terminator(uint8_t c) { return c == 13 || c == '*' || c == '>'; }
static constexpr bool IsX12Native(uint8_t c) { return IsX12Terminator(c) || IsC40Native(c); }
static constexpr bool IsEdifactNative(uint8_t c) { return c >= 32 && c <= 94; }

// What one byte adds to the C40, Text, X12, EDIFACT and Base 256 counts, and its ASCII kind
// (0 digit: + 150; 1 other byte below 128: rounded up, + 300; 2 extended: rounded up, + 600),
// derived from the byte classes at compile time.
struct ByteCost {
    int16_t add[CountAll];   // [CountAscii] holds the ASCII kind
};
struct ByteCosts {
    ByteCost byte[256];
};

static constexpr ByteCosts MakeByteCosts()
{
    ByteCosts costs{};
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t c = static_cast<uint8_t>(b);
        const bool extended = c >= 128;
        ByteCost& cost = costs.byte[b];
        cost.add[CountAscii] = static_cast<int16_t>(IsDigit(c) ? 0 : extended ? 2 : 1);
        cost.add[CountC40] = static_cast<int16_t>(IsC40Native(c) ? 200 : extended ? 800 : 400);
        cost.add[CountText] = static_cast<int16_t>(IsTextNative(c) ? 200 : extended ? 800 : 400);
        cost.add[CountX12] = static_cast<int16_t>(IsX12Native(c) ? 200 : extended ? 1300 : 1000);
        cost.add[CountEdifact] = static_cast<int16_t>(IsEdifactNative(c) ? 225 : extended ? 1275 : 975);
        cost.add[CountBase256] = static_cast<int16_t>(c == 234 ? 1200 : 300);
    }
    return costs;
}
static constexpr ByteCosts Costs = MakeByteCosts();

// Adds one byte's cost to each count.
static void CountByte(Cost* count, uint8_t c)
{
    const ByteCost& cost = Costs.byte[c];
    switch (cost.add[CountAscii]) {
    case 0: count[CountAscii] += 150; break;
    case 1: count[CountAscii] = RoundUp(count[CountAscii]) + 300; break;
    default: count[CountAscii] = RoundUp(count[CountAscii]) + 600; break;
    }
    for (int i = CountC40; i < CountAll; i++) count[i] += cost.add[i];
}

// True when every count but count[self] is at least (orEqual) or above count[self] + 300.
static bool LeadsAll(const Cost* count, int self, bool orEqual)
{
    const Cost bar = count[self] + 300;
    for (int i = 0; i < CountAll; i++) {
        if (i == self) continue;
        if (orEqual ? count[i] < bar : count[i] <= bar) return false;
    }
    return true;
}

// C40 against X12 at a tie: the first X12 terminator behind the byte speaks for X12, the
// first byte outside X12 for C40; the end of the data gives no answer.
static int ScanX12Tie(const uint8_t* data, int32_t from, int32_t length)
{
    for (int32_t i = from; i < length; i++) {
        uint8_t c = data[i];
        if (IsX12Terminator(c)) return CountX12;
        if (!IsX12Native(c)) return CountC40;
    }
    return -1;
}

static const EncodationMode ModeOfCount[CountAll] = {
    EncodationMode::Ascii, EncodationMode::C40,     EncodationMode::Text,
    EncodationMode::X12,   EncodationMode::Edifact, EncodationMode::Base256,
};

// Writes into currentMode (Auto counts as Ascii) the scheme to continue in: Ascii..Base256.
// Reads state.inputData from state.inputPos to the end at most, moves nothing.
void LookAhead(const SymbolState& state, EncodationMode& currentMode)
{
    // 1. Start values from the mode the caller is in.
    if (currentMode == EncodationMode::Auto) currentMode = EncodationMode::Ascii;
    Cost count[CountAll];
    const Cost* start = currentMode == EncodationMode::Ascii ? StartFromAscii : StartFromOther;
    count[CountAscii] = start[CountAscii];
    count[CountC40] = start[CountC40];
    count[CountText] = start[CountText];
    count[CountX12] = start[CountX12];
    count[CountEdifact] = start[CountEdifact];
    count[CountBase256] = start[CountBase256];
    switch (currentMode) {
    case EncodationMode::C40: count[CountC40] = 0; break;
    case EncodationMode::Text: count[CountText] = 0; break;
    case EncodationMode::X12: count[CountX12] = 0; break;
    case EncodationMode::Edifact: count[CountEdifact] = 0; break;
    case EncodationMode::Base256: count[CountBase256] = 0; break;
    default: break;
    }

    // 2. Count byte by byte; from the fourth byte on the first test that holds answers.
    const uint8_t* data = state.inputData;
    const int32_t length = state.inputLength;
    int32_t counted = 0;
    for (int32_t pos = state.inputPos; pos < length; pos++) {
        CountByte(count, data[pos]);
        counted++;
        if (counted < 4) continue;
        int answer = -1;
        if (LeadsAll(count, CountAscii, true)) answer = CountAscii;
        else if (LeadsAll(count, CountBase256, true)) answer = CountBase256;
        else if (LeadsAll(count, CountEdifact, false)) answer = CountEdifact;
        else if (LeadsAll(count, CountText, false)) answer = CountText;
        else if (LeadsAll(count, CountX12, false)) answer = CountX12;
        else {
            // The C40 test leaves EDIFACT out.
            const Cost k = count[CountC40] + 300;
            if (k < count[CountAscii] && k < count[CountBase256] && k < count[CountText]) {
                if (k < count[CountX12]) answer = CountC40;
                else if (k == count[CountX12]) answer = ScanX12Tie(data, pos + 1, length);
            }
        }
        if (answer >= 0) {
            currentMode = ModeOfCount[answer];
            return;
        }
    }

    // 3. The data ran out: compare the counts in whole codewords.
    Cost rounded[CountAll];
    rounded[CountAscii] = RoundUp(count[CountAscii]);
    rounded[CountC40] = RoundUp(count[CountC40]);
    rounded[CountText] = RoundUp(count[CountText]);
    rounded[CountX12] = RoundUp(count[CountX12]);
    rounded[CountEdifact] = RoundUp(count[CountEdifact]);
    rounded[CountBase256] = RoundUp(count[CountBase256]);
    auto lowest = [&](int self, bool orEqual) {
        for (int i = 0; i < CountAll; i++) {
            if (i == self) continue;
            if (orEqual ? rounded[self] > rounded[i] : rounded[self] >= rounded[i]) return false;
        }
        return true;
    };
    if (lowest(CountAscii, true)) currentMode = EncodationMode::Ascii;
    else if (lowest(CountBase256, false)) currentMode = EncodationMode::Base256;
    else if (lowest(CountEdifact, false)) currentMode = EncodationMode::Edifact;
    else if (lowest(CountText, false)) currentMode = EncodationMode::Text;
    else if (lowest(CountX12, false)) currentMode = EncodationMode::X12;
    else currentMode = EncodationMode::C40;
}
