// SPDX-License-Identifier: MIT
// The fast edition's look-ahead: LookAhead gives the answers of LookAheadByRule (look_ahead.cpp,
// where the rule is written out) in fewer steps. Each acceleration is held to the rule by the
// differential tests of tests/encodation/look_ahead_fast_test.cpp; each gain is a bench median
// (ecc200_bench, automatic mode, AMD EPYC with AVX-512) of LookAhead against LookAhead without
// that acceleration.
//  A. The answer at the fourth byte from a compile-time table over the cost classes of four
//     bytes (bytes of one class add the same to every count), where most questions end:
//     W6 6.2 -> 3.6 us.
//  B. With fewer than four bytes left, the end rule's answer from a table of up to three
//     classes: W1 54 -> 41 ns.
//  C. Stretches of C40 natives (space, digits, capitals) walked on one number. There C40 and
//     X12 add 200 a byte, Text 200 or 400, EDIFACT 225 and Base 256 300, so X12 minus C40 stays
//     as it is and Text, EDIFACT and Base 256 minus C40 never fall: once none of them stands 300
//     below C40, only the ASCII count minus C40 (the lead) can make a test hold, the ASCII test
//     where it falls, the C40 test where it rises and X12 lets it. The walk follows the lead and
//     tests by the rule only the bytes where it meets a bound: W4 14.8 -> 7.5 us. Where fewer
//     than 16 bytes are left, their natives read from the data's last 16 bytes at once: W8
//     10x10-22x22 3,589 -> 3,538 instructions a symbol (callgrind, AVX2 paths).
//  D. The walk eight natives a step, from a compile-time table of the lead's path over their
//     digit pattern: W7 8.4 -> 7.1 us.
//  E. The memo remembers where a walk met the ASCII test's bound, and its lead there; a later
//     walk over the same natives whose lead stands no higher answers Ascii from it (the ASCII
//     encoder asks at every byte of a stretch whose questions all read on to that point): the
//     779 + 1558 bytes of capitals and spaces in turn, then digits, that fill 144x144,
//     238 -> 13.8 us (W3, 3116 digits, 4.2 us).
//  F. Where no more than 40 bytes are left behind the first four, the bytes are counted one by
//     one without looking for stretches to walk, and each byte's six tests start with the ASCII
//     count against the lowest of the other five, which settles most bytes in two comparisons:
//     W8 10x10-22x22 3,411 -> 3,028 instructions a symbol (callgrind, AVX2 paths), W8 all
//     2.72 -> 2.94 M symbols/s.
// The byte loop between them counts the rule's way with the costs from a table and the ASCII
// count rounded up without a division.
#include "encodation/look_ahead_fast.h"

#include <stdint.h>
#if defined(__SSE2__)
#  include <emmintrin.h>
#endif

#include "encodation/encodation.h"
#include "symbol/symbol.h"

