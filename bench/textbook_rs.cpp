// SPDX-License-Identifier: MIT
// The textbook Reed-Solomon encoder the library is measured against.
#include "textbook_rs.h"

#include "oracle/gf256_serial.h"

namespace {

uint32_t Multiply(const TextbookField& field, uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0) return 0;
    return field.antilog[(field.log[a] + field.log[b]) % 255];
}

}  // namespace

void BuildTextbookField(TextbookField& field)
{
    // The antilog table holds the powers of 2 of the oracle kit's bit-serial field.
    for (uint32_t i = 0; i < 255; ++i) {
        field.antilog[i] = GfPowerSerial(static_cast<int32_t>(i));
        field.log[field.antilog[i]] = i;
    }
    field.antilog[255] = 1;
    field.log[0] = 0;
}

void TextbookRsEncode(const TextbookField& field, const uint8_t* data, int32_t dataCount,
                      int32_t eccCount, uint8_t* ecc)
{
    // g(x) = (x + a^1) ... (x + a^n), coefficient of x^k in generator[k].
    uint32_t generator[69] = {1};
    for (int32_t i = 1; i <= eccCount; ++i) {
        generator[i] = generator[i - 1];
        for (int32_t j = i - 1; j >= 1; --j)
            generator[j] = generator[j - 1] ^ Multiply(field, generator[j], field.antilog[i]);
        generator[0] = Multiply(field, generator[0], field.antilog[i]);
    }
    // Long division of d(x) x^n by g(x); remainder[0] is the highest power.
    uint32_t remainder[68] = {0};
    for (int32_t i = 0; i < dataCount; ++i) {
        uint32_t factor = data[i] ^ remainder[0];
        for (int32_t j = 0; j < eccCount - 1; ++j)
            remainder[j] = remainder[j + 1] ^ Multiply(field, factor, generator[eccCount - 1 - j]);
        remainder[eccCount - 1] = Multiply(field, factor, generator[0]);
    }
    for (int32_t j = 0; j < eccCount; ++j) ecc[j] = static_cast<uint8_t>(remainder[j]);
}
