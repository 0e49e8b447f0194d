// SPDX-License-Identifier: MIT
// Output files: formats by name and extension, numbered names, whole-or-nothing writes.
#ifndef ECC200_TOOL_OUTPUT_H
#define ECC200_TOOL_OUTPUT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"

// "png", "svg", "pbm", "txt" (also "text"); None for anything else.
OutputFormat FormatFromName(const std::string& name);
// The format of a file name's extension, case-insensitive; None when unknown.
OutputFormat FormatFromPath(const std::string& path);

// True when the name holds exactly one number conversion (%d, %4d, %04d); %% is a percent.
bool IsNumberPattern(const std::string& pattern);
// The pattern with its number conversion filled in.
std::string FormatNumberedName(const std::string& pattern, int32_t number);
// A sequence member's name: the pattern's number if it has one, else "-N" before the
// extension (label.png: label-1.png, label-2.png).
std::string SequenceMemberName(const std::string& path, int32_t number);

// Writes bytes to path whole or not at all: a temporary file in the same folder, flushed,
// then renamed over path. "-" writes to standard output. Returns ExitOk, or ExitFile with a
// message naming the file and the reason.
int32_t WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);

// Checks that a file could be created in path's folder (used before a batch starts).
int32_t CheckFolderWritable(const std::string& path, std::string& error);

#endif
