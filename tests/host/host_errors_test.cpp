// SPDX-License-Identifier: MIT
// Every refusal of the host calls: its code, its one-line message, and no symbol left behind.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "host_reading.h"

namespace {

// One row describes one refused call: the test takes DefaultOptions(), lets set change them,
// encodes data, and compares the result with code and the record's message with message. Every row
// needs a callable set, even an empty lambda as in the rows of high bytes, because calling an
// empty std::function throws.
struct ErrorCase {
    // Goes to SCOPED_TRACE, so a failed check inside ExpectRefused still names the row it belongs
    // to.
    const char* why;
    std::string data;
    std::function<void(Ecc200Options&)> set;
    int32_t code;
    // Matched with strstr, so it must appear word for word, and an empty string would match every
    // message.
    const char* message;  // part of the one line
};

// No module set, no size, and the message one line that names the fault.
void ExpectRefused(const Ecc200Symbol& symbol, const char* message)
{
    // The table tests fill the record with 0xA5 before the call, so there a zero can only come
    // from the refused call itself; a field it left alone would still hold the fill.
    EXPECT_EQ(symbol.rows, 0);
    EXPECT_EQ(symbol.cols, 0);
    size_t dark = 0;
    // Walks the whole module array rather than rows * cols, which is 0 for a refused symbol and
    // would check nothing. Counting first gives one failure instead of one for each module.
    for (uint8_t module : symbol.modules) dark += module != 0;
    EXPECT_EQ(dark, 0u) << "no module of a refused symbol is set";
    EXPECT_NE(strstr(symbol.message, message), nullptr) << symbol.message;
    EXPECT_EQ(strchr(symbol.message, '\n'), nullptr) << "one line: " << symbol.message;
    // Strictly less, because the terminating zero has to fit in ECC200_HOST_MESSAGE_BYTES too.
    EXPECT_LT(strlen(symbol.message), static_cast<size_t>(ECC200_HOST_MESSAGE_BYTES));
}

}  // namespace

