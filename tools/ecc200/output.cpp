// SPDX-License-Identifier: MIT
// Output files: formats by name and extension, numbered names, and writing that looks before
// it replaces anything.
#include "output.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "interrupt.h"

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

std::string BaseOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CannotWrite(const std::string& name, int error)
{
    return "cannot write " + (name == "-" ? std::string("standard output") : name) + ": " +
           strerror(error);
}

// Follows symbolic links to the path that is not one (it may not exist yet). Returns 0 or
// an errno value (ELOOP after 40 links, as the kernel counts). viaProc: a link led into /proc
// (/dev/stdout, /dev/fd/N), whose links name open files rather than paths to replace.
int FollowLinks(const std::string& path, std::string& resolved, bool& viaProc)
{
    resolved = path;
    viaProc = false;
    for (int32_t hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        char target[PATH_MAX];
        ssize_t length = readlink(resolved.c_str(), target, sizeof target - 1);
        if (length < 0) return errno;
        target[length] = '\0';
        if (strncmp(target, "/proc/", 6) == 0) viaProc = true;
        resolved = target[0] == '/' ? std::string(target) : FolderOf(resolved) + "/" + target;
    }
    return ELOOP;
}

// Makes the folder and its missing parents (mode 0777 less the umask, as mkdir -p). A batch
// asks for the same folder line after line: the last one made or found is remembered.
int MakeFolders(const std::string& folder)
{
    thread_local std::string lastFound;
    struct stat info;
    if (folder.empty() || folder == lastFound) return 0;
    if (stat(folder.c_str(), &info) == 0) {
        lastFound = folder;
        return 0;
    }
    std::string parent = FolderOf(folder);
    if (parent != folder) {
        int result = MakeFolders(parent);
        if (result != 0) return result;
    }
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    return 0;
}

bool WriteAll(int descriptor, const char* bytes, size_t length, int& error)
{
    while (length > 0) {
        ssize_t n = write(descriptor, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// For --sync: one folder on each file system that got a file, since one syncfs flushes a
// whole file system. Each thread remembers the last file system it reported, so the lock is
// taken only when a batch moves to another one.
struct Committed {
    std::mutex lock;
    std::map<dev_t, std::string> folders;
};
Committed& CommittedFolders()
{
    static Committed* committed = new Committed;
    return *committed;
}

void NoteFileSystem(int descriptor, const std::string& path)
{
    thread_local dev_t lastDevice = 0;
    thread_local bool noted = false;
    struct stat info;
    if (fstat(descriptor, &info) != 0 || (noted && info.st_dev == lastDevice)) return;
    lastDevice = info.st_dev;
    noted = true;
    Committed& committed = CommittedFolders();
    std::lock_guard<std::mutex> hold(committed.lock);
    committed.folders.emplace(info.st_dev, FolderOf(path));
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
    if (lower == "bmp") return OutputFormat::Bmp;
    if (lower == "gif") return OutputFormat::Gif;
    if (lower == "tif" || lower == "tiff") return OutputFormat::Tif;
    if (lower == "pcx") return OutputFormat::Pcx;
    if (lower == "emf") return OutputFormat::Emf;
    return OutputFormat::None;
}

OutputFormat FormatFromPath(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return OutputFormat::None;
    return FormatFromName(path.substr(dot + 1));
}

bool ParseNumberPattern(const std::string& pattern, int32_t maxNumberDigits, NumberPattern& parsed,
                        std::string& error)
{
    parsed = NumberPattern();
    std::string* piece = &parsed.before;
    int32_t found = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            *piece += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            *piece += '%';
            ++i;
            continue;
        }
        // %[0][width]d: the width is read whole, however long, so that no width is cut short.
        size_t j = i + 1;
        bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        int64_t width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + (pattern[j] - '0');
            if (width > NAME_MAX) width = NAME_MAX + 1;
            ++j;
        }
        if (j >= pattern.size() || pattern[j] != 'd') {
            error = "-o " + pattern +
                    ": only %d, %Nd and %0Nd may stand for the number (%% for a percent sign)";
            return false;
        }
        if (++found > 1) {
            error = "-o " + pattern + ": a name holds one number; write %% for a percent sign";
            return false;
        }
        parsed.width = static_cast<int32_t>(width);
        parsed.zeroPad = zero || width == 0;
        piece = &parsed.after;
        i = j;
    }
    if (found != 1) {
        error = "-o " + pattern +
                ": the name needs a number, e.g. labels/%04d.png (%% for a percent sign)";
        return false;
    }
    parsed.numberInFolder = parsed.after.find('/') != std::string::npos;
    // The part of the name around the number must fit a file name (NAME_MAX bytes).
    size_t start = parsed.before.rfind('/');
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = parsed.after.find('/');
    size_t length = parsed.before.size() - start + std::max<size_t>(parsed.width, maxNumberDigits) +
                    (end == std::string::npos ? parsed.after.size() : end);
    if (length > NAME_MAX) {
        error = "-o " + pattern + ": the file names would be longer than " +
                std::to_string(NAME_MAX) + " bytes";
        return false;
    }
    return true;
}

