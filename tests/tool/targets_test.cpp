// SPDX-License-Identifier: MIT
// Where output goes: what is at the path decides how it is written. Devices, FIFOs and
// symlinks are made in a temporary folder (twins of /dev/null and /dev/full by their device
// numbers), never taken from the system.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tool_expect.h"

namespace {

// Serves as both user id and group id in UnwritableFolder: the tool runs under it there, and one
// file is chowned to it.
constexpr int Nobody = 65534;

// False when mknod fails, as it does without the privilege to make devices, so the tests that call
// this skip unless they run as root. The umask still cuts the 0666: under 022 the node gets 0644.
bool MakeCharDevice(const std::string& path, unsigned major, unsigned minor)
{
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

mode_t TypeOf(const std::string& path)
{
    struct stat info;
    // lstat does not follow a link, so a symlink reports S_IFLNK and not the type of its target;
    // the checks that a link survived rest on this. A missing path gives 0, which equals none of
    // the S_IF types compared here.
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    // stat follows links, unlike TypeOf. The mask 07777 keeps the set-user-ID, set-group-ID and
    // sticky bits, so a file of mode 04755 cannot pass for 0755.
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Names that start with a dot: the tool's temporaries.
std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const std::string& name : ListFolder(folder)) {
        // Callers expect an empty result for a tidy folder, so this relies on ListFolder leaving
        // out "." and "..".
        if (name[0] == '.') hidden.push_back(name);
    }
    return hidden;
}

}  // namespace

// Each case prepares the path, runs the tool on it and checks the exit code, the message
// and what is at the path afterwards. Text output (-f txt) is read back with zxing-cpp.
struct TargetCase {
    const char* why;
    // Returning false fails an ASSERT in the loop, which ends the whole test: the cases after it
    // do not run.
    std::function<bool(const TempDir&)> prepare;
    std::string path;  // in the temporary folder
    int exitCode;
    std::string message;  // a part of standard error; empty: nothing on it
    std::function<void(const TempDir&)> check;
};