// Walks a table of single faults through EncodeText. Most rows break one rule and keep the rest of
// the request valid, so that the expected code can only come from that rule; a row with two faults
// fixes which of them is reported.
TEST(HostErrors, EachRefusalHasItsCodeAndMessage)
{
    // Gives the row with prefixLength -1 a pointer that is not null, so that the length is refused
    // and not the missing prefix of the row before it. It is static so that a lambda without
    // captures can name it.
    static const uint8_t noPrefix = 0;
    const ErrorCase cases[] = {
        {"rows and cols of no symbol", "x",
         [](Ecc200Options& o) {
             // The message repeats the pair as given. In the next row cols keeps its default, and
             // the text reads 10x0.
             o.rows = 10;
             o.cols = 12;
         },
         ECC200_ERROR_BAD_SIZE, "no symbol is 10x12"},
        {"only one of rows and cols", "x", [](Ecc200Options& o) { o.rows = 10; },
         ECC200_ERROR_BAD_SIZE, "no symbol is 10x0"},
        {"shape past DMRE", "x", [](Ecc200Options& o) { o.shape = 4; }, ECC200_ERROR_BAD_OPTION,
         "option shape is 4; it takes 0 to 3"},
        {"scheme past Base 256", "x", [](Ecc200Options& o) { o.scheme = 8; },
         ECC200_ERROR_BAD_OPTION, "option scheme is 8"},
        {"text is 0 or 1", "x", [](Ecc200Options& o) { o.text = 2; }, ECC200_ERROR_BAD_OPTION,
         "option text is 2"},
        {"gs1 past no-check", "x", [](Ecc200Options& o) { o.gs1 = 3; }, ECC200_ERROR_BAD_OPTION,
         "option gs1 is 3"},
        {"ECI past 999999", "x",
         [](Ecc200Options& o) {
             // One above the largest ECI number, 999999, with useEci set so that the number is in
             // use.
             o.useEci = 1;
             o.eci = 1000000;
         },
         ECC200_ERROR_BAD_OPTION, "option eci is 1000000"},
        {"macro past 06", "x", [](Ecc200Options& o) { o.macro = 4; }, ECC200_ERROR_BAD_OPTION,
         "option macro is 4"},
        {"iso144 is 0 or 1", "x", [](Ecc200Options& o) { o.iso144 = 2; }, ECC200_ERROR_BAD_OPTION,
         "option iso144 is 2"},
        {"a sequence of one", "x", [](Ecc200Options& o) { o.sequenceCount = 1; },
         ECC200_ERROR_BAD_OPTION, "sequenceCount is 1"},
        {"a sequence of 17", "x", [](Ecc200Options& o) { o.sequenceCount = 17; },
         ECC200_ERROR_BAD_OPTION, "sequenceCount is 17"},
        {"position 4 of 3", "x",
         [](Ecc200Options& o) {
             // The count is valid here, so the position is at fault. The two rows above take the
             // counts just outside the accepted 2 to 16.
             o.sequenceCount = 3;
             o.sequencePosition = 4;
         },
         ECC200_ERROR_BAD_OPTION, "sequencePosition"},
        {"file id 255", "x",
         [](Ecc200Options& o) {
             // fileId2 gets a valid value so that the message names fileId1 alone; setting only
             // one of the two is a different refusal, tested in the next row.
             o.fileId1 = 255;
             o.fileId2 = 1;
         },
         ECC200_ERROR_BAD_OPTION, "option fileId1 is 255"},
        {"one file id of two", "x", [](Ecc200Options& o) { o.fileId2 = 5; },
         ECC200_ERROR_BAD_OPTION, "fileId1 and fileId2"},
        {"a prefix length without codewords", "x", [](Ecc200Options& o) { o.prefixLength = 2; },
         ECC200_ERROR_BAD_OPTION, "option prefix is null"},
        {"a prefix length below 0", "x",
         [](Ecc200Options& o) {
             o.prefixLength = -1;
             o.prefix = &noPrefix;
         },
         ECC200_ERROR_BAD_OPTION, "option prefixLength is -1"},
        {"GS1 in X12", "[10]A",
         [](Ecc200Options& o) {
             // The data is a well-formed element string in this row and the next three, so the
             // refusal has to come from the options and not from the GS1 parser.
             o.gs1 = 1;
             o.scheme = ECC200_SCHEME_X12;
         },
         ECC200_ERROR_CONFLICT, "GS1 encodes in ASCII, C40 or Text"},
        {"GS1 with ECI", "[10]A",
         [](Ecc200Options& o) {
             o.gs1 = 1;
             o.useEci = 1;
             o.eci = 3;
         },
         ECC200_ERROR_CONFLICT, "FNC1 as the first codeword"},
        {"GS1 with reader programming", "[10]A",
         [](Ecc200Options& o) {
             o.gs1 = 1;
             o.readerInit = 1;
         },
         ECC200_ERROR_CONFLICT, "FNC1 as the first codeword"},
        {"GS1 with Macro 05", "[10]A",
         [](Ecc200Options& o) {
             o.gs1 = 1;
             o.macro = ECC200_MACRO_05;
         },
         ECC200_ERROR_CONFLICT, "FNC1 as the first codeword"},
        {"reader programming with Macro 06", "x",
         [](Ecc200Options& o) {
             // No GS1 here: these two options exclude each other even without FNC1, which is why
             // the message differs from the rows above.
             o.readerInit = 1;
             o.macro = ECC200_MACRO_06;
         },
         ECC200_ERROR_CONFLICT, "both need the first codeword"},
        {"text with an ECI of its own", "x",
         [](Ecc200Options& o) {
             o.text = 1;
             o.useEci = 1;
             o.eci = 3;
         },
         ECC200_ERROR_CONFLICT, "text chooses its own character set"},
        {"a sequence member with an ECI", "x",
         [](Ecc200Options& o) {
             // eci keeps its default; setting useEci is enough for the conflict.
             o.sequenceCount = 2;
             o.sequencePosition = 1;
             o.useEci = 1;
         },
         ECC200_ERROR_CONFLICT, "sequence cannot carry ECI"},
        {"a sequence member of text that needs ECI 26", "\xe2\x82\xac",
         [](Ecc200Options& o) {
             // useEci is not set, unlike in the row above: the need for an ECI comes from the text
             // itself. The three bytes are the UTF-8 form of U+20AC, a character outside ISO
             // 8859-1.
             o.sequenceCount = 2;
             o.sequencePosition = 1;
             o.text = 1;
         },
         ECC200_ERROR_CONFLICT, "needs UTF-8 behind ECI 26"},
        {"text that is not UTF-8", "ab\xff", [](Ecc200Options& o) { o.text = 1; },
         ECC200_ERROR_BAD_TEXT, "not UTF-8 (byte 2)"},
        {"a surrogate in UTF-8", "\xed\xa0\x80", [](Ecc200Options& o) { o.text = 1; },
         ECC200_ERROR_BAD_TEXT, "not UTF-8 (byte 0)"},
        {"a GTIN check digit (mod 10 of 0950110153000 is 3)", "[01]09501101530008",
         [](Ecc200Options& o) { o.gs1 = 1; }, ECC200_ERROR_BAD_GS1,
         "(01)09501101530008: check digit is 8, should be 3"},
        {"an unknown AI", "(23)12", [](Ecc200Options& o) { o.gs1 = 1; }, ECC200_ERROR_BAD_GS1,
         "unknown Application Identifier (23)"},
        {"no element string", "", [](Ecc200Options& o) { o.gs1 = 1; }, ECC200_ERROR_BAD_GS1,
         "no element string"},
        {"data before the first AI", "01)123", [](Ecc200Options& o) { o.gs1 = 1; },
         ECC200_ERROR_BAD_GS1, "expected an AI in brackets such as (01) at position 0"},
        {"month 13", "[17]251301", [](Ecc200Options& o) { o.gs1 = 1; }, ECC200_ERROR_BAD_GS1,
         "month 13 is not 01 to 12"},
        {"the predefined length holds without checks", "(01)123",
         [](Ecc200Options& o) { o.gs1 = ECC200_GS1_NOCHECK; }, ECC200_ERROR_BAD_GS1,
         "16 characters long"},
        {"a small letter in X12", "ABa", [](Ecc200Options& o) { o.scheme = ECC200_SCHEME_X12; },
         ECC200_ERROR_NOT_ENCODABLE, "byte 0x61 at position 2 cannot be encoded in X12"},
        {"the X12 byte is found though the size is too small", "ABCDEFGHIJKa",
         [](Ecc200Options& o) {
             // Two faults at once: 10x10 has 3 data codewords, too few for these letters, and X12
             // has no small letters. The byte must win, since no larger size would help. Positions
             // count from 0, so the byte after eleven letters is at 11.
             o.scheme = ECC200_SCHEME_X12;
             o.rows = 10;
             o.cols = 10;
         },
         ECC200_ERROR_NOT_ENCODABLE, "byte 0x61 at position 11"},
        {"a size too small names the smallest that fits", "abcdefghij",
         [](Ecc200Options& o) {
             // 14x14 holds 8 codewords, and the ten letters just fit: one latch to Text, three
             // triplets of two codewords each, and the last letter as one ASCII codeword, 1 + 6 +
             // 1 = 8. Plain ASCII would take 10 and name a larger square.
             o.rows = 10;
             o.cols = 10;
         },
         ECC200_ERROR_TOO_LONG,
         "data does not fit 10x10 (3 data codewords); the smallest square that fits is 14x14"},
        {"no rectangle holds it", std::string(80, 'a'),
         [](Ecc200Options& o) { o.shape = ECC200_SHAPE_RECTANGLE; }, ECC200_ERROR_TOO_LONG,
         "data does not fit any rectangle (the largest, 16x48, holds 49 data codewords); the "
         "smallest square that fits is"},
        // Base 256 holds 1558 - 1 - 2 = 1555 bytes in 144x144, 1556 when the field runs to
        // the end of the symbol (length 0): the maximum of bytes, not of digits.
        {"5000 high bytes: the maximum of such bytes", std::string(5000, '\xc8'),
         [](Ecc200Options&) {}, ECC200_ERROR_TOO_LONG,
         "data longer than any symbol holds (at most 1556 bytes of this data)"},
        {"1600 high bytes", std::string(1600, '\xc8'), [](Ecc200Options&) {}, ECC200_ERROR_TOO_LONG,
         "holds 1558 data codewords: at most 1556 bytes of this data"},
        {"a sequence member needs room behind its header", "x",
         [](Ecc200Options& o) {
             // The structured append header takes 4 codewords and 10x10 has 3, so not even one
             // byte of data could follow.
             o.sequenceCount = 2;
             o.sequencePosition = 1;
             o.rows = 10;
             o.cols = 10;
         },
         ECC200_ERROR_SEQUENCE_SIZE, "too small for a structured append sequence"},
    };
    auto symbol = NewSymbol();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh options for each row, so that no setting carries over to the next one.
        Ecc200Options options = DefaultOptions();
        c.set(options);
        // The record is shared by all rows: without the fill, zeros left by one refusal would let
        // the next pass even if it wrote nothing. The size is that of the record, not of the
        // pointer.
        memset(symbol.get(), 0xA5, sizeof *symbol);
        EXPECT_EQ(EncodeText(c.data, options, *symbol), c.code);
        ExpectRefused(*symbol, c.message);
        // Every code used in the table must have a text of its own and not the fallback, which the
        // next test checks with 12345.
        EXPECT_STRNE(Ecc200ResultText(c.code), "unknown result");
    }
}

