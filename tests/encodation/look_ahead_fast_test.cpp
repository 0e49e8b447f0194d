// SPDX-License-Identifier: MIT
// The fast edition's look-ahead held to the rule: LookAhead, with and without a memo carried
// across questions, against LookAheadByRule on inputs that take every path of look_ahead_fast.cpp
// (the table of the first four bytes, the short tails, the short rest counted byte by byte, the
// walk over C40 natives eight bytes at a time and byte by byte, the hit the memo remembers),
// asked at every position or as the encoders ask, in every mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"
#include "symbol/stage_fixture.h"

namespace {

using M = EncodationMode;

const M Modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};

Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

// Asks every position of input in every mode, a fresh memo per question and one memo per mode
// carried from the first position to the last; every answer must be the rule's.
void ExpectEveryPositionAsTheRule(const Bytes& input, const char* what)
{
    StageFixture f(23, 0, input);
    for (M start : Modes) {
        LookAheadMemo memo;
        for (size_t from = 0; from <= input.size(); from++) {
            f.state.inputPos = static_cast<int32_t>(from);
            M byRule = start, alone = start, carried = start;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, alone);
            LookAhead(f.state, carried, memo);
            ASSERT_EQ(alone, byRule)
                << what << ", from " << from << " of " << input.size() << ", start " << int(start);
            ASSERT_EQ(carried, byRule) << what << ", with the memo, from " << from << " of "
                                       << input.size() << ", start " << int(start);
        }
    }
}

// Inputs made of runs of bytes from a few classes, short and long, so that the answer at the
// fourth byte, the short tails and the passes over long runs are all taken.
Bytes RunInput(uint32_t& seed, size_t length)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    static const char* const groups[] = {"0123456789",   " ",   "ABCXYZ",      "abcxyz",
                                         "\r",           "*>",  "!#,-./:;@[^", "\x01\x1d\x7f_`{",
                                         "\x80\xc0\xff", "\xea"};
    const int palette[3] = {int(next() % 10), int(next() % 10), int(next() % 10)};
    Bytes out;
    while (out.size() < length) {
        const char* group = groups[palette[next() % 3]];
        const size_t run = next() % 4 == 0 ? next() % 300 + 1 : next() % 6 + 1;
        const bool same = next() % 2 == 0;
        const uint8_t fixed = uint8_t(group[next() % std::strlen(group)]);
        for (size_t i = 0; i < run && out.size() < length; i++)
            out.push_back(same ? fixed : uint8_t(group[next() % std::strlen(group)]));
    }
    return out;
}

// Capitals, digits and spaces mixed in a random share (where only the ASCII count moves
// against C40), a few bytes that end such a stretch (a terminator, lower case, punctuation,
// an extended byte) and now and then a long run of digits or capitals.
Bytes NativeMixInput(uint32_t& seed, size_t length)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const uint32_t digitShare = next() % 101, spaceShare = next() % 20, breakShare = next() % 3;
    static const uint8_t breaks[] = {13, '*', '>', 'a', '.', 200, 234, 0};
    Bytes out;
    while (out.size() < length) {
        const uint32_t r = next() % 1000;
        if (r < 2) {
            out.insert(out.end(), next() % 200 + 1,
                       r == 0 ? uint8_t('0' + next() % 10) : uint8_t('Q'));
        } else if (r % 100 < breakShare) {
            out.push_back(breaks[next() % sizeof breaks]);
        } else {
            const uint32_t kind = next() % 100;
            out.push_back(kind < digitShare        ? uint8_t('0' + next() % 10)
                          : kind % 20 < spaceShare ? uint8_t(' ')
                                                   : uint8_t('A' + next() % 26));
        }
    }
    out.resize(length);
    return out;
}

