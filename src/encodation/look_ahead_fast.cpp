// SPDX-License-Identifier: MIT
// Look-ahead mode selection: the look-ahead test of ISO/IEC 16022 for the choice of
// encodation schemes in automatic mode, first as the rule (LookAheadByRule), then the faster
// LookAhead that gives the same answers.
//
// THE RULE. From the current input position on, six counts are kept, one per scheme: ASCII,
// C40, Text, X12, EDIFACT and Base 256, in units of 1/300 codeword (300 is one codeword, 150
// a half, 200 two thirds, 225 three quarters), so that the test's fractions are whole numbers.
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
//     answers (on the counts as they stand):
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
// The counts are 64-bit here: the read-ahead is not capped, and on a long input a 32-bit count
// would overflow before a test answers.
//
// THE ACCELERATIONS in LookAhead, each held to the rule by the differential tests of
// tests/encodation/look_ahead_test.cpp. Gains are bench medians (ecc200_bench, automatic mode,
// one machine, noisy to a few per cent) of LookAhead against LookAhead without that one:
//  A. The answer at the fourth byte from a compile-time table over the cost classes of four
//     bytes (bytes of one class add the same to every count); most questions end there. And
//     with fewer than four bytes left, the end rule's answer from a table of up to three
//     classes. The fourth-byte table: W1 284 -> 210 ns, W3 50 -> 31 us, W4 71 -> 55 us, W6 23
//     -> 17.5 us, W7 46 -> 32 us; the tail table: W1 206 -> 174 ns. (Reading the table
//     inline in encodation.h for questions from the other schemes, too, measured W4 -6.8 %,
//     W6 -8.6 %, W7 -7.0 %: under the bar of ten per cent, left out.)
//  B. Runs of one cost class in one step: within a run every count grows linearly, so the
//     first byte where a test can hold is found by solving the tests' inequalities.
//  C. Stretches of capitals and spaces in one step: there C40 and X12 grow alike and no other
//     count gains on C40, so when no test holds after the stretch's first byte none holds
//     anywhere in it.
//  D. The memo (LookAheadMemo, in the caller's frame): where the last long run and stretch
//     end and where a tie scan stopped, so later questions on the same input do not read
//     those bytes again. Its tie part alone: 10 MB of tied C40 and X12 counts (the long
//     input test) 0.013 s, without it more than 250 s.
//  E. Stretches of C40 natives (capitals, digits, spaces) counted on the ASCII and C40 counts
//     alone: there only ASCII moves against C40, so where the other tests cannot hold is
//     known from the stretch's first byte. W4 (2100 of A-Z 0-9, whose first question reads
//     to the end) 561 K -> 379 K instructions per symbol, 25.1-29.0 -> 15.2-17.5 us. It leaves
//     long runs of digits to B and long stretches of capitals and spaces to C, which keep
//     them in the memo: through it the tied-then-digits input took 0.75 s at 1 MB. The pass
//     takes sixteen bytes a step where the lead's path over them stays inside its bounds and
//     no long run ends in them (a table over the digit pattern of eight bytes and the half
//     codeword carried in): W4 292 K -> 238 K instructions per symbol, 11.7 -> 9.9 us.
//  F. Four digits from ASCII answered inline in encodation.h, before any call: the ASCII
//     encoder asks after every digit pair. W3 (3116 digits) 267 K -> 203 K instructions per
//     symbol, 12.6 -> 8.2 us; W1 (16 digits) 121 -> 99 ns.
// The full count's own constant, no shortcut beside the rule: CountByte rounds the ASCII count
// up without a division, the byte loop keeps the counts in registers across the stretch tries
// and reads the try gate and the run bookkeeping from the byte's cost entry, the count is
// called apart so that a question the table answers needs no stack frame, and its tests start
// at the fifth byte, where the table has found none at the fourth. W2 9.0 K -> 8.0 K
// instructions per symbol, 617 -> 522 ns (a loaded machine, both built with functions
// aligned to 64 bytes: the layout alone moves W1 by some 8 per cent either way).
// B, C and D change nothing measurable on W1 to W7; they keep the input that sends every
// question far (capitals and spaces in turn, then twice as many digits, where ASCII leads
// at the end) linear. 779 + 1558 bytes of it at 144x144: by the rule 4913 us; LookAhead
// 59 us (W3, 3116 digits: 13.5 us), without B 3361 us, without C 2023 us, without D 678 us;
// B's check of the non-growing conditions before any division alone: 75 -> 55 us. 1 MB of
// it (result 100): LookAhead 0.42 ms (1 MB of capitals: 0.15 ms), without C 3.5 s, without D
// 517 ms.
//  G. The reference count (memo): a walk that has passed a few runs and stretches in one step
//     (LongWalk landings) counts on ahead without the tests, piece by piece, while bounds on
//     each count minus C40 show that no test can hold, jumps there, and leaves what it counted
//     in the memo; later questions meet it where they land and jump to its end when its bounds
//     allow. It keeps the periodic family linear: 100 bytes of "A A A..." and 190 digits in
//     turn for half the input, then digits, where every question in the first half read on
//     past every period ahead. In instructions per symbol (callgrind), 1 MB of it: 326 M
//     without G, 3.07 M with it (1 MB of capitals: 1.37 M; bench median 30.4 ms -> 0.2-0.4
//     ms); its neighbours at 1 MB (10 + 19 bytes a period, 150 digits, capitals, "B1B1...",
//     stretches of "Q", a capitals tail) 3.0 M to 20.8 M, each about 2.3 to 4 times their
//     256 KB count. It costs the tied-then-digits member 4.6 % (603 K -> 631 K). Of its
//     pieces: runs of digits found sixteen bytes at a time (ClassRunEnd), 12.7 M -> 3.68 M
//     on the periodic family; a stretch of C40 natives as one piece, for "B1B1..." in place
//     of "A A A...": 47.0 M -> 12.5 M.
//  H. C and B through the memo for the tied-then-digits family's 779 + 1558 bytes (every
//     question passes the stretch, then the run of digits), in instructions per symbol, each
//     against the form without it: a question whose first three bytes reach the remembered
//     stretch counts them at once and passes the stretch from its fourth byte, 801 K -> 631
//     K; a stretch that ends where a remembered run of digits begins hands it to B from its
//     first byte, 764 K -> 631 K; B's checks unrolled per test at compile time and made in the
//     order that decided the question before (the memo's runHints), with the one division in
//     32 bits where it fits, 806 K -> 645 K (measured before the leaner byte loop). Together
//     with the byte loop's own gains 1080 K -> 631 K (W3: 103 K); bench medians on one core
//     61.7 -> 37.4 us (W3 5.3 us).
//  I. H without the full count's set-up, for the question that meets the remembered stretch
//     where a remembered run of digits begins at its end (CountThroughStretchIntoRun): the
//     counts at the stretch's end from the start values, its length and its spaces, the stretch
//     pass's check on the counts after the fourth byte, then the run pass for digits, whose
//     steps are known at compile time (FirstTestInDigitRun: the checks that cannot grow first,
//     the bounds of the others divided by constants, each test after the first that may hold
//     looked for only below it; B takes it for every run of digits too). The tied-then-digits
//     member at 144x144: 660 K -> 411 K instructions per symbol, bench medians on one core
//     25.4-25.9 -> 14.2-15.7 us (W3 4.2-4.4 us: 5.8-6.0 -> 3.3-3.5 times W3); of it the digits'
//     run pass in place of FirstTestInRun, 530 K -> 411 K. The periodic family at 1 MB: 3.61 M
//     -> 3.20 M.
//     W1 to W7 within 15 instructions per symbol either way (W2 8652 -> 8638).
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#include <stdint.h>
#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

#include "symbol/symbol.h"

// ---- The rule ---------------------------------------------------------------------------------

using Cost = int64_t;

enum CountIndex { CountAscii, CountC40, CountText, CountX12, CountEdifact, CountBase256, CountAll };

static constexpr Cost StartFromAscii[CountAll] = {0, 300, 300, 300, 300, 345};
static constexpr Cost StartFromOther[CountAll] = {300, 600, 600, 600, 600, 675};

static constexpr Cost RoundUp(Cost x) { return (x + 290) / 300 * 300; }

// The six counts, named so that they stay in registers.
struct Counts {
    Cost ascii, c40, text, x12, edifact, base256;
};

// 1. The start values for the mode the caller is in (Ascii..Base256).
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

// 2. What one byte adds.
static constexpr void CountByteByRule(Counts& n, uint8_t c)
{
    if (IsDigit(c)) n.ascii += 150;
    else n.ascii = RoundUp(n.ascii) + (IsExtended(c) ? 600 : 300);
    n.c40 += IsC40Native(c) ? 200 : IsExtended(c) ? 800 : 400;
    n.text += IsTextNative(c) ? 200 : IsExtended(c) ? 800 : 400;
    n.x12 += IsX12Native(c) ? 200 : IsExtended(c) ? 1300 : 1000;
    n.edifact += IsEdifactByte(c) ? 225 : IsExtended(c) ? 1275 : 975;
    n.base256 += c == 234 ? 1200 : 300;
}

// The C40 test at K = X12: read from position from on. Returns a count index or -1.
static int ScanX12Tie(const uint8_t* data, int32_t from, int32_t length)
{
    for (int32_t i = from; i < length; i++) {
        if (IsX12Terminator(data[i])) return CountX12;
        if (!IsX12Native(data[i])) return CountC40;
    }
    return -1;
}

// 3. The six tests in their order, after a byte; next is the position behind it. Returns the
// answer (a count index) or -1.
static int SixTestsByRule(const Counts& n, const uint8_t* data, int32_t next, int32_t length)
{
    const Cost a = n.ascii, c = n.c40, t = n.text, x = n.x12, e = n.edifact, b = n.base256;
    if (c >= a + 300 && t >= a + 300 && x >= a + 300 && e >= a + 300 && b >= a + 300)
        return CountAscii;
    if (a >= b + 300 && c >= b + 300 && t >= b + 300 && x >= b + 300 && e >= b + 300)
        return CountBase256;
    if (a > e + 300 && c > e + 300 && t > e + 300 && x > e + 300 && b > e + 300)
        return CountEdifact;
    if (a > t + 300 && c > t + 300 && x > t + 300 && e > t + 300 && b > t + 300) return CountText;
    if (a > x + 300 && c > x + 300 && t > x + 300 && e > x + 300 && b > x + 300) return CountX12;
    const Cost k = c + 300;
    if (k < a && k < b && k < t) {
        if (k < x) return CountC40;
        if (k == x) return ScanX12Tie(data, next, length);
    }
    return -1;
}

