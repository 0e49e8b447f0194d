// SPDX-License-Identifier: MIT
// One case of the golden corpus: a request, rebuilt from a line of golden.txt, and what the
// library answered when the corpus was frozen. Shared by the test and by make_golden.
#ifndef ECC200_TESTS_GOLDEN_GOLDEN_CASE_H
#define ECC200_TESTS_GOLDEN_GOLDEN_CASE_H

#include <cstdint>
#include <string>
#include <vector>

// A request of the corpus. api "export" goes through EncodeDataMatrix (mode, size, prefix);
// api "symbol" fills an EncodeRequest and calls EncodeSymbol (sequences, gsAsFnc1).
struct GoldenRequest {
    std::string group;  // standalone, prefix, fnc1, sequence: one test each
    std::string api;    // export or symbol
    int32_t sizeIndex = 0;
    int32_t mode = 0;
    int32_t gsAsFnc1 = 0;
    int32_t symbolCount = 1;
    int32_t symbolPosition = 1;
    int32_t fileId1 = 1;
    int32_t fileId2 = 1;
    std::string inputKind;  // a generator of MakeGoldenInput
    int32_t inputLength = 0;
    uint32_t seed = 0;
    std::vector<uint8_t> prefix;
};

// What the library answered: result (the export's code, or EncodeSymbol's with errorDetail
// when it is 30), the symbol size and its image (rows * cols modules, 1 dark) on success.
struct GoldenOutcome {
    int32_t result = 0;
    int32_t detail = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> image;
};

struct GoldenCase {
    GoldenRequest request;
    uint64_t inputFnv = 0;  // FNV-1a 64 of the input, so a changed generator is noticed
    GoldenOutcome expected;
    std::string imageField;  // "hex:<packed bits>", "fnv:<FNV-1a 64 of the modules>" or "-"
};

// The corpus inputs: length bytes of one kind from a fixed seed (xorshift32).
//   digits, c40 (A-Z 0-9 space), text (a-z 0-9 space), x12 (CR * > space 0-9 A-Z),
//   edifact (32..94), bytes (0..255), english (mixed-case sentences), mixed (printable ASCII,
//   CR, GS, a few bytes above 127), runs (alternating runs of the classes above, to make the
//   automatic mode switch), gs1 (digits and capitals with GS separators), gs1lead (the same
//   behind a leading GS, which becomes FNC1 in first position).
std::vector<uint8_t> MakeGoldenInput(const std::string& kind, int32_t length, uint32_t seed);

uint64_t Fnv1a64(const uint8_t* data, size_t length);

struct EncodeRequest;

// The core request record for a request of the corpus, its input and an image buffer of the
// largest symbol. input must outlive the record; an empty input gets a valid pointer.
EncodeRequest MakeEncodeRequest(const GoldenRequest& request, const std::vector<uint8_t>& input,
                                uint8_t* image);

// Runs the request through the library.
GoldenOutcome RunGoldenRequest(const GoldenRequest& request, const std::vector<uint8_t>& input);

// Images up to this many modules are kept whole (packed bits in hex), larger ones as a hash.
constexpr int32_t WholeImageModules = 1296;
std::string ImageField(const GoldenOutcome& outcome);

// One line of golden.txt: space-separated key=value fields.
std::string FormatGoldenLine(const GoldenCase& c);
bool ParseGoldenLine(const std::string& line, GoldenCase& c, std::string& error);

// A short name of the request for failure messages.
std::string DescribeRequest(const GoldenRequest& r);

#endif
