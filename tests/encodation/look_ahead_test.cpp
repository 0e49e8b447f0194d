// SPDX-License-Identifier: MIT
// Known answers of the look-ahead test: each of its six early tests, the C40/X12 tie scan, the
// rounded end counts, the start values of each current mode, and that it only reads.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"
#include "symbol/stage_fixture.h"

namespace {

using M = EncodationMode;

struct LookAheadCase {
    const char* why;
    M current;
    Bytes input;
    int32_t inputPos;
    M answer;
};

Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

const std::vector<LookAheadCase>& LookAheadCases()
{
    static const std::vector<LookAheadCase> cases = {
        // Nothing left: the rounded start values answer with the current mode.
        {"at the end, Auto answers Ascii", M::Auto, BytesOf("AB"), 2, M::Ascii},
        {"at the end, Ascii", M::Ascii, {}, 0, M::Ascii},
        {"at the end, C40", M::C40, {}, 0, M::C40},
        {"at the end, Text", M::Text, {}, 0, M::Text},
        {"at the end, X12", M::X12, {}, 0, M::X12},
        {"at the end, Edifact", M::Edifact, {}, 0, M::Edifact},
        {"at the end, Base256", M::Base256, {}, 0, M::Base256},
        // A, B, C, D: counts 1200, 1100, 1900, 1100, 1200, 1545 after the fourth byte, no test
        // answers; rounded 1200, 1200, 2100, 1200, 1200, 1800 and ASCII ties for lowest.
        {"A to D: ASCII wins a tie of the rounded counts", M::Ascii, BytesOf("ABCD"), 0, M::Ascii},
        {"capitals A to J: C40 and X12 tie at 2400, C40", M::Auto, BytesOf("ABCDEFGHIJ"), 0,
         M::C40},
        {"twelve capitals: C40", M::Auto, BytesOf("HAGGJAHEDJBF"), 0, M::C40},
        {"six capitals then CR: the X12 test", M::Ascii, Concat(Repeat(65, 6), {13}), 0, M::X12},
        {"C40 tie with X12, a terminator after the byte: X12", M::Ascii,
         Concat(Concat({192, 42}, Repeat(65, 10)), {42}), 0, M::X12},
        {"C40 tie with X12, a non-X12 byte after the byte: C40", M::Ascii,
         Concat(Concat({192, 42}, Repeat(65, 10)), {97}), 0, M::C40},
        {"C40 tie with X12 and the end first: rounded counts, C40", M::Ascii,
         Concat({192, 42}, Repeat(65, 10)), 0, M::C40},
        {"letters and digits mixed: the C40 test", M::Auto, BytesOf("A1B2C3D4"), 0, M::C40},
        {"digits: the ASCII test", M::Auto, BytesOf("12345678"), 0, M::Ascii},
        {"lower case: the Text test", M::Auto, BytesOf("abcdefgh"), 0, M::Text},
        {"extended bytes: the Base 256 test", M::Auto, {128, 129, 130, 131, 132}, 0, M::Base256},
        {"byte 234 costs Base 256 four codewords", M::Ascii, Repeat(234, 5), 0, M::Ascii},
        {"byte 233 is an ordinary extended byte", M::Ascii, Repeat(233, 5), 0, M::Base256},
        {"GS counts like any other byte", M::Ascii, {29, 200, 200, 200}, 0, M::Base256},
        {"in EDIFACT the EDIFACT count starts at 0", M::Edifact, Repeat(46, 5), 0, M::Edifact},
        {"in X12 the answer promises nothing about the next byte", M::X12,
         Concat({97}, Repeat(13, 7)), 0, M::X12},
        // A, A, 1, 1 from EDIFACT: ASCII 1200, EDIFACT 900, a tie that must not answer; then
        // a makes ASCII lead.
        {"EDIFACT must lead every count by more than a codeword", M::Edifact, BytesOf("AA11a"), 0,
         M::Ascii},
        // At the seventh byte C40 2000, K 2300 beats ASCII 2400 while EDIFACT stands at 2175.
        {"the C40 test leaves the EDIFACT count out", M::C40, BytesOf("AA...AA.."), 0, M::C40},
        // Fourth byte: C40 2000, K 2300 above ASCII 2100, though below all others.
        {"the C40 test needs K below the ASCII count", M::C40, {65, 65, 200, 234}, 0, M::Ascii},
        // Fifth byte: K 1700 beats ASCII 1800 and Base 256 2175 but not Text 1600.
        {"the C40 test needs K below the Text count",
         M::C40,
         {49, 97, 49, 97, 32, 200},
         0,
         M::Ascii},
        {"fewer than four bytes: rounded counts only", M::Edifact, BytesOf("111"), 0, M::Ascii},
        {"EDIFACT wins the rounded counts", M::Edifact, BytesOf("..111"), 0, M::Edifact},
        {"only the bytes from the cursor on count", M::Ascii, BytesOf("abcdefgh12345678"), 8,
         M::Ascii},
        {"the same bytes from the start", M::Ascii, BytesOf("abcdefgh12345678"), 0, M::Text},
    };
    return cases;
}

// The rule and the accelerated look-ahead, each on its own.
void AskByRule(const SymbolState& state, M& mode) { LookAheadByRule(state, mode); }
void AskFast(const SymbolState& state, M& mode) { LookAhead(state, mode); }

TEST(LookAhead, Answers)
{
    for (auto ask : {AskByRule, AskFast}) {
        for (const LookAheadCase& c : LookAheadCases()) {
            SCOPED_TRACE(c.why);
            StageFixture f(8, 0, c.input);
            f.state.inputPos = c.inputPos;
            M mode = c.current;
            ask(f.state, mode);
            EXPECT_EQ(mode, c.answer) << (ask == AskByRule ? "by the rule" : "accelerated");
        }
    }
}

TEST(LookAhead, OnlyReads)
{
    StageFixture f(8, 0, BytesOf("ABCabcdefgh"));
    f.state.inputPos = 3;
    f.state.codewordCount = 2;
    const SymbolState before = f.state;
    const Bytes buffer(f.state.codewords, f.state.codewords + CodewordBufferBytes);
    for (auto ask : {AskByRule, AskFast}) {
        M mode = M::C40;
        ask(f.state, mode);
        EXPECT_EQ(mode, M::Text);
        EXPECT_EQ(std::memcmp(&before, &f.state, sizeof before), 0);
        EXPECT_EQ(Bytes(f.state.codewords, f.state.codewords + CodewordBufferBytes), buffer);
    }
}

}  // namespace