// Inputs built to send the count far: stretches of capitals and spaces that keep the C40 and
// X12 counts tied, digit runs that let ASCII catch up (or not quite), a tie of K with X12
// behind an extended byte and a terminator, and what may come behind: a terminator, lower
// case, or nothing.
Bytes FarInput(uint32_t& seed)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    Bytes out;
    if (next() % 3 == 0) out.push_back(uint8_t(next() % 256));
    if (next() % 4 == 0) out = Concat(out, {192, 42});  // X12 then stands 300 above C40
    if (next() % 4 == 0) out = Concat(out, {'a', 42});  // X12 400 above C40, C40 500 above ASCII
    const int pieces = int(next() % 4) + 1;
    for (int piece = 0; piece < pieces; piece++) {
        const size_t stretch = next() % 400 + 1;
        const int kind = int(next() % 3);  // all A, A and space in turn, capitals and spaces
        for (size_t i = 0; i < stretch; i++)
            out.push_back(kind == 0   ? 'A'
                          : kind == 1 ? (i % 2 ? ' ' : 'A')
                                      : (next() % 5 == 0 ? ' ' : uint8_t('A' + next() % 26)));
        // Now and then a byte that ends a tie scan, or lower case that lets ASCII gain on C40.
        if (next() % 3 == 0)
            out.insert(out.end() - long(next() % (stretch + 1)), uint8_t("*\ra!"[next() % 4]));
        // An extended byte and an asterisk put X12 300 above C40 for every question asked
        // before them: the C40 test then ties and reads ahead.
        if (next() % 2 == 0) {
            const long at = long(next() % (stretch + 1));
            out.insert(out.end() - at, uint8_t(42));
            out.insert(out.end() - at - 1, uint8_t(192));
        }
        // Twice the stretch in digits lets ASCII lead at the end; a little less does not.
        const size_t digits =
            next() % 2 == 0 ? 2 * stretch + next() % 3 : next() % (2 * stretch + 1);
        for (size_t i = 0; i < digits; i++) out.push_back(uint8_t('0' + next() % 10));
    }
    static const uint8_t tails[] = {13, '*', '>', 'a', '!', 200, ' ', 'Z'};
    const size_t tail = next() % 3;
    for (size_t i = 0; i < tail; i++) out.push_back(tails[next() % sizeof tails]);
    return out;
}

// The periodic family and its neighbours: a stretch of C40 natives (capitals and spaces in
// turn, capitals alone, capitals and digits, now and then an X12 terminator or a byte that
// ends a tie scan) and a run of digits, repeated, with a share of digits near twice the
// stretch (so that ASCII falls behind, keeps level or gains a little per period), then digits
// to the end or some other tail. Every question in the repeated part reads far.
Bytes PeriodicInput(uint32_t& seed)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const size_t stretch = next() % 40 + 2;
    const size_t digits = 2 * stretch + next() % 9 - 5 + (next() % 4 == 0 ? next() % 60 : 0);
    const int kind = int(next() % 6);
    const size_t periods = next() % 30 + 10;
    // kind 5: a stretch drawn from a few bytes of any class, which move X12, Text, EDIFACT and
    // Base 256 against C40 too.
    static const uint8_t anyClass[] = {'A', ' ', '0', 'a', '.', '*', 13, 200, 234, '!', 'Q', 'z'};
    const uint8_t palette[3] = {anyClass[next() % sizeof anyClass],
                                anyClass[next() % sizeof anyClass],
                                anyClass[next() % sizeof anyClass]};
    Bytes out;
    if (next() % 4 == 0) out = Concat(out, {192, 42});  // X12 then stands 300 above C40
    for (size_t p = 0; p < periods; p++) {
        for (size_t i = 0; i < stretch; i++) {
            uint8_t c = kind == 0   ? (i % 2 ? ' ' : 'A')
                        : kind == 1 ? uint8_t('A' + next() % 26)
                        : kind == 2 ? (i % 2 ? uint8_t('0' + next() % 10) : 'B')
                        : kind == 3 ? (next() % 4 == 0 ? ' ' : 'Q')
                        : kind == 4 ? (i % 2 ? ' ' : 'A')
                                    : palette[next() % 3];
            if (kind == 4 && next() % 50 == 0) c = uint8_t("*\r>a."[next() % 5]);
            out.push_back(c);
        }
        for (size_t i = 0; i < digits; i++) out.push_back(uint8_t('0' + next() % 10));
    }
    const size_t tail = next() % (periods * stretch * 2 + 10);
    for (size_t i = 0; i < tail; i++) out.push_back(uint8_t('0' + next() % 10));
    static const uint8_t ends[] = {13, '*', 'a', '!', 200, ' ', 'Z'};
    if (next() % 3 == 0) out.push_back(ends[next() % sizeof ends]);
    return out;
}

