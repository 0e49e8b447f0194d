// SPDX-License-Identifier: MIT
// Every field of Ecc200Options reaches the symbol: each case is read back by zxing-cpp and
// libdmtx, which report the GS1 flag, ECI, reader programming, macros and sequences.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host_reading.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"

namespace {

// Encodes short data under chosen options and compares what zxing-cpp and libdmtx read back with
// bytes written out by hand. In the table test a case changes default options through its setter,
// the data is encoded, both readers' results are compared as far as each reader allows, and the
// case's own check then looks at symbol fields and reader flags. The later tests cover FNC1 across
// schemes, the size list, the automatic size, fixed schemes and the one-line description. Expected
// sizes come from the IsoSizes table, not from the encoder's own list, so a wrong entry there
// cannot confirm itself.
struct OptionCase {
    const char* why;
    std::string data;
    // Runs on a fresh set of defaults, so a case names just the options it changes.
    std::function<void(Ecc200Options&)> set;
    std::string zxingBytes;  // what zxing-cpp reads (FNC1 in first position is no byte)
    // Gets the symbol and zxing-cpp's findings, not libdmtx's. It may be empty, in which case the
    // comparison of bytes is the whole test.
    std::function<void(const Ecc200Symbol&, const DecodeInfo&)> check;
};

// Looks for an exact match of rows and columns, so 8x48 gives false because the standard's table
// has no such pair. The table test uses the answer to decide whether libdmtx can be asked at all.
bool IsIsoSize(const Ecc200Symbol& symbol)
{
    for (const IsoSize& iso : IsoSizes) {
        if (iso.rows == symbol.rows && iso.cols == symbol.cols) return true;
    }
    return false;
}

}  // namespace