// 4. The end rule on the rounded counts. Returns a count index.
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

static const EncodationMode ModeOfCount[CountAll] = {
    EncodationMode::Ascii, EncodationMode::C40,     EncodationMode::Text,
    EncodationMode::X12,   EncodationMode::Edifact, EncodationMode::Base256,
};

void LookAheadByRule(const SymbolState& state, EncodationMode& currentMode)
{
    if (currentMode == EncodationMode::Auto) currentMode = EncodationMode::Ascii;
    Counts n = StartCounts(currentMode);
    int32_t counted = 0;
    for (int32_t pos = state.inputPos; pos < state.inputLength; pos++) {
        CountByteByRule(n, state.inputData[pos]);
        if (++counted < 4) continue;
        const int answer = SixTestsByRule(n, state.inputData, pos + 1, state.inputLength);
        if (answer >= 0) {
            currentMode = ModeOfCount[answer];
            return;
        }
    }
    currentMode = ModeOfCount[AnswerAtEnd(n)];
}

// ---- The accelerations ------------------------------------------------------------------------

// What one byte adds to the C40, Text, X12, EDIFACT and Base 256 counts, and its ASCII kind
// (0: + 150; 1: rounded up, + 300; 2: rounded up, + 600), taken from the rule at compile time;
// for the byte loop also what it adds to the ASCII count when that is a whole number of
// codewords and when it is half a codeword over (which it then rounds up), whether it is a C40
// native, and its cost class.
struct ByteCost {
    int16_t add[CountAll];  // [CountAscii] holds the ASCII kind
    int16_t asciiAdd, asciiAddToHalf;
    uint8_t native, costClass;
};
struct ByteCosts {
    ByteCost byte[256];
};

static constexpr bool SameCosts(const ByteCost& a, const ByteCost& b)
{
    for (int i = 0; i < CountAll; i++)
        if (a.add[i] != b.add[i]) return false;
    return true;
}

// Bytes of one cost class add the same to every count; classes are numbered in the order of
// their first byte.
static constexpr ByteCosts MakeByteCosts()
{
    ByteCosts costs{};
    uint8_t firstOfClass[256] = {};
    int32_t classes = 0;
    for (int32_t b = 0; b < 256; b++) {
        Counts n{0, 0, 0, 0, 0, 0};
        CountByteByRule(n, static_cast<uint8_t>(b));
        ByteCost& cost = costs.byte[b];
        cost.add[CountAscii] = static_cast<int16_t>(n.ascii == 150 ? 0 : n.ascii == 300 ? 1 : 2);
        cost.add[CountC40] = static_cast<int16_t>(n.c40);
        cost.add[CountText] = static_cast<int16_t>(n.text);
        cost.add[CountX12] = static_cast<int16_t>(n.x12);
        cost.add[CountEdifact] = static_cast<int16_t>(n.edifact);
        cost.add[CountBase256] = static_cast<int16_t>(n.base256);
        cost.asciiAdd = static_cast<int16_t>(n.ascii);
        Counts half{150, 0, 0, 0, 0, 0};
        CountByteByRule(half, static_cast<uint8_t>(b));
        cost.asciiAddToHalf = static_cast<int16_t>(half.ascii - 150);
        cost.native = IsC40Native(static_cast<uint8_t>(b));
        int32_t id = classes;
        for (int32_t k = 0; k < classes; k++)
            if (SameCosts(costs.byte[firstOfClass[k]], cost)) id = k;
        if (id == classes) firstOfClass[classes++] = static_cast<uint8_t>(b);
        cost.costClass = static_cast<uint8_t>(id);
    }
    return costs;
}
static constexpr ByteCosts Costs = MakeByteCosts();

// Every ASCII count is a multiple of 150 (the start values, what bytes add, and rounding up
// keep it one), and an odd one, half a codeword, has bit 1 set: 150 * k = 2 * (75 * k), and
// 75 * k is odd with k. So which of the two adds applies is known without a division.
static constexpr inline __attribute__((always_inline)) void CountByte(Counts& n, uint8_t c)
{
    const ByteCost& cost = Costs.byte[c];
    n.ascii += (n.ascii & 2) != 0 ? cost.asciiAddToHalf : cost.asciiAdd;
    n.c40 += cost.add[CountC40];
    n.text += cost.add[CountText];
    n.x12 += cost.add[CountX12];
    n.edifact += cost.add[CountEdifact];
    n.base256 += cost.add[CountBase256];
}

// The five lead tests (Ascii, Base 256, EDIFACT, Text, X12) each ask whether one count stands
// at least (Ascii, Base 256) or more than (the others) 300 below every other count. Only the
// single lowest count can, so in their order they reduce to one question about the lowest
// count and the gap to the next: the answer, or -1 when none of the five holds.
// Inlined into the byte loop, where it runs once per byte.
static constexpr inline __attribute__((always_inline)) int LeadingCount(const Counts& n)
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

// A. What the counts say at the fourth byte depends only on the start mode and the cost
// classes of the four bytes, so it is worked out at compile time for every start mode and
// every four classes. Entries: the answer (a count index), or -1 where the fourth byte gives
// none: the full count decides from the fifth on. (A tie of the C40 test with X12, which would
// read further, cannot happen at the fourth byte; the table is checked for it.)
constexpr int32_t CostClassCount = 10;
struct CostClasses {
    uint8_t classOf[256];
    uint8_t sample[CostClassCount];  // one byte of each class
};

static constexpr CostClasses MakeCostClasses()
{
    CostClasses classes{};
    int32_t found = 0;
    for (int32_t b = 0; b < 256; b++) {
        const int32_t id = Costs.byte[b].costClass;
        if (id == found) classes.sample[found++] = static_cast<uint8_t>(b);
        classes.classOf[b] = static_cast<uint8_t>(id);
    }
    return found == CostClassCount ? classes : CostClasses{};
}
static constexpr CostClasses Classes = MakeCostClasses();
static_assert(Classes.sample[CostClassCount - 1] == 234, "ten cost classes, the last is byte 234");

constexpr int32_t FourClassCombinations =
    CostClassCount * CostClassCount * CostClassCount * CostClassCount;
struct FourByteAnswers {
    int8_t answer[6][FourClassCombinations];  // start mode Ascii..Base256, then the classes
};

// -1: no test holds at the fourth byte; -2: the C40 test ties with X12 there (and would read
// further).
static constexpr int8_t AnswerAtFourthByte(const Counts& n)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text)
            answer = k < n.x12 ? CountC40 : k == n.x12 ? -2 : -1;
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
// So where the table has no answer, no test holds at the fourth byte.
static constexpr bool NoTieAtFourthByte()
{
    for (int32_t mode = 0; mode < 6; mode++)
        for (int32_t combination = 0; combination < FourClassCombinations; combination++)
            if (FourBytes.answer[mode][combination] == -2) return false;
    return true;
}
static_assert(NoTieAtFourthByte(), "after four bytes the C40 test never ties with X12");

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
// The inline answer of LookAhead in encodation.h: four digits from ASCII answer ASCII.
constexpr int32_t DigitClass = Classes.classOf[static_cast<uint8_t>('0')];
static_assert(
    FourBytes.answer[0][((DigitClass * CostClassCount + DigitClass) * CostClassCount + DigitClass) *
                            CostClassCount +
                        DigitClass] == CountAscii,
    "four digits from ASCII answer ASCII");

// D. The C40 test's read-ahead at K = X12, through the memo: a scan from any position in
// [tieFrom, tieEnd] meets the same deciding byte, and one that reaches tieFrom joins it.
static int ScanX12TieRemembered(const uint8_t* data, int32_t from, int32_t length,
                                LookAheadMemo& memo)
{
    auto remembered = [&memo]() {
        return memo.tieAnswer == EncodationMode::X12   ? CountX12
               : memo.tieAnswer == EncodationMode::C40 ? CountC40
                                                       : -1;
    };
    if (memo.tieFrom >= 0 && memo.tieFrom <= from && from <= memo.tieEnd) return remembered();
    int32_t i = from;
    int answer = -1;
    for (; i < length; i++) {
        if (i == memo.tieFrom) {
            answer = remembered();
            i = memo.tieEnd;
            break;
        }
        const uint8_t c = data[i];
        if (IsX12Terminator(c)) {
            answer = CountX12;
            break;
        }
        if (!IsX12Native(c)) {
            answer = CountC40;
            break;
        }
    }
    memo.tieFrom = from;
    memo.tieEnd = i;
    memo.tieAnswer = answer < 0 ? EncodationMode::End : ModeOfCount[answer];
    return answer;
}

// The six tests after one counted byte, the lead tests reduced to one question.
static inline __attribute__((always_inline)) int TestsAfterByte(const Counts& n,
                                                                const uint8_t* data, int32_t next,
                                                                int32_t length, LookAheadMemo& memo)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        // The C40 test leaves EDIFACT out.
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text) {
            if (k < n.x12) answer = CountC40;
            else if (k == n.x12) answer = ScanX12TieRemembered(data, next, length, memo);
        }
    }
    return answer;
}

// B. Within a run of bytes of one cost class every count grows by the same amount per byte
// (the ASCII count too, once the run's first byte has rounded it), so each test's conditions
// are linear in the number j of further bytes, and where a test holds is an interval of j.
// These find the first j in [1, last] at which a test could hold, so that the bytes before it
// need no testing; the tests themselves are still made on the counts at that byte.
struct JRange {
    Cost lo, hi;  // empty when lo > hi
};

static Cost FloorDiv(Cost a, Cost b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }  // b > 0
static Cost CeilDiv(Cost a, Cost b) { return -FloorDiv(-a, b); }                       // b > 0