// C40 natives, sixteen and more, where the lead of ASCII over C40 wanders: about two digits to
// a capital or space keep it near where it starts, so that it meets a bound somewhere in a
// step of eight bytes, at its edge or not at all; odd runs of digits carry half a codeword
// across step edges. Somewhere a run of digits or of capitals and spaces, and a few bytes in
// front that set the counts apart (an extended byte and an asterisk put X12 300 above C40,
// lower case lets ASCII gain).
Bytes WanderingNatives(uint32_t& seed)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    static const Bytes fronts[] = {{},         {'a'}, {'*'},          {192, '*'},
                                   {'a', 'a'}, {'.'}, {'a', 192, '*'}};
    Bytes out = fronts[next() % 7];
    const uint32_t digitShare = 55 + next() % 30;
    const size_t natives = 16 + next() % 80;
    const size_t runAt = out.size() + next() % natives;
    const bool digitRun = next() % 2 == 0;
    const size_t runLength = (digitRun ? 12 : 16) + next() % 3;
    for (size_t i = 0; out.size() < runAt + natives; i++) {
        if (out.size() == runAt && next() % 4 != 0) {
            for (size_t k = 0; k < runLength; k++)
                out.push_back(digitRun ? uint8_t('0' + next() % 10) : (k % 5 == 4 ? ' ' : 'Q'));
            // A byte of the other kind ends the run at its length.
            out.push_back(digitRun ? 'Q' : '7');
            continue;
        }
        out.push_back(next() % 100 < digitShare ? uint8_t('0' + next() % 10)
                      : next() % 8 == 0         ? uint8_t(' ')
                                                : uint8_t('A' + next() % 26));
    }
    static const uint8_t tails[] = {13, '*', 'a', '.', 200};
    if (next() % 2 == 0) out.push_back(tails[next() % sizeof tails]);
    return out;
}

// C40 natives that keep the lead near +300 where the C40 test can hold (X12 more than 300 above
// C40: from C40 and the other schemes but ASCII, or behind a lower case byte from ASCII): digits
// and capitals in a random share, so that the lead crosses 300 anywhere in a step of eight
// bytes, from below or after a dip, by a capital's 100 or a rounding capital's 250.
Bytes NearTheC40Bound(uint32_t& seed)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    static const Bytes fronts[] = {{}, {'a'}, {'1', '1'}, {'a', '1', '1', '1'}, {200}};
    Bytes out = fronts[next() % 5];
    const uint32_t digitShare = 50 + next() % 30;
    const size_t natives = 8 + next() % 90;
    for (size_t i = 0; i < natives; i++)
        out.push_back(next() % 100 < digitShare ? uint8_t('0' + next() % 10)
                      : next() % 6 == 0         ? uint8_t(' ')
                                                : uint8_t('A' + next() % 26));
    if (next() % 2 == 0) out.push_back("\r*a."[next() % 4]);
    return out;
}

// Short data, 4 to 50 bytes, drawn from one byte of each cost class and the X12 terminators,
// weighted to a few of them per input: the counts tie and part within a byte or two, digits
// and extended bytes fall at the end, and the data ends while no test holds, so that the
// questions with few bytes left, which are counted one by one, meet every test and the end rule.
Bytes ShortMixedInput(uint32_t& seed)
{
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    static const uint8_t bytes[] = {'7', 'Q', ' ', 'q', 13, '*', '>', '.', '!', 0x1d, 200, 234};
    const uint8_t palette[4] = {bytes[next() % sizeof bytes], bytes[next() % sizeof bytes],
                                bytes[next() % sizeof bytes], bytes[next() % sizeof bytes]};
    const size_t length = 4 + next() % 47;
    Bytes out;
    for (size_t i = 0; i < length; i++) out.push_back(palette[next() % (1 + next() % 4)]);
    return out;
}

}  // namespace

