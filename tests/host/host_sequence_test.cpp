// SPDX-License-Identifier: MIT
// Structured append through Ecc200EncodeSequence: every member read back by zxing-cpp with its
// position, count and file id, the shares joined again, balanced, and no FNC1 of GS1 data
// where a reader takes it for the GS1 flag or the AIM marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host_reading.h"
#include "oracle/printing.h"

namespace {

struct Sequence {
    int32_t result = -1;
    std::vector<std::string> shares;  // what zxing-cpp read from each member
    std::vector<DecodeInfo> infos;
    std::string message;
    int32_t rows = 0;
};

Sequence MakeSequence(const std::string& data, const Ecc200Options& options, int32_t count)
{
    std::unique_ptr<Ecc200Symbol[]> symbols(new Ecc200Symbol[ECC200_HOST_MAX_SEQUENCE]);
    Sequence sequence;
    int32_t made = 0;
    sequence.result = Ecc200EncodeSequence(reinterpret_cast<const uint8_t*>(data.data()),
                                           static_cast<int32_t>(data.size()), &options, count,
                                           symbols.get(), ECC200_HOST_MAX_SEQUENCE, &made);
    sequence.message = symbols[0].message;
    for (int32_t i = 0; i < made; ++i) {
        HostReading reading = symbols[i].rows == 144 ? ReadDmtx(symbols[i]) : ReadZxing(symbols[i]);
        EXPECT_TRUE(reading.ok) << "member " << i + 1 << ": " << reading.info.error;
        sequence.shares.push_back(reading.bytes);
        sequence.infos.push_back(reading.info);
        sequence.rows = symbols[i].rows;
        EXPECT_EQ(symbols[i].sequencePosition, made > 1 ? i + 1 : 0);
    }
    return sequence;
}

std::string Binary(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((i * 37 + 200) & 0xff);
    return bytes;
}

// Each member names its place, the count and one file id; the shares join to the data.
void ExpectWhole(const Sequence& sequence, const std::string& joined, int32_t count)
{
    ASSERT_EQ(sequence.result, ECC200_OK) << sequence.message;
    ASSERT_EQ(static_cast<int32_t>(sequence.shares.size()), count);
    std::string all;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(sequence.infos[i].sequenceIndex, i);
        EXPECT_EQ(sequence.infos[i].sequenceCount, count);
        EXPECT_EQ(sequence.infos[i].sequenceId, sequence.infos[0].sequenceId);
        EXPECT_FALSE(sequence.shares[i].empty()) << "member " << i + 1 << " carries nothing";
        all += sequence.shares[i];
    }
    EXPECT_EQ(ShowBytes(all, all.size()), ShowBytes(joined, joined.size()));
}

size_t Spread(const Sequence& sequence)
{
    size_t least = SIZE_MAX, most = 0;
    for (const std::string& share : sequence.shares) {
        least = std::min(least, share.size());
        most = std::max(most, share.size());
    }
    return most - least;
}

}  // namespace

TEST(HostSequence, SharesAreBalanced)
{
    struct BalanceCase {
        const char* why;
        std::string data;
        int32_t rows;
        int32_t count;
        int32_t scheme;
    };
    const BalanceCase cases[] = {
        {"180 bytes in three 36x36: 60 each, none left with the header alone", Binary(180), 36, 3,
         ECC200_SCHEME_MINIMAL},
        {"a 77-byte URL over 8 members of the smallest size",
         std::string(
             "https://example.com/some/path/to/a/resource?with=query&and=more&stuff=1234567"),
         0, 8, ECC200_SCHEME_MINIMAL},
        {"Base 256 members of 16x16 (6 bytes at most): 16 bytes as 6, 5, 5", Binary(16), 16, 3,
         ECC200_SCHEME_ISO},
        {"more members than the data needs: 5 bytes in 4 members of 16x16", "short", 16, 4,
         ECC200_SCHEME_MINIMAL},
        {"digits over 16 members", std::string(400, '4'), 0, 16, ECC200_SCHEME_MINIMAL},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.why);
        Ecc200Options options = DefaultOptions();
        options.rows = c.rows;
        options.cols = c.rows;
        options.scheme = c.scheme;
        Sequence sequence = MakeSequence(c.data, options, c.count);
        ExpectWhole(sequence, c.data, c.count);
        // Uniform data: the shares differ by a byte at most, a digit pair for digits.
        EXPECT_LE(Spread(sequence), 2u);
    }
}

