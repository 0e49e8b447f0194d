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
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

bool& StandardOutputClosed()
{
    static bool closed = false;
    return closed;
}

std::string CannotWrite(const std::string& name, int error)
{
    if (name == "-" && StandardOutputClosed()) return "cannot write standard output: it is closed";
    return "cannot write " + (name == "-" ? std::string("standard output") : name) + ": " +
           strerror(error);
}

// The longest file name the folder's file system takes (NAME_MAX where it does not say). A
// batch asks for the same folder line after line: the last answer is remembered.
size_t NameLimit(const std::string& folder)
{
    thread_local std::string lastFolder;
    thread_local size_t lastLimit = 0;
    if (lastLimit != 0 && folder == lastFolder) return lastLimit;
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    lastFolder = folder;
    lastLimit = limit > 0 ? static_cast<size_t>(limit) : static_cast<size_t>(NAME_MAX);
    return lastLimit;
}

// A hidden name beside path for a temporary or a kept file, ending in XXXXXX: the file's own
// name between a dot and six characters, so that a leftover tells whose it was, or a short
// one where that would pass the folder's name limit.
std::string HiddenTemplate(const std::string& path)
{
    std::string folder = FolderOf(path);
    std::string prefix = path.find('/') == std::string::npos ? std::string() : folder + "/";
    std::string base = BaseOf(path);
    size_t limit = NameLimit(folder);
    for (std::string name : {"." + base + ".XXXXXX", std::string(".ecc200-XXXXXX")}) {
        if (name.size() <= limit) return prefix + name;
    }
    return prefix + ".XXXXXX";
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

// A file in a folder closed to new files: opened for writing without truncation, and the
// image made in a file in memory until PlaceOutput.
int32_t OpenInPlace(OutputTarget& target, std::string& error)
{
    int file = open(target.finalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int image = file < 0 ? -1 : memfd_create("ecc200-image", MFD_CLOEXEC);
    if (image < 0) {
        error = CannotWrite(target.name, errno);
        if (file >= 0) close(file);
        return ExitFile;
    }
    target.inPlace = file;
    target.descriptor = image;
    return ExitOk;
}

off_t ImageLength(const OutputTarget& target)
{
    struct stat image;
    return fstat(target.descriptor, &image) == 0 ? image.st_size : -1;
}

// Reserves the image's length in the file to be rewritten, changing none of its bytes:
// afterwards no write within that length finds the disk full. Returns 0 or an errno value:
// EOPNOTSUPP where the file system cannot reserve, EFBIG past ulimit -f (which a reservation
// that keeps the size does not check), ENOSPC, EDQUOT.
int ReserveInPlace(const OutputTarget& target)
{
    off_t length = ImageLength(target);
    if (length < 0) return errno;
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(length) > limit.rlim_cur)
        return EFBIG;
    if (length == 0) return 0;
    int result = 0;
    do {
        result = fallocate(target.inPlace, FALLOC_FL_KEEP_SIZE, 0, length);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// Overwrites the reserved file with the image and cuts it to the image's length. touched:
// a byte of the file may have changed. Returns 0 or an errno value.
int WriteInPlace(OutputTarget& target, bool& touched)
{
    off_t length = ImageLength(target);
    if (length < 0) return errno;
    char buffer[65536];
    for (off_t offset = 0; offset < length;) {
        ssize_t n =
            pread(target.descriptor, buffer,
                  static_cast<size_t>(std::min<off_t>(sizeof buffer, length - offset)), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        for (ssize_t done = 0; done < n;) {
            touched = true;
            ssize_t written =
                pwrite(target.inPlace, buffer + done, static_cast<size_t>(n - done), offset + done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            done += written;
        }
        offset += n;
    }
    touched = true;
    if (ftruncate(target.inPlace, length) != 0) return errno;
    NoteFileSystem(target.inPlace, target.finalPath);
    int file = target.inPlace;
    target.inPlace = -1;
    if (close(file) != 0 && errno != EINTR) return errno;
    return 0;
}

// Why a rewrite in place failed, and what it left.
std::string InPlaceFailure(const OutputTarget& target, int why, bool touched,
                           const std::string& untouched)
{
    if (touched) return CannotWrite(target.name, why) + "; it was being rewritten in place";
    if (why == EOPNOTSUPP || why == ENOSYS) {
        return "cannot write " + target.name +
               " in place (its folder takes no new files): its file system cannot reserve "
               "the space first" +
               untouched;
    }
    return CannotWrite(target.name, why) + untouched;
}

// Keeps the file at path under a hidden name beside it: a hard link, else (no hard links on
// that file system, another user's file under protected_hardlinks) the file itself renamed
// aside (movedAside). Returns 0 or an errno value (kept then empty).
int KeepAside(const std::string& path, std::string& kept, bool& movedAside)
{
    movedAside = false;
    kept = HiddenTemplate(path);
    int why = EEXIST;
    for (int32_t attempt = 0; attempt < 100 && why == EEXIST; ++attempt) {
        FillTemporaryName(kept);
        why = link(path.c_str(), kept.c_str()) == 0 ? 0 : errno;
    }
    if (why == 0) return 0;
    why = EEXIST;
    for (int32_t attempt = 0; attempt < 100 && why == EEXIST; ++attempt) {
        FillTemporaryName(kept);
        why = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0
                  ? 0
                  : errno;
        if (why == EINVAL) {
            // A file system without RENAME_NOREPLACE: a name that nothing has.
            struct stat info;
            if (lstat(kept.c_str(), &info) == 0) why = EEXIST;
            else why = rename(path.c_str(), kept.c_str()) == 0 ? 0 : errno;
        }
    }
    if (why == 0) movedAside = true;
    else kept.clear();
    return why;
}

// Undoes a placement that failed: the outputs placed (renamed over their names) go, the files
// kept aside come back. Returns what could not be put back, for the message; empty when
// everything is as it was.
std::string PutBack(const std::vector<OutputTarget>& targets, const std::vector<bool>& placed,
                    const std::vector<std::string>& kept, const std::vector<bool>& movedAside)
{
    std::string left;
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string& path = targets[i].finalPath;
        bool ok = true;
        if (!kept[i].empty() && (placed[i] || movedAside[i])) {
            ok = rename(kept[i].c_str(), path.c_str()) == 0;
        } else if (!kept[i].empty()) {
            unlink(kept[i].c_str());
        } else if (placed[i]) {
            ok = unlink(path.c_str()) == 0;
        }
        if (!ok) {
            left += (left.empty() ? "; not put back: " : ", ") + targets[i].name +
                    (kept[i].empty() ? " (new)" : " (its old file is " + kept[i] + ")");
        }
    }
    return left;
}

// PlaceOutputs with the signals held off.
int32_t PlaceTogether(std::vector<OutputTarget>& targets, std::string& error)
{
    const size_t count = targets.size();
    const std::string unchanged = "; none of the " + std::to_string(count) + " files was changed";
    std::vector<bool> placed(count, false);
    std::vector<std::string> kept(count);
    std::vector<bool> movedAside(count, false);
    // 1. Space for the files rewritten in place, before any file changes.
    for (size_t i = 0; i < count; ++i) {
        if (targets[i].inPlace < 0) continue;
        int why = ReserveInPlace(targets[i]);
        if (why != 0) {
            error = InPlaceFailure(targets[i], why, false, unchanged);
            return ExitFile;
        }
    }
    // 2. The files that renames will replace, kept aside.
    for (size_t i = 0; i < count; ++i) {
        struct stat info;
        if (targets[i].temporary.empty() || lstat(targets[i].finalPath.c_str(), &info) != 0)
            continue;
        bool moved = false;
        int why = KeepAside(targets[i].finalPath, kept[i], moved);
        movedAside[i] = moved;
        if (why != 0) {
            error = CannotWrite(targets[i].name, why) + PutBack(targets, placed, kept, movedAside) +
                    unchanged;
            return ExitFile;
        }
    }
    // 3. Every temporary renamed into place.
    for (size_t i = 0; i < count; ++i) {
        if (targets[i].temporary.empty()) continue;
        int why = RenameTrackedTemporary(targets[i].temporary, targets[i].finalPath);
        if (why != 0) {
            std::string left = PutBack(targets, placed, kept, movedAside);
            error = CannotWrite(targets[i].name, why) + (left.empty() ? unchanged : left);
            return ExitFile;
        }
        placed[i] = true;
        targets[i].temporary.clear();
    }
    // 4. The files rewritten in place, last: with their space reserved, only a failing disk
    // stops them, and what it leaves is named.
    std::string rewritten;
    for (size_t i = 0; i < count; ++i) {
        if (targets[i].inPlace < 0) continue;
        bool touched = false;
        int why = WriteInPlace(targets[i], touched);
        if (why != 0) {
            std::string left = PutBack(targets, placed, kept, movedAside);
            error = InPlaceFailure(targets[i], why, touched, "") + left +
                    (rewritten.empty() ? "" : "; rewritten in place before it: " + rewritten);
            return ExitFile;
        }
        rewritten += (rewritten.empty() ? "" : ", ") + targets[i].name;
    }
    // 5. All in place: the kept files go.
    for (const std::string& name : kept) {
        if (!name.empty()) unlink(name.c_str());
    }
    CountSymbolsWritten(static_cast<int64_t>(count));
    return ExitOk;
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
    std::string temporary = HiddenTemplate(target.finalPath);
    int descriptor = CreateTrackedTemporary(temporary, 0666);
    if (descriptor < 0) {
        int why = errno;
        if (exists && (why == EACCES || why == EPERM)) return OpenInPlace(target, error);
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
    if (target.inPlace >= 0) {
        // The image stays in its memory file until PlaceOutput.
        if (why == 0) return ExitOk;
        AbandonOutput(target);
        error = CannotWrite(target.name, why) + "; the file is left as it was";
        return ExitFile;
    }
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
    if (target.inPlace >= 0) {
        HoldInterrupts();
        bool touched = false;
        int why = ReserveInPlace(target);
        if (why == 0) why = WriteInPlace(target, touched);
        if (why == 0) CountSymbolsWritten(1);
        ReleaseInterrupts();
        if (why != 0) {
            error = InPlaceFailure(target, why, touched, "; the file is left as it was");
            AbandonOutput(target);
            return ExitFile;
        }
        AbandonOutput(target);
    } else if (target.temporary.empty()) {
        CountSymbolsWritten(1);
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

int32_t PlaceOutputs(std::vector<OutputTarget>& targets, std::string& error)
{
    if (targets.size() == 1) return PlaceOutput(targets[0], error);
    HoldInterrupts();
    int32_t result = PlaceTogether(targets, error);
    ReleaseInterrupts();
    for (OutputTarget& target : targets) AbandonOutput(target);
    return result;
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
    if (target.inPlace >= 0) close(target.inPlace);
    target.inPlace = -1;
    if (!target.temporary.empty()) DropTrackedTemporary(target.temporary);
    target.temporary.clear();
}

bool NameFits(const std::string& path, std::string& error)
{
    if (path.size() >= PATH_MAX) {
        error = std::string(strerror(ENAMETOOLONG)) + " (" + std::to_string(path.size()) +
                " bytes, where a path holds at most " + std::to_string(PATH_MAX - 1) + ")";
        return false;
    }
    // Each part against the limit of the folder it sits in, or of the nearest one that exists.
    std::string folder = !path.empty() && path[0] == '/' ? "/" : ".";
    size_t limit = NameLimit(folder);
    bool folderExists = true;
    for (size_t start = 0; start < path.size();) {
        size_t slash = std::min(path.find('/', start), path.size());
        size_t length = slash - start;
        if (length > limit) {
            error = std::string(strerror(ENAMETOOLONG)) + " (a name of " + std::to_string(length) +
                    " bytes, where the file system takes " + std::to_string(limit) + ")";
            return false;
        }
        if (length != 0 && slash < path.size()) {
            struct stat info;
            folder = path.substr(0, slash);
            folderExists =
                folderExists && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            if (folderExists) limit = NameLimit(folder);
        }
        start = slash + 1;
    }
    return true;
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

namespace {

bool& StandardInputClosed()
{
    static bool closed = false;
    return closed;
}

}  // namespace

void GuardStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        if (descriptor == STDIN_FILENO) StandardInputClosed() = true;
        if (descriptor == STDOUT_FILENO) StandardOutputClosed() = true;
        // A folder opened for reading: reads fail with EISDIR, writes with EBADF.
        int placeholder = open("/", O_RDONLY | O_DIRECTORY);
        if (placeholder >= 0 && placeholder != descriptor) {
            dup2(placeholder, descriptor);
            close(placeholder);
        }
    }
}

bool StandardInputWasClosed() { return StandardInputClosed(); }
