// SPDX-License-Identifier: MIT
// The textbook Reed-Solomon encoder the library is measured against: log and antilog tables,
// every product as antilog[(log a + log b) % 255], the generator rebuilt for every block.
#ifndef ECC200_BENCH_TEXTBOOK_RS_H
#define ECC200_BENCH_TEXTBOOK_RS_H

#include <cstdint>

// GF(256) with the prime polynomial 301, its tables built from the oracle kit's bit-serial
// field, not taken from src/.
struct TextbookField {
    uint32_t antilog[256];
    uint32_t log[256];
};

void BuildTextbookField(TextbookField& field);

// Writes the eccCount error correction codewords of the dataCount codewords at data to ecc,
// highest power first (the order they follow the data in a symbol). eccCount at most 68.
void TextbookRsEncode(const TextbookField& field, const uint8_t* data, int32_t dataCount,
                      int32_t eccCount, uint8_t* ecc);

#endif