namespace {

// The look-ahead rules counted byte by byte in the plainest way, without the encoder's
// tables or its passes over runs: the oracle that the fast paths are held to.
M PlainLookAhead(const Bytes& data, size_t from, M current)
{
    if (current == M::Auto) current = M::Ascii;
    enum { A, C, T, X, E, B };
    long long n[6] = {0, 300, 300, 300, 300, 345};
    if (current != M::Ascii) {
        const long long other[6] = {300, 600, 600, 600, 600, 675};
        std::memcpy(n, other, sizeof n);
        const int own[7] = {-1, -1, C, T, X, E, B};
        n[own[static_cast<int>(current)]] = 0;
    }
    auto up = [](long long x) { return (x + 290) / 300 * 300; };
    auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    auto upper = [](uint8_t c) { return c >= 'A' && c <= 'Z'; };
    auto lower = [](uint8_t c) { return c >= 'a' && c <= 'z'; };
    auto x12 = [&](uint8_t c) {
        return c == 13 || c == '*' || c == '>' || c == ' ' || digit(c) || upper(c);
    };
    auto lead = [&](int self, bool orEqual) {
        for (int i = 0; i < 6; i++)
            if (i != self && (orEqual ? n[i] < n[self] + 300 : n[i] <= n[self] + 300)) return false;
        return true;
    };
    const M modeOf[6] = {M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    size_t counted = 0;
    for (size_t p = from; p < data.size(); p++) {
        const uint8_t c = data[p];
        const bool ext = c >= 128;
        if (digit(c)) n[A] += 150;
        else n[A] = up(n[A]) + (ext ? 600 : 300);
        n[C] += (c == ' ' || digit(c) || upper(c)) ? 200 : ext ? 800 : 400;
        n[T] += (c == ' ' || digit(c) || lower(c)) ? 200 : ext ? 800 : 400;
        n[X] += x12(c) ? 200 : ext ? 1300 : 1000;
        n[E] += (c >= 32 && c <= 94) ? 225 : ext ? 1275 : 975;
        n[B] += c == 234 ? 1200 : 300;
        if (++counted < 4) continue;
        if (lead(A, true)) return M::Ascii;
        if (lead(B, true)) return M::Base256;
        if (lead(E, false)) return M::Edifact;
        if (lead(T, false)) return M::Text;
        if (lead(X, false)) return M::X12;
        const long long k = n[C] + 300;
        if (k < n[A] && k < n[B] && k < n[T]) {
            if (k < n[X]) return M::C40;
            if (k == n[X])
                for (size_t q = p + 1; q < data.size(); q++) {
                    if (data[q] == 13 || data[q] == '*' || data[q] == '>') return M::X12;
                    if (!x12(data[q])) return M::C40;
                }
        }
    }
    long long r[6];
    for (int i = 0; i < 6; i++) r[i] = up(n[i]);
    auto lowest = [&](int self, bool orEqual) {
        for (int i = 0; i < 6; i++)
            if (i != self && (orEqual ? r[self] > r[i] : r[self] >= r[i])) return false;
        return true;
    };
    if (lowest(A, true)) return M::Ascii;
    for (int i : {B, E, T, X})
        if (lowest(i, false)) return modeOf[i];
    return M::C40;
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

}  // namespace

TEST(LookAhead, AgreesWithTheRulesCountedByteByByte)
{
    uint32_t seed = 20261222u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (int round = 0; round < 400; round++) {
        const Bytes input = RunInput(seed, seed % 900 + 1);
        StageFixture f(23, 0, input);
        for (size_t from = 0; from <= input.size(); from += 1 + (seed >> 3) % 7) {
            f.state.inputPos = static_cast<int32_t>(from);
            for (M start : modes) {
                const M expected = PlainLookAhead(input, from, start);
                M answer = start;
                LookAhead(f.state, answer);
                ASSERT_EQ(answer, expected)
                    << "round " << round << ", from " << from << ", start " << int(start);
                answer = start;
                LookAheadByRule(f.state, answer);
                ASSERT_EQ(answer, expected) << "by the rule, round " << round << ", from " << from
                                            << ", start " << int(start);
            }
        }
    }
}

namespace {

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

}  // namespace

// Every question on the mixes of C40 natives, from every mode, at every position.
TEST(LookAhead, NativeMixesAnswerAsTheRule)
{
    uint32_t seed = 20261224u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (int round = 0; round < 300; round++) {
        const Bytes input = NativeMixInput(seed, seed % 600 + 1);
        StageFixture f(23, 0, input);
        for (size_t from = 0; from <= input.size(); from++) {
            f.state.inputPos = static_cast<int32_t>(from);
            for (M start : modes) {
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast);
                ASSERT_EQ(fast, byRule)
                    << "round " << round << ", from " << from << ", start " << int(start);
            }
        }
    }
}

namespace {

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

}  // namespace

// One memo carried through a run of questions as the encoders ask them: at rising positions
// (one to three bytes on, now and then a step back or a jump), in changing modes. Every answer
// must be the rule's, whatever the memo holds from earlier questions.
TEST(LookAhead, MemoKeepsTheRulesAnswers)
{
    uint32_t seed = 20261224u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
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
            if (r % 8 == 0) mode = modes[(r >> 3) % 7];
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

// The tied-then-digits inputs, asked at every position in ASCII as the ASCII encoder asks,
// one memo throughout: the rule says Ascii at every byte of the stretch (ASCII leads once
// twice as many digits have followed), and the accelerated look-ahead says the same.
TEST(LookAhead, TiedThenDigitsAnswersAsTheRule)
{
    for (bool spaced : {false, true}) {
        const size_t stretch = 779;
        Bytes input;
        for (size_t i = 0; i < stretch; i++) input.push_back(spaced && i % 2 ? ' ' : 'A');
        for (size_t i = 0; i < 2 * stretch; i++) input.push_back(uint8_t('0' + i * 7 % 10));
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        for (size_t pos = 0; pos < stretch; pos++) {
            f.state.inputPos = static_cast<int32_t>(pos);
            M fast = M::Ascii;
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(PlainLookAhead(input, pos, M::Ascii), M::Ascii) << "at " << pos;
            ASSERT_EQ(fast, M::Ascii) << (spaced ? "spaced" : "capitals") << " at " << pos;
        }
    }
}

// What a memo holds is a fact about the input, used only where it applies: a remembered
// read-ahead of the C40 test counts from its own start on, and a question whose read-ahead
// starts before it, with a deciding byte in between, reads that byte.
TEST(LookAhead, RememberedTieScanCountsOnlyFromItsStart)
{
    // 192, *, ten A, *, five A, a: from ASCII the C40 test ties with X12 at the twelfth byte
    // and the * behind it answers X12. From the second * on, the read-ahead passes the A and
    // meets the a: C40.
    const Bytes input =
        Concat(Concat(Concat({192, 42}, Repeat('A', 10)), Concat({42}, Repeat('A', 5))), {97});
    StageFixture f(23, 0, input);
    ASSERT_EQ(PlainLookAhead(input, 0, M::Ascii), M::X12);
    for (int32_t from : {13, 14, 17}) {
        LookAheadMemo memo;
        memo.tieFrom = from;
        memo.tieEnd = 18;
        memo.tieAnswer = M::C40;
        f.state.inputPos = 0;
        M mode = M::Ascii;
        LookAhead(f.state, mode, memo);
        EXPECT_EQ(mode, M::X12) << "remembered from " << from;
    }
}

// Four bytes from ASCII where every byte is a digit or one bit away from one (':' and '/'
// beside them, the digits with the high bit set, 'p' and 'y', 0 and 255), and behind them
// extended bytes, lower case or nothing, so that a window taken for four digits would answer
// ASCII where the rule does not.
TEST(LookAhead, FourBytesNearDigitsAnswerAsTheRule)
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

namespace {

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

// C40 natives in blocks of sixteen and more, where the lead of ASCII over C40 wanders: about
// two digits to a capital or space keep it near where it starts, so that it meets a bound
// somewhere in a block, at its edge or not at all; odd runs of digits carry half a codeword
// across block edges. Somewhere a long run of digits or of capitals and spaces, or one byte
// short of long, and a few bytes in front that set the counts apart (an extended byte and an
// asterisk put X12 300 above C40, lower case lets ASCII gain).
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

}  // namespace

// The periodic inputs asked as the encoders ask, one memo throughout: at every position in
// ASCII, and then at rising positions in changing modes; every answer is the rule's.
TEST(LookAhead, PeriodicInputsAnswerAsTheRule)
{
    uint32_t seed = 20261225u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (int round = 0; round < 120; round++) {
        const Bytes input = PeriodicInput(seed);
        StageFixture f(23, 0, input);
        LookAheadMemo memo;
        for (size_t pos = 0; pos <= input.size(); pos++) {
            f.state.inputPos = static_cast<int32_t>(pos);
            M byRule = M::Ascii, fast = M::Ascii;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule) << "round " << round << ", in ASCII at " << pos << " of "
                                    << input.size();
        }
        LookAheadMemo mixed;
        M mode = M::Ascii;
        for (int32_t pos = 0; pos <= static_cast<int32_t>(input.size());) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 8;
            if (r % 8 == 0) mode = modes[(r >> 3) % 7];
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

// The reference a long walk leaves in the memo, met by questions from every mode at every
// position behind it: their counts stand at other shifts to it (X12 above C40 from C40, the
// ASCII count a half codeword off), so its bounds must hold for each of them.
TEST(LookAhead, ReferenceKeepsTheRulesAnswersInEveryMode)
{
    uint32_t seed = 20261227u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (int round = 0; round < 40; round++) {
        const Bytes input = PeriodicInput(seed);
        StageFixture f(23, 0, input);
        for (M start : modes) {
            LookAheadMemo memo;
            M first = M::Ascii;
            LookAhead(f.state, first, memo);  // at 0: the walk that leaves the reference
            for (size_t pos = 1; pos <= input.size(); pos++) {
                f.state.inputPos = static_cast<int32_t>(pos);
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast, memo);
                ASSERT_EQ(fast, byRule) << "round " << round << ", mode " << int(start) << " at "
                                        << pos << " of " << input.size();
            }
        }
    }
}

// The run pass makes first the check that decided each test for the question before; the
// order it keeps in the memo only saves checks. Whatever it holds, every answer is the rule's:
// here on inputs whose questions reach long runs (the tied-then-digits and periodic ones, runs
// of many classes), with the order set to each count before every question.
TEST(LookAhead, AnyCheckOrderKeepsTheRulesAnswers)
{
    uint32_t seed = 20261226u;
    std::vector<Bytes> inputs;
    Bytes tied;
    for (size_t i = 0; i < 300; i++) tied.push_back(i % 2 ? ' ' : 'A');
    for (size_t i = 0; i < 601; i++) tied.push_back(uint8_t('0' + i * 7 % 10));
    inputs.push_back(tied);
    for (int i = 0; i < 6; i++) inputs.push_back(PeriodicInput(seed));
    for (int i = 0; i < 6; i++) inputs.push_back(RunInput(seed, 1500));
    for (const Bytes& input : inputs) {
        StageFixture f(23, 0, input);
        for (uint8_t order = 0; order < 6; order++) {
            LookAheadMemo memo;
            for (size_t pos = 0; pos <= input.size(); pos++) {
                f.state.inputPos = static_cast<int32_t>(pos);
                for (uint8_t& hint : memo.runHints) hint = order;
                M byRule = M::Ascii, fast = M::Ascii;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast, memo);
                ASSERT_EQ(fast, byRule) << "order " << int(order) << " at " << pos << " of "
                                        << input.size();
            }
        }
    }
}

// Every question on the wandering natives, from every mode, at every position.
TEST(LookAhead, BlocksOfNativesAnswerAsTheRule)
{
    uint32_t seed = 20261225u;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (int round = 0; round < 1500; round++) {
        const Bytes input = WanderingNatives(seed);
        StageFixture f(23, 0, input);
        for (size_t from = 0; from <= input.size(); from++) {
            f.state.inputPos = static_cast<int32_t>(from);
            for (M start : modes) {
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast);
                ASSERT_EQ(fast, byRule)
                    << "round " << round << ", from " << from << ", start " << int(start);
            }
        }
    }
}