// Every question on short mixed data, from every mode, at every position.
TEST(LookAheadFast, ShortDataAnswersAsTheRule)
{
    uint32_t seed = 20270104u;
    for (int round = 0; round < 4000; round++)
        ExpectEveryPositionAsTheRule(ShortMixedInput(seed), "short mixed data");
}

// Random runs of a few classes: the table of the first four bytes, the short tails and the
// byte loop, at spread positions in every mode.
TEST(LookAheadFast, RunsAnswerAsTheRule)
{
    uint32_t seed = 20261222u;
    for (int round = 0; round < 400; round++) {
        const Bytes input = RunInput(seed, seed % 900 + 1);
        StageFixture f(23, 0, input);
        for (size_t from = 0; from <= input.size(); from += 1 + (seed >> 3) % 7) {
            f.state.inputPos = static_cast<int32_t>(from);
            for (M start : Modes) {
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast);
                ASSERT_EQ(fast, byRule)
                    << "round " << round << ", from " << from << ", start " << int(start);
            }
        }
    }
}

// Every question on the mixes of C40 natives, from every mode, at every position.
TEST(LookAheadFast, NativeMixesAnswerAsTheRule)
{
    uint32_t seed = 20261224u;
    for (int round = 0; round < 200; round++)
        ExpectEveryPositionAsTheRule(NativeMixInput(seed, seed % 600 + 1), "native mix");
}

// Every question on the wandering natives, whose lead meets its bounds anywhere in a step of
// eight bytes, or at its edges.
TEST(LookAheadFast, WanderingNativesAnswerAsTheRule)
{
    uint32_t seed = 20261225u;
    for (int round = 0; round < 600; round++)
        ExpectEveryPositionAsTheRule(WanderingNatives(seed), "wandering natives");
}

// Every question on the natives near the C40 test's bound, from every mode, at every position.
TEST(LookAheadFast, NativesNearTheC40BoundAnswerAsTheRule)
{
    uint32_t seed = 20270103u;
    for (int round = 0; round < 1500; round++)
        ExpectEveryPositionAsTheRule(NearTheC40Bound(seed), "natives near the C40 bound");
}

// A stretch of natives behind 0 to 70 bytes of other kinds (so that it starts at every offset
// of an eight-byte step), made of A and space in turn, then digits that bring ASCII back to
// lead, or not quite, and a tail: the lead rises, then falls through its bound at every offset
// of a step.
TEST(LookAheadFast, StretchesAtEveryOffsetAnswerAsTheRule)
{
    static const Bytes fronts[] = {{}, {'a'}, {192, '*'}, {'.', 'a'}};
    static const Bytes tails[] = {{}, {13}, {'a'}, {'*'}, BytesOf("QQQQQQQQ")};
    size_t shape = 0;
    for (size_t offset = 0; offset < 70; offset += 3) {
        for (size_t stretch : {40, 97, 150}) {
            shape++;
            Bytes input = fronts[shape % 4];
            while (input.size() < offset) input.push_back(uint8_t('a' + input.size() % 3));
            for (size_t i = 0; i < stretch; i++) input.push_back(i % 2 ? ' ' : 'A');
            const size_t digits = 2 * stretch - shape % 9;
            for (size_t i = 0; i < digits; i++) input.push_back(uint8_t('0' + i * 7 % 10));
            input = Concat(input, tails[shape % 5]);
            ExpectEveryPositionAsTheRule(input, "stretch at an offset");
        }
    }
}