TEST(HostSequence, AutomaticCountAndOneSymbol)
{
    Ecc200Options options = DefaultOptions();
    options.rows = 16;
    options.cols = 16;
    // As few 16x16 members as hold 40 Base 256 bytes at 6 a member: 7.
    options.scheme = ECC200_SCHEME_ISO;
    Sequence sequence = MakeSequence(Binary(40), options, 0);
    ExpectWhole(sequence, Binary(40), 7);
    // What one symbol holds is one plain symbol.
    sequence = MakeSequence("short", options, 0);
    ASSERT_EQ(sequence.result, ECC200_OK);
    ASSERT_EQ(sequence.shares.size(), 1u);
    EXPECT_EQ(sequence.shares[0], "short");
    EXPECT_EQ(sequence.infos[0].sequenceCount, -1);
}

TEST(HostSequence, TheSameDataGivesTheSameFileId)
{
    Ecc200Options options = DefaultOptions();
    Sequence a = MakeSequence(Binary(100), options, 3);
    Sequence b = MakeSequence(Binary(100), options, 3);
    Sequence other = MakeSequence(Binary(101), options, 3);
    ASSERT_EQ(a.result, ECC200_OK);
    EXPECT_EQ(a.infos[0].sequenceId, b.infos[0].sequenceId);
    EXPECT_NE(a.infos[0].sequenceId, other.infos[0].sequenceId);
    options.fileId1 = 17;
    options.fileId2 = 42;
    Sequence given = MakeSequence(Binary(100), options, 3);
    ASSERT_EQ(given.result, ECC200_OK);
    EXPECT_EQ(given.infos[2].sequenceId, std::to_string(17 * 256 + 42));
}

TEST(HostSequence, Gs1SeparatorsSurviveEverySplit)
{
    // The reproducer of a lost separator: ISO's ASCII members once put it second behind a
    // header, where readers take FNC1 for the AIM marker.
    Ecc200Options options = DefaultOptions();
    options.gs1 = ECC200_GS1_CHECKED;
    options.scheme = ECC200_SCHEME_ISO;
    Sequence sequence = MakeSequence("[10]244939092668[91]2AA3.3--/C/C11AC3", options, 6);
    ExpectWhole(sequence,
                "10244939092668\x1d"
                "912AA3.3--/C/C11AC3",
                6);

    // Random element strings in every scheme that carries FNC1, over 2 to 8 members: zxing-cpp
    // reads the flag only in the first member, no member's opening FNC1 is taken for a flag
    // or marker, and the separators all come back as GS.
    std::mt19937 random(20270104);
    const char* const ais[] = {"10", "21", "91", "240", "01"};
    const int32_t schemes[] = {ECC200_SCHEME_MINIMAL, ECC200_SCHEME_ISO, ECC200_SCHEME_ASCII,
                               ECC200_SCHEME_C40, ECC200_SCHEME_TEXT};
    const std::string characters = "0123456789ABCXYZabc-./";
    for (int round = 0; round < 300; ++round) {
        std::string text, expected;
        const int elements = 2 + static_cast<int>(random() % 5);
        bool separatorDue = false;
        for (int e = 0; e < elements; ++e) {
            const std::string ai = ais[random() % 5];
            std::string data;
            if (ai == "01") {
                data = "09501101530003";
            } else {
                const int length = 1 + static_cast<int>(random() % 12);
                for (int k = 0; k < length; ++k) {
                    data += random() % 2 ? static_cast<char>('0' + random() % 10)
                                         : characters[random() % characters.size()];
                }
            }
            text += "[" + ai + "]" + data;
            if (separatorDue) expected += "\x1d";
            expected += ai + data;
            separatorDue = ai != "01";
        }
        options.scheme = schemes[round % 5];
        const int32_t count = 2 + static_cast<int32_t>(random() % 7);
        SCOPED_TRACE(text + " in " + std::to_string(count) + ", " +
                     Ecc200SchemeName(options.scheme));
        Sequence split = MakeSequence(text, options, count);
        if (split.result == ECC200_ERROR_TOO_FEW_SYMBOLS) continue;  // fewer bytes than members
        ExpectWhole(split, expected, count);
        for (size_t i = 0; i < split.infos.size(); ++i) {
            EXPECT_EQ(split.infos[i].gs1, i == 0) << "member " << i + 1;
            EXPECT_NE(split.infos[i].symbologyIdentifier, "]d3") << "member " << i + 1;
        }
        if (HasFatalFailure()) return;
    }
}
