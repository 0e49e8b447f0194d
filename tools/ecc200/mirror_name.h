// SPDX-License-Identifier: MIT
// --mirror: a batch file's name made from its line's data, safe to create anywhere.
#ifndef ECC200_TOOL_MIRROR_NAME_H
#define ECC200_TOOL_MIRROR_NAME_H

#include <stdint.h>

#include <string>
#include <vector>

// The longest name made from data, in bytes, before the extension.
constexpr size_t MirrorNameBytes = 100;

// The folder and extension of outputPath around a name made of data: '/', '\', control
// bytes, DEL and the characters Windows refuses (: * ? " < > |) become '_', as does a
// leading '.' (no hidden file, no "." or ".."); the name is cut at MirrorNameBytes without
// splitting a UTF-8 character; empty data gives "_".
std::string MirrorName(const std::string& outputPath, const std::vector<uint8_t>& data);

#endif