// Narrows range to the j where alpha + beta * j >= 0 (strict: > 0).
static void Require(JRange& range, Cost alpha, Cost beta, bool strict)
{
    if (strict) alpha -= 1;  // integers: alpha + beta * j > 0 means alpha - 1 + beta * j >= 0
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

// The first j in [1, last] where count[self] + 300 stands at or below (strict: below) each
// count of others (a mask), or last + 1: for the five lead tests every other count, for the
// C40 test ASCII, Base 256 and Text, and X12 at or below (strict when a tie cannot answer).
// Made for each test at compile time, its loops unrolled into the run's pass. hint: kept in the
// memo from the question before, the count whose check rejected this test at j = 1 or whose
// bound gave the first j; any value gives the same answer, a good one saves checks.
template <int self, uint32_t others, bool strict>
static inline __attribute__((always_inline)) Cost FirstHolding(const Cost* base, const Cost* step,
                                                               Cost last, bool x12Strict,
                                                               uint8_t& hint)
{
    // alpha(i) + beta(i) * j >= 0 is the check against count i.
    auto alpha = [&](int i) {
        const bool s = self == CountC40 && i == CountX12 ? x12Strict : strict;
        return base[i] - base[self] - 300 - (s ? 1 : 0);
    };
    auto beta = [&](int i) { return step[i] - step[self]; };
    const int h = hint;
    if ((others >> h & 1) != 0) {
        const Cost a = alpha(h), b = beta(h);
        if (a + b < 0) {
            if (b <= 0) return last + 1;  // the same check rejects the test again
            // Its bound first: where every other check holds there, it is the first j.
            // In 32 bits where it fits: a 64-bit division costs several times as long.
            const Cost top = -a + b - 1;
            const Cost lo = top <= UINT32_MAX
                                ? static_cast<uint32_t>(top) / static_cast<uint32_t>(b)
                                : top / b;
            if (lo > last) return last + 1;
            bool all = true;
#pragma GCC unroll 6
            for (int i = 0; i < CountAll; i++)
                if ((others >> i & 1) != 0 && i != h) all &= alpha(i) + beta(i) * lo >= 0;
            if (all) return lo;
        }
    }
    // A check that does not grow with j and fails at j = 1 fails at every j of the run, and so
    // does its test; most tests end here, without a division.
#pragma GCC unroll 6
    for (int i = 0; i < CountAll; i++)
        if ((others >> i & 1) != 0 && beta(i) <= 0 && alpha(i) + beta(i) < 0) {
            hint = static_cast<uint8_t>(i);
            return last + 1;
        }
    JRange range{1, last};
#pragma GCC unroll 6
    for (int i = 0; i < CountAll; i++) {
        if ((others >> i & 1) == 0) continue;
        const Cost lo = range.lo;
        Require(range, alpha(i), beta(i), false);
        if (range.lo > lo) hint = static_cast<uint8_t>(i);
    }
    return range.lo <= range.hi ? range.lo : last + 1;
}

constexpr uint32_t AllBut(int self) { return ((1u << CountAll) - 1) & ~(1u << self); }

// The first j in [1, last] where a test may hold: the five lead tests and the C40 test.
__attribute__((noinline)) static Cost FirstTestInRun(const Cost* base, const Cost* step, Cost last,
                                                     bool tieAnswers, uint8_t* hints)
{
    Cost first = FirstHolding<CountAscii, AllBut(CountAscii), false>(base, step, last, false,
                                                                      hints[CountAscii]);
    Cost candidate = FirstHolding<CountBase256, AllBut(CountBase256), false>(
        base, step, last, false, hints[CountBase256]);
    if (candidate < first) first = candidate;
    candidate = FirstHolding<CountEdifact, AllBut(CountEdifact), true>(base, step, last, false,
                                                                        hints[CountEdifact]);
    if (candidate < first) first = candidate;
    candidate = FirstHolding<CountText, AllBut(CountText), true>(base, step, last, false,
                                                                  hints[CountText]);
    if (candidate < first) first = candidate;
    candidate = FirstHolding<CountX12, AllBut(CountX12), true>(base, step, last, false,
                                                                hints[CountX12]);
    if (candidate < first) first = candidate;
    constexpr uint32_t c40Checks =
        1u << CountAscii | 1u << CountBase256 | 1u << CountText | 1u << CountX12;
    candidate = FirstHolding<CountC40, c40Checks, true>(base, step, last, !tieAnswers,
                                                         hints[CountC40]);
    return candidate < first ? candidate : first;
}

// A run of digits, whose steps are known at compile time: ASCII + 150, C40, Text and X12
// + 200, EDIFACT + 225, Base 256 + 300 a byte. So which checks grow with j is known too, the
// checks that cannot grow are made first, at j = 1, and the bounds of the others divide by
// constants (multiplications); no hint is needed. The same first j as FirstHolding with these
// steps, in [1, last], or last + 1.
constexpr Cost DigitStep[CountAll] = {150,
                                      Costs.byte[static_cast<uint8_t>('0')].add[CountC40],
                                      Costs.byte[static_cast<uint8_t>('0')].add[CountText],
                                      Costs.byte[static_cast<uint8_t>('0')].add[CountX12],
                                      Costs.byte[static_cast<uint8_t>('0')].add[CountEdifact],
                                      Costs.byte[static_cast<uint8_t>('0')].add[CountBase256]};
static_assert(Costs.byte[static_cast<uint8_t>('0')].add[CountAscii] == 0 &&
                  DigitStep[CountC40] == 200 && DigitStep[CountEdifact] == 225 &&
                  DigitStep[CountBase256] == 300,
              "a digit adds 150 to ASCII without rounding it");

template <int self, uint32_t others, bool strict>
static inline __attribute__((always_inline)) Cost FirstHoldingInDigits(const Cost* base, Cost last,
                                                                       bool x12Strict)
{
    auto alpha = [&](int i) {
        const bool s = self == CountC40 && i == CountX12 ? x12Strict : strict;
        return base[i] - base[self] - 300 - (s ? 1 : 0);
    };
    // 1. A check that does not grow and fails at j = 1 fails at every j.
#pragma GCC unroll 6
    for (int i = 0; i < CountAll; i++) {
        const Cost beta = DigitStep[i] - DigitStep[self];
        if ((others >> i & 1) != 0 && beta <= 0 && alpha(i) + beta < 0) return last + 1;
    }
    // 2. The growing checks bound j from below: j >= ceil(-alpha / beta) where alpha < 0.
    Cost lo = 1;
#pragma GCC unroll 6
    for (int i = 0; i < CountAll; i++) {
        const Cost beta = DigitStep[i] - DigitStep[self];
        if ((others >> i & 1) == 0 || beta <= 0) continue;
        const Cost a = alpha(i);
        if (a + beta < 0) {
            const Cost from = static_cast<Cost>(static_cast<uint64_t>(-a + beta - 1) /
                                                static_cast<uint64_t>(beta));
            if (from > lo) lo = from;
        }
    }
    // 3. No j past last; the falling checks bound it from above: j <= alpha / -beta, where
    // alpha >= -beta > 0 (step 1 passed).
    if (lo > last) return last + 1;
#pragma GCC unroll 6
    for (int i = 0; i < CountAll; i++) {
        const Cost beta = DigitStep[i] - DigitStep[self];
        if ((others >> i & 1) == 0 || beta >= 0) continue;
        const Cost to =
            static_cast<Cost>(static_cast<uint64_t>(alpha(i)) / static_cast<uint64_t>(-beta));
        if (to < lo) return last + 1;
    }
    return lo;
}

// FirstTestInRun for a run of digits. Each test after the first that may hold looks only below
// it.
static inline __attribute__((always_inline)) Cost FirstTestInDigitRun(const Cost* base, Cost last,
                                                                      bool tieAnswers)
{
    Cost first = last + 1;
    auto take = [&first](Cost candidate) {
        if (candidate < first) first = candidate;
    };
    take(FirstHoldingInDigits<CountAscii, AllBut(CountAscii), false>(base, first - 1, false));
    take(FirstHoldingInDigits<CountBase256, AllBut(CountBase256), false>(base, first - 1, false));
    take(FirstHoldingInDigits<CountEdifact, AllBut(CountEdifact), true>(base, first - 1, false));
    take(FirstHoldingInDigits<CountText, AllBut(CountText), true>(base, first - 1, false));
    take(FirstHoldingInDigits<CountX12, AllBut(CountX12), true>(base, first - 1, false));
    constexpr uint32_t c40Checks =
        1u << CountAscii | 1u << CountBase256 | 1u << CountText | 1u << CountX12;
    take(FirstHoldingInDigits<CountC40, c40Checks, true>(base, first - 1, !tieAnswers));
    return first;
}

__attribute__((noinline)) static Cost FirstTestInDigitRunApart(const Cost* base, Cost last,
                                                               bool tieAnswers)
{
    return FirstTestInDigitRun(base, last, tieAnswers);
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

// The end of the run of cost class runClass that holds pos and began at runStart, through the
// memo.
constexpr int32_t RememberedRun = 64;

// The first byte in [from, limit) not of cost class runClass, or limit. Runs of digits, the
// long runs that send questions far, sixteen bytes at a time.
static int32_t ClassRunEnd(const uint8_t* data, int32_t from, int32_t limit, uint8_t runClass)
{
    int32_t i = from;
#if defined(__SSE2__)
    if (runClass == DigitClass) {
        const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
        for (; i + 16 <= limit; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i from0 = _mm_sub_epi8(v, zero);
            const uint32_t digits = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(from0, nine), from0)));
            if (digits != 0xFFFF) return i + __builtin_ctz(~digits);
        }
    }
#endif
    while (i < limit && Classes.classOf[data[i]] == runClass) i++;
    return i;
}

static int32_t RunEnd(const uint8_t* data, int32_t runStart, int32_t pos, int32_t length,
                      uint8_t runClass, LookAheadMemo& memo)
{
    if (memo.runFrom >= 0 && memo.runFrom <= pos && pos < memo.runEnd) return memo.runEnd;
    // A run that reaches the memo's start joins it.
    const bool ahead = memo.runFrom > pos;
    int32_t end = ClassRunEnd(data, pos, ahead ? memo.runFrom : length, runClass);
    if (ahead && end == memo.runFrom && Classes.classOf[data[end]] == runClass) end = memo.runEnd;
    // Short runs are not remembered: they would push out a long one.
    if (end - runStart >= RememberedRun) {
        memo.runFrom = runStart;
        memo.runEnd = end;
    }
    return end;
}

