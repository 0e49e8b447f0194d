// SPDX-License-Identifier: MIT
// The look-ahead test of ISO/IEC 16022 that chooses the scheme for the data from inputPos on.
#include "encodation/encodation.h"

#include <stdint.h>

#include "symbol/symbol.h"

// Costs are in units of 1/300 codeword, so the halves, thirds and quarters of the test are
// whole numbers. They are held in 64 bits: the scan is not capped and on a long enough input
// a count would pass the range of 32 bits before a test answers.
using Cost = int64_t;

enum CountIndex { CountAscii, CountC40, CountText, CountX12, CountEdifact, CountBase256, CountAll };

// Start values per scheme: current mode Auto or Ascii, and any other current mode (whose own
// count is then set to 0). Base 256 starts at 1.15 codewords, not 1.25.
static constexpr Cost StartFromAscii[CountAll] = {0, 300, 300, 300, 300, 345};
static constexpr Cost StartFromOther[CountAll] = {300, 600, 600, 600, 600, 675};

// Rounds up to whole codewords: every count is a multiple of 300 or at least 45 above one.
static constexpr Cost RoundUp(Cost x)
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

// The six running counts, named so that they stay in registers.
struct Counts {
    Cost ascii, c40, text, x12, edifact, base256;
};

// The counts at the start of a call from the mode the caller is in (Ascii..Base256).
static constexpr Counts StartCounts(EncodationMode mode)
{
    const Cost* start = mode == EncodationMode::Ascii ? StartFromAscii : StartFromOther;
    Counts n{start[CountAscii], start[CountC40],     start[CountText],
             start[CountX12],   start[CountEdifact], start[CountBase256]};
    switch (mode) {
    case EncodationMode::C40: n.c40 = 0; break;
    case EncodationMode::Text: n.text = 0; break;
    case EncodationMode::X12: n.x12 = 0; break;
    case EncodationMode::Edifact: n.edifact = 0; break;
    case EncodationMode::Base256: n.base256 = 0; break;
    default: break;
    }
    return n;
}

// Adds one byte's cost to each count.
static constexpr void CountByte(Counts& n, uint8_t c)
{
    const ByteCost& cost = Costs.byte[c];
    if (cost.add[CountAscii] == 0) n.ascii += 150;
    else n.ascii = RoundUp(n.ascii) + (cost.add[CountAscii] == 1 ? 300 : 600);
    n.c40 += cost.add[CountC40];
    n.text += cost.add[CountText];
    n.x12 += cost.add[CountX12];
    n.edifact += cost.add[CountEdifact];
    n.base256 += cost.add[CountBase256];
}

// The tests of Ascii, Base 256, EDIFACT, Text and X12 each ask whether one count stands at
// least (Ascii, Base 256) or more than (the others) 300 below every other count. Only the
// single lowest count can, so the five tests in their order reduce to one question about the
// lowest count and the gap to the next: the answer, or -1 when none of the five holds.
static constexpr int LeadingCount(const Counts& n)
{
    Cost lowest = n.ascii, next = INT64_MAX;
    int who = CountAscii;
    auto take = [&](Cost value, int index) {
        if (value < lowest) {
            next = lowest;
            lowest = value;
            who = index;
        } else if (value < next) {
            next = value;
        }
    };
    take(n.c40, CountC40);
    take(n.text, CountText);
    take(n.x12, CountX12);
    take(n.edifact, CountEdifact);
    take(n.base256, CountBase256);
    const Cost gap = next - lowest;
    switch (who) {
    case CountAscii:
    case CountBase256: return gap >= 300 ? who : -1;
    case CountEdifact:
    case CountText:
    case CountX12: return gap > 300 ? who : -1;
    default: return -1;
    }
}

// Most calls answer at the fourth byte, and what the counts say there depends only on the
// mode the call starts from and on the cost classes of the four bytes: bytes of one class
// add the same to every count. So the answer at the fourth byte is worked out once, at
// compile time, for every start mode and every four classes, by the same counting and
// tests as below. Entries: the answer (a count index), or -1 where the fourth byte gives
// none, or where the C40 test ties with X12 and must read further: the full count decides.
constexpr int32_t CostClassCount = 10;
struct CostClasses {
    uint8_t classOf[256];
    uint8_t sample[CostClassCount];  // one byte of each class
};

static constexpr bool SameCosts(const ByteCost& a, const ByteCost& b)
{
    for (int i = 0; i < CountAll; i++)
        if (a.add[i] != b.add[i]) return false;
    return true;
}