TEST(HostOptions, EachOptionReachesTheSymbol)
{
    // Kept apart from the literals it is joined to: a hex escape takes in all hex digits that
    // follow, so "\x1d21DEF" would not be a GS followed by 21DEF. The split literals further down
    // are split for the same reason.
    const std::string gs = "\x1d";
    const OptionCase cases[] = {
        {"the defaults: the bytes as they are", "Hello, world", [](Ecc200Options&) {},
         "Hello, world",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_FALSE(info.gs1);
             EXPECT_FALSE(info.hasEci);
             EXPECT_EQ(s.treatment, ECC200_TREATMENT_BYTES);
         }},
        {"GS1 in square brackets: FNC1 first, a separator behind the variable (10) only",
         "[10]AB12[01]09501101530003[21]X", [](Ecc200Options& o) { o.gs1 = ECC200_GS1_CHECKED; },
         "10AB12" + gs + "010950110153000321X",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             // The flag is tested here because the FNC1 in first position does not show up in the
             // expected bytes.
             EXPECT_TRUE(info.gs1);
             // The elements are (10), (01) and (21). Just one separator results: (01) has a fixed
             // length of 14 digits, and (21) is last with nothing behind it to separate.
             EXPECT_EQ(s.gs1Elements, 3);
         }},
        {"GS1 in parentheses", "(01)09501101530003(17)251231",
         [](Ecc200Options& o) { o.gs1 = ECC200_GS1_CHECKED; },
         "0109501101530003"
         "17251231",
         [](const Ecc200Symbol&, const DecodeInfo& info) { EXPECT_TRUE(info.gs1); }},
        {"GS1 without checks takes an unknown AI", "[23]12[99]x",
         [](Ecc200Options& o) { o.gs1 = ECC200_GS1_NOCHECK; }, "2312" + gs + "99x",
         [](const Ecc200Symbol&, const DecodeInfo& info) { EXPECT_TRUE(info.gs1); }},
        {"GS1 in a fixed C40 scheme: FNC1 goes in front of the latch", "[10]ABC[21]DEF",
         [](Ecc200Options& o) {
             o.gs1 = ECC200_GS1_CHECKED;
             o.scheme = ECC200_SCHEME_C40;
         },
         "10ABC" + gs + "21DEF",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_TRUE(info.gs1);
             // 232 is FNC1 in ASCII encodation. With the latch to C40 in front, the first codeword
             // would be 230.
             EXPECT_EQ(s.codewords[0], 232);
         }},
        {"GS1 with the look-ahead: ASCII", "[10]AB[21]CD",
         [](Ecc200Options& o) {
             o.gs1 = ECC200_GS1_CHECKED;
             o.scheme = ECC200_SCHEME_ISO;
         },
         "10AB" + gs + "21CD",
         [](const Ecc200Symbol&, const DecodeInfo& info) { EXPECT_TRUE(info.gs1); }},
        {"text in ISO-8859-1: no ECI", "caf\xc3\xa9", [](Ecc200Options& o) { o.text = 1; },
         "caf\xe9",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_FALSE(info.hasEci);
             // The two UTF-8 bytes c3 a9 are written as the single byte e9, which the reader's
             // text turns back into UTF-8. The bytes and the text therefore differ although both
             // are right.
             EXPECT_EQ(info.text, "caf\xc3\xa9");
             EXPECT_EQ(s.treatment, ECC200_TREATMENT_LATIN1);
         }},
        {"text beyond ISO-8859-1: UTF-8 behind ECI 26", "\xe2\x82\xac 5",
         [](Ecc200Options& o) { o.text = 1; }, "\xe2\x82\xac 5",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_TRUE(info.hasEci);
             // The content starts with the symbology identifier ]d4, then gives the ECI as a
             // backslash and six digits. The euro sign has no place in ISO-8859-1, so its three
             // UTF-8 bytes stay as they are.
             EXPECT_EQ(info.bytesEci, "]d4\\000026\xe2\x82\xac 5");
             EXPECT_EQ(s.eci, 26);
         }},
        {"ASCII text", "plain", [](Ecc200Options& o) { o.text = 1; }, "plain",
         [](const Ecc200Symbol& s, const DecodeInfo&) {
             EXPECT_EQ(s.treatment, ECC200_TREATMENT_ASCII);
         }},
        {"an ECI given: three codewords from 16383 on", "a",
         [](Ecc200Options& o) {
             o.useEci = 1;
             // The lowest ECI whose value takes three codewords; 16382 still takes two.
             o.eci = 16383;
         },
         "a",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_EQ(info.bytesEci, "]d4\\016383a");
             // The ECI codeword 241 and the three codewords of its value, 1 + 3 = 4.
             EXPECT_EQ(s.leadingCodewords, 4);
         }},
        {"reader programming", "set", [](Ecc200Options& o) { o.readerInit = 1; }, "set",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_TRUE(info.readerInit);
             // Reader programming is a codeword of its own that has to come first; the data "set"
             // follows it and reads back unchanged.
             EXPECT_EQ(s.codewords[0], 234);
         }},
        {"Macro 05 given: the reader puts the envelope back", "AB",
         [](Ecc200Options& o) { o.macro = ECC200_MACRO_05; },
         "[)>\x1e"
         "05\x1d"
         "AB\x1e\x04",
         [](const Ecc200Symbol& s, const DecodeInfo&) {
             EXPECT_EQ(s.macro, 5);
             // One codeword replaces the seven bytes of the header and the two of the trailer, so
             // AB is encoded but eleven bytes are read.
             EXPECT_EQ(s.codewords[0], 236);
         }},
        {"Macro 06 found by default: 10x10 instead of the 16x16 the bytes need",
         "[)>\x1e"
         "06\x1d"
         "AB\x1e\x04",
         [](Ecc200Options&) {},
         "[)>\x1e"
         "06\x1d"
         "AB\x1e\x04",
         [](const Ecc200Symbol& s, const DecodeInfo&) {
             EXPECT_EQ(s.macro, 6);
             // The macro codeword, A and B fill the 3 data codewords of 10x10 exactly. Written
             // out, the envelope needs 10 codewords (06 is one digit pair), which is more than the
             // 8 of 14x14 and fits the 12 of 16x16.
             EXPECT_EQ(s.rows, 10);
         }},
        {"Macro off keeps the envelope's bytes",
         "[)>\x1e"
         "06\x1d"
         "AB\x1e\x04",
         [](Ecc200Options& o) { o.macro = ECC200_MACRO_OFF; },
         "[)>\x1e"
         "06\x1d"
         "AB\x1e\x04",
         [](const Ecc200Symbol& s, const DecodeInfo&) {
             EXPECT_EQ(s.macro, 0);
             EXPECT_GT(s.rows, 10);
         }},
        {"prefix codewords go first, unchecked: here ECI 3", "caf\xe9",
         [](Ecc200Options& o) {
             // Static because the options keep a pointer to the array, and the encoder reads it
             // after this lambda has returned. 241 announces an ECI, and 4 is ECI 3, since small
             // ECIs are stored as value + 1.
             static const uint8_t eci3[2] = {241, 4};
             o.prefix = eci3;
             o.prefixLength = 2;
         },
         "caf\xe9",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             EXPECT_EQ(info.bytesEci, "]d4\\000003caf\xe9");
             EXPECT_EQ(s.leadingCodewords, 2);
         }},
        {"a rectangle", "ABCDEFGH", [](Ecc200Options& o) { o.shape = ECC200_SHAPE_RECTANGLE; },
         "ABCDEFGH", [](const Ecc200Symbol& s, const DecodeInfo&) { EXPECT_LT(s.rows, s.cols); }},
        {"DMRE: 8x48 holds 30 digits in 18 codewords", std::string(30, '7'),
         [](Ecc200Options& o) {
             o.rows = 8;
             o.cols = 48;
         },
         std::string(30, '7'),
         [](const Ecc200Symbol& s, const DecodeInfo&) { EXPECT_EQ(s.dataCodewords, 18); }},
        {"one member of a sequence: position 2 of 3, file id 17,42", "part two",
         [](Ecc200Options& o) {
             o.sequenceCount = 3;
             o.sequencePosition = 2;
             o.fileId1 = 17;
             o.fileId2 = 42;
         },
         "part two",
         [](const Ecc200Symbol& s, const DecodeInfo& info) {
             // The option counts positions from 1 and the reader from 0, so position 2 comes back
             // as index 1.
             EXPECT_EQ(info.sequenceIndex, 1);
             EXPECT_EQ(info.sequenceCount, 3);
             // The reader joins both file id codewords into one number: 17 * 256 + 42 = 4394.
             EXPECT_EQ(info.sequenceId, std::to_string(17 * 256 + 42));
             // The sequence codeword, one for position and count, and two for the file id.
             EXPECT_EQ(s.leadingCodewords, 4);
         }},
        {"the 144x144 arrangement is taken as asked (0 or 1)", "x",
         [](Ecc200Options& o) { o.iso144 = 1; }, "x", nullptr},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.why);
        Ecc200Options options = DefaultOptions();
        c.set(options);
        auto symbol = NewSymbol();
        // A failed ASSERT ends the whole test, so later cases do not run; the EXPECT comparisons
        // below let the loop go on.
        ASSERT_EQ(EncodeText(c.data, options, *symbol), ECC200_OK) << symbol->message;
        HostReading zxing = ReadZxing(*symbol);
        ASSERT_TRUE(zxing.ok) << zxing.info.error;
        EXPECT_EQ(ShowBytes(zxing.bytes), ShowBytes(c.zxingBytes));
        // libdmtx drops FNC1 unless asked to mark it, and shows an ECI's designator and a
        // sequence header among the bytes: GS1 is read with a marker, and of an ECI or a
        // sequence member only that it reads.
        std::string dmtxBytes;
        DecodeInfo dmtxInfo;
        if (options.gs1 != ECC200_GS1_OFF) {
            ASSERT_TRUE(DecodeWithDmtxMarkingFnc1(symbol->modules, symbol->rows, symbol->cols, '#',
                                                  &dmtxBytes, &dmtxInfo))
                << dmtxInfo.error;
            // Builds libdmtx's view from zxing-cpp's: a marker for the leading FNC1, then one for
            // each GS. "2312", GS, "99x" becomes "#2312#99x". This needs GS1 cases whose own data
            // has no '#', or a data byte would look like a marker.
            std::string marked = "#" + c.zxingBytes;
            for (char& b : marked) b = b == '\x1d' ? '#' : b;
            EXPECT_EQ(ShowBytes(dmtxBytes), ShowBytes(marked));
        } else if (IsIsoSize(*symbol)) {  // libdmtx reads no DMRE size
            ASSERT_TRUE(
                DecodeWithDmtx(symbol->modules, symbol->rows, symbol->cols, &dmtxBytes, &dmtxInfo))
                << dmtxInfo.error;
            // Macros and reader programming are not excepted here: their bytes must agree between
            // both readers.
            if (symbol->eci < 0 && options.prefixLength == 0 && symbol->sequenceCount == 0) {
                EXPECT_EQ(ShowBytes(dmtxBytes), ShowBytes(c.zxingBytes));
            }
        }
        // The test for an empty function is needed, as calling one throws std::bad_function_call.
        if (c.check) c.check(*symbol, zxing.info);
    }
}