// C. In a stretch of capitals and spaces C40 and X12 add 200 each, and ASCII (at least 300),
// Base 256 (300), EDIFACT (225) and Text (200 or 400) never less than C40. So X12 - C40 stays
// as it is and every other count minus C40 only grows: when after the stretch's first byte C40
// stands less than 300 below ASCII and Base 256, at most 300 below EDIFACT, Text and X12, and
// less than 300 above X12, then C40 blocks each lead test and X12 blocks the C40 test at every
// byte of the stretch, and no test answers there.
static constexpr bool IsStretchByte(uint8_t c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }
constexpr int32_t ShortStretch = 16;  // shorter stretches are counted byte by byte

// The bits set in x below bit 16, without the library call that __builtin_popcount is on a
// machine not known to have the instruction.
static inline int32_t CountBits(uint32_t x)
{
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return static_cast<int32_t>((x + (x >> 8)) & 0x1Fu);
}

// The first byte in [from, limit) that is no capital or space; adds the spaces before it.
static int32_t ScanStretch(const uint8_t* data, int32_t from, int32_t limit, int32_t& spaces)
{
    int32_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time: long stretches are what this is for.
    // The spaces of whole vectors are summed as bytes (each space's compare mask is -1).
    const __m128i capitalA = _mm_set1_epi8('A'), lastCapital = _mm_set1_epi8(25),
                  space = _mm_set1_epi8(' '), zero = _mm_setzero_si128();
    __m128i spaceSum = zero;
    auto summed = [&spaceSum]() {
        return _mm_cvtsi128_si32(spaceSum) +
               _mm_cvtsi128_si32(_mm_unpackhi_epi64(spaceSum, spaceSum));
    };
    for (; i + 16 <= limit; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i fromA = _mm_sub_epi8(v, capitalA);
        const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(fromA, lastCapital), fromA);
        const __m128i isSpace = _mm_cmpeq_epi8(v, space);
        const uint32_t ok =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(capital, isSpace)));
        if (ok != 0xFFFF) {
            const int32_t stop = __builtin_ctz(~ok);
            const uint32_t spaceBits = static_cast<uint32_t>(_mm_movemask_epi8(isSpace));
            spaces += summed() + CountBits(spaceBits & ((1u << stop) - 1));
            return i + stop;
        }
        spaceSum = _mm_add_epi64(spaceSum, _mm_sad_epu8(_mm_sub_epi8(zero, isSpace), zero));
    }
    spaces += summed();
#endif
    for (; i < limit && IsStretchByte(data[i]); i++) spaces += data[i] == ' ';
    return i;
}

// How many of the (up to) ShortStretch bytes from pos on begin a stretch: a cheap look before
// trying one, so that the short stretches of ordinary text cost next to nothing.
static inline int32_t StretchLead(const uint8_t* data, int32_t pos, int32_t length)
{
#if defined(__SSE2__)
    static_assert(ShortStretch == 16, "one vector holds the shortest stretch tried");
    if (length - pos >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8('A'));
        const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
        const __m128i ok = _mm_or_si128(capital, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
        const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(ok));
        return bits == 0xFFFF ? 16 : __builtin_ctz(~bits);
    }
#endif
    int32_t i = pos;
    while (i < length && i - pos < ShortStretch && IsStretchByte(data[i])) i++;
    return i - pos;
}

// The end of the stretch from pos on (at least ShortStretch bytes) and its spaces, through the
// memo.
static int32_t StretchEnd(const uint8_t* data, int32_t pos, int32_t length, int32_t& spaces,
                          LookAheadMemo& memo)
{
    if (memo.stretchFrom >= 0 && memo.stretchFrom <= pos && pos < memo.stretchEnd) {
        // Move the memo's start up to pos: later questions come at later positions.
        for (int32_t i = memo.stretchFrom; i < pos; i++) memo.stretchSpaces -= data[i] == ' ';
        memo.stretchFrom = pos;
        spaces = memo.stretchSpaces;
        return memo.stretchEnd;
    }
    // A stretch that reaches the memo's start joins it.
    const bool ahead = memo.stretchFrom > pos;
    spaces = 0;
    int32_t end = ScanStretch(data, pos, ahead ? memo.stretchFrom : length, spaces);
    if (ahead && end == memo.stretchFrom) {
        spaces += memo.stretchSpaces;
        end = memo.stretchEnd;
    }
    memo.stretchFrom = pos;
    memo.stretchEnd = end;
    memo.stretchSpaces = spaces;
    return end;
}

// Whether no test holds anywhere in a stretch, from the counts after its first byte.
static inline __attribute__((always_inline)) bool StretchHoldsNoTest(const Counts& first)
{
    const Cost c = first.c40;
    return c - first.ascii < 300 && c - first.base256 < 300 && c - first.edifact <= 300 &&
           c - first.text <= 300 && c - first.x12 <= 300 && first.x12 - c < 300;
}

// Tries to count the stretch from pos on (at least ShortStretch bytes) in one step; true when
// done (n and pos moved).
static inline __attribute__((always_inline)) bool PassStretch(Counts& n, const uint8_t* data,
                                                             int32_t& pos, int32_t length,
                                                             LookAheadMemo& memo)
{
    int32_t spaces = 0;
    const int32_t end = StretchEnd(data, pos, length, spaces, memo);
    const Cost bytes = end - pos;
    const Cost rounded = RoundUp(n.ascii);
    if (!StretchHoldsNoTest(Counts{rounded + 300, n.c40 + 200,
                                   n.text + (data[pos] == ' ' ? 200 : 400), n.x12 + 200,
                                   n.edifact + 225, n.base256 + 300}))
        return false;
    n.ascii = rounded + 300 * bytes;
    n.c40 += 200 * bytes;
    n.text += 200 * spaces + 400 * (bytes - spaces);
    n.x12 += 200 * bytes;
    n.edifact += 225 * bytes;
    n.base256 += 300 * bytes;
    pos = end;
    return true;
}

// E. In a stretch of C40 natives (space, digits, capitals) C40 and X12 add 200 each, so
// X12 - C40 stays as it is, and Text (200 or 400), EDIFACT (225) and Base 256 (300) never gain
// on C40: when after the stretch's first byte C40 stands less than 300 below Base 256 and at
// most 300 below EDIFACT, Text and X12, the Base 256, EDIFACT, Text and X12 tests fail at
// every byte of it. Only ASCII moves against C40 (digits gain 50 on it), so the ASCII test
// needs C40 >= ASCII + 300 and the C40 test ASCII > K, with X12 at or above K; the bytes where
// neither can hold are counted here on the ASCII and C40 counts alone. Returns the bytes
// passed (pos and n moved to the first byte where a test may hold, or the stretch's end), or
// -1 when the counts after the first byte do not allow the pass.
// Bit 0: a digit, bit 2: a capital.
enum NativeKind : uint8_t { NotNative = 0, NativeDigit = 1, NativeSpace = 2, NativeCapital = 6 };
struct NativeKinds {
    uint8_t kind[256];
};
static constexpr NativeKinds MakeNativeKinds()
{
    NativeKinds kinds{};
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t c = static_cast<uint8_t>(b);
        kinds.kind[b] = IsDigit(c)       ? NativeDigit
                        : c == ' '       ? NativeSpace
                        : IsC40Native(c) ? NativeCapital
                                         : NotNative;
    }
    return kinds;
}
static constexpr NativeKinds Natives = MakeNativeKinds();

// How many of the ShortStretch bytes from pos on are C40 natives (fewer left: no stretch), and
// whether the first ShortRun of them are digits: the pass is tried only on stretches at least
// that long, so that the short ones of ordinary text cost next to nothing, and not on a long
// run of digits, which B takes.
static inline int32_t NativesLead(const uint8_t* data, int32_t pos, int32_t length, bool& digitRun)
{
    static_assert(ShortStretch == 16 && ShortRun < 16,
                  "one vector holds the shortest stretch of natives tried");
    digitRun = false;
    if (length - pos < 16) return length - pos;
    uint32_t natives = 0, digits = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8('A'));
    const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
    const __m128i ok =
        _mm_or_si128(_mm_or_si128(capital, digit), _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    natives = static_cast<uint32_t>(_mm_movemask_epi8(ok));
    digits = static_cast<uint32_t>(_mm_movemask_epi8(digit));
#else
    for (int32_t i = 0; i < 16; i++) {
        natives |= static_cast<uint32_t>(IsC40Native(data[pos + i])) << i;
        digits |= static_cast<uint32_t>(IsDigit(data[pos + i])) << i;
    }
#endif
    const uint32_t runMask = (1u << ShortRun) - 1;
    digitRun = (digits & runMask) == runMask;
    return natives == 0xFFFF ? 16 : __builtin_ctz(~natives);
}

// The pass counts the lead of ASCII over C40 (ASCII - C40) and whether the ASCII count is half
// a codeword (an odd multiple of 150: a digit waiting for its pair, rounded up by the next
// other byte). It stops at the start of a long run of digits (B passes it in one step, the
// memo keeps it for later questions) and of a long stretch of capitals and spaces that C may
// take, and keeps for that what the counts were where the current run of digits or of other
// natives began.
struct NativesPass {
    Cost lead;
    int32_t half, capitals;
    int32_t runDigits, runFrom, runHalf, runCapitals;  // runDigits -1: no run yet
    Cost runLead;
};

// The pass byte by byte over [i, to) (bytes to the end of the data at most); true when it
// stopped, with i at the byte it stopped at.
static inline __attribute__((always_inline)) bool PassNativeBytes(NativesPass& p,
                                                                  const uint8_t* data, int32_t& i,
                                                                  int32_t to, int32_t stretchTried,
                                                                  Cost c40Bound, bool& atDigitRun)
{
    for (; i < to; i++) {
        const int32_t kind = Natives.kind[data[i]];
        if (kind == NotNative) return true;
        const int32_t digit = kind & NativeDigit;
        if (digit != p.runDigits) {
            p.runDigits = digit;
            p.runFrom = i;
            p.runLead = p.lead;
            p.runHalf = p.half;
            p.runCapitals = p.capitals;
        } else if (digit ? i - p.runFrom == ShortRun
                         : i - p.runFrom == ShortStretch && p.runFrom >= stretchTried) {
            i = p.runFrom;
            p.lead = p.runLead;
            p.half = p.runHalf;
            p.capitals = p.runCapitals;
            atDigitRun = digit != 0;
            return true;
        }
        const Cost next = p.lead + (digit ? -50 : 100 + 150 * p.half);
        if (next <= -300 || next > c40Bound) return true;
        p.lead = next;
        p.half = digit ? p.half ^ 1 : 0;
        p.capitals += kind >> 2;
    }
    return false;
}