// The root check covers the whole table, because the first two cases make device nodes.
TEST(ToolTargets, WhatIsAtThePathDecidesHowItIsWritten)
{
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    const TargetCase cases[] = {
        {"a twin of /dev/full: the write error is reported, the device stays",
         [](const TempDir& dir) { return MakeCharDevice(dir.File("full"), 1, 7); }, "full", 3,
         "cannot write ", [](const TempDir& dir) { EXPECT_EQ(TypeOf(dir.File("full")), S_IFCHR); }},
        {"a twin of /dev/null: written in place, never replaced by a regular file",
         [](const TempDir& dir) { return MakeCharDevice(dir.File("null"), 1, 3); }, "null", 0, "",
         [](const TempDir& dir) { EXPECT_EQ(TypeOf(dir.File("null")), S_IFCHR); }},
        {"a symlink is followed: the link stays, its target gets the symbol and keeps its mode",
         [](const TempDir& dir) {
             // The mode is set by chmod after the write, so the umask has no say in it. 0640 also
             // differs from the 0644 a fresh file usually gets under umask 022, so a target made
             // anew without copying the mode would show. The link text is relative and resolves
             // against the link's own folder, not the tool's working folder.
             return WriteFileBytes(dir.File("target.txt"), "old") &&
                    chmod(dir.File("target.txt").c_str(), 0640) == 0 &&
                    symlink("target.txt", dir.File("link.txt").c_str()) == 0;
         },
         "link.txt", 0, "",
         [](const TempDir& dir) {
             EXPECT_EQ(TypeOf(dir.File("link.txt")), S_IFLNK);
             EXPECT_EQ(ModeOf(dir.File("target.txt")), 0640u);
             ExpectContent(ReadToolFile(dir.File("target.txt")), "payload");
         }},
        {"a dangling symlink: its target is made",
         [](const TempDir& dir) {
             // symlink does not look at its target, so this succeeds although made.txt does not
             // exist yet.
             return symlink("made.txt", dir.File("dangling.txt").c_str()) == 0;
         },
         "dangling.txt", 0, "",
         [](const TempDir& dir) {
             EXPECT_EQ(TypeOf(dir.File("dangling.txt")), S_IFLNK);
             ExpectContent(ReadToolFile(dir.File("made.txt")), "payload");
         }},
        {"a chain of symlinks into another folder",
         [](const TempDir& dir) {
             // two.txt leads to one.txt, which leads to sub/end.txt, so the tool has to follow two
             // links and ends up in a different folder from the path it was given.
             return mkdir(dir.File("sub").c_str(), 0755) == 0 &&
                    WriteFileBytes(dir.File("sub/end.txt"), "old") &&
                    symlink("sub/end.txt", dir.File("one.txt").c_str()) == 0 &&
                    symlink("one.txt", dir.File("two.txt").c_str()) == 0;
         },
         "two.txt", 0, "",
         [](const TempDir& dir) {
             ExpectContent(ReadToolFile(dir.File("sub/end.txt")), "payload");
             EXPECT_EQ(TypeOf(dir.File("one.txt")), S_IFLNK);
             // The check at the end of the loop lists only the top folder; a temporary made beside
             // the real target would be in sub.
             EXPECT_TRUE(HiddenFiles(dir.File("sub")).empty());
         }},
        {"a symlink loop is an error, not a hang",
         [](const TempDir& dir) {
             // a.txt points to b.txt and back again. Resolving either fails with ELOOP, whose
             // system text is the message expected below.
             return symlink("b.txt", dir.File("a.txt").c_str()) == 0 &&
                    symlink("a.txt", dir.File("b.txt").c_str()) == 0;
         },
         "a.txt", 3, "Too many levels of symbolic links",
         [](const TempDir& dir) { EXPECT_EQ(TypeOf(dir.File("a.txt")), S_IFLNK); }},
        {"a replaced file keeps its mode",
         [](const TempDir& dir) {
             return WriteFileBytes(dir.File("mode.txt"), "old") &&
                    chmod(dir.File("mode.txt").c_str(), 0604) == 0;
         },
         "mode.txt", 0, "",
         [](const TempDir& dir) {
             EXPECT_EQ(ModeOf(dir.File("mode.txt")), 0604u);
             ExpectContent(ReadToolFile(dir.File("mode.txt")), "payload");
         }},
        {"a folder is no output",
         [](const TempDir& dir) { return mkdir(dir.File("folder.txt").c_str(), 0755) == 0; },
         "folder.txt", 3, "Is a directory",
         [](const TempDir& dir) { EXPECT_EQ(TypeOf(dir.File("folder.txt")), S_IFDIR); }},
        {"a socket cannot be opened: an error, and the socket stays",
         [](const TempDir& dir) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             struct sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             std::string path = dir.File("socket");
             // sun_path is a fixed array and has to hold the terminating zero too, hence >= and
             // not >: with 108 bytes, the longest path that fits has 107 characters.
             if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
             memcpy(address.sun_path, path.c_str(), path.size() + 1);
             // bind is what creates the socket node in the folder. Closing the descriptor does not
             // remove it, so the node is still there when the tool runs.
             bool ok = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return ok;
         },
         "socket", 3, "cannot write",
         [](const TempDir& dir) { EXPECT_EQ(TypeOf(dir.File("socket")), S_IFSOCK); }},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh folder for each case, so names and leftovers of one cannot affect the next.
        TempDir dir;
        ASSERT_TRUE(c.prepare(dir));
        ToolRun run = RunTool({"-f", "txt", "-o", dir.File(c.path), "payload"});
        EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
        if (c.message.empty()) {
            EXPECT_TRUE(run.err.empty()) << run.err;
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            // The first newline has to be the last character: for "ab\n" find gives 2 and size is
            // 3. On empty text both sides would be npos and compare equal; the check above rules
            // that out, since the message sought is not empty.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
        c.check(dir);
        EXPECT_TRUE(HiddenFiles(dir.path).empty()) << "a temporary was left behind";
    }
}

TEST(ToolTargets, FifoIsWrittenInPlace)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // The reader needs its own thread: opening a FIFO for reading blocks until a writer opens it,
    // and the other way round, so one thread doing both in turn would hang.
    std::thread reader([&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t n = 0;
        // read returns 0 once the last writer has closed the FIFO, which ends the loop; until then
        // a read may deliver just part of the output, so the pieces are appended.
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
        if (fd >= 0) close(fd);
    });
    ToolRun run = RunTool({"-f", "txt", "-o", fifo, "through a FIFO"});
    // Only after the join may received be used here, as the reader thread writes to it without a
    // lock.
    reader.join();
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadModuleRows(received, 4, image, why)) << why;
    ExpectContent(ReadWithZxing(image), "through a FIFO");
}

