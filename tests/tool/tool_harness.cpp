// SPDX-License-Identifier: MIT
// Test helper: runs the built ecc200 binary with pipes or on a pseudo-terminal.
#include "tool_harness.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#ifndef ECC200_TOOL_PATH
#  error "ECC200_TOOL_PATH must name the built tool"
#endif

namespace {

// Starts the built tool in a child process, sets up its folder, limits, user, signals and
// environment between fork and exec, and gathers its output and exit status in a ToolRun. RunTool
// fills a RunSetup and hands over to RunToolWith, which serves three pipes from one poll loop;
// RunToolOnTerminal uses a pseudo-terminal instead, so both outputs arrive as one stream. In
// either route a failed change of folder or a failed exec shows as exit code 127. TempDir and the
// file functions give tests a scratch folder and a way to look at what the tool wrote there.
std::vector<char*> MakeArgv(const std::vector<std::string>& args, std::vector<std::string>& storage)
{
    storage.clear();
    storage.push_back(ECC200_TOOL_PATH);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of storage, so storage must be complete before this loop and
    // must outlive argv: a later push_back could move the strings.
    for (std::string& arg : storage) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return argv;
}

// A tool ended by a signal, as after a timeout, has no exit status and gives -1.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// In the child before exec: "NAME=value" set, "NAME" removed.
void ApplyEnvironment(const std::vector<std::string>& environment)
{
    for (const std::string& entry : environment) {
        // The first = splits the entry: A=b=c sets A to b=c, and A= sets an empty value instead of
        // removing A.
        size_t equals = entry.find('=');
        if (equals == std::string::npos) unsetenv(entry.c_str());
        else setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
}

// In the child before exec: every signal the tool handles at its default and none blocked,
// whatever the test runner set.
void ResetSignals()
{
    // Ignored signals stay ignored across exec, and RunToolWith itself leaves SIGPIPE ignored in
    // the test process, so later children would inherit that without this loop.
    for (int signal :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ}) {
        ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input,
                const std::string& workDir)
{
    RunSetup setup;
    setup.input = input;
    setup.workDir = workDir;
    return RunToolWith(args, setup);
}

ToolRun RunToolWith(const std::vector<std::string>& args, const RunSetup& setup)
{
    ToolRun run;
    std::vector<std::string> storage;
    std::vector<char*> argv = MakeArgv(args, storage);
    // Another user may not reach the built tool: the checkout can sit in a folder only its
    // owner enters. That run executes a copy in a folder open to all, removed afterwards.
    std::string copyFolder;
    if (setup.user >= 0) {
        char folder[] = "/tmp/ecc200-tool-bin-XXXXXX";
        std::error_code error;
        // mkdtemp makes the folder for its owner alone; the chmod lets the other user enter it.
        if (mkdtemp(folder) == nullptr || chmod(folder, 0755) != 0) return run;
        copyFolder = folder;
        storage[0] = copyFolder + "/ecc200";
        std::filesystem::copy_file(ECC200_TOOL_PATH, storage[0], error);
        if (error || chmod(storage[0].c_str(), 0755) != 0) {
            std::filesystem::remove_all(copyFolder, error);
            return run;
        }
        // Assigning storage[0] may have moved its characters, so the pointer taken in MakeArgv
        // must be renewed.
        argv[0] = &storage[0][0];
    }
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        std::error_code error;
        if (!copyFolder.empty()) std::filesystem::remove_all(copyFolder, error);
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The child must drop its copy of inPipe[1] too, or the tool would hold its own input open
        // and never see its end.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (!setup.workDir.empty() && chdir(setup.workDir.c_str()) != 0) _exit(127);
        if (!setup.stdoutPath.empty()) {
            // Opened after the change of folder, so a relative path counts from workDir. Without
            // O_CREAT the file or device must already exist.
            int out = open(setup.stdoutPath.c_str(), O_WRONLY);
            if (out < 0 || dup2(out, 1) < 0) _exit(127);
            close(out);
        }
        if (setup.closeStdout) close(1);
        if (setup.closeStdin) close(0);
        if (setup.memoryLimit > 0) {
            struct rlimit limit = {static_cast<rlim_t>(setup.memoryLimit),
                                   static_cast<rlim_t>(setup.memoryLimit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        // Writing past this limit raises SIGXFSZ, which ResetSignals below puts back to its
        // default.
        if (setup.fileSizeLimit > 0) {
            struct rlimit limit = {static_cast<rlim_t>(setup.fileSizeLimit),
                                   static_cast<rlim_t>(setup.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (setup.user >= 0 &&
            (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(setup.user)) != 0 ||
             setuid(static_cast<uid_t>(setup.user)) != 0)) {
            _exit(127);
        }
        ResetSignals();
        ApplyEnvironment(setup.environment);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    // While the parent held this write end, reading the pipe would never report its end and the
    // loop below could not finish.
    close(outPipe[1]);
    close(errPipe[1]);
    // A tool that stops reading early then makes write fail with an error instead of ending the
    // test process. The setting stays in force after the run.
    signal(SIGPIPE, SIG_IGN);
    // Feed standard input and drain both outputs together, so that no pipe fills up.
    const std::string& input = setup.input;
    size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true;
    bool errOpen = true;
    bool signalled = false;
    bool killed = false;
    // The loop ends when both outputs are closed, not when the child exits, so output still in the
    // pipes is collected.
    while (outOpen || errOpen) {
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!killed && elapsed > setup.timeoutSeconds) {
            kill(child, SIGKILL);
            killed = true;
        }
        if (!signalled && setup.signalWhen && setup.signalWhen()) {
            kill(child, setup.signal);
            signalled = true;
        }
        struct pollfd fds[3];
        int count = 0;
        int outIndex = -1;
        int errIndex = -1;
        int inIndex = -1;
        if (outOpen) {
            fds[count] = {outPipe[0], POLLIN, 0};
            outIndex = count++;
        }
        if (errOpen) {
            fds[count] = {errPipe[0], POLLIN, 0};
            errIndex = count++;
        }
        if (inFd >= 0) {
            fds[count] = {inFd, POLLOUT, 0};
            inIndex = count++;
        }
        // The 5 ms limit brings the loop back to the timeout and signalWhen checks even while the
        // tool prints nothing.
        int ready = poll(fds, static_cast<nfds_t>(count), 5);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[65536];
        // Any event leads to a read, a hang-up included: read first hands out what is left, then
        // returns 0.
        if (outIndex >= 0 && fds[outIndex].revents != 0) {
            ssize_t n = read(outPipe[0], buffer, sizeof buffer);
            if (n <= 0) outOpen = false;
            else run.out.append(buffer, static_cast<size_t>(n));
        }
        if (errIndex >= 0 && fds[errIndex].revents != 0) {
            ssize_t n = read(errPipe[0], buffer, sizeof buffer);
            if (n <= 0) errOpen = false;
            else run.err.append(buffer, static_cast<size_t>(n));
        }
        if (inIndex >= 0 && fds[inIndex].revents != 0) {
            ssize_t n = write(inFd, input.data() + written,
                              std::min<size_t>(input.size() - written, 65536));
            if (n > 0) written += static_cast<size_t>(n);
            // A failed write means the tool takes no more input; the rest is dropped and the run
            // goes on. Closing the pipe is what tells the tool its input has ended.
            if (n <= 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    // Input can be left over when the tool closes both outputs first. Closing here keeps a tool
    // that still reads from blocking the waitpid below.
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = ExitCodeOf(status);
    if (!copyFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(copyFolder, error);
    }
    return run;
}

ToolRun RunToolOnTerminal(const std::vector<std::string>& args, const std::string& workDir,
                          const std::vector<std::string>& environment)
{
    ToolRun run;
    std::vector<std::string> storage;
    std::vector<char*> argv = MakeArgv(args, storage);
    struct winsize size = {};
    size.ws_row = 60;
    size.ws_col = 200;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return run;
    if (child == 0) {
        // Raw mode: the terminal passes bytes through unchanged (no \n to \r\n).
        struct termios modes;
        if (tcgetattr(0, &modes) == 0) {
            cfmakeraw(&modes);
            tcsetattr(0, TCSANOW, &modes);
        }
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        ResetSignals();
        ApplyEnvironment({"TERM=xterm", "NO_COLOR"});
        // Applied after the defaults so that the caller wins: TERM=dumb here replaces xterm.
        ApplyEnvironment(environment);
        execv(argv[0], argv.data());
        _exit(127);
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = ExitCodeOf(status);
    return run;
}

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/ecc200-tool-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path = name.data();
}

TempDir::~TempDir()
{
    // FTW_DEPTH visits a folder after its contents, so remove finds it empty; FTW_PHYS removes
    // symbolic links themselves and leaves their targets alone.
    if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail only when fclose flushes them, so its result counts too. It stands
    // first so that the file is closed even after a short write.
    return fclose(file) == 0 && ok;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* folder = opendir(path.c_str());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (folder == nullptr) return names;
    while (struct dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Describe(const ToolRun& run)
{
    return "exit " + std::to_string(run.exitCode) + ", stderr: " + run.err;
}