std::string NumberedName(const NumberPattern& pattern, int64_t number, int32_t defaultWidth)
{
    std::string digits = std::to_string(number);
    int32_t width = pattern.width > 0 ? pattern.width : defaultWidth;
    if (static_cast<int32_t>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), pattern.zeroPad ? '0' : ' ');
    }
    return pattern.before + digits + pattern.after;
}

std::string SequenceMemberName(const std::string& path, int32_t number)
{
    NumberPattern pattern;
    std::string ignored;
    if (ParseNumberPattern(path, 2, pattern, ignored)) return NumberedName(pattern, number, 2);
    std::string suffix = number < 10 ? "-0" + std::to_string(number) : "-" + std::to_string(number);
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1)) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}

void SinkWrite(Sink& sink, const void* bytes, size_t length)
{
    if (sink.error != 0) return;
    const char* from = static_cast<const char*>(bytes);
    if (sink.used + length > sizeof sink.buffer) {
        if (!SinkFlush(sink)) return;
        if (length > sizeof sink.buffer) {
            WriteAll(sink.descriptor, from, length, sink.error);
            return;
        }
    }
    memcpy(sink.buffer + sink.used, from, length);
    sink.used += length;
}

bool SinkFlush(Sink& sink)
{
    if (sink.error != 0) return false;
    bool ok = WriteAll(sink.descriptor, sink.buffer, sink.used, sink.error);
    sink.used = 0;
    return ok;
}

int32_t OpenOutput(const std::string& path, bool makeFolders, OutputTarget& target,
                   std::string& error)
{
    target = OutputTarget();
    target.name = path;
    if (path == "-") {
        target.descriptor = STDOUT_FILENO;
        return ExitOk;
    }
    // What the path leads to, as the kernel follows it (also through /proc's links to pipes).
    // One lstat answers for a new name and a plain file; only a link needs a second look.
    struct stat info;
    bool exists = lstat(path.c_str(), &info) == 0;
    bool link = exists && S_ISLNK(info.st_mode);
    if (link) exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        error = CannotWrite(path, errno);
        return ExitFile;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        error = CannotWrite(path, EISDIR);
        return ExitFile;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        // A device, FIFO or socket: written in place, never replaced.
        target.descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (target.descriptor < 0) {
            error = CannotWrite(path, errno);
            return ExitFile;
        }
        return ExitOk;
    }
    // A regular file or a new name: the file the links end at is the one replaced.
    bool viaProc = false;
    int result = 0;
    if (link) result = FollowLinks(path, target.finalPath, viaProc);
    else target.finalPath = path;
    if (result == 0 && makeFolders) result = MakeFolders(FolderOf(target.finalPath));
    if (result != 0) {
        error = CannotWrite(path, result);
        return ExitFile;
    }
    if (exists && viaProc) {
        // An open file of some process (our standard output redirected to a file): written
        // through, so that whoever holds it open sees the symbol.
        target.finalPath.clear();
        target.descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (target.descriptor < 0) {
            error = CannotWrite(path, errno);
            return ExitFile;
        }
        return ExitOk;
    }
    // A regular file or a new name: a temporary beside it, whose name starts with a dot so
    // that a half-written file never looks like an output.
    std::string folder = FolderOf(target.finalPath);
    std::string temporary =
        (target.finalPath.find('/') == std::string::npos ? std::string() : folder + "/") + "." +
        BaseOf(target.finalPath) + ".XXXXXX";
    int descriptor = CreateTrackedTemporary(temporary, 0666);
    if (descriptor < 0) {
        int why = errno;
        if (exists && (why == EACCES || why == EPERM)) {
            // The folder is closed to new files but the file itself may be writable.
            descriptor = open(target.finalPath.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
            if (descriptor >= 0) {
                target.descriptor = descriptor;
                return ExitOk;
            }
            why = errno;
        }
        error = CannotWrite(path, why);
        return ExitFile;
    }
    target.temporary = temporary;
    target.descriptor = descriptor;
    if (exists) {
        // Replacing a file keeps its mode and, where allowed, its owner. A file that becomes
        // the user's (not root) loses set-user-ID and set-group-ID, as cp does.
        mode_t mode = info.st_mode & 07777;
        if (fchown(descriptor, info.st_uid, info.st_gid) != 0)
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        fchmod(descriptor, mode);
    }
    return ExitOk;
}