namespace {

using Cost = int64_t;

enum CountIndex { CountAscii, CountC40, CountText, CountX12, CountEdifact, CountBase256, CountAll };

// The six counts, named so that they stay in registers.
struct Counts {
    Cost ascii, c40, text, x12, edifact, base256;
};

// The start values of look_ahead.cpp for the mode the caller is in (Ascii..Base256).
constexpr Counts StartCounts(EncodationMode mode)
{
    Counts n = mode == EncodationMode::Ascii ? Counts{0, 300, 300, 300, 300, 345}
                                             : Counts{300, 600, 600, 600, 600, 675};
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

const EncodationMode ModeOfCount[CountAll] = {
    EncodationMode::Ascii, EncodationMode::C40,     EncodationMode::Text,
    EncodationMode::X12,   EncodationMode::Edifact, EncodationMode::Base256,
};

constexpr Cost RoundUp(Cost x) { return (x + 290) / 300 * 300; }

// What one byte adds to each count (the increments of look_ahead.cpp), worked out at compile
// time for every byte: the ASCII count's add when it stands in whole codewords and when it
// stands half a codeword over (which it then rounds up), whether the byte is a digit, a C40
// native and a capital, and its cost class (bytes of one class add the same to every count;
// classes are numbered in the order of their first byte).
struct ByteCost {
    int16_t asciiAdd, asciiAddToHalf;
    int16_t add[CountAll];  // [CountAscii] unused
    uint8_t costClass;
    bool native, digit, capital;
};
struct ByteCosts {
    ByteCost byte[256];
};

constexpr ByteCost CostOf(uint8_t c)
{
    const bool extended = IsExtended(c);
    ByteCost cost{};
    cost.asciiAdd = static_cast<int16_t>(IsDigit(c) ? 150 : extended ? 600 : 300);
    cost.asciiAddToHalf = static_cast<int16_t>(IsDigit(c) ? 150 : cost.asciiAdd + 150);
    cost.add[CountC40] = static_cast<int16_t>(IsC40Native(c) ? 200 : extended ? 800 : 400);
    cost.add[CountText] = static_cast<int16_t>(IsTextNative(c) ? 200 : extended ? 800 : 400);
    cost.add[CountX12] = static_cast<int16_t>(IsX12Native(c) ? 200 : extended ? 1300 : 1000);
    cost.add[CountEdifact] = static_cast<int16_t>(IsEdifactByte(c) ? 225 : extended ? 1275 : 975);
    cost.add[CountBase256] = static_cast<int16_t>(c == 234 ? 1200 : 300);
    cost.native = IsC40Native(c);
    cost.digit = IsDigit(c);
    cost.capital = IsC40Native(c) && !IsDigit(c) && c != ' ';
    return cost;
}

constexpr bool SameCosts(const ByteCost& a, const ByteCost& b)
{
    if (a.asciiAdd != b.asciiAdd) return false;
    for (int i = CountC40; i < CountAll; i++)
        if (a.add[i] != b.add[i]) return false;
    return true;
}

constexpr ByteCosts MakeByteCosts()
{
    ByteCosts costs{};
    uint8_t firstOfClass[256] = {};
    int32_t classes = 0;
    for (int32_t b = 0; b < 256; b++) {
        ByteCost& cost = costs.byte[b];
        cost = CostOf(static_cast<uint8_t>(b));
        int32_t id = classes;
        for (int32_t k = 0; k < classes; k++)
            if (SameCosts(costs.byte[firstOfClass[k]], cost)) id = k;
        if (id == classes) firstOfClass[classes++] = static_cast<uint8_t>(b);
        cost.costClass = static_cast<uint8_t>(id);
    }
    return costs;
}
constexpr ByteCosts Costs = MakeByteCosts();

// Every ASCII count is a multiple of 150 (the start values, what bytes add, and rounding up
// keep it one), and an odd one, half a codeword, has bit 1 set: 150 * k = 2 * (75 * k), and
// 75 * k is odd with k. So which of the two adds applies is known without a division.
constexpr bool HalfCodeword(Cost ascii) { return (ascii & 2) != 0; }

constexpr inline __attribute__((always_inline)) void CountByte(Counts& n, uint8_t c)
{
    const ByteCost& cost = Costs.byte[c];
    n.ascii += HalfCodeword(n.ascii) ? cost.asciiAddToHalf : cost.asciiAdd;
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
constexpr inline __attribute__((always_inline)) int LeadingCount(const Counts& n)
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

// The end rule on the rounded counts. Returns a count index.
constexpr int AnswerAtEnd(const Counts& n)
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

// ---- A and B: the tables of the first four bytes ------------------------------------------------

constexpr int32_t CostClassCount = 10;
struct CostClasses {
    uint8_t classOf[256];
    uint8_t sample[CostClassCount];  // one byte of each class
};

constexpr CostClasses MakeCostClasses()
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
constexpr CostClasses Classes = MakeCostClasses();
static_assert(Classes.sample[CostClassCount - 1] == 234, "ten cost classes, the last is byte 234");

// What the counts say at the fourth byte depends only on the start mode and the cost classes
// of the four bytes, so it is worked out at compile time for every start mode and every four
// classes. Entries: the answer (a count index), or -1 where the fourth byte gives none: the
// full count decides from the fifth on. A tie of the C40 test with X12, which would read
// further, cannot happen at the fourth byte (-2 marks it, and the table is checked for it).
constexpr int32_t FourClassCombinations =
    CostClassCount * CostClassCount * CostClassCount * CostClassCount;
struct FourByteAnswers {
    int8_t answer[6][FourClassCombinations];  // start mode Ascii..Base256, then the classes
};

constexpr int8_t AnswerAtFourthByte(const Counts& n)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text)
            answer = k < n.x12 ? CountC40 : k == n.x12 ? -2 : -1;
    }
    return static_cast<int8_t>(answer);
}

