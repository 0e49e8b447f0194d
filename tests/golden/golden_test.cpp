// SPDX-License-Identifier: MIT
// The library's symbols against the frozen corpus in golden.txt: every size, every mode,
// sequences, FNC1 and prefixes. The expected images were made once by make_golden, read back
// by a decoder and rebuilt from their data codewords by the tool's own error correction and
// placement before they were frozen; any change of a single module, result code or size in a
// later, faster encoder shows up here.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ecc200.h"
#include "golden_case.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"

namespace {

std::vector<GoldenCase> LoadCorpus(const std::string& group, std::string& error)
{
    std::vector<GoldenCase> cases;
    std::ifstream file(ECC200_GOLDEN_FILE);
    if (!file) {
        error = std::string("cannot open ") + ECC200_GOLDEN_FILE;
        return cases;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        GoldenCase c;
        std::string why;
        if (!ParseGoldenLine(line, c, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return {};
        }
        if (c.request.group == group) cases.push_back(c);
    }
    return cases;
}

// The first differing module of two images of the same size, as "row r, col c".
std::string FirstDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got,
                            int32_t cols)
{
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            return "row " + std::to_string(i / cols) + ", col " + std::to_string(i % cols);
    return "none";
}

void CheckGroup(const std::string& group)
{
    std::string error;
    std::vector<GoldenCase> cases = LoadCorpus(group, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(cases.empty()) << "golden.txt holds no case of group " << group;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(DescribeRequest(c.request));
        std::vector<uint8_t> input =
            MakeGoldenInput(c.request.inputKind, c.request.inputLength, c.request.seed);
        ASSERT_EQ(Fnv1a64(input.data(), input.size()), c.inputFnv)
            << "the input generator no longer makes the frozen input";
        GoldenOutcome got = RunGoldenRequest(c.request, input);
        // Automatic mode once refused data that fits (its look-ahead ran into a full stream
        // or a byte X12 or EDIFACT cannot take); such a request is now built minimally and
        // must read back. Every frozen success still has to match module for module.
        const bool wasRefused =
            c.expected.result == DetailDataTooLong || c.expected.result == DetailCharNotEncodable ||
            c.expected.detail == DetailDataTooLong || c.expected.detail == DetailCharNotEncodable;
        if (c.request.mode == 0 && c.request.symbolCount == 1 && wasRefused && got.result == 0) {
            std::string bytes;
            EXPECT_TRUE(DecodeSymbol(got.image.data(), got.rows, got.cols, &bytes, nullptr))
                << "a refusal mended into a symbol that does not read";
            EXPECT_EQ(bytes, std::string(input.begin(), input.end()));
            continue;
        }
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.detail, c.expected.detail);
        EXPECT_EQ(got.rows, c.expected.rows);
        EXPECT_EQ(got.cols, c.expected.cols);
        std::string field = ImageField(got);
        if (field != c.imageField && c.imageField.rfind("hex:", 0) == 0 &&
            field.rfind("hex:", 0) == 0) {
            // Unpack the frozen image to name the first module that moved.
            std::vector<uint8_t> want(got.image.size(), 0);
            for (size_t i = 0; i < want.size(); ++i) {
                size_t digit = 4 + i / 4;
                int nibble = digit < c.imageField.size()
                                 ? std::stoi(c.imageField.substr(digit, 1), nullptr, 16)
                                 : 0;
                want[i] = (nibble >> (3 - i % 4)) & 1;
            }
            ADD_FAILURE() << "image differs, first at "
                          << FirstDifference(want, got.image, got.cols);
        } else {
            EXPECT_EQ(field, c.imageField) << "image differs";
        }
    }
}

TEST(Golden, StandAloneSymbolsOfEverySizeAndMode) { CheckGroup("standalone"); }
TEST(Golden, PrefixCodewordsBeforeTheData) { CheckGroup("prefix"); }
TEST(Golden, GsAsFnc1StandAlone) { CheckGroup("fnc1"); }
TEST(Golden, StructuredAppendSequences) { CheckGroup("sequence"); }

}  // namespace
