// SPDX-License-Identifier: MIT
// Look-ahead mode selection: the look-ahead test of ISO/IEC 16022 that chooses, in automatic
// mode, the encodation scheme the data from the input position on continues in.
//
// The rule. From the input position on, six counts are kept, one per scheme: ASCII, C40, Text,
// X12, EDIFACT and Base 256, in units of 1/300 codeword (300 is one codeword, 150 a half, 200
// two thirds, 225 three quarters), so that the test's fractions are whole numbers.
//  1. Start values. In ASCII (or Auto): ASCII 0, C40, Text, X12 and EDIFACT 300 each, Base 256
//     345 (1.15 codewords). In any other scheme: ASCII 300, C40, Text, X12 and EDIFACT 600,
//     Base 256 675, and then the count of the current scheme is set to 0.
//  2. Each byte c from the position on adds to every count:
//       ASCII     digit: + 150; other byte below 128: R(count) + 300; 128 and above: R(count) + 600
//       C40       C40 native (space, digits, A-Z): + 200; 128 and above: + 800; other: + 400
//       Text      Text native (space, digits, a-z): + 200; 128 and above: + 800; other: + 400
//       X12       X12 native (CR, *, >, space, digits, A-Z): + 200; 128 and above: + 1300;
//                 other: + 1000
//       EDIFACT   32 to 94: + 225; 128 and above: + 1275; other: + 975
//       Base 256  byte 234: + 1200; any other: + 300
//     where R(x) = (x + 290) div 300 * 300 rounds up to whole codewords (every count is a
//     multiple of 300 or at least 45 above one).
//  3. From the fourth byte counted on, after each byte, the first of these tests that holds
//     answers, on the counts as they stand:
//       Ascii    every other count >= ASCII + 300
//       Base256  every other count >= Base 256 + 300
//       Edifact  every other count >  EDIFACT + 300
//       Text     every other count >  Text + 300
//       X12      every other count >  X12 + 300
//       C40      K = C40 + 300 below the ASCII, Base 256 and Text counts (EDIFACT takes no
//                part), and K < X12: C40; K = X12: the bytes after c are read past X12
//                natives that are no terminator; a terminator (CR, *, >) answers X12, any
//                other byte C40, the end no answer; K > X12: no answer.
//  4. When the data ends first (or has no byte left), the counts are rounded with R and the
//     first of these answers: ASCII not above any other count: Ascii; Base 256 below all
//     others: Base256; then EDIFACT, Text and X12 in that order, each if below all others;
//     otherwise C40.
// The counts are 64-bit: the reading is not capped, and over the longest input a count can take
// (INT32_MAX bytes of 1300 each) a 32-bit count would wrap before a test answers.
#include "encodation/encodation.h"

#include "symbol/symbol.h"

