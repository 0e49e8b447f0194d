// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM: temporary files in flight are removed before the tool exits.
//
// The signals are blocked in every thread and taken by one thread in sigwait(), so the clean
// up runs as ordinary code. The list of temporaries and the count of symbols written are
// guarded by one lock, and the clean up keeps that lock until the process is gone: no thread
// can create or rename a temporary after the list was read, so none is left behind.
#include "interrupt.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "options.h"

namespace {

struct InFlight {
    std::mutex lock;
    std::vector<std::string> temporaries;
    int64_t symbolsWritten = 0;
};

// Never destroyed: the watcher may still use it while the process exits.
InFlight& Registry()
{
    static InFlight* registry = new InFlight;
    return *registry;
}

void* WatchSignals(void* arg)
{
    sigset_t* signals = static_cast<sigset_t*>(arg);
    int signal = 0;
    while (sigwait(signals, &signal) != 0) {
    }
    InFlight& registry = Registry();
    registry.lock.lock();  // held until _exit: nothing more is created or renamed
    for (const std::string& temporary : registry.temporaries) unlink(temporary.c_str());
    char line[96];
    int length = snprintf(line, sizeof line, "ecc200: interrupted; %lld symbol%s written\n",
                          static_cast<long long>(registry.symbolsWritten), registry.symbolsWritten == 1 ? "" : "s");
    if (length > 0 && write(STDERR_FILENO, line, static_cast<size_t>(length)) < 0) {
        // Nothing more can be said.
    }
    _exit(ExitInterrupted + signal);
}

}  // namespace

void StartInterruptWatch()
{
    static sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &signals, &previous) != 0) return;
    Registry();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t watcher;
    int result = pthread_create(&watcher, &attributes, WatchSignals, &signals);
    pthread_attr_destroy(&attributes);
    if (result != 0) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

int CreateTrackedTemporary(std::string& pathTemplate)
{
    InFlight& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    int descriptor = mkstemp(&pathTemplate[0]);
    if (descriptor >= 0) registry.temporaries.push_back(pathTemplate);
    return descriptor;
}

int CommitTrackedTemporary(const std::string& temporary, const std::string& finalPath)
{
    InFlight& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    if (rename(temporary.c_str(), finalPath.c_str()) != 0) return errno;
    auto& list = registry.temporaries;
    list.erase(std::find(list.begin(), list.end(), temporary));
    registry.symbolsWritten += 1;
    return 0;
}

void DropTrackedTemporary(const std::string& temporary)
{
    InFlight& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    unlink(temporary.c_str());
    auto& list = registry.temporaries;
    auto found = std::find(list.begin(), list.end(), temporary);
    if (found != list.end()) list.erase(found);
}

void CountSymbolWritten()
{
    InFlight& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.symbolsWritten += 1;
}
