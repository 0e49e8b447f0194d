// SPDX-License-Identifier: MIT
// Colours as the user writes them: #rrggbb, #rgb (with or without #), a CSS colour name, or
// transparent.
#ifndef ECC200_TOOL_COLOUR_H
#define ECC200_TOOL_COLOUR_H

#include <string>

#include "options.h"

// False when text is none of these; case does not matter in names.
bool ParseColour(const std::string& text, Colour& colour);

// Whether the terminal output gets ANSI colours: --color always and never decide; auto gives
// colour on a terminal unless NO_COLOR is set to anything but the empty string (no-color.org)
// or TERM is dumb.
bool ColourWanted(ColourUse use, bool toTerminal);
// TERM=dumb: a terminal that takes no escape sequences at all (no colour, no line clearing).
bool TerminalIsDumb();

#endif
