// SPDX-License-Identifier: MIT
// Reading the user's data: files and standard input, byte for byte, never more than a symbol
// (or a sequence) could hold.
#ifndef ECC200_TOOL_INPUT_H
#define ECC200_TOOL_INPUT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"

// The most input bytes that can still end in a symbol with these options: the digits the
// largest symbol (or 16 of them in a sequence) holds, times what escapes, GS1 brackets and
// UTF-8 text can shrink to.
int64_t InputByteLimit(const Options& options);

// The message for data over the limit.
std::string TooLongMessage(int64_t limit);

// Reads path ("-" is standard input) without any translation, stopping one byte past limit.
// Returns ExitOk; ExitData with TooLongMessage when there is more; or ExitFile with a message
// naming the file and the reason.
int32_t ReadBoundedFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes,
                        std::string& error);

// Lines of a batch file, read one at a time, each at most limit bytes.
struct LineReader {
    int descriptor = -1;
    bool ownDescriptor = false;
    bool endless = false;  // a stream (pipe, device), which may never end a line
    std::string name;
    std::vector<uint8_t> buffer;
    size_t start = 0;
    size_t end = 0;
    bool atEnd = false;
    int64_t lineNumber = 0;
};
// A line of a stream still without a line break after this many bytes is taken as endless
// (/dev/zero, a pipe of binary data): nothing after it can be found.
constexpr int64_t EndlessLineBytes = 16 * 1024 * 1024;
// ReadLine's answer for a line longer than the limit, read to its end and skipped.
constexpr int32_t LineTooLong = 2;
int32_t OpenLineReader(const std::string& path, LineReader& reader, std::string& error);
// The next line without its line break (\n, or \r\n). Returns 1 with a line; LineTooLong with
// the line number and the reason in error when the line is longer than limit (its bytes are
// passed over, never kept, and the next call reads the line after it); 0 at the end; or
// ExitData / ExitFile negated (-1, -3) with the reason: a read error, or a line of a stream
// that runs on past EndlessLineBytes.
int32_t ReadLine(LineReader& reader, int64_t limit, std::vector<uint8_t>& line, std::string& error);
void CloseLineReader(LineReader& reader);
// The number of lines of a regular file (a last line without \n counts), or -1 for anything
// that cannot be read twice (a pipe, a terminal).
int64_t CountLines(const std::string& path);

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

#endif
