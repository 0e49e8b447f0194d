// SPDX-License-Identifier: MIT
// Known answers of the look-ahead test: each of its six early tests, the C40/X12 tie scan, the
// rounded end counts, the start values of each current mode, inputs whose first question reads
// to the end, counts that a 32-bit count could not hold, positions at the top of the int32_t
// range, and that it only reads. Asked of the edition's LookAhead and of the rule.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "encodation/encodation.h"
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

// A and space in turn for `stretch` bytes, then `digits` digits.
Bytes TiedThenDigits(size_t stretch, size_t digits)
{
    Bytes out;
    for (size_t i = 0; i < stretch; i++) out.push_back(i % 2 ? ' ' : 'A');
    for (size_t i = 0; i < digits; i++) out.push_back(uint8_t('0' + i * 7 % 10));
    return out;
}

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
        // The tie holds from the twelfth byte on, and the read-ahead passes 300 capitals to
        // the asterisk.
        {"C40 tie with X12 read far: X12", M::Ascii,
         Concat(Concat({192, 42}, Repeat(65, 300)), {42}), 0, M::X12},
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
        // s bytes of A and space in turn leave ASCII 100 s - 300 above C40 (and X12, tied with
        // C40, blocks the C40 test); each digit brings it 50 back, so the ASCII test holds at
        // the digit 2 s. With 12 digits fewer, ASCII ends 300 above C40 in whole codewords
        // (rounded ASCII 600 s - 3600 against C40 and X12 600 s - 3900): C40.
        {"80 of A and space, 160 digits: ASCII at the last digit", M::Ascii,
         TiedThenDigits(80, 160), 0, M::Ascii},
        {"80 of A and space, 148 digits: C40 at the end", M::Ascii, TiedThenDigits(80, 148), 0,
         M::C40},
        {"the same from 20 bytes on: 60 of them, 148 digits, ASCII", M::Ascii,
         TiedThenDigits(80, 148), 20, M::Ascii},
    };
    return cases;
}

// The edition's look-ahead and the rule, each on its own.
void AskEdition(const SymbolState& state, M& mode) { LookAhead(state, mode); }
void AskByRule(const SymbolState& state, M& mode) { LookAheadByRule(state, mode); }

TEST(LookAhead, Answers)
{
    for (auto ask : {AskEdition, AskByRule}) {
        for (const LookAheadCase& c : LookAheadCases()) {
            SCOPED_TRACE(c.why);
            StageFixture f(8, 0, c.input);
            f.state.inputPos = c.inputPos;
            M mode = c.current;
            ask(f.state, mode);
            EXPECT_EQ(mode, c.answer) << (ask == AskByRule ? "by the rule" : "the edition's");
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
    for (auto ask : {AskEdition, AskByRule}) {
        M mode = M::C40;
        ask(f.state, mode);
        EXPECT_EQ(mode, M::Text);
        EXPECT_EQ(std::memcmp(&before, &f.state, sizeof before), 0);
        EXPECT_EQ(Bytes(f.state.codewords, f.state.codewords + CodewordBufferBytes), buffer);
    }
}

// a, 10.8 million spaces, seven CR, from ASCII. After a and n spaces: ASCII 300 + 300 n, C40
// 700 + 200 n, Text 500 + 200 n, X12 1300 + 200 n, EDIFACT 1275 + 225 n, Base 256 645 + 300 n:
// Text and C40 stay 200 apart and X12 1000 above C40, so nothing answers. Each CR adds 400 to
// C40 and Text and 200 to X12; at the sixth X12 + 300 is below all others: X12. From the
// spaces on, C40, Text and X12 stand level over the spaces, and at the second CR X12 + 300 is
// below C40 and Text: X12 again. The counts pass 2^31 on the way; in 32 bits they wrap (a
// stretch's 200 a space times its spaces did), and Text would win instead.
TEST(LookAhead, CountsBeyond32Bits)
{
    Bytes input(1 + 10800000 + 7, ' ');
    input[0] = 'a';
    std::fill(input.end() - 7, input.end(), uint8_t(13));
    SymbolState state{};
    state.inputData = input.data();
    state.inputLength = static_cast<int32_t>(input.size());
    for (auto ask : {AskEdition, AskByRule}) {
        for (int32_t from : {0, 1, 2}) {
            state.inputPos = from;
            M mode = from == 0 ? M::Auto : M::Ascii;
            ask(state, mode);
            EXPECT_EQ(mode, M::X12)
                << "from " << from << (ask == AskByRule ? ", by the rule" : ", the edition's");
        }
    }
}

}  // namespace

namespace {

// The look-ahead rules counted byte by byte in the plainest way, without the encoder's
// tables or its walks: the oracle for questions the known answers above do not cover.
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

// The last `bytes` positions below INT32_MAX, mapped without reserving the 2 GB below them.
struct TopOfRange {
    uint8_t* base = nullptr;
    uint8_t* top = nullptr;
    explicit TopOfRange(size_t bytes)
    {
        void* map = mmap(nullptr, static_cast<size_t>(INT32_MAX), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (map == MAP_FAILED) return;
        base = static_cast<uint8_t*>(map);
        top = base + (static_cast<size_t>(INT32_MAX) - bytes);
    }
    ~TopOfRange()
    {
        if (base != nullptr) munmap(base, static_cast<size_t>(INT32_MAX));
    }
};

}  // namespace

// Questions on the last 300 bytes of an input of INT32_MAX bytes, from every mode: runs of
// digits, capitals and spaces, natives, lower case, terminators, and capitals and spaces up to
// the last byte, which a count passing them 16 at a time reads to the end. No position
// arithmetic may overflow near the top of the range, and each answer is the oracle's on the
// same bytes alone.
TEST(LookAhead, PositionsAtTheTopOfTheInt32Range)
{
    if (sizeof(void*) < 8) GTEST_SKIP() << "a 2 GB mapping not on this platform";
    const size_t tail = 300;
    TopOfRange range(tail);
    if (range.base == nullptr) GTEST_SKIP() << "a 2 GB mapping refused here";
    Bytes bytes;
    for (size_t i = 0; i < tail; i++) {
        const size_t part = i / 50;
        bytes.push_back(part == 0   ? uint8_t('0' + i % 10)
                        : part == 1 ? uint8_t(i % 2 ? ' ' : 'A')
                        : part == 2 ? uint8_t(i % 3 ? 'Q' : '7')
                        : part == 3 ? uint8_t(i % 7 == 0 ? 'a' : 'B')
                        : part == 4 ? uint8_t(i % 11 == 0 ? 13 : '5')
                                    : uint8_t(i % 5 ? 'A' + i % 26 : ' '));
    }
    std::memcpy(range.top, bytes.data(), tail);
    SymbolState state{};
    state.inputData = range.base;
    state.inputLength = INT32_MAX;
    const M modes[] = {M::Auto, M::Ascii, M::C40, M::Text, M::X12, M::Edifact, M::Base256};
    for (size_t from = 0; from <= tail; from++) {
        state.inputPos = static_cast<int32_t>(static_cast<size_t>(INT32_MAX) - tail + from);
        for (M start : modes) {
            const M expected = PlainLookAhead(bytes, from, start);
            for (auto ask : {AskEdition, AskByRule}) {
                M mode = start;
                ask(state, mode);
                ASSERT_EQ(mode, expected)
                    << "from " << from << " of the last " << tail << ", start " << int(start)
                    << (ask == AskByRule ? ", by the rule" : "");
            }
        }
    }
}
