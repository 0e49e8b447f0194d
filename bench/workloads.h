// SPDX-License-Identifier: MIT
// The benchmark workloads W1 to W8: deterministic inputs, one generator for every encoder.
#ifndef ECC200_BENCH_WORKLOADS_H
#define ECC200_BENCH_WORKLOADS_H

#include <cstdint>
#include <string>
#include <vector>

// One workload: the bytes every encoder gets, and the symbol size they are asked for.
struct Workload {
    std::string id;              // "W1" .. "W7"
    std::string what;            // one line for the table
    std::vector<uint8_t> bytes;  // the input, the same for every encoder
    int32_t sizeIndex;           // ecc200 size row; -1: the smallest square that mode 0 fits
    int32_t fixedMode;           // the fixed mode a user would pick for this data (1..6)
};

// The seven workloads in order, sizeIndex still -1 where the size is "smallest that fits".
std::vector<Workload> MakeWorkloads();

// Mixed-case English sentences with punctuation, exactly length bytes, from a fixed seed.
std::vector<uint8_t> MakeEnglishText(size_t length, uint32_t seed);

// length bytes drawn from alphabet with a fixed-seed generator.
std::vector<uint8_t> MakeFromAlphabet(size_t length, const std::string& alphabet, uint32_t seed);

// W8: realistic short labels from a fixed seed, 100 of each kind (GS1 element strings with
// serials and crypto tails, URLs with queries, part and order numbers, serials, short English,
// ISO 15434 messages), in turn. GS is byte 29 and RS byte 30, as a scanner hands them over.
struct Label {
    const char* kind;
    std::vector<uint8_t> bytes;
};
std::vector<Label> MakeRealLabels();

// Small deterministic generator (xorshift32); seeds are fixed in the code, never the clock.
uint32_t NextRandom(uint32_t& state);

// argv with the benches' defaults for one comparable run where the flag is not given: medians
// of five repetitions, aggregates only, 0.1 s a repetition.
std::vector<char*> WithBenchDefaults(int argc, char** argv);

#endif
