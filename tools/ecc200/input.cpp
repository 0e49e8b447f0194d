// SPDX-License-Identifier: MIT
// Reading the user's data: files and standard input, byte for byte, bounded.
#include "input.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"
#include "size_choice.h"

namespace {

std::string NameOf(const std::string& path)
{
    return path == "-" ? std::string("standard input") : path;
}

// Opens path for reading ("-": standard input). Returns the descriptor, or -1 with the
// message.
int OpenForReading(const std::string& path, bool& own, std::string& error)
{
    own = path != "-";
    if (!own && StandardInputWasClosed()) {
        error = "cannot read standard input: it is closed";
        return -1;
    }
    int descriptor = own ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
    if (descriptor < 0) error = "cannot read " + NameOf(path) + ": " + strerror(errno);
    return descriptor;
}

}  // namespace

int64_t InputByteLimit(const Options& options)
{
    // Two digits per codeword is the densest any scheme packs.
    int64_t bytes = 2 * static_cast<int64_t>(Ecc200DataCapacity(LargestSizeIndex()));
    if (options.sequenceCount != 0) bytes *= MostSequenceSymbols;
    // Notations that shrink: an escape of up to 6 characters gives one byte (\u0041), GS1's
    // "(01)" gives 2 of its 4 characters and the shortest element (nn)d at least 3 of its 5,
    // and UTF-8 text of 2 bytes a character may become one ISO-8859-1 byte. --chomp and a
    // Macro 05/06 envelope drop a few bytes more.
    if (options.escapes) bytes *= 6;
    if (options.gs1) bytes *= 2;
    bool text =
        options.textInput || (options.haveDataArgument && !options.binary && options.eci < 0);
    if (text) bytes *= 2;
    if (options.chomp) bytes += 2;
    if (options.macro == MacroUse::Detect) bytes += 9;
    return bytes;
}

std::string TooLongMessage(int64_t limit)
{
    return "data longer than any symbol holds (over " + std::to_string(limit) + " bytes)";
}

int32_t ReadBoundedFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes,
                        std::string& error)
{
    bool own = false;
    int descriptor = OpenForReading(path, own, error);
    if (descriptor < 0) return ExitFile;
    bytes.clear();
    // One byte more than the limit tells that there is more; nothing past it is read, so
    // an endless input (/dev/zero, a pipe) costs no more than this.
    const size_t most = static_cast<size_t>(limit) + 1;
    bytes.resize(most);
    size_t have = 0;
    int why = 0;
    while (have < most) {
        ssize_t n = read(descriptor, bytes.data() + have, most - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = errno;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    if (own) close(descriptor);
    bytes.resize(have);
    if (why != 0) {
        error = "cannot read " + NameOf(path) + ": " + strerror(why);
        return ExitFile;
    }
    if (have == most) {
        error = TooLongMessage(limit);
        return ExitData;
    }
    return ExitOk;
}

int32_t OpenLineReader(const std::string& path, LineReader& reader, std::string& error)
{
    reader = LineReader();
    reader.name = NameOf(path);
    reader.descriptor = OpenForReading(path, reader.ownDescriptor, error);
    if (reader.descriptor < 0) return ExitFile;
    // Only a stream can go on for ever; a regular file's lines all end.
    struct stat info;
    reader.endless = fstat(reader.descriptor, &info) != 0 || !S_ISREG(info.st_mode);
    reader.buffer.resize(65536);
    return ExitOk;
}

int32_t ReadLine(LineReader& reader, int64_t limit, std::vector<uint8_t>& line, std::string& error)
{
    line.clear();
    // A line past the limit is not kept: its bytes are counted until its line break.
    int64_t skipped = 0;
    for (;;) {
        // Take what the buffer holds up to a line break.
        const uint8_t* from = reader.buffer.data() + reader.start;
        size_t available = reader.end - reader.start;
        const void* found = memchr(from, '\n', available);
        size_t take = found != nullptr
                          ? static_cast<size_t>(static_cast<const uint8_t*>(found) - from)
                          : available;
        reader.start += take;
        if (found != nullptr) reader.start += 1;
        // A \r before the \n belongs to the line break; the limit allows for it.
        if (skipped == 0 && static_cast<int64_t>(line.size() + take) <= limit + 1) {
            line.insert(line.end(), from, from + take);
        } else {
            skipped += static_cast<int64_t>(line.size() + take);
            line.clear();
        }
        if (found != nullptr || (reader.atEnd && (!line.empty() || skipped != 0))) {
            reader.lineNumber += 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (skipped != 0 || static_cast<int64_t>(line.size()) > limit) {
                line.clear();
                error = "line " + std::to_string(reader.lineNumber) + ": " + TooLongMessage(limit);
                return LineTooLong;
            }
            return 1;
        }
        if (skipped > EndlessLineBytes && reader.endless) {
            reader.lineNumber += 1;
            error = "line " + std::to_string(reader.lineNumber) + ": " + TooLongMessage(limit);
            return -ExitData;
        }
        if (reader.atEnd) return 0;
        ssize_t n = read(reader.descriptor, reader.buffer.data(), reader.buffer.size());
        if (n < 0 && errno == EINTR) n = 0;
        if (n < 0) {
            error = "cannot read " + reader.name + ": " + strerror(errno);
            return -ExitFile;
        }
        reader.start = 0;
        reader.end = static_cast<size_t>(n);
        if (n == 0) reader.atEnd = true;
    }
}

void CloseLineReader(LineReader& reader)
{
    if (reader.ownDescriptor && reader.descriptor >= 0) close(reader.descriptor);
    reader.descriptor = -1;
}

int64_t CountLines(const std::string& path)
{
    // Looked at before it is opened: opening a FIFO would take the writer meant for the batch.
    struct stat before;
    if (path == "-" || stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat info;
    int64_t lines = -1;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        lines = 0;
        char buffer[65536];
        char last = '\n';
        ssize_t n = 0;
        while ((n = read(descriptor, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n' ? 1 : 0;
            last = buffer[n - 1];
        }
        if (n < 0) lines = -1;
        else if (last != '\n') lines += 1;
    }
    close(descriptor);
    return lines;
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