static constexpr CostClasses MakeCostClasses()
{
    CostClasses classes{};
    int32_t found = 0;
    for (int32_t b = 0; b < 256; b++) {
        int32_t id = found;
        for (int32_t k = 0; k < found; k++)
            if (SameCosts(Costs.byte[classes.sample[k]], Costs.byte[b])) id = k;
        if (id == found) classes.sample[found++] = static_cast<uint8_t>(b);
        classes.classOf[b] = static_cast<uint8_t>(id);
    }
    return found == CostClassCount ? classes : CostClasses{};
}
static constexpr CostClasses Classes = MakeCostClasses();
static_assert(Classes.sample[CostClassCount - 1] == 234, "ten cost classes, the last is byte 234");

constexpr int32_t FourClassCombinations = CostClassCount * CostClassCount * CostClassCount * CostClassCount;
struct FourByteAnswers {
    int8_t answer[6][FourClassCombinations];  // start mode Ascii..Base256, then the classes
};

static constexpr int8_t AnswerAtFourthByte(const Counts& n)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text && k < n.x12) answer = CountC40;
    }
    return static_cast<int8_t>(answer);
}

static constexpr FourByteAnswers MakeFourByteAnswers()
{
    FourByteAnswers table{};
    for (int32_t mode = 0; mode < 6; mode++) {
        const Counts start = StartCounts(static_cast<EncodationMode>(mode + 1));
        int32_t combination = 0;
        for (int32_t c0 = 0; c0 < CostClassCount; c0++) {
            Counts n0 = start;
            CountByte(n0, Classes.sample[c0]);
            for (int32_t c1 = 0; c1 < CostClassCount; c1++) {
                Counts n1 = n0;
                CountByte(n1, Classes.sample[c1]);
                for (int32_t c2 = 0; c2 < CostClassCount; c2++) {
                    Counts n2 = n1;
                    CountByte(n2, Classes.sample[c2]);
                    for (int32_t c3 = 0; c3 < CostClassCount; c3++) {
                        Counts n3 = n2;
                        CountByte(n3, Classes.sample[c3]);
                        table.answer[mode][combination++] = AnswerAtFourthByte(n3);
                    }
                }
            }
        }
    }
    return table;
}
static constexpr FourByteAnswers FourBytes = MakeFourByteAnswers();

// The rule when the data runs out before a test answers: the counts in whole codewords,
// Ascii where its count is not above any other, else the first of Base 256, EDIFACT, Text
// and X12 whose count is below all others, else C40. Returns a count index.
static constexpr int AnswerAtEnd(const Counts& n)
{
    const Cost rounded[CountAll] = {RoundUp(n.ascii), RoundUp(n.c40),     RoundUp(n.text),
                                    RoundUp(n.x12),   RoundUp(n.edifact), RoundUp(n.base256)};
    auto lowest = [&](int self, bool orEqual) {
        for (int i = 0; i < CountAll; i++) {
            if (i == self) continue;
            if (orEqual ? rounded[self] > rounded[i] : rounded[self] >= rounded[i]) return false;
        }
        return true;
    };
    if (lowest(CountAscii, true)) return CountAscii;
    if (lowest(CountBase256, false)) return CountBase256;
    if (lowest(CountEdifact, false)) return CountEdifact;
    if (lowest(CountText, false)) return CountText;
    if (lowest(CountX12, false)) return CountX12;
    return CountC40;
}

// With fewer than four bytes left no test runs: the answer is the end rule's on the counts
// of those bytes, known in advance for every start mode and up to three cost classes.
// Index: 0 for no byte, then 1 + class (one byte), 11 + 10 * first + second (two), and
// 111 + 100 * first + 10 * second + third (three).
constexpr int32_t ShortTailCombinations = 1 + 10 + 100 + 1000;
struct ShortTailAnswers {
    int8_t answer[6][ShortTailCombinations];
};

static constexpr ShortTailAnswers MakeShortTailAnswers()
{
    ShortTailAnswers table{};
    for (int32_t mode = 0; mode < 6; mode++) {
        const Counts start = StartCounts(static_cast<EncodationMode>(mode + 1));
        table.answer[mode][0] = static_cast<int8_t>(AnswerAtEnd(start));
        for (int32_t c0 = 0; c0 < CostClassCount; c0++) {
            Counts n0 = start;
            CountByte(n0, Classes.sample[c0]);
            table.answer[mode][1 + c0] = static_cast<int8_t>(AnswerAtEnd(n0));
            for (int32_t c1 = 0; c1 < CostClassCount; c1++) {
                Counts n1 = n0;
                CountByte(n1, Classes.sample[c1]);
                table.answer[mode][11 + 10 * c0 + c1] = static_cast<int8_t>(AnswerAtEnd(n1));
                for (int32_t c2 = 0; c2 < CostClassCount; c2++) {
                    Counts n2 = n1;
                    CountByte(n2, Classes.sample[c2]);
                    table.answer[mode][111 + 100 * c0 + 10 * c1 + c2] =
                        static_cast<int8_t>(AnswerAtEnd(n2));
                }
            }
        }
    }
    return table;
}
static constexpr ShortTailAnswers ShortTails = MakeShortTailAnswers();
static_assert(CostClassCount == 10, "the short tail index counts in tens");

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