// Sixteen bytes at a time. Over a block of natives the lead's path depends only on which bytes
// are digits and on the half carried in, so a table over (half, eight digit bits), worked out
// from the rule at compile time, gives each eight bytes' change of the lead, its lowest and
// highest value after any of them, and the half out: the block passes the bounds when those
// stay inside. A block is passed whole when all sixteen are natives, no run of ShortRun + 1
// digits and none of ShortStretch + 1 capitals and spaces ends in it (where the pass may stop,
// and a stretch's start may not allow it: the byte loop decides), and the bounds hold.
struct LeadStep {
    int16_t change, lowest, highest;
    uint8_t halfOut;
};
struct LeadSteps {
    LeadStep step[2][256];  // [half in][digit bits, bit k: byte k]
};

static constexpr LeadSteps MakeLeadSteps()
{
    LeadSteps steps{};
    for (int32_t half = 0; half < 2; half++) {
        for (int32_t bits = 0; bits < 256; bits++) {
            // The counts of a capital or digit from an ASCII count of 150 * half (C40 0).
            Counts n{150 * half, 0, 0, 0, 0, 0};
            Cost low = INT64_MAX, high = INT64_MIN;
            for (int32_t k = 0; k < 8; k++) {
                CountByte(n, (bits >> k) & 1 ? '0' : 'A');
                const Cost lead = n.ascii - n.c40 - 150 * half;
                low = lead < low ? lead : low;
                high = lead > high ? lead : high;
            }
            LeadStep& s = steps.step[half][bits];
            s.change = static_cast<int16_t>(n.ascii - n.c40 - 150 * half);
            s.lowest = static_cast<int16_t>(low);
            s.highest = static_cast<int16_t>(high);
            s.halfOut = static_cast<uint8_t>((n.ascii / 150) & 1);
        }
    }
    return steps;
}
static constexpr LeadSteps LeadStepsOf = MakeLeadSteps();
static_assert(LeadStepsOf.step[1][0].change == 250 + 7 * 100 &&
                  LeadStepsOf.step[0][0xFF].change == -400 &&
                  LeadStepsOf.step[1][0xFF].halfOut == 1 &&
                  LeadStepsOf.step[0][0x7F].lowest == -350,
              "a capital rounds a waiting half up (+ 250, then + 100), a digit gains 50 on C40");

// Which of 16 bytes are natives, digits and capitals (bit k: byte k).
struct NativeBits {
    uint32_t natives, digits, capitals;
};
static inline NativeBits NativeBitsOf(const uint8_t* data)
{
    NativeBits bits{0, 0, 0};
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8('A'));
    const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
    const __m128i ok =
        _mm_or_si128(_mm_or_si128(capital, digit), _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    bits.natives = static_cast<uint32_t>(_mm_movemask_epi8(ok));
    bits.digits = static_cast<uint32_t>(_mm_movemask_epi8(digit));
    bits.capitals = static_cast<uint32_t>(_mm_movemask_epi8(capital));
#else
    for (int32_t k = 0; k < 16; k++) {
        const uint32_t kind = Natives.kind[data[k]];
        bits.natives |= static_cast<uint32_t>(kind != NotNative) << k;
        bits.digits |= (kind & NativeDigit) << k;
        bits.capitals |= (kind >> 2) << k;
    }
#endif
    return bits;
}

// Whether a run of ShortRun + 1 digits or of ShortStretch + 1 capitals and spaces ends in a
// block, given the digits and the capitals and spaces of the block (bits 16 to 31) and of the
// 16 bytes before it (bits 0 to 15). Both in one 64-bit word: the digits' window from bit 4 on
// at bits 0 to 27, a gap, the other window at bits 32 to 63. A bit of a run mask below tells
// that the bits up to some length below it are all set, and shifts only move bits up, so the
// run masks at the positions read (bits 12 to 27 and 48 to 63) see their own window alone.
static inline bool LongRunEnds(uint32_t digits, uint32_t stretch)
{
    static_assert(ShortRun + 1 == 13 && ShortStretch + 1 == 17, "the shifts below count to them");
    const uint64_t x = static_cast<uint64_t>(digits >> 4) | static_cast<uint64_t>(stretch) << 32;
    const uint64_t runs2 = x & x << 1, runs4 = runs2 & runs2 << 2, runs8 = runs4 & runs4 << 4;
    const uint64_t digitRuns = runs8 & runs4 << 8 & x << 12;    // 13 set bits up to here
    const uint64_t stretchRuns = runs8 & runs8 << 8 & x << 16;  // 17
    return ((digitRuns & 0x0FFFF000u) | (stretchRuns & 0xFFFF000000000000u)) != 0;
}

// Bits set in each byte value: how many capitals a block passed whole holds.
struct BitCounts {
    uint8_t of[256];
};
static constexpr BitCounts MakeBitCounts()
{
    BitCounts counts{};
    for (int32_t b = 0; b < 256; b++)
        for (int32_t k = 0; k < 8; k++)
            counts.of[b] = static_cast<uint8_t>(counts.of[b] + ((b >> k) & 1));
    return counts;
}
static constexpr BitCounts BitsSet = MakeBitCounts();

// The state between blocks: the lead, the half, the capitals passed, and the same where the
// last block passed whole began (back); the digits and the capitals and spaces of the 16 bytes
// before the next block (none before the pass's start).
struct NativeBlocks {
    Cost lead, backLead;
    int32_t half, capitals, backPos, backHalf, backCapitals;
    uint32_t digitsBefore, stretchBefore;
};

// Passes whole blocks from i on, while there are 16 bytes left; returns the first block not
// passed. Out of line, so that its few values stay in registers.
__attribute__((noinline)) static int32_t
PassWholeBlocks(const uint8_t* data, int32_t i, int32_t length, Cost c40Bound, NativeBlocks& blocks)
{
    Cost lead = blocks.lead;
    int32_t half = blocks.half, capitals = blocks.capitals;
    uint32_t digitsBefore = blocks.digitsBefore, stretchBefore = blocks.stretchBefore;
    for (; i + 16 <= length; i += 16) {
        const NativeBits bits = NativeBitsOf(data + i);
        const uint32_t stretch = bits.natives & ~bits.digits;
        const LeadStep& low = LeadStepsOf.step[half][bits.digits & 0xFF];
        const Cost middle = lead + low.change;
        const LeadStep& high = LeadStepsOf.step[low.halfOut][bits.digits >> 8];
        const bool whole =
            bits.natives == 0xFFFF &&
            !LongRunEnds(bits.digits << 16 | digitsBefore, stretch << 16 | stretchBefore) &&
            lead + low.lowest > -300 && lead + low.highest <= c40Bound &&
            middle + high.lowest > -300 && middle + high.highest <= c40Bound;
        digitsBefore = bits.digits;
        stretchBefore = stretch;
        if (!whole) break;
        blocks.backPos = i;
        blocks.backLead = lead;
        blocks.backHalf = half;
        blocks.backCapitals = capitals;
        lead = middle + high.change;
        half = high.halfOut;
        capitals += BitsSet.of[bits.capitals & 0xFF] + BitsSet.of[bits.capitals >> 8];
    }
    blocks.lead = lead;
    blocks.half = half;
    blocks.capitals = capitals;
    blocks.digitsBefore = digitsBefore;
    blocks.stretchBefore = stretchBefore;
    return i;
}

static int32_t PassNatives(Counts& n, const uint8_t* data, int32_t& pos, int32_t length,
                           int32_t stretchTried, bool& atDigitRun)
{
    Counts first = n;
    CountByte(first, data[pos]);
    const Cost c = first.c40, x12AboveC40 = first.x12 - c;
    if (!(first.base256 - c > -300 && first.edifact - c >= -300 && first.text - c >= -300 &&
          x12AboveC40 >= -300))
        return -1;
    // ASCII - C40 above this lets the C40 test hold; never when X12 stands below K.
    const Cost c40Bound = x12AboveC40 >= 300 ? 300 : INT64_MAX;
    const int32_t half = static_cast<int32_t>(n.ascii / 150) & 1;
    NativeBlocks blocks{n.ascii - n.c40, 0, half, 0, pos, 0, 0, 0, 0};
    NativesPass p{blocks.lead, half, 0, -1, pos, half, 0, blocks.lead};
    atDigitRun = false;
    int32_t i = pos;
    for (;;) {
        // Blocks passed whole; then the byte loop takes the block where the pass may stop. It
        // counts the last block passed whole again, from its start: the run of the byte before
        // began there at the earliest (a longer run would have ended a long run in it).
        const int32_t from = i;
        blocks.lead = p.lead;
        blocks.half = p.half;
        blocks.capitals = p.capitals;
        i = PassWholeBlocks(data, i, length, c40Bound, blocks);
        if (i != from) {
            p = NativesPass{
                blocks.backLead, blocks.backHalf, blocks.backCapitals, -1, blocks.backPos, 0, 0, 0};
            int32_t at = blocks.backPos;
            PassNativeBytes(p, data, at, i, stretchTried, c40Bound, atDigitRun);
        }
        const int32_t to = i + 16 <= length ? i + 16 : length;
        if (PassNativeBytes(p, data, i, to, stretchTried, c40Bound, atDigitRun) || i == length)
            break;
        // The block counted byte by byte becomes the one before the next.
        const NativeBits bits = NativeBitsOf(data + i - 16);
        blocks.digitsBefore = bits.digits;
        blocks.stretchBefore = bits.natives & ~bits.digits;
    }
    const Cost bytes = i - pos;
    n.c40 += 200 * bytes;
    n.ascii = n.c40 + p.lead;
    n.text += 200 * bytes + 200 * p.capitals;
    n.x12 += 200 * bytes;
    n.edifact += 225 * bytes;
    n.base256 += 300 * bytes;
    pos = i;
    return static_cast<int32_t>(bytes);
}

// Where C and E are tried next: no stretch of capitals and spaces is tried before stretch, no
// stretch of C40 natives before natives.
struct StretchesTried {
    int32_t stretch, natives;
};