constexpr FourByteAnswers MakeFourByteAnswers()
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
constexpr FourByteAnswers FourBytes = MakeFourByteAnswers();

constexpr bool NoTieAtFourthByte()
{
    for (int32_t mode = 0; mode < 6; mode++)
        for (int32_t combination = 0; combination < FourClassCombinations; combination++)
            if (FourBytes.answer[mode][combination] == -2) return false;
    return true;
}
static_assert(NoTieAtFourthByte(), "after four bytes the C40 test never ties with X12");

// Four digits from ASCII answer ASCII, as the ASCII encoder knows when it writes such digit
// pairs without asking.
constexpr int32_t DigitClass = Classes.classOf[static_cast<uint8_t>('0')];
static_assert(
    FourBytes.answer[0][((DigitClass * CostClassCount + DigitClass) * CostClassCount + DigitClass) *
                            CostClassCount +
                        DigitClass] == CountAscii,
    "four digits from ASCII answer ASCII");

// Which digit patterns of four natives keep a question from C40 or Text in its scheme: every
// other native is a capital or a space (C40), a small letter or a space (Text), and all of
// their mixes must answer the scheme.
constexpr uint16_t MakeStaysOverFourNatives(EncodationMode mode, uint8_t letter)
{
    const int32_t modeRow = static_cast<int32_t>(mode) - 1;
    const int32_t scheme = mode == EncodationMode::C40 ? CountC40 : CountText;
    uint16_t stays = 0;
    for (int32_t digits = 0; digits < 16; digits++) {
        bool all = true;
        for (int32_t letters = 0; letters < 16; letters++) {
            int32_t combination = 0;
            for (int32_t k = 0; k < 4; k++) {
                const uint8_t c = (digits >> k) & 1 ? '0' : (letters >> k) & 1 ? letter : ' ';
                combination = combination * CostClassCount + Classes.classOf[c];
            }
            all = all && FourBytes.answer[modeRow][combination] == scheme;
        }
        stays = static_cast<uint16_t>(stays | (all ? 1u << digits : 0u));
    }
    return stays;
}
constexpr uint16_t StaysInC40 = MakeStaysOverFourNatives(EncodationMode::C40, 'A');
constexpr uint16_t StaysInText = MakeStaysOverFourNatives(EncodationMode::Text, 'a');
// Over natives the lead of the ASCII count falls 50 a digit and rises 100 a letter or space,
// 250 where it rounds a half codeword up: only four digits, and three behind a letter or space
// that rounds nothing (first, or third behind two digits), keep it from passing 300.
static_assert(StaysInC40 == StaysOverFourNatives && StaysInText == StaysOverFourNatives,
              "four natives stay in C40 and Text unless three or four of them are digits");

// With fewer than four bytes left no test runs: the answer is the end rule's on the counts
// of those bytes, known in advance for every start mode and up to three cost classes.
// Index: 0 for no byte, then 1 + class (one byte), 11 + 10 * first + second (two), and
// 111 + 100 * first + 10 * second + third (three).
constexpr int32_t ShortTailCombinations = 1 + 10 + 100 + 1000;
struct ShortTailAnswers {
    int8_t answer[6][ShortTailCombinations];
};

constexpr ShortTailAnswers MakeShortTailAnswers()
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
constexpr ShortTailAnswers ShortTails = MakeShortTailAnswers();
static_assert(CostClassCount == 10, "the short tail index counts in tens");