// The six tests after one counted byte, on the counts as they stand: the answer (a count
// index) or -1. next is the position after the byte, where the C40 test's tie scan starts.
// A tie scan that meets the end passes only over X12 bytes that are no terminators, so every
// later scan of the same call meets the end too: tieScanEnds (the first position known to
// scan to the end) saves reading them again.
static inline __attribute__((always_inline)) int TestsAfterByte(const Counts& n, const uint8_t* data,
                                                           int32_t next, int32_t length,
                                                           int32_t& tieScanEnds)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        // The C40 test leaves EDIFACT out.
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text) {
            if (k < n.x12) {
                answer = CountC40;
            } else if (k == n.x12 && next < tieScanEnds) {
                answer = ScanX12Tie(data, next, length);
                if (answer < 0) tieScanEnds = next;
            }
        }
    }
    return answer;
}

// Within a run of bytes of one cost class every count grows by the same amount per byte (the
// ASCII count too, once the run's first byte has rounded it), so each test's conditions are
// linear in the number j of further bytes, and where a test holds is an interval of j. These
// find the first j in [1, last] at which a test could hold, so that the bytes before it need
// no testing; the tests themselves are still made on the counts at that byte.
struct JRange {
    Cost lo, hi;   // empty when lo > hi
};

static Cost FloorDiv(Cost a, Cost b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }   // b > 0
static Cost CeilDiv(Cost a, Cost b) { return -FloorDiv(-a, b); }                       // b > 0

// Narrows range to the j where alpha + beta * j >= 0 (strict: > 0).
static void Require(JRange& range, Cost alpha, Cost beta, bool strict)
{
    if (strict) alpha -= 1;   // integers: alpha + beta * j > 0 means alpha - 1 + beta * j >= 0
    if (beta == 0) {
        if (alpha < 0) range.hi = range.lo - 1;
    } else if (beta > 0) {
        const Cost from = CeilDiv(-alpha, beta);
        if (from > range.lo) range.lo = from;
    } else {
        const Cost to = FloorDiv(alpha, -beta);
        if (to < range.hi) range.hi = to;
    }
}

// count[self] + 300 at or below (strict: below) every other count, over j in [1, last].
static Cost FirstLead(const Cost* base, const Cost* step, int self, bool strict, Cost last)
{
    JRange range{1, last};
    for (int i = 0; i < CountAll && range.lo <= range.hi; i++) {
        if (i == self) continue;
        Require(range, base[i] - base[self] - 300, step[i] - step[self], strict);
    }
    return range.lo <= range.hi ? range.lo : last + 1;
}

// The C40 test's conditions: K = C40 + 300 below ASCII, Base 256 and Text, and K at or below
// X12 (below answers C40, equal asks the tie scan; tieAnswers false: a tie cannot answer).
static Cost FirstC40(const Cost* base, const Cost* step, Cost last, bool tieAnswers)
{
    JRange range{1, last};
    const int below[3] = {CountAscii, CountBase256, CountText};
    for (int i : below)
        Require(range, base[i] - base[CountC40] - 300, step[i] - step[CountC40], true);
    Require(range, base[CountX12] - base[CountC40] - 300, step[CountX12] - step[CountC40],
            !tieAnswers);
    return range.lo <= range.hi ? range.lo : last + 1;
}

static void ToArray(const Counts& n, Cost* out)
{
    out[CountAscii] = n.ascii;
    out[CountC40] = n.c40;
    out[CountText] = n.text;
    out[CountX12] = n.x12;
    out[CountEdifact] = n.edifact;
    out[CountBase256] = n.base256;
}

// Runs with fewer further bytes than this are tested byte by byte.
constexpr Cost ShortRun = 12;