// C, then E, at pos (a C40 native); true when one of them moved n and pos. Out of the byte
// loop, which then keeps its counts in registers.
__attribute__((noinline)) static bool TryStretches(Counts& n, const uint8_t* data, int32_t& pos,
                                                   int32_t length, StretchesTried& tried,
                                                   LookAheadMemo& memo)
{
    if (pos >= tried.stretch && IsStretchByte(data[pos])) {
        const int32_t lead = StretchLead(data, pos, length);
        if (lead < ShortStretch) {
            tried.stretch = pos + lead;
        } else if (PassStretch(n, data, pos, length, memo)) {
            // The stretch ends at a byte that is no capital or space; where a run the memo
            // knows begins there, B takes it from its second byte and E is not tried on it.
            tried.stretch = pos + 1;
            if (memo.runFrom == pos && memo.runEnd - pos > ShortStretch) tried.natives = pos + 1;
            return true;
        } else {
            // The counts may allow it further on: try again a short stretch later.
            tried.stretch = pos + ShortStretch;
        }
    } else if (pos >= tried.stretch) {
        tried.stretch = pos + 1;  // no stretch begins here
    }
    if (pos < tried.natives) return false;
    bool digitRun = false;
    const int32_t lead = NativesLead(data, pos, length, digitRun);
    if (lead < ShortStretch || digitRun) {
        tried.natives = pos + (digitRun ? static_cast<int32_t>(ShortRun) + 1 : lead);
        return false;
    }
    bool atDigitRun = false;
    const int32_t passed = PassNatives(n, data, pos, length, tried.stretch, atDigitRun);
    // The byte where a test may hold is counted by the caller; the pass is tried again behind
    // it, a short stretch later when the counts did not allow it, and not before B takes a
    // long run of digits.
    tried.natives = passed < 0   ? pos + ShortStretch
                    : atDigitRun ? pos + static_cast<int32_t>(ShortRun) + 1
                                 : pos + 1;
    return passed > 0;
}

// G. The reference count, through the memo. Two counts of the same bytes from different
// starts differ by a fixed shift once their ASCII counts are equal modulo 300 (the rounding
// then treats both alike), so a count that meets the reference at one state moves as the
// reference does from there on. What matters to the tests is each count minus C40, and the
// memo keeps, over the reference's states, how far each of those falls and rises from one
// state to a later one. When those bounds keep C40 less than 300 above every other count and
// X12 (or ASCII, Base 256 or Text) no more than 300 above C40, no test holds at any state up to
// the reference's end, and the count jumps there. A question that has walked far (many runs
// and stretches passed in one step) without a reference to follow counts on ahead without the
// tests, piece by piece, as long as the bounds show that no test can hold, jumps to where it
// stopped, and leaves what it counted as the reference for the questions behind it.

// Each count minus C40, in the order of the memo's refDrop and refRise.
enum RelativeIndex { RelativeAscii, RelativeText, RelativeX12, RelativeEdifact, RelativeBase256 };
constexpr int RelativeAll = 5;

static void Relative(const Counts& n, Cost* v)
{
    v[RelativeAscii] = n.ascii - n.c40;
    v[RelativeText] = n.text - n.c40;
    v[RelativeX12] = n.x12 - n.c40;
    v[RelativeEdifact] = n.edifact - n.c40;
    v[RelativeBase256] = n.base256 - n.c40;
}

static Counts FromArray(const Cost* in)
{
    return Counts{in[CountAscii], in[CountC40],     in[CountText],
                  in[CountX12],   in[CountEdifact], in[CountBase256]};
}

// Counts one piece from pos on (before to) onto n and returns its end. Over a piece every
// count minus C40 moves one way only, or for ASCII minus C40 the piece reports the lowest and
// highest it stands at and the most it falls and rises inside (ascii, when given). The
// pieces: a stretch of capitals and spaces (see C: every count gains at least as much as C40,
// X12 as much), a stretch of C40 natives up to a long run of digits (see E: only ASCII moves
// against C40 both ways), a byte that begins a run of one cost class (it may round the ASCII
// count) and the rest of that run (each count linear). from: where the count began, so that a
// byte at from begins a run.
struct AsciiInside {
    Cost low, high, drop, rise;  // of ASCII minus C40 at the piece's states
};
static int32_t CountPiece(Counts& n, const uint8_t* data, int32_t pos, int32_t from, int32_t to,
                          AsciiInside* ascii)
{
    const uint8_t c = data[pos];
    const Cost lead0 = n.ascii - n.c40;
    if (ascii != nullptr) *ascii = AsciiInside{lead0, lead0, 0, 0};
    if (IsStretchByte(c) && to - pos > 1 && IsStretchByte(data[pos + 1])) {
        int32_t spaces = 0;
        const int32_t end = ScanStretch(data, pos, to, spaces);
        const Cost bytes = end - pos;
        n.ascii = RoundUp(n.ascii) + 300 * bytes;
        n.c40 += 200 * bytes;
        n.text += 200 * spaces + 400 * (bytes - spaces);
        n.x12 += 200 * bytes;
        n.edifact += 225 * bytes;
        n.base256 += 300 * bytes;
        if (ascii != nullptr) ascii->low = ascii->high = n.ascii - n.c40;
        return end;
    }
    if (ascii != nullptr && Natives.kind[c] != NotNative && to - pos > 1 &&
        Natives.kind[data[pos + 1]] != NotNative &&
        (Natives.kind[c] & Natives.kind[data[pos + 1]] & NativeDigit) == 0) {
        // ASCII minus C40 byte by byte: a digit - 50, another native + 100, and + 150 more
        // where it rounds a half codeword up. Ends before a run of ShortStretch digits.
        Cost lead = lead0, low = lead0, high = lead0, drop = 0, rise = 0;
        int32_t half = static_cast<int32_t>(n.ascii / 150) & 1, capitals = 0, i = pos;
        int32_t digitsFrom = -1;  // where the current run of digits began
        Cost digitsLead = 0, digitsLow = 0, digitsHigh = 0, digitsDrop = 0, digitsRise = 0;
        int32_t digitsHalf = 0, digitsCapitals = 0;
        for (; i < to; i++) {
            const int32_t kind = Natives.kind[data[i]];
            if (kind == NotNative) break;
            if (kind == NativeDigit) {
                if (digitsFrom < 0) {
                    digitsFrom = i;
                    digitsLead = lead, digitsLow = low, digitsHigh = high;
                    digitsDrop = drop, digitsRise = rise, digitsHalf = half;
                    digitsCapitals = capitals;
                } else if (i - digitsFrom == ShortStretch) {
                    // A long run of digits is a piece of its own.
                    i = digitsFrom, lead = digitsLead, low = digitsLow, high = digitsHigh;
                    drop = digitsDrop, rise = digitsRise, half = digitsHalf;
                    capitals = digitsCapitals;
                    break;
                }
                lead -= 50;
                half ^= 1;
            } else {
                digitsFrom = -1;
                lead += 100 + 150 * half;
                half = 0;
                capitals += kind >> 2;
            }
            if (high - lead > drop) drop = high - lead;
            if (lead - low > rise) rise = lead - low;
            if (lead > high) high = lead;
            if (lead < low) low = lead;
        }
        if (i > pos) {
            const Cost bytes = i - pos;
            n.c40 += 200 * bytes;
            n.ascii = n.c40 + lead;
            n.text += 200 * bytes + 200 * capitals;
            n.x12 += 200 * bytes;
            n.edifact += 225 * bytes;
            n.base256 += 300 * bytes;
            *ascii = AsciiInside{low, high, drop, rise};
            return i;
        }
    }
    const uint8_t costClass = Classes.classOf[c];
    const ByteCost& cost = Costs.byte[c];
    // The first byte of a run may round the ASCII count up: a piece of its own, unless the
    // run is of digits (they add 150 and round nothing) or the count is in whole codewords.
    if (cost.add[CountAscii] != 0 && n.ascii % 300 != 0 &&
        (pos == from || Classes.classOf[data[pos - 1]] != costClass)) {
        CountByte(n, c);
        if (ascii != nullptr) ascii->low = ascii->high = n.ascii - n.c40;
        return pos + 1;
    }
    const int32_t end = ClassRunEnd(data, pos, to, costClass);
    const Cost bytes = end - pos;
    n.ascii += bytes * (cost.add[CountAscii] == 0 ? 150 : cost.add[CountAscii] == 1 ? 300 : 600);
    n.c40 += bytes * cost.add[CountC40];
    n.text += bytes * cost.add[CountText];
    n.x12 += bytes * cost.add[CountX12];
    n.edifact += bytes * cost.add[CountEdifact];
    n.base256 += bytes * cost.add[CountBase256];
    if (ascii != nullptr) ascii->low = ascii->high = n.ascii - n.c40;
    return end;
}

// What a question's walk did with the reference: how often it stopped after a run or stretch
// passed in one step (its landings), and the shift to the reference once they met.
struct ReferenceWalk {
    int32_t landings = 0;
    bool synced = false;
    Counts shift;  // set when synced
};

// A walk that has landed this often without a reference to follow counts on ahead; the
// reference is moved on to a question at most ReferenceReach bytes on.
constexpr int32_t LongWalk = 4;
constexpr int32_t ReferenceReach = 4096;

// Whether no test holds at a state whose counts minus C40 lie within v - fall and v + rise
// (tiesAnswer false: a tie of K with X12 cannot answer, a scan from here met the end).
static bool NoTestWithin(const Cost* v, const Cost* fall, const Cost* rise, bool tiesAnswer)
{
    // The lead tests: ASCII and Base 256 need their count at least 300 below C40, EDIFACT,
    // Text and X12 more than 300 below.
    if (!(v[RelativeAscii] - fall[RelativeAscii] > -300 &&
          v[RelativeBase256] - fall[RelativeBase256] > -300 &&
          v[RelativeEdifact] - fall[RelativeEdifact] >= -300 &&
          v[RelativeText] - fall[RelativeText] >= -300 &&
          v[RelativeX12] - fall[RelativeX12] >= -300))
        return false;
    // The C40 test: K = C40 + 300 below ASCII, Base 256 and Text, and at or below X12.
    const Cost x12High = v[RelativeX12] + rise[RelativeX12];
    return (tiesAnswer ? x12High < 300 : x12High <= 300) ||
           v[RelativeAscii] + rise[RelativeAscii] <= 300 ||
           v[RelativeBase256] + rise[RelativeBase256] <= 300 ||
           v[RelativeText] + rise[RelativeText] <= 300;
}

