// SPDX-License-Identifier: MIT
// Inputs far longer than any symbol holds (10 MB) are answered with 100, whatever the mode,
// and never read past their end or crash. The fixed modes stop where the stream is full.
// The automatic look-ahead has no cap on how far it reads: on ordinary data one of its
// tests answers within a few bytes, but data that ties the C40 and X12 counts, followed by a
// long run of X12 characters, sends its C40 test reading on to the end of the input at every
// byte behind the tie. The look-ahead passes over such runs in one step, so that case too
// comes back at 10 MB.
#include <ecc200.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t Largest = 23;  // 144 x 144: the most codewords, the most work per call
constexpr size_t TenMegabytes = 10u * 1024u * 1024u;

enum class Fill { Capitals, Lower, Digits, Edifact, AnyByte, Text };

// Data of one kind, the same every run. Each fixed mode gets bytes it can encode, so that
// the answer can only be 100.
std::vector<uint8_t> MakeData(Fill fill, size_t bytes)
{
    static const char Words[] = "The quick brown fox, 12 lazy DOGS & 3.5 cats; ";
    std::vector<uint8_t> data(bytes);
    uint32_t state = 12345u;
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = state >> 16;
        switch (fill) {
        case Fill::Capitals: data[i] = static_cast<uint8_t>('A' + r % 26); break;
        case Fill::Lower: data[i] = static_cast<uint8_t>('a' + r % 26); break;
        case Fill::Digits: data[i] = static_cast<uint8_t>('0' + r % 10); break;
        case Fill::Edifact: data[i] = static_cast<uint8_t>(32 + r % 63); break;
        case Fill::AnyByte: data[i] = static_cast<uint8_t>(r); break;
        case Fill::Text: data[i] = static_cast<uint8_t>(Words[i % (sizeof Words - 1)]); break;
        }
    }
    return data;
}

int32_t EncodeTimed(int32_t mode, const std::vector<uint8_t>& data, const char* why)
{
    std::vector<uint8_t> image(144 * 144);
    const auto start = std::chrono::steady_clock::now();
    const int32_t result =
        EncodeDataMatrix(Largest, mode, data.data(), static_cast<int32_t>(data.size()),
                         image.data(), static_cast<int32_t>(image.size()), nullptr, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Reported, not judged: how long a host waits for its answer.
    std::printf("%zu bytes, mode %d, %s: result %d after %.3f s\n", data.size(), mode, why, result,
                seconds);
    return result;
}

struct LongCase {
    const char* why;
    int32_t mode;
    Fill fill;
};

const LongCase LongCases[] = {
    {"ASCII stops at the first unit that does not fit", 1, Fill::AnyByte},
    {"C40 stops at the first pair that does not fit", 2, Fill::Capitals},
    {"Text stops at the first pair that does not fit", 3, Fill::Lower},
    {"X12 stops at the first pair that does not fit", 4, Fill::Capitals},
    {"EDIFACT hands the rest to ASCII, which stops when full", 5, Fill::Edifact},
    {"Base 256 takes no more than its room", 6, Fill::AnyByte},
    {"automatic, capitals: C40 wins within a few bytes of each question", 0, Fill::Capitals},
    {"automatic, lower case: Text", 0, Fill::Lower},
    {"automatic, digits: ASCII digit pairs", 0, Fill::Digits},
    {"automatic, any byte: Base 256", 0, Fill::AnyByte},
    {"automatic, mixed text", 0, Fill::Text},
};

TEST(LongInput, TenMegabytesInEveryModeIsTooLong)
{
    for (const LongCase& c : LongCases) {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> data = MakeData(c.fill, TenMegabytes);
        EXPECT_EQ(EncodeTimed(c.mode, data, c.why), 100);
    }
}

// An extended byte and an asterisk tie the C40 and X12 counts (C40 + 300 = X12), and the
// capitals behind them keep the tie: at each of them the C40 test reads to the end.
std::vector<uint8_t> TiedCounts(size_t bytes)
{
    std::vector<uint8_t> data(bytes, 'A');
    data[0] = 192;
    data[1] = '*';
    return data;
}

// The input that keeps the C40 and X12 counts tied, so that the tie scan reads to the end at
// every byte: the case that makes the look-ahead quadratic when counted byte by byte.
TEST(LongInput, TiedCountsInAutomaticModeAreTooLong)
{
    EXPECT_EQ(EncodeTimed(0, TiedCounts(TenMegabytes), "automatic, tied C40 and X12 counts"), 100);
}

}  // namespace