TEST(HostErrors, NoDataAndNoRecord)
{
    auto symbol = NewSymbol();
    // Null data is refused here because the length is 3; with length 0, further down, the same
    // null pointer is accepted.
    EXPECT_EQ(Ecc200Encode(nullptr, 3, nullptr, symbol.get()), ECC200_ERROR_NO_DATA);
    ExpectRefused(*symbol, "no data");
    // The data pointer is valid, so the negative length is the only fault.
    EXPECT_EQ(Ecc200Encode(reinterpret_cast<const uint8_t*>("x"), -1, nullptr, symbol.get()),
              ECC200_ERROR_BAD_OPTION);
    ExpectRefused(*symbol, "below 0");
    // Without a record there is nowhere to put a message, so the return code is all that can be
    // checked.
    EXPECT_EQ(Ecc200Encode(reinterpret_cast<const uint8_t*>("x"), 1, nullptr, nullptr),
              ECC200_ERROR_NO_DATA);
    // Null data of length 0 is the empty symbol; null options the defaults.
    EXPECT_EQ(Ecc200Encode(nullptr, 0, nullptr, symbol.get()), ECC200_OK);
    // The same record carried the refusals above, so this also shows that a later success fills it
    // in again.
    EXPECT_EQ(symbol->rows, 10);
    EXPECT_STREQ(Ecc200ResultText(12345), "unknown result");
    EXPECT_STREQ(Ecc200SchemeName(ECC200_SCHEME_BASE256), "Base 256");
    EXPECT_STREQ(Ecc200SchemeName(-1), "unknown");
}

