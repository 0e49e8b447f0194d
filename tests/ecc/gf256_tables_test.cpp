// SPDX-License-Identifier: MIT
// The literal GF(256) tables regenerated from the bit-serial field of the prime polynomial 301
// and checked against its shift-and-xor multiplication.
#include <gtest/gtest.h>

#include "ecc/ecc.h"
#include "oracle/gf256_serial.h"

namespace {

TEST(Gf256Tables, ExpTableIsThePowersOfTwo)
{
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(expTable[i], GfPowerSerial(i)) << "entry " << i;
    EXPECT_EQ(expTable[255], 1) << "a^255 = a^0";
    const int16_t start[] = {1, 2, 4, 8, 16, 32, 64, 128, 45, 90, 180, 69};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(expTable[i], start[i]);
}

TEST(Gf256Tables, LogTableInvertsExpTable)
{
    // Entering i = 1..255 in order leaves entry 1 at 255, not 0.
    int16_t expected[256];
    expected[0] = -255;
    for (int32_t i = 1; i <= 255; ++i) expected[GfPowerSerial(i)] = static_cast<int16_t>(i);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(logTable[i], expected[i]) << "entry " << i;
    const int16_t start[] = {-255, 255, 1, 240, 2, 225, 241, 53};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(logTable[i], start[i]);
}

TEST(Gf256Tables, TableProductsMatchShiftAndAdd)
{
    for (int32_t a = 1; a < 256; ++a) {
        for (int32_t b = 1; b < 256; ++b) {
            const int32_t index = (logTable[a] + logTable[b]) % 255;
            ASSERT_EQ(expTable[index],
                      GfMultiplySerial(static_cast<uint8_t>(a), static_cast<uint8_t>(b)))
                << a << " x " << b;
        }
    }
}

}  // namespace