// The jump to the reference's end with the walk's shift.
static void JumpToReferenceEnd(Counts& n, int32_t& pos, LookAheadMemo& memo,
                               const ReferenceWalk& walk)
{
    const Counts& d = walk.shift;
    const Cost* e = memo.refEndCount;
    n = Counts{e[CountAscii] + d.ascii,     e[CountC40] + d.c40,
               e[CountText] + d.text,       e[CountX12] + d.x12,
               e[CountEdifact] + d.edifact, e[CountBase256] + d.base256};
    pos = memo.refEnd;
    // The run behind the reference's end, found when the reference was counted.
    if (memo.refRunEnd > memo.refEnd) {
        memo.runFrom = memo.refEnd;
        memo.runEnd = memo.refRunEnd;
    }
}

// Meets the reference at pos, or goes on with the shift found where they met; true when n and
// pos jumped to the reference's end.
__attribute__((noinline)) static bool MeetReference(Counts& n, const uint8_t* data, int32_t& pos,
                                                    bool tiesAnswer, LookAheadMemo& memo,
                                                    ReferenceWalk& walk)
{
    if (!walk.synced) {
        if (pos - memo.refAt > ReferenceReach) return false;
        // The reference moves on to pos; later questions come at later positions.
        Counts r = FromArray(memo.refCount);
        for (int32_t at = memo.refAt; at < pos;)
            at = CountPiece(r, data, at, memo.refFrom, pos, nullptr);
        ToArray(r, memo.refCount);
        memo.refAt = pos;
        if ((n.ascii - r.ascii) % 300 != 0) return false;
        walk.shift = Counts{n.ascii - r.ascii,     n.c40 - r.c40,         n.text - r.text,
                            n.x12 - r.x12,         n.edifact - r.edifact, n.base256 - r.base256};
        walk.synced = true;
    }
    Cost v[RelativeAll];
    Relative(n, v);
    if (!NoTestWithin(v, memo.refDrop, memo.refRise, tiesAnswer)) return false;
    JumpToReferenceEnd(n, pos, memo, walk);
    return true;
}

// Counts on from pos without the tests, piece by piece, while the bounds show that no test
// holds; leaves what it counted as the memo's reference and jumps to its end. True when n and
// pos moved.
__attribute__((noinline)) static bool CountAhead(Counts& n, const uint8_t* data, int32_t& pos,
                                                 int32_t length, bool tiesAnswer,
                                                 LookAheadMemo& memo, ReferenceWalk& walk)
{
    // The reference starts at 0 but for the ASCII count's half codeword, which n's shares.
    const Counts start{n.ascii % 300, 0, 0, 0, 0, 0};
    Counts r = start;
    // n's counts minus C40 stand at the reference's plus above. No lead test holds while each
    // of the reference's stays above lowest (at or above for EDIFACT, Text and X12), and the
    // C40 test does not while one of its blocks stays at or below highest.
    Cost above[RelativeAll], peak[RelativeAll], trough[RelativeAll];
    Relative(n, above);
    Relative(r, peak);
    for (int i = 0; i < RelativeAll; i++) {
        trough[i] = peak[i];
        above[i] -= peak[i];
    }
    const Cost lowest[RelativeAll] = {-300 - above[0], -301 - above[1], -301 - above[2],
                                      -301 - above[3], -300 - above[4]};
    const Cost highest[RelativeAll] = {300 - above[0], 300 - above[1],
                                       (tiesAnswer ? 299 : 300) - above[2], 0, 300 - above[4]};
    // The C40 test's blocks still standing: ASCII, Text, X12, Base 256 (bits 0, 1, 2, 4).
    uint32_t blocks = 0;
    for (int i = 0; i < RelativeAll; i++)
        if (i != RelativeEdifact && peak[i] <= highest[i]) blocks |= 1u << i;
    Cost drop[RelativeAll] = {}, rise[RelativeAll] = {};
    int32_t end = pos;
    while (end < length && blocks != 0) {
        Counts next = r;
        AsciiInside inside;
        const int32_t nextEnd = CountPiece(next, data, end, pos, length, &inside);
        // The lowest and highest of each count minus C40 over the piece.
        Cost low[RelativeAll], high[RelativeAll];
        Relative(next, low);
        Relative(next, high);
        low[RelativeAscii] = inside.low;
        high[RelativeAscii] = inside.high;
        bool holds = true;
        uint32_t nextBlocks = blocks;
        for (int i = 0; i < RelativeAll; i++) {
            holds &= low[i] > lowest[i];
            if (high[i] > highest[i]) nextBlocks &= ~(1u << i);
        }
        if (!holds || nextBlocks == 0) break;
        blocks = nextBlocks;
        for (int i = 0; i < RelativeAll; i++) {
            if (peak[i] - low[i] > drop[i]) drop[i] = peak[i] - low[i];
            if (high[i] - trough[i] > rise[i]) rise[i] = high[i] - trough[i];
            if (high[i] > peak[i]) peak[i] = high[i];
            if (low[i] < trough[i]) trough[i] = low[i];
        }
        if (inside.drop > drop[RelativeAscii]) drop[RelativeAscii] = inside.drop;
        if (inside.rise > rise[RelativeAscii]) rise[RelativeAscii] = inside.rise;
        r = next;
        end = nextEnd;
    }
    if (end == pos) return false;
    memo.refFrom = pos;
    memo.refAt = pos;
    memo.refEnd = end;
    ToArray(start, memo.refCount);
    ToArray(r, memo.refEndCount);
    for (int i = 0; i < RelativeAll; i++) {
        memo.refDrop[i] = drop[i];
        memo.refRise[i] = rise[i];
    }
    // A long run where the count stopped is remembered with the reference: questions that
    // jump here pass it next.
    memo.refRunEnd = -1;
    if (end < length) {
        const int32_t runEnd = ClassRunEnd(data, end, length, Classes.classOf[data[end]]);
        if (runEnd - end >= RememberedRun) memo.refRunEnd = runEnd;
    }
    walk.synced = true;
    walk.shift = Counts{n.ascii - start.ascii, n.c40, n.text, n.x12, n.edifact, n.base256};
    JumpToReferenceEnd(n, pos, memo, walk);
    return true;
}

// At a landing (n and pos behind a run or stretch passed with no test holding): follows the
// memo's reference where it holds pos, or after a long walk counts on ahead. True when n and
// pos moved.
static inline bool FollowReference(Counts& n, const uint8_t* data, int32_t& pos, int32_t length,
                                   LookAheadMemo& memo, ReferenceWalk& walk)
{
    walk.landings++;
    const bool held = memo.refFrom >= 0 && memo.refAt <= pos && pos < memo.refEnd;
    if (!held && walk.landings < LongWalk) return false;
    // Behind a tie scan that met the end, no tie answers.
    const bool tiesAnswer = !(memo.tieFrom >= 0 && memo.tieFrom <= pos && memo.tieEnd == length);
    if (held) return MeetReference(n, data, pos, tiesAnswer, memo, walk);
    return CountAhead(n, data, pos, length, tiesAnswer, memo, walk);
}

// B. A long run from pos on (runStart: where it began, runClass: its cost class): the bytes
// before pos have rounded the ASCII count, or the run is of digits, so over the rest of it each
// count grows by its per-byte step. j counts the bytes from pos on. Returns the answer, or -1
// with n and pos moved on: to the run's end (and on through the reference; then runClass is
// no more the class at pos), or behind a byte where the tests gave no answer.
static inline __attribute__((always_inline)) int PassRun(Counts& n, const uint8_t* data,
                                                         int32_t& pos, int32_t runStart,
                                                         int32_t length, uint8_t& runClass,
                                                         LookAheadMemo& memo, ReferenceWalk& walk)
{
    const int32_t end = memo.runFrom >= 0 && memo.runFrom <= pos && pos < memo.runEnd
                            ? memo.runEnd
                            : RunEnd(data, runStart, pos, length, runClass, memo);
    const Cost last = end - pos;
    Cost base[CountAll], step[CountAll];
    ToArray(n, base);
    const ByteCost& cost = Costs.byte[data[pos]];
    step[CountAscii] = cost.add[CountAscii] == 0 ? 150 : cost.add[CountAscii] == 1 ? 300 : 600;
    for (int i = CountC40; i < CountAll; i++) step[i] = cost.add[i];
    // Behind a tie scan that met the end, no tie in this run can answer.
    const bool tiesMeetTheEnd = memo.tieFrom >= 0 && memo.tieFrom <= pos && memo.tieEnd == length;
    const Cost first = runClass == DigitClass
                           ? FirstTestInDigitRunApart(base, last, !tiesMeetTheEnd)
                           : FirstTestInRun(base, step, last, !tiesMeetTheEnd, memo.runHints);
    const Cost taken = first > last ? last : first;
    n = Counts{base[CountAscii] + step[CountAscii] * taken,
               base[CountC40] + step[CountC40] * taken,
               base[CountText] + step[CountText] * taken,
               base[CountX12] + step[CountX12] * taken,
               base[CountEdifact] + step[CountEdifact] * taken,
               base[CountBase256] + step[CountBase256] * taken};
    if (first > last) {
        // No test holds anywhere in the rest of the run.
        pos = end;
        if (FollowReference(n, data, pos, length, memo, walk)) runClass = 0xFF;
        return -1;
    }
    // The tests at the byte where one may hold; without an answer (a tie scan that met the end)
    // the count goes on behind that byte.
    const int32_t at = pos + static_cast<int32_t>(first) - 1;
    const int answer = TestsAfterByte(n, data, at + 1, length, memo);
    pos = at + 1;
    return answer;
}

// At a landing where a run of digits the memo knows begins: B takes it from its first byte
// (digits round nothing). Returns the answer, or -1 (n, pos and runClass as PassRun leaves
// them, runStart at the run's start) also when not taken.
static inline int EnterDigitRun(Counts& n, const uint8_t* data, int32_t& pos, int32_t& runStart,
                                int32_t length, uint8_t& runClass, LookAheadMemo& memo,
                                ReferenceWalk& walk)
{
    if (!(memo.runFrom == pos && memo.runEnd - pos > ShortRun && IsDigit(data[pos]))) return -1;
    runClass = static_cast<uint8_t>(DigitClass);
    runStart = pos;
    return PassRun(n, data, pos, runStart, length, runClass, memo, walk);
}