TEST(HostOptions, GsOfGs1IsFnc1AndTheFlagStandsFirst)
{
    // libdmtx writes every FNC1 as a marker: the flag first and the one separator, nothing
    // else; a GS byte could not pass for FNC1 there.
    Ecc200Options options = DefaultOptions();
    options.gs1 = ECC200_GS1_CHECKED;
    auto symbol = NewSymbol();
    // Base 256 is not in the list because it has no FNC1 character. The same symbol is written
    // again in each round.
    for (int32_t scheme : {ECC200_SCHEME_MINIMAL, ECC200_SCHEME_ISO, ECC200_SCHEME_ASCII,
                           ECC200_SCHEME_C40, ECC200_SCHEME_TEXT}) {
        SCOPED_TRACE(Ecc200SchemeName(scheme));
        options.scheme = scheme;
        ASSERT_EQ(EncodeText("[10]LOT42[17]251231", options, *symbol), ECC200_OK);
        std::string bytes;
        DecodeInfo info;
        ASSERT_TRUE(DecodeWithDmtxMarkingFnc1(symbol->modules, symbol->rows, symbol->cols, '#',
                                              &bytes, &info))
            << info.error;
        // (10) has a variable length and needs a separator before (17); behind (17) nothing
        // follows, so no marker may stand at the end.
        EXPECT_EQ(bytes, "#10LOT42#17251231");
    }
}