// The same method for Ecc200EncodeSequence, which takes the count and the room for symbols as
// arguments and reports through made how many it built.
TEST(HostErrors, SequenceRefusals)
{
    struct SequenceErrorCase {
        const char* why;
        std::string data;
        std::function<void(Ecc200Options&)> set;
        // 0 asks the call to choose the number of symbols itself, which it can do only for a given
        // size.
        int32_t count;
        // Number of records the call is told it may fill. No row may exceed
        // ECC200_HOST_MAX_SEQUENCE, the length of the array below.
        int32_t capacity;
        int32_t code;
        const char* message;
    };
    const SequenceErrorCase cases[] = {
        {"a count of 1", "abc", [](Ecc200Options&) {}, 1, 16, ECC200_ERROR_BAD_OPTION,
         "2 to 16 symbols, not 1"},
        {"a count of 17", "abc", [](Ecc200Options&) {}, 17, 16, ECC200_ERROR_BAD_OPTION, "not 17"},
        {"the count is the call's", "abc", [](Ecc200Options& o) { o.sequenceCount = 2; }, 2, 16,
         ECC200_ERROR_BAD_OPTION, "sequenceCount must be 0"},
        {"room for fewer symbols than the count", "abcdef", [](Ecc200Options&) {}, 3, 2,
         ECC200_ERROR_BAD_OPTION, "room for 2 symbols"},
        {"an automatic count needs a size", "abc", [](Ecc200Options&) {}, 0, 16,
         ECC200_ERROR_CONFLICT, "needs a size"},
        {"10x10 leaves no room behind the header", "abcdefgh",
         [](Ecc200Options& o) {
             o.rows = 10;
             o.cols = 10;
         },
         2, 16, ECC200_ERROR_SEQUENCE_SIZE, "10x10 (3 data codewords) is too small"},
        {"8x18 holds no Base 256 member", "abcdefgh",
         [](Ecc200Options& o) {
             // 8x18 has 5 data codewords and the header takes 4. The one left cannot hold a latch,
             // a length and a byte.
             o.rows = 8;
             o.cols = 18;
             o.scheme = ECC200_SCHEME_ISO;
         },
         2, 16, ECC200_ERROR_SEQUENCE_SIZE, "Base 256 latch"},
        // 16x16: 12 codewords, 4 of header, latch and length: 6 bytes a member.
        {"20 bytes at 6 a member need 4", "01234567890123456789",
         [](Ecc200Options& o) {
             // Two members hold 12 bytes and three hold 18, so 20 bytes need a fourth. In ASCII
             // the digits would pair into 10 codewords and fit two symbols with 8 free each; the
             // expected 4 therefore depends on this scheme counting them as Base 256 bytes.
             o.rows = 16;
             o.cols = 16;
             o.scheme = ECC200_SCHEME_ISO;
         },
         2, 16, ECC200_ERROR_TOO_FEW_SYMBOLS, "does not fit 2 symbols of 16x16; it needs 4"},
        {"more members than bytes", "abc", [](Ecc200Options&) {}, 5, 16,
         ECC200_ERROR_TOO_FEW_SYMBOLS, "3 bytes cannot be shared by 5 symbols"},
        // A byte the fixed scheme cannot hold is named, as for one symbol, at any size.
        {"a byte X12 cannot hold", "ABCDEFa",
         [](Ecc200Options& o) { o.scheme = ECC200_SCHEME_X12; }, 2, 16, ECC200_ERROR_NOT_ENCODABLE,
         "byte 0x61 at position 6 cannot be encoded in X12"},
        {"a byte EDIFACT cannot hold, at a size given", "ABCDEF~",
         [](Ecc200Options& o) {
             // EDIFACT covers 0x20 to 0x5E, so 0x7E lies outside it. The size is given here and
             // left open in the X12 row, so the byte must be named in both cases.
             o.rows = 16;
             o.cols = 16;
             o.scheme = ECC200_SCHEME_EDIFACT;
         },
         2, 16, ECC200_ERROR_NOT_ENCODABLE, "byte 0x7E at position 6 cannot be encoded in EDIFACT"},
    };
    std::unique_ptr<Ecc200Symbol[]> symbols(new Ecc200Symbol[ECC200_HOST_MAX_SEQUENCE]);
    for (const SequenceErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        Ecc200Options options = DefaultOptions();
        c.set(options);
        memset(symbols.get(), 0xA5, sizeof(Ecc200Symbol) * ECC200_HOST_MAX_SEQUENCE);
        // Starts at a value no call would report, so that the 0 checked below must have been
        // written by the refused call.
        int32_t made = -1;
        EXPECT_EQ(Ecc200EncodeSequence(reinterpret_cast<const uint8_t*>(c.data.data()),
                                       static_cast<int32_t>(c.data.size()), &options, c.count,
                                       symbols.get(), c.capacity, &made),
                  c.code);
        EXPECT_EQ(made, 0);
        // The message for the whole sequence is read from the first record; the others are not
        // checked.
        ExpectRefused(symbols[0], c.message);
    }
}