// One, two or three digits that end the data, from ASCII, answer ASCII; with four digits
// answering ASCII at the fourth byte, so does every question from ASCII within digits that run
// to the end of the data, as the ASCII encoder knows when it writes them without asking.
static_assert(ShortTails.answer[0][1 + DigitClass] == CountAscii &&
                  ShortTails.answer[0][11 + 11 * DigitClass] == CountAscii &&
                  ShortTails.answer[0][111 + 111 * DigitClass] == CountAscii,
              "digits to the end of the data from ASCII answer ASCII");

// ---- C, D and E: stretches of C40 natives -------------------------------------------------------

// Which of 8 or 16 bytes are C40 natives, digits and capitals (bit k: byte k).
struct NativeBits {
    uint32_t natives, digits, capitals;
};

template <int bytes>
inline NativeBits NativeBitsOf(const uint8_t* data)
{
    static_assert(bytes == 8 || bytes == 16, "a half or a whole vector");
    NativeBits bits{0, 0, 0};
#if defined(__SSE2__)
    const __m128i v = bytes == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(data))
                                  : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data));
    const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8('A'));
    const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
    const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const uint32_t keep = bytes == 16 ? 0xFFFFu : 0xFFu;
    bits.natives = static_cast<uint32_t>(
                       _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(capital, digit), space))) &
                   keep;
    bits.digits = static_cast<uint32_t>(_mm_movemask_epi8(digit)) & keep;
    bits.capitals = static_cast<uint32_t>(_mm_movemask_epi8(capital)) & keep;
#else
    for (int32_t k = 0; k < bytes; k++) {
        const ByteCost& cost = Costs.byte[data[k]];
        bits.natives |= static_cast<uint32_t>(cost.native) << k;
        bits.digits |= static_cast<uint32_t>(cost.digit) << k;
        bits.capitals |= static_cast<uint32_t>(cost.capital) << k;
    }
#endif
    return bits;
}

// Bits set in each byte value.
struct BitCounts {
    uint8_t of[256];
};
constexpr BitCounts MakeBitCounts()
{
    BitCounts counts{};
    for (int32_t b = 0; b < 256; b++)
        for (int32_t k = 0; k < 8; k++)
            counts.of[b] = static_cast<uint8_t>(counts.of[b] + ((b >> k) & 1));
    return counts;
}
constexpr BitCounts BitsSet = MakeBitCounts();

// Over C40 natives the ASCII count minus C40 (the lead) moves by what a digit and another
// native add to both counts: a digit -50, flipping the half codeword; another native +100, and
// +150 more where it rounds a half codeword up, which it clears. For eight natives the path
// depends only on which are digits and on the half carried in: this table, from the costs at
// compile time, gives the change of the lead over them, its lowest and highest value after any
// of them (from 0 before them), and the half carried out.
struct LeadStep {
    int16_t change, lowest, highest;
    uint8_t halfOut;
};
struct LeadSteps {
    LeadStep step[2][256];  // [half in][digit bits, bit k: byte k]
};

constexpr LeadSteps MakeLeadSteps()
{
    LeadSteps steps{};
    for (int32_t half = 0; half < 2; half++) {
        for (int32_t bits = 0; bits < 256; bits++) {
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
            s.halfOut = static_cast<uint8_t>(HalfCodeword(n.ascii));
        }
    }
    return steps;
}
constexpr LeadSteps LeadStepsOf = MakeLeadSteps();
static_assert(LeadStepsOf.step[1][0].change == 250 + 7 * 100 &&
                  LeadStepsOf.step[0][0xFF].change == -400 &&
                  LeadStepsOf.step[1][0xFF].halfOut == 1 &&
                  LeadStepsOf.step[0][0x7F].lowest == -350,
              "a capital rounds a waiting half up (+ 250, then + 100), a digit gains 50 on C40");

constexpr int32_t UnitBytes = 8;

// How many of the bytes from pos on are C40 natives where fewer than 16 are left (0..15) and the
// data holds 16 or more: read from the 16 bytes that end the data, so that short data costs one
// vector, not a loop.
inline int32_t NativesInShortRest(const uint8_t* data, int32_t pos, int32_t length)
{
    const int32_t left = length - pos;
    const uint32_t natives = NativeBitsOf<16>(data + length - 16).natives >> (16 - left);
    const uint32_t others = ~natives & ((1u << left) - 1u);
    return others == 0 ? left : __builtin_ctz(others);
}