TEST(ToolTargets, LinkToTheToolsOwnStandardOutput)
{
    // /dev/stdout's kind of link (into /proc, to a pipe) made in the temporary folder.
    TempDir dir;
    // /proc/self stands for whichever process resolves it, so the link made here leads to the
    // tool's standard output when the tool opens it, not to the test's.
    ASSERT_EQ(symlink("/proc/self/fd/1", dir.File("stdout").c_str()), 0);
    ToolRun run = RunTool({"-f", "txt", "-o", dir.File("stdout"), "to the pipe"});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadModuleRows(run.out, 4, image, why)) << why;
    ExpectContent(ReadWithZxing(image), "to the pipe");
    EXPECT_EQ(TypeOf(dir.File("stdout")), S_IFLNK);

    // Standard output redirected to a file: that very file gets the symbol, not a new one
    // renamed over its name.
    ASSERT_TRUE(WriteFileBytes(dir.File("redirected.txt"), ""));
    struct stat before;
    ASSERT_EQ(stat(dir.File("redirected.txt").c_str(), &before), 0);
    RunSetup setup;
    setup.stdoutPath = dir.File("redirected.txt");
    run = RunToolWith({"-f", "txt", "-o", dir.File("stdout"), "to the file"}, setup);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    struct stat after;
    ASSERT_EQ(stat(dir.File("redirected.txt").c_str(), &after), 0);
    // Writing in place keeps the inode number, while a new file renamed over the name would bring
    // its own.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the redirected file was replaced";
    ExpectContent(ReadToolFile(dir.File("redirected.txt")), "to the file");
}

TEST(ToolTargets, UnwritableFolder)
{
    // Root ignores permissions, so the tool runs as nobody.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as nobody";
    TempDir dir;
    // The other user needs search permission on this folder to reach anything below it.
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    const std::string folder = dir.File("closed");
    // Owned by root with 0755, so nobody can enter and list it but cannot create, rename or delete
    // entries. That rules out a temporary file beside the target.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileBytes(folder + "/mine.png", "old"));
    ASSERT_EQ(chown((folder + "/mine.png").c_str(), Nobody, Nobody), 0);
    RunSetup setup;
    setup.user = Nobody;

    // A writable file in it is written in place.
    ToolRun run = RunToolWith({"-o", folder + "/mine.png", "in place"}, setup);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    ExpectContent(ReadToolFile(folder + "/mine.png"), "in place");

    // A new file cannot be made there: the reason, exit 3, nothing left.
    run = RunToolWith({"-o", folder + "/new.png", "no room"}, setup);
    EXPECT_EQ(run.exitCode, 3) << Describe(run);
    EXPECT_EQ(run.err, "ecc200: cannot write " + folder + "/new.png: Permission denied\n");
    // The full listing is compared, so neither new.png nor a temporary under any name may remain.
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"mine.png"});

    // In an open folder, replacing root's set-user-ID file gives nobody's file without the bit.
    const std::string open = dir.File("open");
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask (0777 becomes 0755 under 022); chmod is not.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_TRUE(WriteFileBytes(open + "/setuid.png", "old"));
    // Others get only read and execute from the 5, so nobody cannot write into this file;
    // replacing it works through the write permission on the folder.
    ASSERT_EQ(chmod((open + "/setuid.png").c_str(), 04755), 0);
    run = RunToolWith({"-o", open + "/setuid.png", "no bit"}, setup);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(ModeOf(open + "/setuid.png"), 0755u);
    ExpectContent(ReadToolFile(open + "/setuid.png"), "no bit");
}

TEST(ToolTargets, StandardOutputIsChecked)
{
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    TempDir dir;
    const std::string full = dir.File("full");
    ASSERT_TRUE(MakeCharDevice(full, 1, 7));
    const std::vector<std::string> commands[] = {
        {"--help"},
        {"--version"},
        {"-V"},
        {"--sizes"},
        {"shown in the terminal"},
        {"-f", "svg", "-o", "-", "svg"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        RunSetup toFull;
        // Each write to this device fails with ENOSPC, the source of the text expected below.
        // Output as short as a version line may sit in a stdio buffer, where such an error appears
        // only at the flush.
        toFull.stdoutPath = full;
        ToolRun run = RunToolWith(args, toFull);
        EXPECT_EQ(run.exitCode, 3);
        // Compared whole, so a second message or any other text on standard error fails too.
        EXPECT_EQ(run.err, "ecc200: cannot write standard output: No space left on device\n");
        RunSetup closed;
        // With descriptor 1 closed, the next file a process opens can be given that number, so a
        // closed standard output is a separate case from a failing one.
        closed.closeStdout = true;
        run = RunToolWith(args, closed);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err, "ecc200: cannot write standard output: it is closed\n");
    }
}
