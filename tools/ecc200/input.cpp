// SPDX-License-Identifier: MIT
// Reading the user's data: whole files and standard input, byte for byte.
#include "input.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "options.h"

int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bool standardInput = path == "-";
    FILE* file = standardInput ? stdin : fopen(path.c_str(), "rb");
    std::string name = standardInput ? std::string("standard input") : path;
    if (file == nullptr) {
        error = "cannot read " + name + ": " + strerror(errno);
        return ExitFile;
    }
    bytes.clear();
    uint8_t chunk[65536];
    for (;;) {
        size_t n = fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk) break;
    }
    bool failed = ferror(file) != 0;
    int savedErrno = errno;
    if (!standardInput) fclose(file);
    if (failed) {
        error = "cannot read " + name + ": " + strerror(savedErrno);
        return ExitFile;
    }
    return ExitOk;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}
