// SPDX-License-Identifier: MIT
// Test helper: the checks every round trip through a reader shares.
#ifndef ECC200_TESTS_TOOL_TOOL_EXPECT_H
#define ECC200_TESTS_TOOL_TOOL_EXPECT_H

#include <gtest/gtest.h>

#include <string>

#include "symbol_reader.h"
#include "tool_harness.h"

// Loads a written file and reads it with zxing-cpp (libdmtx when dmtx is true).
inline Reading ReadToolFile(const std::string& path, bool dmtx = false)
{
    GreyImage image;
    Reading reading;
    if (!LoadImageFile(path, image, reading.error)) return reading;
    return dmtx ? ReadWithDmtx(image) : ReadWithZxing(image);
}

// The reader found the symbol upright (a renderer that flipped or turned it is wrong even
// though readers forgive it) and its content is exactly expected.
inline void ExpectContent(const Reading& reading, const std::string& expected)
{
    ASSERT_TRUE(reading.ok) << reading.error;
    EXPECT_EQ(Show(reading.bytes), Show(expected));
    EXPECT_EQ(reading.orientation, 0) << "the symbol is drawn turned";
    EXPECT_FALSE(reading.mirrored) << "the symbol is drawn mirrored";
}

// Terminal text of symbol `index` read with zxing-cpp.
inline Reading ReadTerminal(const std::string& text, int index = 0)
{
    GreyImage image;
    Reading reading;
    if (!LoadTerminalText(text, index, 4, image, reading.error)) return reading;
    return ReadWithZxing(WithBorder(image, 8));
}

#endif
