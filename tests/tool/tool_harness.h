// SPDX-License-Identifier: MIT
// Test helper: runs the built ecc200 binary as a user does (arguments, standard input,
// optionally a terminal) and gives back its exit code and output; temporary folders.
#ifndef ECC200_TESTS_TOOL_TOOL_HARNESS_H
#define ECC200_TESTS_TOOL_TOOL_HARNESS_H

#include <functional>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;   // the exit status, or -1 when the tool did not exit normally
    double seconds = 0;  // how long it ran
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs the tool with args, feeding input on standard input (a pipe, so not a terminal), in
// the folder workDir (empty: the current one).
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = std::string(),
                const std::string& workDir = std::string());

// How to run the tool, beyond its arguments.
struct RunSetup {
    std::string input;         // fed on standard input (a pipe)
    std::string workDir;       // empty: the current folder
    std::string stdoutPath;    // non-empty: standard output is this file opened for writing
    bool closeStdout = false;  // standard output closed
    bool closeStdin = false;   // standard input closed (input is then ignored)
    int user = -1;             // >= 0: run as this user id and group id (the harness is root)
    long memoryLimit = 0;      // > 0: address space limit in bytes (ulimit -v)
    long fileSizeLimit = 0;    // > 0: largest file the tool may write, in bytes (ulimit -f)
    // "NAME=value" sets a variable of the tool's environment, "NAME" removes it.
    std::vector<std::string> environment;
    double timeoutSeconds = 60;  // then the tool is killed and exitCode is -1
    // When set, polled every few milliseconds while the tool runs: once it returns true,
    // `signal` is sent to the tool.
    std::function<bool()> signalWhen;
    int signal = 0;
};

ToolRun RunToolWith(const std::vector<std::string>& args, const RunSetup& setup);

// Runs the tool with standard input, output and error on one pseudo-terminal; out holds
// everything the terminal showed (standard error included), err stays empty. The terminal is
// TERM=xterm without NO_COLOR, whatever the test runs under, and environment (as in RunSetup)
// changes that.
ToolRun RunToolOnTerminal(const std::vector<std::string>& args,
                          const std::string& workDir = std::string(),
                          const std::vector<std::string>& environment = {});

// A fresh folder, removed with everything in it when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
    std::string File(const std::string& name) const { return path + "/" + name; }
};

bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Names in a folder, sorted, without . and ..
std::vector<std::string> ListFolder(const std::string& path);

// "exit 1, stderr: ..." for failure messages.
std::string Describe(const ToolRun& run);

#endif