// A stretch of capitals and spaces whose end the memo knows, and a run of digits behind it that
// the memo knows too: the questions on the stretch are counted to its end and through the run in
// one step, where the counts allow it. Each shape is asked at every position, one memo per mode
// throughout, and in ASCII with steps back; every answer is the rule's. Among the shapes, ones
// where that step must give way to the full count: a run that ends before ASCII can lead (the
// far questions read on past it), a run too short to be remembered, a run of another class, the
// modes whose counts let a test hold inside the stretch, bytes in front that are no stretch,
// periods that leave a reference behind, and tails that end a tie scan.
TEST(LookAhead, StretchIntoRememberedRunAnswersAsTheRule)
{
    struct Shape {
        const char* why;
        const char* front;
        int stretchKind;  // 0: A and space in turn, 1: all A, 2: all spaces, 3: capitals, spaces
        size_t stretch;
        uint8_t run;  // the byte of the run: a digit, or another class
        size_t runLength;
        int periods;  // the stretch and the run repeated
        const char* tail;
    };
    // The last four: the run falls short of letting ASCII lead for the far questions, and what
    // comes behind answers otherwise. Lower case puts X12 600 above C40 and the capitals let the
    // C40 test hold; an extended byte and an asterisk put X12 300 above C40, and the tie of K
    // with X12 reads on to the terminator. A question that took ASCII too early in the run would
    // answer Ascii there.
    // clang-format off
    const Shape shapes[] = {
        // why                           front    kind stretch run  length per tail
        {"digits twice the stretch",     "",      0,   120,    '7', 240,   1,  ""},
        {"one digit short of twice",     "",      0,   120,    '7', 239,   1,  ""},
        {"far short: read past the run", "",      0,   120,    '7', 150,   1,  "a"},
        {"capitals alone",               "",      1,   90,     '3', 200,   1,  ""},
        {"spaces alone",                 "",      2,   90,     '3', 200,   1,  "*"},
        {"capitals, spaces at random",   "",      3,   150,    '5', 320,   1,  ""},
        {"64 digits: just remembered",   "",      0,   40,     '1', 64,    1,  "a"},
        {"63 digits: not remembered",    "",      0,   40,     '1', 63,    1,  "a"},
        {"lower case behind",            "",      0,   60,     'a', 120,   1,  ""},
        {"punctuation behind",           "",      1,   150,    '.', 120,   1,  ""},
        {"byte 234 behind",              "",      0,   100,    234, 120,   1,  ""},
        {"no stretch in front",          "1a.!",  0,   70,     '9', 150,   1,  ""},
        {"asterisks, a in front",        "1**a",  0,   70,     '9', 150,   1,  ""},
        {"extended, asterisk in front",  "\xc0*", 0,   70,     '9', 150,   1,  ""},
        {"periods leave a reference",    "",      0,   30,     '2', 70,    8,  ""},
        {"a terminator behind",          "",      1,   50,     '4', 90,    1,  "\r"},
        {"a short stretch",              "",      0,   5,      '8', 80,    1,  ""},
        {"short, lower case, capitals",  "",      0,   120,    '7', 200,   1,  "aQQQQQQQQQQQ"},
        {"spaces, short, capitals",      "",      2,   80,     '6', 130,   1,  "aQQQQQQQQQQQ"},
        {"at random, short, capitals",   "",      3,   100,    '2', 170,   1,  "aQQQQQQQQQQQ"},
        {"short, a tie to a terminator", "",      1,   90,     '5', 150,   1,  "\xc0*QQQQQQQQQQ*"},
    };
    // clang-format on
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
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
                                : r % 4 == 0             ? ' '
                                                         : uint8_t('A' + r % 26));
            }
            for (size_t i = 0; i < shape.runLength; i++)
                input.push_back(shape.run >= '0' && shape.run <= '9'
                                    ? uint8_t('0' + (shape.run - '0' + i * 7) % 10)
                                    : shape.run);
        }
        input = Concat(input, BytesOf(shape.tail));
        SCOPED_TRACE(shape.why);
        StageFixture f(23, 0, input);
        for (M start : modes) {
            LookAheadMemo memo;
            for (size_t pos = 0; pos <= input.size(); pos++) {
                f.state.inputPos = static_cast<int32_t>(pos);
                M byRule = start, fast = start;
                LookAheadByRule(f.state, byRule);
                LookAhead(f.state, fast, memo);
                ASSERT_EQ(fast, byRule) << "mode " << int(start) << " at " << pos;
            }
        }
        // In ASCII three bytes on at a time and now and then a few back, as the encoders never
        // ask but a memo may meet: a question a few bytes behind the memo's stretch joins it.
        LookAheadMemo memo;
        for (int32_t pos = 0; pos <= static_cast<int32_t>(input.size());) {
            f.state.inputPos = pos;
            M byRule = M::Ascii, fast = M::Ascii;
            LookAheadByRule(f.state, byRule);
            LookAhead(f.state, fast, memo);
            ASSERT_EQ(fast, byRule) << "in ASCII at " << pos;
            seed = seed * 1664525u + 1013904223u;
            pos += (seed >> 8) % 3 == 0 && pos >= 5 ? -int32_t((seed >> 10) % 5) : 3;
        }
    }
}