// One memo carried through a run of questions as the encoders ask them: at rising positions
// (one to three bytes on, now and then a step back or a jump), in changing modes. Every answer
// must be the rule's, whatever the memo holds from earlier questions.
TEST(LookAheadFast, MemoKeepsTheRulesAnswers)
{
    uint32_t seed = 20261224u;
    for (int round = 0; round < 300; round++) {
        const Bytes input = round % 3 == 0 ? RunInput(seed, seed % 2000 + 1) : FarInput(seed);
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        M mode = M::Ascii;
        int32_t pos = 0;
        int32_t asked = 0;
        while (pos <= static_cast<int32_t>(input.size())) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 8;
            if (r % 8 == 0) mode = Modes[(r >> 3) % 7];
            f.state.inputPos = pos;
            M byRule = mode, fast = mode;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule) << "round " << round << ", question " << asked << " at " << pos
                                    << " of " << input.size() << ", mode " << int(mode);
            asked++;
            // As an encoder would go on: mostly in the scheme answered.
            if (r % 5 != 0) mode = fast;
            const uint32_t step = (r >> 6) % 16;
            if (step == 0 && pos >= 3) pos -= int32_t(1 + (r >> 10) % 3);
            else if (step == 1) pos += int32_t((r >> 10) % 200);
            else pos += int32_t(1 + step % 3);
        }
    }
}

// The periodic inputs asked as the encoders ask, one memo throughout: at every position in
// ASCII, and then at rising positions in changing modes; every answer is the rule's.
TEST(LookAheadFast, PeriodicInputsAnswerAsTheRule)
{
    uint32_t seed = 20261225u;
    for (int round = 0; round < 120; round++) {
        const Bytes input = PeriodicInput(seed);
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        for (size_t pos = 0; pos <= input.size(); pos++) {
            f.state.inputPos = static_cast<int32_t>(pos);
            M byRule = M::Ascii, fast = M::Ascii;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule)
                << "round " << round << ", in ASCII at " << pos << " of " << input.size();
        }
        LookAheadMemo mixed;
        M mode = M::Ascii;
        for (int32_t pos = 0; pos <= static_cast<int32_t>(input.size());) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 8;
            if (r % 8 == 0) mode = Modes[(r >> 3) % 7];
            f.state.inputPos = pos;
            M byRule = mode, fast = mode;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, mixed);
            ASSERT_EQ(fast, byRule)
                << "round " << round << ", at " << pos << ", mode " << int(mode);
            if (r % 5 != 0) mode = fast;
            pos += (r >> 6) % 16 == 0 && pos >= 3 ? -int32_t(1 + (r >> 10) % 3)
                                                  : int32_t(1 + (r >> 10) % 3);
        }
    }
}