// Whether the question's first three bytes are capitals or spaces that reach the memo's
// stretch, with a stretch's length of it behind them. The memo's start is where the last
// stretch pass began, the fourth byte of the question before: a question one or two bytes on
// reaches it within its own three.
static inline bool MeetsRememberedStretch(const uint8_t* data, int32_t pos,
                                          const LookAheadMemo& memo)
{
    return memo.stretchFrom >= 0 && memo.stretchFrom <= pos + 3 &&
           memo.stretchEnd - pos >= 3 + ShortStretch && IsStretchByte(data[pos]) &&
           IsStretchByte(data[pos + 1]) && IsStretchByte(data[pos + 2]);
}

// C from the question's first byte on, where it meets the memo's stretch: its first three
// bytes counted at once (capitals and spaces, rounded once), then the stretch pass as
// TryStretches would try it there. Returns 0 when not taken, 1 when n, pos and tried stand as
// after the three bytes and a try that did not pass, 2 as after one that passed the stretch.
static int EnterStretch(Counts& n, const uint8_t* data, int32_t& pos, int32_t length,
                        StretchesTried& tried, LookAheadMemo& memo)
{
    if (!MeetsRememberedStretch(data, pos, memo)) return 0;
    const Cost spaces = (data[pos] == ' ') + (data[pos + 1] == ' ') + (data[pos + 2] == ' ');
    n.ascii = RoundUp(n.ascii) + 900;
    n.c40 += 600;
    n.text += 200 * spaces + 400 * (3 - spaces);
    n.x12 += 600;
    n.edifact += 675;
    n.base256 += 900;
    pos += 3;
    const int32_t first = pos;
    if (PassStretch(n, data, pos, length, memo)) {
        tried.stretch = pos + 1;
        tried.natives = memo.runFrom == pos && memo.runEnd - pos > ShortStretch ? pos + 1 : first;
        return 2;
    }
    tried = StretchesTried{pos + ShortStretch, pos};
    return 1;
}

// I. H without the full count's set-up, for a question that meets the memo's stretch within its
// first three bytes where the run of digits the memo knows begins at the stretch's end (every
// question on the stretch of the tied-then-digits family). The counts at the stretch's end are
// the start values plus what capitals and spaces add (the ASCII count rounded once), from the
// stretch's length and its spaces (the memo's count, moved to the question's start); the
// stretch pass's check is made on the counts after the fourth byte, where the tests begin, and
// the run pass for digits takes the run from its first byte (digits round nothing). Returns the
// answer, or -1 where the full count must decide: the bytes between the question and the memo's
// stretch are no stretch, the counts do not allow the stretch pass, or no test answers in the
// run. (Where the memo's reference holds the stretch's end the full count would follow it: an
// answer found without it is the same.)
__attribute__((noinline)) static int CountThroughStretchIntoRun(const uint8_t* data, int32_t pos,
                                                                int32_t length,
                                                                EncodationMode currentMode,
                                                                LookAheadMemo& memo)
{
    const int32_t end = memo.stretchEnd, runEnd = memo.runEnd;
    if (!(runEnd - end > ShortRun && IsDigit(data[end]))) return -1;
    // 1. The memo's stretch moved to start at pos, its spaces with it.
    int32_t from = memo.stretchFrom, spaces = memo.stretchSpaces;
    for (; from > pos; from--) {
        if (!IsStretchByte(data[from - 1])) return -1;
        spaces += data[from - 1] == ' ';
    }
    for (; from < pos; from++) spaces -= data[from] == ' ';
    memo.stretchFrom = pos;
    memo.stretchSpaces = spaces;
    // 2. The stretch pass from the fourth byte, where the tests begin.
    const Counts start = StartCounts(currentMode);
    const Cost ascii = RoundUp(start.ascii);
    // The spaces among the four: the bytes that are 0 after an exclusive or with spaces, each
    // marked in its high bit (a byte's low seven bits plus 127 carry into it unless all 0), summed.
    uint32_t four;
    __builtin_memcpy(&four, data + pos, 4);
    const uint32_t x = four ^ 0x20202020u;
    const uint32_t zero = ~(((x & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | x) & 0x80808080u;
    const Cost spaces4 = (zero >> 7) * 0x01010101u >> 24;
    if (!StretchHoldsNoTest(Counts{ascii + 1200, start.c40 + 800, start.text + 1600 - 200 * spaces4,
                                   start.x12 + 800, start.edifact + 900, start.base256 + 1200}))
        return -1;
    // 3. The run pass from the stretch's end.
    const Cost bytes = end - pos;
    const Cost base[CountAll] = {ascii + 300 * bytes,
                                 start.c40 + 200 * bytes,
                                 start.text + 400 * bytes - 200 * spaces,
                                 start.x12 + 200 * bytes,
                                 start.edifact + 225 * bytes,
                                 start.base256 + 300 * bytes};
    const Cost last = runEnd - end;
    const bool tiesMeetTheEnd = memo.tieFrom >= 0 && memo.tieFrom <= end && memo.tieEnd == length;
    const Cost first = FirstTestInDigitRun(base, last, !tiesMeetTheEnd);
    if (first > last) return -1;
    const Counts n{base[CountAscii] + DigitStep[CountAscii] * first,
                   base[CountC40] + DigitStep[CountC40] * first,
                   base[CountText] + DigitStep[CountText] * first,
                   base[CountX12] + DigitStep[CountX12] * first,
                   base[CountEdifact] + DigitStep[CountEdifact] * first,
                   base[CountBase256] + DigitStep[CountBase256] * first};
    return TestsAfterByte(n, data, end + static_cast<int32_t>(first), length, memo);
}

// The full count from pos on, for the questions the table leaves open (at least four bytes
// left): from the fourth byte on the first test that holds answers, else the end rule. The
// table has found that none holds at the fourth byte, so the tests start at the fifth.
// Returns a count index.
__attribute__((noinline)) static int CountFrom(const uint8_t* data, int32_t pos, int32_t length,
                                               EncodationMode currentMode, LookAheadMemo& memo)
{
    ReferenceWalk walk;
    Counts n = StartCounts(currentMode);
    StretchesTried tried;
    int entered = 0;
    if (memo.stretchFrom >= 0 && memo.stretchFrom <= pos + 3) {
        if (memo.runFrom == memo.stretchEnd && memo.stretchEnd - pos >= 4) {
            const int answer = CountThroughStretchIntoRun(data, pos, length, currentMode, memo);
            if (answer >= 0) return answer;
        }
        entered = EnterStretch(n, data, pos, length, tried, memo);
    }
    int32_t nextTry;
    if (entered == 0) {
        for (const int32_t end = pos + 4; pos < end; pos++) CountByte(n, data[pos]);
        tried = StretchesTried{pos, pos};
        nextTry = pos;
    } else {
        nextTry = tried.stretch < tried.natives ? tried.stretch : tried.natives;
    }
    int32_t runStart = pos;
    // Neither C nor E is tried before nextTry, nor at a byte with fewer than ShortStretch
    // bytes from it on, nor at a byte that is no C40 native.
    if (nextTry > length - ShortStretch) nextTry = INT32_MAX;
    uint8_t runClass = 0xFF;
    if (entered == 2 && !FollowReference(n, data, pos, length, memo, walk)) {
        const int answer = EnterDigitRun(n, data, pos, runStart, length, runClass, memo, walk);
        if (answer >= 0) return answer;
    }
    while (pos < length) {
        const ByteCost& counted = Costs.byte[data[pos]];
        if (counted.native && pos >= nextTry) {
            // A copy goes out, so that the counts themselves stay in registers.
            Counts out = n;
            const bool moved = TryStretches(out, data, pos, length, tried, memo);
            n = out;
            nextTry = tried.stretch < tried.natives ? tried.stretch : tried.natives;
            if (nextTry > length - ShortStretch) nextTry = INT32_MAX;
            if (moved) {
                FollowReference(n, data, pos, length, memo, walk);
                runClass = 0xFF;
                continue;
            }
        }
        // Byte by byte, noting where the current run of one cost class began.
        if (counted.costClass != runClass) {
            runClass = counted.costClass;
            runStart = pos;
        }
        CountByte(n, data[pos]);
        int answer = TestsAfterByte(n, data, pos + 1, length, memo);
        if (answer >= 0) return answer;
        pos++;
        // A run the memo knows is passed over from its second byte on (the first has rounded
        // the ASCII count); others once ShortRun of their bytes have been tested.
        if (pos >= length || Costs.byte[data[pos]].costClass != runClass) continue;
        const bool known = memo.runFrom >= 0 && memo.runFrom <= pos && pos < memo.runEnd;
        if (!known && pos - runStart < ShortRun) continue;

        answer = PassRun(n, data, pos, runStart, length, runClass, memo, walk);
        if (answer >= 0) return answer;
    }
    return AnswerAtEnd(n);
}

// The full count's answer written as a mode. Apart, so that the table's answers need no frame.
__attribute__((noinline)) static void CountInto(const uint8_t* data, int32_t pos, int32_t length,
                                                EncodationMode& currentMode, LookAheadMemo& memo)
{
    currentMode = ModeOfCount[CountFrom(data, pos, length, currentMode, memo)];
}

void LookAheadCounted(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo)
{
    if (currentMode == EncodationMode::Auto) currentMode = EncodationMode::Ascii;
    const int32_t modeRow = static_cast<int32_t>(currentMode) - 1;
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
        currentMode = ModeOfCount[ShortTails.answer[modeRow][tail]];
        return;
    }
    const int32_t combination =
        ((Classes.classOf[data[pos]] * CostClassCount + Classes.classOf[data[pos + 1]]) *
             CostClassCount +
         Classes.classOf[data[pos + 2]]) *
            CostClassCount +
        Classes.classOf[data[pos + 3]];
    const int answer = FourBytes.answer[modeRow][combination];
    if (answer < 0) return CountInto(data, pos, state.inputLength, currentMode, memo);
    currentMode = ModeOfCount[answer];
}

// One question on its own, with a fresh memo.
void LookAhead(const SymbolState& state, EncodationMode& currentMode)
{
    LookAheadMemo memo;
    LookAhead(state, currentMode, memo);
}
