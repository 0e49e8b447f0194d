// SPDX-License-Identifier: MIT
// Names for printing, in one place for the tests, the fuzz harnesses and the benchmarks:
// the encodation modes of the public header, byte strings and codeword lists.
#ifndef ECC200_TESTS_ORACLE_PRINTING_H
#define ECC200_TESTS_ORACLE_PRINTING_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// "auto", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base256" for the Ecc200Mode values (no
// spaces: benchmark names are built from them); "mode N" for any other number.
std::string ModeName(int32_t mode);

// Printable form of a byte string for failure messages: printable ASCII as is, the rest as
// \xHH, cut after maxBytes bytes with the total length noted.
std::string ShowBytes(const std::string& bytes, size_t maxBytes = 160);

// Codewords as decimal numbers, cut after maxCodewords.
std::string ShowCodewords(const std::vector<uint8_t>& codewords, size_t maxCodewords = 80);

#endif
