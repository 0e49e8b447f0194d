/* SPDX-License-Identifier: MIT */
/* The worked example every host program checks first: "123456" in automatic mode at size
 * index 0 is the 10x10 symbol of the data codewords 142 164 186 and the error correction
 * codewords 114 25 5 88 102, laid into the 8x8 mapping matrix of ISO/IEC 16022 by hand and
 * framed by the finder and timing patterns ('#' dark). Plain C, for C and C++ hosts. */
#ifndef ECC200_TESTS_HOSTS_WORKED_EXAMPLE_H
#define ECC200_TESTS_HOSTS_WORKED_EXAMPLE_H

#include <stdint.h>

static const char* const WorkedExampleData = "123456";
static const char* const WorkedExampleImage[10] = {
    "#.#.#.#.#.", "##..#.##.#", "##.....#..", "##...###.#", "##....#...",
    "#.....####", "###.##....", "####.##..#", "#..###.#..", "##########",
};

/* 1 when the 100 bytes at image are the worked example's symbol. */
static int IsWorkedExampleImage(const uint8_t* image)
{
    int32_t y, x;
    for (y = 0; y < 10; y++)
        for (x = 0; x < 10; x++)
            if (image[y * 10 + x] != (WorkedExampleImage[y][x] == '#' ? 1 : 0)) return 0;
    return 1;
}

#endif