TEST(HostOptions, SizesAreTheStandardsInTheOrderOfChoice)
{
    // The sizes of ISO/IEC 16022 (the oracle kit's table 7) are all there with their
    // codewords, and the list runs by area, then capacity, squares first on a tie.
    ASSERT_EQ(Ecc200SizeCount(), 48);
    Ecc200Size previous = {};
    int32_t standard = 0;
    for (int32_t i = 0; i < Ecc200SizeCount(); ++i) {
        Ecc200Size size = {};
        ASSERT_EQ(Ecc200GetSize(i, &size), ECC200_OK);
        const int32_t area = size.rows * size.cols;
        // The first entry has no predecessor to be compared with.
        if (i > 0) {
            const int32_t before = previous.rows * previous.cols;
            // On equal areas the capacity must not fall: 16x36 with 32 codewords and 24x24 with 36
            // both cover 576 modules, so 16x36 comes first.
            EXPECT_TRUE(area > before ||
                        (area == before && size.dataCodewords >= previous.dataCodewords))
                << size.rows << "x" << size.cols;
        }
        for (const IsoSize& iso : IsoSizes) {
            // A DMRE size matches no row of the table, so it is not counted and just its place in
            // the order is tested.
            if (iso.rows != size.rows || iso.cols != size.cols) continue;
            standard++;
            EXPECT_EQ(size.dataCodewords, iso.dataCodewords);
            EXPECT_EQ(size.eccCodewords, iso.eccCodewords);
            EXPECT_EQ(size.shape,
                      iso.rows == iso.cols ? ECC200_SHAPE_SQUARE : ECC200_SHAPE_RECTANGLE);
        }
        previous = size;
    }
    // Catches a standard size that is absent from the list, which the loop alone would pass over
    // without a failure.
    EXPECT_EQ(standard, IsoSizeCount);
    Ecc200Size unused = {};
    // Valid indexes run from 0 to 47, so these are the nearest ones outside at either end.
    EXPECT_EQ(Ecc200GetSize(48, &unused), ECC200_ERROR_BAD_OPTION);
    EXPECT_EQ(Ecc200GetSize(-1, &unused), ECC200_ERROR_BAD_OPTION);
}

