// SPDX-License-Identifier: MIT
// Ecc200EncodeSegments: data in segments behind their own ECIs, read back by zxing-cpp with
// every ECI where it was put, in every scheme (Base 256 in the middle included, whose
// codewords depend on their place); one segment is the symbol of Ecc200Encode with that ECI;
// the refusals.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "host_reading.h"
#include "oracle/printing.h"

namespace {

// Encodes lists of byte strings, each with its own ECI, and compares the symbol with zxing-cpp's
// account of the ECIs and bytes. Segment turns a pair into the encoder's record, and EciContent
// builds the expected account from the same pairs, so both sides come from one table. A second
// test compares the modules with those of a plain encode, and the last one checks the codes and
// messages of refused calls.
Ecc200EciSegment Segment(int32_t eci, const std::string& bytes)
{
    Ecc200EciSegment segment;
    segment.eci = eci;
    segment.length = static_cast<int32_t>(bytes.size());
    // The record borrows the string's bytes and does not copy them, so the string has to stay
    // alive and unchanged until the encoder has returned.
    segment.data = reinterpret_cast<const uint8_t*>(bytes.data());
    return segment;
}

// zxing-cpp's content under the ECI protocol: each ECI as a backslash and six digits; data
// before the first ECI is under the default, ECI 3, which zxing-cpp names.
std::string EciContent(const std::vector<std::pair<int32_t, std::string>>& parts)
{
    // Needs at least one part. {-1, "AB"}, {899, "C"} gives \000003AB\000899C: the default is
    // named although the first segment gave no ECI.
    std::string text = parts[0].first < 0 ? "\\000003" : "";
    for (const auto& part : parts) {
        if (part.first >= 0) {
            char eci[16];
            // The zeros in front matter, as the protocol has six digits: 26 becomes \000026.
            // Backslash, digits and terminating null take 8 of the 16 bytes.
            snprintf(eci, sizeof eci, "\\%06d", part.first);
            text += eci;
        }
        text += part.second;
    }
    return text;
}

TEST(HostSegments, EachEciStandsWhereItWasPut)
{
    const std::string binary = [] {
        std::string bytes;
        // The values run from 128 to 245 in steps of 3, so none wraps round and none is an ASCII
        // character or digit.
        for (int32_t i = 0; i < 40; ++i) bytes += static_cast<char>(0x80 + i * 3);
        return bytes;
    }();
    const std::vector<std::vector<std::pair<int32_t, std::string>>> cases = {
        {{3, "caf\xe9"}, {26, "\xe2\x82\xac 12"}, {7, "\xc0\xc1"}},
        {{-1, "ABCDEFGHIJ0123456789"}, {899, binary}, {3, "tail text"}},
        {{26, "\xd0\x96"}, {3, std::string(60, '7')}},
        {{4, "\xa4"}, {5, "x"}},
    };
    for (int32_t scheme : {ECC200_SCHEME_MINIMAL, ECC200_SCHEME_ISO, ECC200_SCHEME_ASCII,
                           ECC200_SCHEME_C40, ECC200_SCHEME_BASE256}) {
        for (const auto& parts : cases) {
            SCOPED_TRACE(testing::Message()
                         << Ecc200SchemeName(scheme) << ", " << ShowBytes(EciContent(parts)));
            std::vector<Ecc200EciSegment> segments;
            // Takes the parts by reference, so the records point into the strings of the table,
            // which outlive the call; a copy of each part would be gone after its round.
            for (const auto& part : parts) segments.push_back(Segment(part.first, part.second));
            Ecc200Options options = DefaultOptions();
            options.scheme = scheme;
            auto symbol = NewSymbol();
            ASSERT_EQ(Ecc200EncodeSegments(segments.data(), static_cast<int32_t>(segments.size()),
                                           &options, symbol.get()),
                      ECC200_OK)
                << symbol->message;
            HostReading zxing = ReadZxing(*symbol);
            ASSERT_TRUE(zxing.ok) << zxing.info.error;
            // The first three characters are the symbology identifier ]d4, which EciContent does
            // not write.
            EXPECT_EQ(ShowBytes(zxing.info.bytesEci.substr(3)), ShowBytes(EciContent(parts)));
        }
    }
}

TEST(HostSegments, OneSegmentIsTheSymbolOfItsEci)
{
    const std::string data = "Grüße aus Köln, 2027";
    const Ecc200EciSegment segment = Segment(26, data);
    auto alone = NewSymbol();
    // Null options must act like the defaults, since the symbol compared with it below is made
    // from DefaultOptions and the ECI alone.
    ASSERT_EQ(Ecc200EncodeSegments(&segment, 1, nullptr, alone.get()), ECC200_OK) << alone->message;
    Ecc200Options options = DefaultOptions();
    options.useEci = 1;
    options.eci = 26;
    auto plain = NewSymbol();
    ASSERT_EQ(EncodeText(data, options, *plain), ECC200_OK) << plain->message;
    // Both dimensions are settled before memcmp, whose length comes from one symbol and would mean
    // nothing for another size.
    ASSERT_EQ(alone->rows, plain->rows);
    ASSERT_EQ(alone->cols, plain->cols);
    EXPECT_EQ(
        memcmp(alone->modules, plain->modules, static_cast<size_t>(plain->rows * plain->cols)), 0);
}

TEST(HostSegments, Refusals)
{
    const Ecc200EciSegment two[] = {Segment(3, "a"), Segment(-1, "b")};
    // One segment of 3000 digits takes 1500 codewords and would fit the 1558 of 144x144. Two take
    // 3000, so it is the sum that is refused.
    const std::string digits(3000, '1');
    const Ecc200EciSegment tooLong[] = {Segment(3, digits), Segment(4, digits)};
    Ecc200Options gs1 = DefaultOptions();
    gs1.gs1 = ECC200_GS1_CHECKED;
    struct Case {
        const char* why;
        const Ecc200EciSegment* segments;
        int32_t count;
        const Ecc200Options* options;
        int32_t code;
        const char* message;
    };
    // The messages are fragments to be found in the full text. Segments are counted from 1 there,
    // so "segment 2" is index 1. The GS1 case passes a single segment with a valid ECI, which
    // leaves the option as the cause of its refusal.
    const Case cases[] = {
        {"no segments", nullptr, 1, nullptr, ECC200_ERROR_NO_DATA, "null"},
        {"no count", two, 0, nullptr, ECC200_ERROR_BAD_OPTION, "1 to 10"},
        {"eleven", two, 11, nullptr, ECC200_ERROR_BAD_OPTION, "1 to 10"},
        {"a later segment without its ECI", two, 2, nullptr, ECC200_ERROR_BAD_OPTION,
         "segment 2: its ECI is outside 0 to 999999"},
        {"with GS1", two, 1, &gs1, ECC200_ERROR_CONFLICT, "GS1"},
        {"more than the largest symbol holds", tooLong, 2, nullptr, ECC200_ERROR_TOO_LONG,
         "do not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new symbol for each case, so that no message is left over from the case before.
        auto symbol = NewSymbol();
        EXPECT_EQ(Ecc200EncodeSegments(c.segments, c.count, c.options, symbol.get()), c.code);
        EXPECT_NE(std::string(symbol->message).find(c.message), std::string::npos)
            << symbol->message;
        // A refused call must not leave a size behind that could be taken for a finished symbol.
        EXPECT_EQ(symbol->rows, 0);
    }
}

}  // namespace
