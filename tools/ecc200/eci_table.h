// SPDX-License-Identifier: MIT
// The ECI designators a reader knows by character set (AIM ECI register), for -e/--ecinos.
#ifndef ECC200_TOOL_ECI_TABLE_H
#define ECC200_TOOL_ECI_TABLE_H

#include <stdint.h>

#include <string>

struct EciRow {
    int32_t designator;
    const char* characterSet;
};
extern const EciRow EciTable[];
extern const int32_t EciCount;

// The table as --ecinos prints it: one designator and its character set a line.
std::string EciTableText();

#endif
