// SPDX-License-Identifier: MIT
// Termination signals: temporary files in flight are removed before the tool exits.
//
// The signals are blocked in every thread and taken by one thread in sigwait(), so the clean
// up runs as ordinary code. Each thread keeps its temporaries and its count of symbols
// written in a slot of its own, under the slot's lock, so that threads never wait for each
// other. The clean up takes every slot's lock and keeps them until the process is gone: no
// thread can create or rename a temporary after its slot was read, so none is left behind.
// A thread that holds its slot's lock (HoldInterrupts) holds the clean up off with it.
#include "interrupt.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "options.h"

namespace {

// Every signal whose default action ends the process and that a process may catch, but for
// the ones a fault raises (SIGSEGV, SIGBUS, ...), after which no clean up is safe.
const int TerminationSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGPIPE, SIGXFSZ};

struct Slot {
    std::recursive_mutex lock;  // recursive: a thread that holds it off still commits
    std::vector<std::string> temporaries;
    int64_t symbolsWritten = 0;
};

struct InFlight {
    std::mutex lock;  // guards the list of slots
    std::vector<Slot*> slots;
    std::atomic<bool> signalled{false};  // a signal came: the watcher is taking the locks
};

// Never destroyed, nor are the slots: the watcher may still read them while the process exits.
InFlight& Registry()
{
    static InFlight* registry = new InFlight;
    return *registry;
}

Slot& ThreadSlot()
{
    thread_local Slot* slot = nullptr;
    if (slot == nullptr) {
        slot = new Slot;
        InFlight& registry = Registry();
        std::lock_guard<std::mutex> hold(registry.lock);
        registry.slots.push_back(slot);
    }
    return *slot;
}

void* WatchSignals(void* arg)
{
    sigset_t* signals = static_cast<sigset_t*>(arg);
    int signal = 0;
    while (sigwait(signals, &signal) != 0) {
    }
    // Every lock is kept until _exit: nothing more is created or renamed.
    InFlight& registry = Registry();
    registry.signalled.store(true);
    registry.lock.lock();
    int64_t written = 0;
    for (Slot* slot : registry.slots) {
        slot->lock.lock();
        for (const std::string& temporary : slot->temporaries) unlink(temporary.c_str());
        written += slot->symbolsWritten;
    }
    char line[96];
    int length = snprintf(line, sizeof line, "ecc200: interrupted; %lld symbol%s written\n",
                          static_cast<long long>(written), written == 1 ? "" : "s");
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
    for (int signal : TerminationSignals) {
        // Under nohup, SIGHUP is ignored on entry and stays so. (A script's background job
        // starts with SIGINT and SIGQUIT ignored too; they are still caught, since a kill -INT
        // from that script means to stop the tool.)
        struct sigaction action;
        bool ignored = sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
        if (!ignored || signal != SIGHUP) sigaddset(&signals, signal);
    }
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
    if (result != 0) {
        signal(SIGPIPE, SIG_IGN);
        signal(SIGXFSZ, SIG_IGN);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
}

namespace {

thread_local int32_t holds = 0;

}  // namespace

void HoldInterrupts()
{
    ThreadSlot().lock.lock();
    holds += 1;
}

void ReleaseInterrupts()
{
    holds -= 1;
    ThreadSlot().lock.unlock();
    // A signal that came while held ends the tool now, before it goes on (or exits 0).
    if (holds == 0 && Registry().signalled.load()) {
        for (;;) pause();
    }
}

void FillTemporaryName(std::string& pathTemplate)
{
    // Names from a per-thread generator seeded by time, process and thread; O_EXCL (or
    // link's EEXIST) makes a name that is taken fail, and the next is tried.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local uint64_t state = 0;
    if (state == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        state = ((static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                 (static_cast<uint64_t>(getpid()) << 40) ^ reinterpret_cast<uintptr_t>(&state)) |
                1;
    }
    for (size_t i = pathTemplate.size() - 6; i < pathTemplate.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        pathTemplate[i] = letters[state % (sizeof letters - 1)];
    }
}

int CreateTrackedTemporary(std::string& pathTemplate, mode_t mode)
{
    // Like mkstemp, but with the mode of a new file at once (no fchmod after it).
    Slot& slot = ThreadSlot();
    std::lock_guard<std::recursive_mutex> hold(slot.lock);
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        FillTemporaryName(pathTemplate);
        int descriptor =
            open(pathTemplate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            slot.temporaries.push_back(pathTemplate);
            return descriptor;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

int RenameTrackedTemporary(const std::string& temporary, const std::string& finalPath)
{
    Slot& slot = ThreadSlot();
    std::lock_guard<std::recursive_mutex> hold(slot.lock);
    if (rename(temporary.c_str(), finalPath.c_str()) != 0) return errno;
    auto found = std::find(slot.temporaries.begin(), slot.temporaries.end(), temporary);
    if (found != slot.temporaries.end()) slot.temporaries.erase(found);
    return 0;
}

int CommitTrackedTemporary(const std::string& temporary, const std::string& finalPath)
{
    Slot& slot = ThreadSlot();
    std::lock_guard<std::recursive_mutex> hold(slot.lock);
    int why = RenameTrackedTemporary(temporary, finalPath);
    if (why == 0) slot.symbolsWritten += 1;
    return why;
}

void DropTrackedTemporary(const std::string& temporary)
{
    Slot& slot = ThreadSlot();
    std::lock_guard<std::recursive_mutex> hold(slot.lock);
    unlink(temporary.c_str());
    auto found = std::find(slot.temporaries.begin(), slot.temporaries.end(), temporary);
    if (found != slot.temporaries.end()) slot.temporaries.erase(found);
}

void CountSymbolsWritten(int64_t count)
{
    Slot& slot = ThreadSlot();
    std::lock_guard<std::recursive_mutex> hold(slot.lock);
    slot.symbolsWritten += count;
}
