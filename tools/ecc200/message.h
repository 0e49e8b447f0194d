// SPDX-License-Identifier: MIT
// Messages on standard error. They often quote what the user typed or a file held (a value,
// a name, a batch line), which may hold control bytes: an escape sequence among them would be
// run by the terminal, so they are shown as \xHH.
#ifndef ECC200_TOOL_MESSAGE_H
#define ECC200_TOOL_MESSAGE_H

#include <string>

// text with every byte below 0x20 but the tab, and 0x7F, written as \xHH.
std::string Shown(const std::string& text);

// "ecc200: " text, shown, and a newline on standard error.
void Say(const std::string& text);

#endif