// The first byte at or after from that is no C40 native, or length.
int32_t NativesEnd(const uint8_t* data, int32_t from, int32_t length)
{
    int32_t i = from;
    while (length - i >= 16) {
        const uint32_t natives = NativeBitsOf<16>(data + i).natives;
        if (natives != 0xFFFFu) return i + __builtin_ctz(~natives);
        i += 16;
    }
    if (length >= 16) return i + NativesInShortRest(data, i, length);
    while (i < length && Costs.byte[data[i]].native) i++;
    return i;
}

// The six tests after one counted byte, the lead tests reduced to one question. At K = X12
// the C40 test reads on from next past X12 natives that are no terminator, which are the C40
// natives: the byte that ends them decides, a terminator for X12, any other for C40.
inline __attribute__((always_inline)) int TestsAfterByte(const Counts& n, const uint8_t* data,
                                                         int32_t next, int32_t length)
{
    int answer = LeadingCount(n);
    if (answer < 0) {
        // The C40 test leaves EDIFACT out.
        const Cost k = n.c40 + 300;
        if (k < n.ascii && k < n.base256 && k < n.text) {
            if (k < n.x12) {
                answer = CountC40;
            } else if (k == n.x12) {
                const int32_t end = NativesEnd(data, next, length);
                if (end < length) answer = IsX12Terminator(data[end]) ? CountX12 : CountC40;
            }
        }
    }
    return answer;
}

// F. The same tests, first the ASCII count against the lowest of the other five, m: the ASCII
// test holds exactly where ASCII + 300 <= m, and every other test needs the ASCII count more
// than (Base 256: at least) 300 above the count it names, which is m or above; so while ASCII
// stands less than 300 above m no test holds.
inline __attribute__((always_inline)) int TestsFromAscii(const Counts& n, const uint8_t* data,
                                                         int32_t next, int32_t length)
{
    Cost m = n.c40 < n.text ? n.c40 : n.text;
    m = n.x12 < m ? n.x12 : m;
    m = n.edifact < m ? n.edifact : m;
    m = n.base256 < m ? n.base256 : m;
    const Cost aboveLowest = n.ascii - m;
    if (aboveLowest <= -300) return CountAscii;
    if (aboveLowest < 300) return -1;
    return TestsAfterByte(n, data, next, length);
}

// The walk over the natives from pos on, with the counts as they stood before byte pos (start;
// at least four bytes counted, so the tests run at every byte walked): the lead, the half
// codeword, and the bytes and capitals passed. Text minus C40 is start's plus 200 a capital,
// EDIFACT minus C40 start's plus 25 a byte, Base 256 minus C40 start's plus 100 a byte, X12
// minus C40 stays.
struct NativesWalk {
    Cost lead;
    int32_t half;
    Cost bytes, capitals;
};

// The counts after the walk.
Counts CountsAfter(const Counts& start, const NativesWalk& w)
{
    const Cost c40 = start.c40 + 200 * w.bytes;
    return Counts{c40 + w.lead,
                  c40,
                  start.text + 200 * (w.bytes + w.capitals),
                  start.x12 + 200 * w.bytes,
                  start.edifact + 225 * w.bytes,
                  start.base256 + 300 * w.bytes};
}

constexpr int NoAnswer = -1;
constexpr int AtTheEnd = -2;

// E. Where the C40 test cannot hold and Text, EDIFACT and Base 256 minus C40 start at 0 or
// above (clean), the ASCII test holds exactly where the lead is at most the bound, and it is the
// only test that can: the walk answers Ascii if the lead gets there before the stretch ends. A
// later walk over the same natives whose lead, at a byte both have reached with the same half
// codeword, stands d from the remembered walk's keeps that distance on (both round alike from
// there), so where the remembered hit plus d is within its bound it answers Ascii without
// walking: true then, and the memo remembers the hit from the later walk.
bool ReusesHit(const NativesWalk& w, const uint8_t* data, int32_t pos, Cost bound,
               LookAheadMemo& memo)
{
    const int32_t from = memo.hitStart;
    if (from < 0 || from >= pos || pos >= memo.hitAt || pos - from > 16) return false;
    Cost lead = memo.hitStartLead;
    int32_t half = memo.hitStartHalf;
    for (int32_t i = from; i < pos; i++) {
        const ByteCost& cost = Costs.byte[data[i]];
        lead += cost.digit ? -50 : 100 + 150 * half;
        half = cost.digit ? half ^ 1 : 0;
    }
    const Cost d = w.lead - lead;
    if (half != w.half || memo.hitLead + d > bound) return false;
    memo.hitStart = pos;
    memo.hitStartLead = w.lead;
    memo.hitStartHalf = w.half;
    memo.hitLead += d;
    return true;
}

