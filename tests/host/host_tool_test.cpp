// SPDX-License-Identifier: MIT
// The tool and the host calls give the same symbol: a corpus of a few hundred inputs and
// option sets, each run through the ecc200 binary (-f txt, no quiet zone) and through
// Ecc200Encode with the options the tool's flags name, module for module.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host_reading.h"
#include "tool_harness.h"

namespace {

// Holds one set of choices in both forms: the tool's flags and the function that makes the same
// choices on the library's options. The two are kept in step by hand, so a change to one needs the
// same change to the other. `gs1` picks the kind of input, since GS1 flavours need bracketed
// element strings.
struct Flavour {
    std::vector<std::string> flags;
    void (*set)(Ecc200Options&);
    bool gs1;
};

// Module rows as the tool's text format writes them.
std::string RowsOf(const Ecc200Symbol& symbol)
{
    // Modules lie row by row with a stride of `cols`: at 10 columns, row 2, column 3 is index 23.
    // The last row also ends in a newline, because the caller compares the whole output exactly.
    std::string rows;
    for (int32_t r = 0; r < symbol.rows; ++r) {
        for (int32_t c = 0; c < symbol.cols; ++c)
            rows += symbol.modules[r * symbol.cols + c] ? '1' : '0';
        rows += '\n';
    }
    return rows;
}

std::string RandomData(std::mt19937& random, bool gs1)
{
    if (gs1) {
        const char* const ais[] = {"10", "21", "91"};
        // The last digit is a correct GS1 check digit: the weighted sum of the first 13 digits is
        // 47, and 3 brings it to 50. The GS1 flavours encode with checks on, so it has to hold.
        std::string text = "[01]09501101530003";
        const int elements = 1 + static_cast<int>(random() % 3);
        // Identifiers are drawn independently, so one may occur twice with different values.
        for (int e = 0; e < elements; ++e) {
            text += std::string("[") + ais[random() % 3] + "]";
            const int length = 1 + static_cast<int>(random() % 15);
            for (int k = 0; k < length; ++k) text += "0123456789ABCDEFxyz-/"[random() % 21];
        }
        return text;
    }
    static const char* const alphabets[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123",
                                            "abcdefghijklmnopqrstuvwxyz ", "ABC*>\r 0123",
                                            "!\"#$%&'()*+,-./:;<=>?@[\\]^_"};
    std::string data;
    const int length = 1 + static_cast<int>(random() % 120);
    // Data grows in runs of 1 to 16 characters of one kind, so that one input mixes character
    // sets. The last run may pass `length`: 119 bytes plus a run of 16 gives 135.
    while (static_cast<int>(data.size()) < length) {
        const int kind = static_cast<int>(random() % 6);
        const int run = 1 + static_cast<int>(random() % 16);
        for (int k = 0; k < run; ++k) {
            // Kinds 0 to 4 index the alphabets; 5 draws any byte, zero included.
            if (kind == 5) {
                data += static_cast<char>(random() % 256);
            } else {
                const std::string alphabet = alphabets[kind];
                data += alphabet[random() % alphabet.size()];
            }
        }
    }
    // One input in eight gets the envelope that a macro 05 codeword can stand for.
    if (random() % 8 == 0)
        data = "[)>\x1e"
               "05\x1d" +
               data + "\x1e\x04";
    return data;
}

}  // namespace

