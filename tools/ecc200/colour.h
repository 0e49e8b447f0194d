// SPDX-License-Identifier: MIT
// Colours as the user writes them: #rrggbb, #rgb (with or without #), a CSS colour name, or
// transparent.
#ifndef ECC200_TOOL_COLOUR_H
#define ECC200_TOOL_COLOUR_H

#include <string>

#include "options.h"

// False when text is none of these; case does not matter in names.
bool ParseColour(const std::string& text, Colour& colour);

#endif