// C and D. The walk of WalkNatives, for the C40 test able to hold in the stretch or not. The
// ASCII test needs the lead at most bound = min(-300, X12 - C40 - 300) (Text, EDIFACT and
// Base 256 minus C40 take part in its bound too, and can only lower it); the C40 test needs the
// lead, Text and Base 256 minus C40 all above 300. Eight bytes pass in one step where neither
// bound is met after any of them (Text minus C40 taken after the eighth, where it stands
// highest; Base 256 minus C40 is above 300 by then); a byte that meets a bound is tested by the
// rule.
template <bool c40Test>
int Walk(Counts& n, const uint8_t* data, int32_t& pos, int32_t length, Cost bound, bool clean,
         LookAheadMemo& memo)
{
    const Counts start = n;
    const Cost text = start.text - start.c40;
    const NativesWalk first{start.ascii - start.c40, HalfCodeword(start.ascii) ? 1 : 0, 0, 0};
    if (!c40Test && clean && ReusesHit(first, data, pos, bound, memo)) return CountAscii;
    auto passes = [&](Cost low, Cost high, Cost capitals) {
        return low > bound && !(c40Test && high > 300 && text + 200 * capitals > 300);
    };
    NativesWalk w = first;
    int32_t p = pos;
    int answer = AtTheEnd;
    while (p < length) {
        if ((p & (UnitBytes - 1)) == 0 && length - p >= UnitBytes) {
            const NativeBits bits = NativeBitsOf<UnitBytes>(data + p);
            if (bits.natives == 0xFFu) {
                const LeadStep& s = LeadStepsOf.step[w.half][bits.digits];
                const Cost capitals = w.capitals + BitsSet.of[bits.capitals];
                if (passes(w.lead + s.lowest, w.lead + s.highest, capitals)) {
                    w = NativesWalk{w.lead + s.change, s.halfOut, w.bytes + UnitBytes, capitals};
                    p += UnitBytes;
                    continue;
                }
            }
        }
        const ByteCost& cost = Costs.byte[data[p]];
        if (!cost.native) {
            answer = NoAnswer;
            break;
        }
        w.lead += cost.digit ? -50 : 100 + 150 * w.half;
        w.half = cost.digit ? w.half ^ 1 : 0;
        w.bytes += 1;
        w.capitals += cost.capital ? 1 : 0;
        p++;
        if (passes(w.lead, w.lead, w.capitals)) continue;
        answer = TestsAfterByte(CountsAfter(start, w), data, p, length);
        if (answer < 0) continue;
        if (!c40Test && clean && answer == CountAscii) {
            memo.hitStart = pos;
            memo.hitStartLead = first.lead;
            memo.hitStartHalf = first.half;
            memo.hitAt = p;
            memo.hitLead = w.lead;
        }
        break;
    }
    n = CountsAfter(start, w);
    pos = p;
    return answer;
}