TEST(ToolAndCalls, TheSameSymbolOnACorpus)
{
    const Flavour flavours[] = {
        {{}, [](Ecc200Options&) {}, false},
        {{"-m", "iso"}, [](Ecc200Options& o) { o.scheme = ECC200_SCHEME_ISO; }, false},
        {{"--shape", "dmre"}, [](Ecc200Options& o) { o.shape = ECC200_SHAPE_DMRE; }, false},
        {{"--shape", "rect"}, [](Ecc200Options& o) { o.shape = ECC200_SHAPE_RECTANGLE; }, false},
        {{"--macro", "off", "-m", "base256"},
         [](Ecc200Options& o) {
             o.macro = ECC200_MACRO_OFF;
             o.scheme = ECC200_SCHEME_BASE256;
         },
         false},
        {{"--gs1"}, [](Ecc200Options& o) { o.gs1 = ECC200_GS1_CHECKED; }, true},
        {{"--gs1", "-m", "c40"},
         [](Ecc200Options& o) {
             o.gs1 = ECC200_GS1_CHECKED;
             o.scheme = ECC200_SCHEME_C40;
         },
         true},
        {{"--reader-init", "--eci", "3"},
         [](Ecc200Options& o) {
             o.readerInit = 1;
             o.useEci = 1;
             o.eci = 3;
         },
         false},
    };
    // The fixed seed and plain remainders give the same corpus on every run; an added draw changes
    // all later inputs.
    std::mt19937 random(404);
    auto symbol = NewSymbol();
    int compared = 0;
    for (int n = 0; n < 320; ++n) {
        const Flavour& flavour = flavours[n % 8];
        const std::string data = RandomData(random, flavour.gs1);
        SCOPED_TRACE(n);
        // Data goes through standard input because it may hold zero bytes, which a command-line
        // argument cannot carry.
        std::vector<std::string> args = {"-f", "txt", "--margin", "0", "-o", "-", "-i", "-"};
        args.insert(args.end(), flavour.flags.begin(), flavour.flags.end());
        ToolRun run = RunTool(args, data);
        Ecc200Options options = DefaultOptions();
        flavour.set(options);
        const int32_t result = EncodeText(data, options, *symbol);
        // A refusal is a valid outcome if both sides refuse, and then the tool must print the
        // library's own message.
        ASSERT_EQ(run.exitCode == 0, result == ECC200_OK) << Describe(run) << symbol->message;
        if (result != ECC200_OK) {
            EXPECT_EQ(run.err, std::string("ecc200: ") + symbol->message + "\n");
            continue;
        }
        EXPECT_EQ(run.out, RowsOf(*symbol));
        compared++;
    }
    // Keeps the test from passing on refusals alone: at least 251 of the 320 cases must yield
    // symbols.
    EXPECT_GT(compared, 250);

    // Text on the command line is UTF-8 that the library writes as ISO-8859-1 or ECI 26.
    for (const std::string text : {"caf\xc3\xa9", "\xe2\x82\xac 12", "plain"}) {
        ToolRun run = RunTool({"-f", "txt", "--margin", "0", "-o", "-", text});
        Ecc200Options options = DefaultOptions();
        // The tool gets no matching flag: passing the data as an argument is what selects text.
        options.text = 1;
        ASSERT_EQ(EncodeText(text, options, *symbol), ECC200_OK);
        EXPECT_EQ(run.out, RowsOf(*symbol)) << text;
    }
}

TEST(ToolAndCalls, SequencesAgree)
{
    std::unique_ptr<Ecc200Symbol[]> symbols(new Ecc200Symbol[ECC200_HOST_MAX_SEQUENCE]);
    std::string data;
    for (int i = 0; i < 150; ++i) data += static_cast<char>((i * 37 + 200) & 0xff);
    ToolRun run =
        RunTool({"-f", "txt", "--margin", "0", "-o", "-", "--sequence", "4", "-i", "-"}, data);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    int32_t made = 0;
    // Null options are matched against a tool run that sets no encoding option besides the count.
    ASSERT_EQ(Ecc200EncodeSequence(reinterpret_cast<const uint8_t*>(data.data()),
                                   static_cast<int32_t>(data.size()), nullptr, 4, symbols.get(),
                                   ECC200_HOST_MAX_SEQUENCE, &made),
              ECC200_OK);
    ASSERT_EQ(made, 4);
    // Searching, not comparing, leaves open what the tool prints between members.
    EXPECT_NE(run.out.find(RowsOf(symbols[0])), std::string::npos);
    EXPECT_NE(run.out.find(RowsOf(symbols[3])), std::string::npos);
}