int32_t CloseOutput(OutputTarget& target, Sink& sink, std::string& error)
{
    SinkFlush(sink);
    int why = sink.error;
    if (why == 0 && !target.finalPath.empty()) NoteFileSystem(target.descriptor, target.finalPath);
    if (target.descriptor != STDOUT_FILENO && target.descriptor >= 0) {
        if (close(target.descriptor) != 0 && why == 0 && errno != EINTR) why = errno;
    }
    target.descriptor = -1;
    if (why == 0) return ExitOk;
    AbandonOutput(target);
    error = CannotWrite(target.name, why);
    return ExitFile;
}

int32_t PlaceOutput(OutputTarget& target, std::string& error)
{
    if (target.temporary.empty()) {
        CountSymbolWritten();
    } else {
        int why = CommitTrackedTemporary(target.temporary, target.finalPath);
        if (why != 0) {
            AbandonOutput(target);
            error = CannotWrite(target.name, why);
            return ExitFile;
        }
        target.temporary.clear();
    }
    return ExitOk;
}

int32_t CommitOutput(OutputTarget& target, Sink& sink, std::string& error)
{
    int32_t result = CloseOutput(target, sink, error);
    if (result != ExitOk) return result;
    return PlaceOutput(target, error);
}

void AbandonOutput(OutputTarget& target)
{
    if (target.descriptor != STDOUT_FILENO && target.descriptor >= 0) close(target.descriptor);
    target.descriptor = -1;
    if (!target.temporary.empty()) DropTrackedTemporary(target.temporary);
    target.temporary.clear();
}

int32_t SyncCommittedOutputs(std::string& error)
{
    Committed& committed = CommittedFolders();
    std::lock_guard<std::mutex> hold(committed.lock);
    // One syncfs per file system: the files and the renames that put them in place.
    for (const auto& entry : committed.folders) {
        const std::string& folder = entry.second;
        int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int why = descriptor < 0 ? errno : 0;
        if (why == 0 && syncfs(descriptor) != 0) why = errno;
        if (descriptor >= 0) close(descriptor);
        if (why != 0) {
            error = "cannot flush " + folder + " to disk: " + strerror(why);
            return ExitFile;
        }
    }
    return ExitOk;
}

int32_t WriteStandardOutput(const std::string& text, std::string& error)
{
    int why = 0;
    if (!WriteAll(STDOUT_FILENO, text.data(), text.size(), why)) {
        error = CannotWrite("-", why);
        return ExitFile;
    }
    return ExitOk;
}

void GuardStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // A folder opened for reading: reads fail with EISDIR, writes with EBADF.
        int placeholder = open("/", O_RDONLY | O_DIRECTORY);
        if (placeholder >= 0 && placeholder != descriptor) {
            dup2(placeholder, descriptor);
            close(placeholder);
        }
    }
}