// C. Walks the C40 natives from pos (a native; n as before it, four bytes or more counted).
// Returns the answer's count index; or AtTheEnd with n at the end of the data; or NoAnswer with
// n and pos at the first byte not walked: a byte that is no native, or pos itself when the
// counts do not allow the walk. Over natives C40, X12 and Text add 200 (Text 400 for a
// capital), EDIFACT 225 and Base 256 300, so with Text, EDIFACT and X12 minus C40 at least
// -300 and Base 256 minus C40 above it, the Base 256, EDIFACT, Text and X12 tests cannot hold
// anywhere in the stretch (each needs its count more than, or for Base 256 at least, 300 below
// C40, and none falls against it); only the ASCII and C40 tests can.
int WalkNatives(Counts& n, const uint8_t* data, int32_t& pos, int32_t length, LookAheadMemo& memo)
{
    const Cost x12 = n.x12 - n.c40;
    if (!(n.text - n.c40 >= -300 && n.edifact - n.c40 >= -300 && n.base256 - n.c40 > -300 &&
          x12 >= -300))
        return NoAnswer;
    const Cost bound = x12 - 300 < -300 ? x12 - 300 : -300;
    const bool clean = n.text >= n.c40 && n.edifact >= n.c40 && n.base256 >= n.c40;
    // At K = X12 the read-ahead from any byte of the stretch meets the byte that ends it.
    if (x12 > 300 || (x12 == 300 && NativesEnd(data, pos, length) < length))
        return Walk<true>(n, data, pos, length, bound, clean, memo);
    return Walk<false>(n, data, pos, length, bound, clean, memo);
}

// How many of the bytes from pos on (16 at most) are C40 natives: the walk is tried only where
// a stretch of 16 begins, so that the short ones of ordinary text cost next to nothing.
constexpr int32_t ShortStretch = 16;
constexpr int32_t ShortRest = 40;  // bytes behind the first four counted without a walk
inline int32_t NativesAhead(const uint8_t* data, int32_t pos, int32_t length)
{
    if (length - pos >= 16) {
        const uint32_t natives = NativeBitsOf<16>(data + pos).natives;
        return natives == 0xFFFFu ? 16 : __builtin_ctz(~natives);
    }
    if (length >= 16) return NativesInShortRest(data, pos, length);
    int32_t i = pos;
    while (i < length && Costs.byte[data[i]].native) i++;
    return i - pos;
}

// The full count from pos on, for the questions the table leaves open (at least four bytes
// left): from the fourth byte on the first test that holds answers, else the end rule. The
// table has found that none holds at the fourth byte, so the tests start at the fifth.
// Returns a count index.
__attribute__((noinline)) int CountFrom(const uint8_t* data, int32_t pos, int32_t length,
                                        EncodationMode currentMode, LookAheadMemo& memo)
{
    Counts n = StartCounts(currentMode);
    for (const int32_t end = pos + 4; pos < end; pos++) CountByte(n, data[pos]);
    // F. With no more than ShortRest bytes left a walk costs more than it saves (short data
    // holds few long stretches): they are counted one by one.
    if (length - pos <= ShortRest) {
        for (; pos < length; pos++) {
            CountByte(n, data[pos]);
            const int answer = TestsFromAscii(n, data, pos + 1, length);
            if (answer >= 0) return answer;
        }
        return AnswerAtEnd(n);
    }
    int32_t nextWalk = pos;  // no walk is tried before this byte
    while (pos < length) {
        const uint8_t c = data[pos];
        if (Costs.byte[c].native && pos >= nextWalk) {
            const int32_t ahead = NativesAhead(data, pos, length);
            if (ahead == ShortStretch || ahead == length - pos) {
                const int32_t from = pos;
                const int answer = WalkNatives(n, data, pos, length, memo);
                if (answer == AtTheEnd) break;
                if (answer >= 0) return answer;
                // Behind the stretch, or at a byte where the counts do not allow the walk yet.
                nextWalk = pos == from ? pos + 1 : pos;
                if (pos != from) continue;
            } else {
                nextWalk = pos + ahead + 1;
            }
        }
        CountByte(n, c);
        const int answer = TestsAfterByte(n, data, pos + 1, length);
        if (answer >= 0) return answer;
        pos++;
    }
    return AnswerAtEnd(n);
}

// The full count's answer written as a mode. Apart, so that the table's answers need no frame.
__attribute__((noinline)) void CountInto(const uint8_t* data, int32_t pos, int32_t length,
                                         EncodationMode& currentMode, LookAheadMemo& memo)
{
    currentMode = ModeOfCount[CountFrom(data, pos, length, currentMode, memo)];
}

}  // namespace

void LookAhead(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo)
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