// Shapes whose questions read far, each asked at every position in every mode: stretches of
// capitals and spaces (in turn, alone, at random, B and 1 in turn) with the digits that let
// ASCII lead at the end or fall just short, runs behind them that are no digits, bytes in
// front that set the counts apart (lower case, an extended byte and an asterisk, punctuation),
// the stretch and its digits repeated, and tails that decide the C40 test's read-ahead.
TEST(LookAheadFast, FarShapesAnswerAsTheRule)
{
    struct Shape {
        const char* why;
        const char* front;
        int stretchKind;  // 0: A and space in turn, 1: all A, 2: all spaces, 3: at random, 4: B1
        size_t stretch;
        uint8_t run;  // the byte of the run: a digit, or another class
        size_t runLength;
        int periods;  // the stretch and the run repeated
        const char* tail;
    };
    // clang-format off
    const Shape shapes[] = {
        // why                           front    kind stretch run  length per tail
        {"digits twice the stretch",     "",      0,   120,    '7', 240,   1,  ""},
        {"one digit short of twice",     "",      0,   120,    '7', 239,   1,  ""},
        {"far short: read past the run", "",      0,   120,    '7', 150,   1,  "a"},
        {"capitals alone",               "",      1,   90,     '3', 200,   1,  ""},
        {"spaces alone",                 "",      2,   90,     '3', 200,   1,  "*"},
        {"capitals, spaces at random",   "",      3,   150,    '5', 320,   1,  ""},
        {"B and 1 in turn",              "",      4,   150,    '5', 300,   1,  ""},
        {"lower case behind",            "",      0,   60,     'a', 120,   1,  ""},
        {"punctuation behind",           "",      1,   150,    '.', 120,   1,  ""},
        {"byte 234 behind",              "",      0,   100,    234, 120,   1,  ""},
        {"no stretch in front",          "1a.!",  0,   70,     '9', 150,   1,  ""},
        {"asterisks, a in front",        "1**a",  0,   70,     '9', 150,   1,  ""},
        {"extended, asterisk in front",  "\xc0*", 0,   70,     '9', 150,   1,  ""},
        {"lower case in front",          "aa",    0,   70,     '9', 150,   1,  ""},
        {"periods",                      "",      0,   30,     '2', 70,    8,  ""},
        {"periods of B and 1",           "",      4,   20,     '2', 45,    9,  "a"},
        {"a terminator behind",          "",      1,   50,     '4', 90,    1,  "\r"},
        {"a short stretch",              "",      0,   5,      '8', 80,    1,  ""},
        {"short, lower case, capitals",  "",      0,   120,    '7', 200,   1,  "aQQQQQQQQQQQ"},
        {"spaces, short, capitals",      "",      2,   80,     '6', 130,   1,  "aQQQQQQQQQQQ"},
        {"at random, short, capitals",   "",      3,   100,    '2', 170,   1,  "aQQQQQQQQQQQ"},
        {"short, a tie to a terminator", "",      1,   90,     '5', 150,   1,  "\xc0*QQQQQQQQQQ*"},
    };
    // clang-format on
    uint32_t seed = 20270102u;
    for (const Shape& shape : shapes) {
        Bytes input = BytesOf(shape.front);
        for (int period = 0; period < shape.periods; period++) {
            for (size_t i = 0; i < shape.stretch; i++) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t r = seed >> 8;
                input.push_back(shape.stretchKind == 0   ? (i % 2 ? ' ' : 'A')
                                : shape.stretchKind == 1 ? 'A'
                                : shape.stretchKind == 2 ? ' '
                                : shape.stretchKind == 4 ? (i % 2 ? '1' : 'B')
                                : r % 4 == 0             ? ' '
                                                         : uint8_t('A' + r % 26));
            }
            for (size_t i = 0; i < shape.runLength; i++)
                input.push_back(shape.run >= '0' && shape.run <= '9'
                                    ? uint8_t('0' + (shape.run - '0' + i * 7) % 10)
                                    : shape.run);
        }
        ExpectEveryPositionAsTheRule(Concat(input, BytesOf(shape.tail)), shape.why);
    }
}

// Long stretches of capitals and twice as many digits behind them, asked as the ASCII encoder
// asks (every question in the stretch answers from the hit the memo remembers, moved on), and
// back and forth in two modes with one memo, so that the remembered hit lies behind or far
// ahead of the question.
TEST(LookAheadFast, LongStretchesAnswerAsTheRule)
{
    for (size_t stretch : {3700, 5000}) {
        const Bytes input = Concat(Repeat('A', stretch), Repeat('7', 2 * stretch + 3));
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        for (size_t pos = 0; pos <= input.size(); pos += pos < stretch ? 37 : 211) {
            f.state.inputPos = static_cast<int32_t>(pos);
            M byRule = M::Ascii, fast = M::Ascii;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule) << "in ASCII at " << pos << " of " << input.size();
        }
        LookAheadMemo backAndForth;
        for (int32_t pos : {4000, 100, 3900, 64, 4500, 0, 2, 4100}) {
            f.state.inputPos = pos;
            for (M start : {M::Ascii, M::C40}) {
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast, backAndForth);
                ASSERT_EQ(fast, byRule) << "at " << pos << ", start " << int(start);
            }
        }
    }
}

// The tied-then-digits inputs, asked at every position in ASCII as the ASCII encoder asks, one
// memo throughout: the rule says Ascii at every byte of the stretch (ASCII leads once twice as
// many digits have followed).
TEST(LookAheadFast, TiedThenDigitsAnswersAsTheRule)
{
    for (bool spaced : {false, true}) {
        const size_t stretch = 779;
        Bytes input;
        for (size_t i = 0; i < stretch; i++) input.push_back(spaced && i % 2 ? ' ' : 'A');
        for (size_t i = 0; i < 2 * stretch; i++) input.push_back(uint8_t('0' + i * 7 % 10));
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        for (size_t pos = 0; pos < input.size(); pos++) {
            f.state.inputPos = static_cast<int32_t>(pos);
            M byRule = M::Ascii, fast = M::Ascii;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule) << (spaced ? "spaced" : "capitals") << " at " << pos;
        }
    }
}

