// SPDX-License-Identifier: MIT
// Output files: formats by name and extension, numbered names, whole-or-nothing writes.
#include "output.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The folder part of a path, "." when it has none.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Finds the one number conversion: its start and end (one past the 'd'). Returns the
// number of conversions found; a stray % (not %%, not a conversion) counts as invalid (-1).
int32_t FindConversion(const std::string& pattern, size_t& start, size_t& end)
{
    int32_t found = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 3) ++j;
        if (j >= pattern.size() || pattern[j] != 'd') return -1;
        start = i;
        end = j + 1;
        ++found;
        i = j;
    }
    return found;
}

// Replaces %% by % in a piece of pattern outside the conversion.
std::string Unescape(const std::string& piece)
{
    std::string out;
    for (size_t i = 0; i < piece.size(); ++i) {
        out += piece[i];
        if (piece[i] == '%' && i + 1 < piece.size() && piece[i + 1] == '%') ++i;
    }
    return out;
}

// The process's umask, read once: umask() can only be read by setting it, which must not
// race between batch threads.
mode_t CreationMask()
{
    static const mode_t mask = [] {
        mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

}  // namespace

OutputFormat FormatFromName(const std::string& name)
{
    std::string lower = Lower(name);
    if (lower == "png") return OutputFormat::Png;
    if (lower == "svg") return OutputFormat::Svg;
    if (lower == "pbm") return OutputFormat::Pbm;
    if (lower == "eps") return OutputFormat::Eps;
    if (lower == "txt" || lower == "text") return OutputFormat::Text;
    return OutputFormat::None;
}

OutputFormat FormatFromPath(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return OutputFormat::None;
    return FormatFromName(path.substr(dot + 1));
}

bool IsNumberPattern(const std::string& pattern)
{
    size_t start = 0;
    size_t end = 0;
    return FindConversion(pattern, start, end) == 1;
}

std::string FormatNumberedName(const std::string& pattern, int32_t number)
{
    size_t start = 0;
    size_t end = 0;
    if (FindConversion(pattern, start, end) != 1) return pattern;
    std::string conversion = pattern.substr(start, end - start);
    char digits[32];
    snprintf(digits, sizeof digits, conversion.c_str(), static_cast<int>(number));
    return Unescape(pattern.substr(0, start)) + digits + Unescape(pattern.substr(end));
}

std::string SequenceMemberName(const std::string& path, int32_t number)
{
    if (IsNumberPattern(path)) return FormatNumberedName(path, number);
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    std::string suffix = "-" + std::to_string(number);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1)) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}

int32_t WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error)
{
    if (path == "-") {
        if (fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || fflush(stdout) != 0) {
            error = std::string("cannot write standard output: ") + strerror(errno);
            return ExitFile;
        }
        return ExitOk;
    }
    // The temporary name starts with a dot so that a half-written file never looks like
    // an output, and lives in the same folder so that rename() replaces path in one step.
    std::string folder = FolderOf(path);
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = (folder == "." && slash == std::string::npos ? std::string() : folder + "/") +
                            "." + base + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        error = "cannot write " + path + ": " + strerror(errno);
        return ExitFile;
    }
    // mkstemp makes the file private (0600); give it the permissions a new file gets.
    fchmod(descriptor, 0666 & ~CreationMask());
    size_t written = 0;
    int savedErrno = 0;
    while (written < bytes.size()) {
        ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            savedErrno = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (savedErrno == 0 && fsync(descriptor) != 0) savedErrno = errno;
    if (close(descriptor) != 0 && savedErrno == 0) savedErrno = errno;
    if (savedErrno == 0 && rename(name.data(), path.c_str()) != 0) savedErrno = errno;
    if (savedErrno != 0) {
        unlink(name.data());
        error = "cannot write " + path + ": " + strerror(savedErrno);
        return ExitFile;
    }
    return ExitOk;
}

int32_t CheckFolderWritable(const std::string& path, std::string& error)
{
    std::string folder = FolderOf(path);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) {
        error = "cannot write " + path + ": " + strerror(errno);
        return ExitFile;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "cannot write " + path + ": " + folder + " is not a folder";
        return ExitFile;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + path + ": " + strerror(errno);
        return ExitFile;
    }
    return ExitOk;
}