TEST(HostOptions, TheAutomaticSizeIsTheSmallestSquareThatHolds)
{
    // Digits fill ASCII pairs: n digits need ceil(n / 2) codewords, so the size is the first
    // square of table 7 (by area) whose digit capacity reaches n.
    auto symbol = NewSymbol();
    // Pairs around a limit: 6 digits fill the 3 codewords of 10x10 and 7 need 12x12; 44 fill the
    // 22 of 20x20 and 45 need 22x22; 124 fill the 62 of 32x32 and 125 need 36x36. 3116 digits fill
    // 144x144.
    for (int32_t digits : {1, 6, 7, 44, 45, 124, 125, 1000, 3116}) {
        SCOPED_TRACE(digits);
        const IsoSize* expected = nullptr;
        for (const IsoSize& iso : IsoSizes) {
            if (iso.rows != iso.cols || iso.numeric < digits) continue;
            // Keeps the smallest area seen so far, so the result does not depend on the order of
            // the table.
            if (expected == nullptr || iso.rows * iso.cols < expected->rows * expected->cols)
                expected = &iso;
        }
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(EncodeText(std::string(digits, '3'), DefaultOptions(), *symbol), ECC200_OK)
            << symbol->message;
        EXPECT_EQ(symbol->rows, expected->rows);
        // 3116 digits are the one count here that reaches 144x144, which is read with libdmtx
        // instead of zxing-cpp.
        HostReading reading = symbol->rows == 144 ? ReadDmtx(*symbol) : ReadZxing(*symbol);
        ASSERT_TRUE(reading.ok) << reading.info.error;
        EXPECT_EQ(reading.bytes, std::string(digits, '3'));
    }
}

TEST(HostOptions, FixedSchemesWriteTheirScheme)
{
    auto symbol = NewSymbol();
    // Stepping through the range relies on the scheme constants being consecutive; a new scheme
    // between the two ends is tested without a change here.
    for (int32_t scheme = ECC200_SCHEME_ASCII; scheme <= ECC200_SCHEME_BASE256; ++scheme) {
        SCOPED_TRACE(Ecc200SchemeName(scheme));
        Ecc200Options options = DefaultOptions();
        options.scheme = scheme;
        ASSERT_EQ(EncodeText("ABC123ABC123", options, *symbol), ECC200_OK) << symbol->message;
        // Must hold before segments[0] is looked at.
        ASSERT_GE(symbol->segmentCount, 1);
        EXPECT_EQ(symbol->segments[0].scheme, scheme);
        HostReading reading = ReadZxing(*symbol);
        ASSERT_TRUE(reading.ok) << reading.info.error;
        EXPECT_EQ(reading.bytes, "ABC123ABC123");
    }
}

TEST(HostOptions, DescribeSaysWhatWasWritten)
{
    struct DescribeCase {
        const char* why;
        std::string data;
        std::function<void(Ecc200Options&)> set;
        const char* line;
    };
    // Hand-derived: a digit pair is one codeword; the ECI 3 designator is 241, 4.
    const DescribeCase cases[] = {
        {"a digit pair in 10x10", "12", [](Ecc200Options&) {},
         "10x10, ASCII 1; 1 of 3 data codewords"},
        {"the ECI in front", "A",
         [](Ecc200Options& o) {
             o.useEci = 1;
             o.eci = 3;
             o.scheme = ECC200_SCHEME_ASCII;
         },
         "10x10, prefix 2, ASCII 1; 3 of 3 data codewords; ECI 3"},
        {"text in ISO-8859-1", "\xc3\xa9", [](Ecc200Options& o) { o.text = 1; },
         "10x10, ASCII 2; 2 of 3 data codewords; text as ISO-8859-1 (no ECI)"},
    };
    auto symbol = NewSymbol();
    for (const DescribeCase& c : cases) {
        SCOPED_TRACE(c.why);
        Ecc200Options options = DefaultOptions();
        c.set(options);
        ASSERT_EQ(EncodeText(c.data, options, *symbol), ECC200_OK) << symbol->message;
        char line[256];
        const int32_t length = Ecc200Describe(symbol.get(), line, sizeof line);
        EXPECT_STREQ(line, c.line);
        // The returned length leaves out the terminating null, as strlen does.
        EXPECT_EQ(length, static_cast<int32_t>(strlen(c.line)));
        // A short buffer takes what fits and still learns the whole length.
        char shortLine[8];
        EXPECT_EQ(Ecc200Describe(symbol.get(), shortLine, sizeof shortLine), length);
        // Eight bytes hold seven characters and the terminating null, so each case leaves "10x10,
        // " here. Building the string relies on that null being written even when the line is cut.
        EXPECT_EQ(std::string(shortLine), std::string(c.line).substr(0, 7));
    }
}