// Four bytes from ASCII where every byte is a digit or one bit away from one (':' and '/'
// beside them, the digits with the high bit set, 'p' and 'y', 0 and 255), and behind them
// extended bytes, lower case or nothing, so that a window taken for four digits would answer
// ASCII where the rule does not.
TEST(LookAheadFast, FourBytesNearDigitsAnswerAsTheRule)
{
    const uint8_t near[] = {'0', '9', '/', ':', 0xB0, 0xB9, 'p', 'y', 0x00, 0xFF};
    const Bytes tails[] = {{}, Repeat(200, 20), BytesOf("abcdefghijklmnopqrst")};
    for (const Bytes& tail : tails) {
        for (uint8_t b0 : near)
            for (uint8_t b1 : near)
                for (uint8_t b2 : near)
                    for (uint8_t b3 : near) {
                        StageFixture f(23, 0, Concat({b0, b1, b2, b3}, tail));
                        for (M start : {M::Auto, M::Ascii}) {
                            M byRule = start, fast = start;
                            LookAheadByRule(f.state, byRule);
                            LookAhead(f.state, fast);
                            ASSERT_EQ(fast, byRule)
                                << int(b0) << " " << int(b1) << " " << int(b2) << " " << int(b3)
                                << ", tail of " << tail.size();
                        }
                    }
    }
}

// StaysOverFourNatives, which lets the C40 and Text encoders go on without asking, against the
// rule: asked in C40 or Text with four natives of that scheme next (every digit pattern, the
// other natives letters or spaces), and behind them nothing, a shift byte, an extended byte,
// digits or more natives, the rule answers the scheme exactly where the mask says it does.
TEST(LookAheadFast, FourNativesStayInTheSchemeAsTheRuleSays)
{
    const Bytes tails[] = {{},
                           BytesOf("!"),
                           Bytes{0xC1},
                           BytesOf("0123456789"),
                           BytesOf("   "),
                           Repeat('0', 30),
                           BytesOf("\x1d"
                                   "12")};
    for (M scheme : {M::C40, M::Text}) {
        const uint8_t letter = scheme == M::C40 ? 'Q' : 'q';
        for (int32_t digits = 0; digits < 16; digits++) {
            for (int32_t letters = 0; letters < 16; letters++) {
                Bytes four;
                for (int32_t k = 0; k < 4; k++)
                    four.push_back((digits >> k) & 1    ? uint8_t('7')
                                   : (letters >> k) & 1 ? letter
                                                        : ' ');
                for (const Bytes& tail : tails) {
                    StageFixture f(23, 0, Concat(four, tail));
                    M byRule = scheme;
                    LookAheadByRule(f.state, byRule);
                    const bool stays = ((StaysOverFourNatives >> digits) & 1) != 0;
                    if (stays) {
                        ASSERT_EQ(byRule, scheme) << "digits " << digits << ", letters " << letters
                                                  << ", tail of " << tail.size();
                    }
                }
            }
        }
    }
    // Each pattern the mask leaves out answers another scheme for some letters and tail.
    for (M scheme : {M::C40, M::Text}) {
        for (int32_t digits = 0; digits < 16; digits++) {
            if (((StaysOverFourNatives >> digits) & 1) != 0) continue;
            bool leaves = false;
            for (const Bytes& tail : tails) {
                Bytes four;
                for (int32_t k = 0; k < 4; k++)
                    four.push_back((digits >> k) & 1 ? uint8_t('7') : ' ');
                StageFixture f(23, 0, Concat(four, tail));
                M byRule = scheme;
                LookAheadByRule(f.state, byRule);
                leaves = leaves || byRule != scheme;
            }
            EXPECT_TRUE(leaves) << "digit pattern " << digits << " never leaves the scheme";
        }
    }
}