namespace {

using Count = int64_t;

// The six counts, in the order of the tests' indices below.
enum CountIndex { CountAscii, CountC40, CountText, CountX12, CountEdifact, CountBase256, CountAll };

// 1. The start values: in ASCII (or Auto), and in any other scheme.
const Count StartInAscii[CountAll] = {0, 300, 300, 300, 300, 345};
const Count StartInOther[CountAll] = {300, 600, 600, 600, 600, 675};

const EncodationMode ModeOfCount[CountAll] = {
    EncodationMode::Ascii, EncodationMode::C40,     EncodationMode::Text,
    EncodationMode::X12,   EncodationMode::Edifact, EncodationMode::Base256,
};

Count RoundUp(Count x) { return (x + 290) / 300 * 300; }

// 2. What one byte adds to each count.
void CountByte(Count* n, uint8_t c)
{
    const bool extended = IsExtended(c);
    if (IsDigit(c)) n[CountAscii] += 150;
    else n[CountAscii] = RoundUp(n[CountAscii]) + (extended ? 600 : 300);
    n[CountC40] += IsC40Native(c) ? 200 : extended ? 800 : 400;
    n[CountText] += IsTextNative(c) ? 200 : extended ? 800 : 400;
    n[CountX12] += IsX12Native(c) ? 200 : extended ? 1300 : 1000;
    n[CountEdifact] += IsEdifactByte(c) ? 225 : extended ? 1275 : 975;
    n[CountBase256] += c == 234 ? 1200 : 300;
}

// Whether count self stands at least (orEqual) or more than 300 below every other count.
bool LeadsByACodeword(const Count* n, int self, bool orEqual)
{
    for (int i = 0; i < CountAll; i++) {
        if (i == self) continue;
        if (orEqual ? n[i] < n[self] + 300 : n[i] <= n[self] + 300) return false;
    }
    return true;
}

// The C40 test at K = X12: the bytes from position from on, up to the end. Returns the answer's
// count index, or -1 when the end comes first.
int ReadPastTie(const uint8_t* data, int32_t from, int32_t length)
{
    for (int32_t i = from; i < length; i++) {
        if (IsX12Terminator(data[i])) return CountX12;
        if (!IsX12Native(data[i])) return CountC40;
    }
    return -1;
}

// 3. The six tests in their order; next is the position behind the byte just counted. Returns
// the answer's count index, or -1 when none answers.
int SixTests(const Count* n, const uint8_t* data, int32_t next, int32_t length)
{
    if (LeadsByACodeword(n, CountAscii, true)) return CountAscii;
    if (LeadsByACodeword(n, CountBase256, true)) return CountBase256;
    if (LeadsByACodeword(n, CountEdifact, false)) return CountEdifact;
    if (LeadsByACodeword(n, CountText, false)) return CountText;
    if (LeadsByACodeword(n, CountX12, false)) return CountX12;
    const Count k = n[CountC40] + 300;
    if (k < n[CountAscii] && k < n[CountBase256] && k < n[CountText]) {
        if (k < n[CountX12]) return CountC40;
        if (k == n[CountX12]) return ReadPastTie(data, next, length);
    }
    return -1;
}

// Whether the rounded count self is at most (orEqual) or below every other rounded count.
bool Lowest(const Count* rounded, int self, bool orEqual)
{
    for (int i = 0; i < CountAll; i++) {
        if (i == self) continue;
        if (orEqual ? rounded[self] > rounded[i] : rounded[self] >= rounded[i]) return false;
    }
    return true;
}

// 4. The end rule on the rounded counts. Returns the answer's count index.
int AnswerAtEnd(const Count* n)
{
    Count rounded[CountAll];
    for (int i = 0; i < CountAll; i++) rounded[i] = RoundUp(n[i]);
    if (Lowest(rounded, CountAscii, true)) return CountAscii;
    if (Lowest(rounded, CountBase256, false)) return CountBase256;
    if (Lowest(rounded, CountEdifact, false)) return CountEdifact;
    if (Lowest(rounded, CountText, false)) return CountText;
    if (Lowest(rounded, CountX12, false)) return CountX12;
    return CountC40;
}

}  // namespace

// Writes the scheme to continue in (Ascii..Base256) into currentMode, which holds the scheme the
// caller is in (Auto counts as Ascii). Reads state.inputData from inputPos to inputLength at
// most; changes nothing else.
void LookAheadByRule(const SymbolState& state, EncodationMode& currentMode)
{
    // 1. Auto is Ascii; the start values of the scheme the caller is in.
    if (currentMode == EncodationMode::Auto) currentMode = EncodationMode::Ascii;
    Count n[CountAll];
    for (int i = 0; i < CountAll; i++)
        n[i] = currentMode == EncodationMode::Ascii ? StartInAscii[i] : StartInOther[i];
    for (int i = CountC40; i < CountAll; i++)
        if (currentMode == ModeOfCount[i]) n[i] = 0;
    // 2. and 3. Byte by byte, the tests from the fourth byte on.
    for (int32_t pos = state.inputPos; pos < state.inputLength; pos++) {
        CountByte(n, state.inputData[pos]);
        if (pos - state.inputPos < 3) continue;
        const int answer = SixTests(n, state.inputData, pos + 1, state.inputLength);
        if (answer >= 0) {
            currentMode = ModeOfCount[answer];
            return;
        }
    }
    // 4. The data has ended.
    currentMode = ModeOfCount[AnswerAtEnd(n)];
}
