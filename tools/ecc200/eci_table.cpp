// SPDX-License-Identifier: MIT
// The character sets of the ECI designators (AIM ITS/04-023, the ECI register), for --ecinos.
#include "eci_table.h"

#include <stdio.h>

// designator, character set
const EciRow EciTable[] = {
    {0, "Code page 437 (the older GLI form)"},
    {1, "ISO-8859-1 (the older GLI form)"},
    {2, "Code page 437"},
    {3, "ISO-8859-1 Latin-1, the symbol's default"},
    {4, "ISO-8859-2 Latin-2"},
    {5, "ISO-8859-3 Latin-3"},
    {6, "ISO-8859-4 Latin-4"},
    {7, "ISO-8859-5 Latin/Cyrillic"},
    {8, "ISO-8859-6 Latin/Arabic"},
    {9, "ISO-8859-7 Latin/Greek"},
    {10, "ISO-8859-8 Latin/Hebrew"},
    {11, "ISO-8859-9 Latin-5"},
    {12, "ISO-8859-10 Latin-6"},
    {13, "ISO-8859-11 Latin/Thai"},
    {15, "ISO-8859-13 Latin-7"},
    {16, "ISO-8859-14 Latin-8 (Celtic)"},
    {17, "ISO-8859-15 Latin-9"},
    {18, "ISO-8859-16 Latin-10"},
    {20, "Shift JIS"},
    {21, "Windows-1250 Latin-2"},
    {22, "Windows-1251 Cyrillic"},
    {23, "Windows-1252 Latin-1"},
    {24, "Windows-1256 Arabic"},
    {25, "UTF-16BE"},
    {26, "UTF-8 (ecc200 uses it for text outside ISO-8859-1)"},
    {27, "ASCII (ISO/IEC 646 IRV)"},
    {28, "Big5"},
    {29, "GB 2312"},
    {30, "EUC-KR"},
    {31, "GBK"},
    {32, "GB 18030"},
    {33, "UTF-16LE"},
    {34, "UTF-32BE"},
    {35, "UTF-32LE"},
    {170, "ISO/IEC 646 invariant characters"},
    {899, "8-bit binary data"},
};
// The header declares the array without a bound, so its size can be taken only here, behind the
// rows; the count follows when a row is added or removed.
const int32_t EciCount = static_cast<int32_t>(sizeof EciTable / sizeof EciTable[0]);

// Prints the rows in table order without sorting, so a new row belongs at its place by designator.
std::string EciTableText()
{
    std::string text = "ECI  character set (--eci N; 0 to 999999 are accepted)\n";
    // The longest row is well under this size. snprintf would cut a longer one, and its line break
    // with it.
    char line[128];
    for (int32_t i = 0; i < EciCount; ++i) {
        // Width 3 fits the largest designator listed, 899, and lines up with the heading ECI.
        snprintf(line, sizeof line, "%3d  %s\n", static_cast<int>(EciTable[i].designator),
                 EciTable[i].characterSet);
        text += line;
    }
    return text;
}