// The full count from pos on, for the calls that the tables leave open (at least four bytes
// left): from the fourth byte on the first test that holds answers, else the end rule.
// Returns a count index. Runs of one cost class are passed over in one step up to the first
// byte where a test could hold, so a long uniform input costs one look at each byte.
__attribute__((noinline)) static int CountFrom(const uint8_t* data, int32_t pos, int32_t length,
                                               EncodationMode currentMode)
{
    Counts n = StartCounts(currentMode);
    for (int32_t counted = 1; counted < 4; counted++, pos++) CountByte(n, data[pos]);
    int32_t tieScanEnds = length + 1;
    int32_t runStart = pos;
    uint8_t runClass = 0xFF;
    while (pos < length) {
        // Byte by byte, noting where the current run of one cost class began.
        const uint8_t costClass = Classes.classOf[data[pos]];
        if (costClass != runClass) {
            runClass = costClass;
            runStart = pos;
        }
        CountByte(n, data[pos]);
        int answer = TestsAfterByte(n, data, pos + 1, length, tieScanEnds);
        if (answer >= 0) return answer;
        pos++;
        if (pos - runStart < ShortRun || pos >= length || Classes.classOf[data[pos]] != runClass)
            continue;

        // A long run: its bytes so far have rounded the ASCII count, so over the rest of it
        // each count grows by its per-byte step. j counts the bytes behind the last one counted.
        int32_t end = pos;
        while (end < length && Classes.classOf[data[end]] == runClass) end++;
        const Cost last = end - pos;
        Cost base[CountAll], step[CountAll];
        ToArray(n, base);
        const ByteCost& cost = Costs.byte[data[pos]];
        step[CountAscii] = cost.add[CountAscii] == 0 ? 150 : cost.add[CountAscii] == 1 ? 300 : 600;
        for (int i = CountC40; i < CountAll; i++) step[i] = cost.add[i];
        Cost first = FirstLead(base, step, CountAscii, false, last);
        Cost candidate = FirstLead(base, step, CountBase256, false, last);
        if (candidate < first) first = candidate;
        const int strictLeads[3] = {CountEdifact, CountText, CountX12};
        for (int self : strictLeads) {
            candidate = FirstLead(base, step, self, true, last);
            if (candidate < first) first = candidate;
        }
        // Behind a tie scan that met the end, no tie in this run can answer.
        candidate = FirstC40(base, step, last, pos < tieScanEnds);
        if (candidate < first) first = candidate;
        const Cost taken = first > last ? last : first;
        n = Counts{base[CountAscii] + step[CountAscii] * taken, base[CountC40] + step[CountC40] * taken,
                   base[CountText] + step[CountText] * taken, base[CountX12] + step[CountX12] * taken,
                   base[CountEdifact] + step[CountEdifact] * taken,
                   base[CountBase256] + step[CountBase256] * taken};
        if (first > last) {
            // No test holds anywhere in the rest of the run.
            pos = end;
            continue;
        }
        // The tests at the byte where one may hold; without an answer (a tie scan that met
        // the end) the count goes on behind that byte.
        const int32_t at = pos + static_cast<int32_t>(first) - 1;
        answer = TestsAfterByte(n, data, at + 1, length, tieScanEnds);
        if (answer >= 0) return answer;
        pos = at + 1;
    }
    return AnswerAtEnd(n);
}

// Writes into currentMode (Auto counts as Ascii) the scheme to continue in: Ascii..Base256.
// Reads state.inputData from state.inputPos to the end at most, moves nothing.
void LookAhead(const SymbolState& state, EncodationMode& currentMode)
{
    // 1. The counts start from the mode the caller is in.
    if (currentMode == EncodationMode::Auto) currentMode = EncodationMode::Ascii;
    const int32_t modeRow = static_cast<int32_t>(currentMode) - 1;

    // 2. With fewer than four bytes left no test runs and the end rule answers; with more,
    // what the fourth byte says is known for every four cost classes.
    const uint8_t* data = state.inputData;
    const int32_t pos = state.inputPos;
    const int32_t left = state.inputLength - pos;
    if (left < 4) {
        int32_t tail = 0;
        if (left == 1) tail = 1 + Classes.classOf[data[pos]];
        if (left == 2) tail = 11 + 10 * Classes.classOf[data[pos]] + Classes.classOf[data[pos + 1]];
        if (left == 3)
            tail = 111 + 100 * Classes.classOf[data[pos]] + 10 * Classes.classOf[data[pos + 1]] +
                   Classes.classOf[data[pos + 2]];
        currentMode = ModeOfCount[ShortTails.answer[modeRow][left > 0 ? tail : 0]];
        return;
    }
    const int32_t combination =
        ((Classes.classOf[data[pos]] * CostClassCount + Classes.classOf[data[pos + 1]]) *
             CostClassCount + Classes.classOf[data[pos + 2]]) * CostClassCount +
        Classes.classOf[data[pos + 3]];
    int answer = FourBytes.answer[modeRow][combination];

    // 3. Otherwise the count goes on byte by byte, to the end if need be.
    if (answer < 0) answer = CountFrom(data, pos, state.inputLength, currentMode);
    currentMode = ModeOfCount[answer];
}
