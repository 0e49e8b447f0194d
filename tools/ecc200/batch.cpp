// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line of a file, encoded on several threads, with a progress bar
// and a report of every line that failed.
#include "batch.h"

#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "colour.h"
#include "input.h"
#include "message.h"
#include "mirror_name.h"
#include "output.h"
#include "payload.h"
#include "render.h"
#include "size_choice.h"

namespace {

// Lines held at once: enough to keep every thread busy, few enough to bound memory.
constexpr size_t ChunkLines = 4096;

// Threads get a small stack: an encode needs a few tens of KB of it, and a smaller stack lets
// more threads start under a memory limit.
constexpr size_t WorkerStackBytes = 512 * 1024;
constexpr size_t ThreadHeadroomBytes = 32 * 1024 * 1024;

struct BatchItem {
    int64_t lineNumber = 0;
    std::vector<uint8_t> data;
    int32_t result = ExitOk;
    std::string message;
};

// What the workers share: the pattern and the chunk being worked on.
struct BatchRun {
    const Options* options = nullptr;
    NumberPattern pattern;
    int32_t defaultWidth = 2;
    bool text = false;
    std::vector<BatchItem>* items = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    // Names already written, when the number sits in a folder name and two lines could meet.
    std::mutex namesLock;
    std::set<std::string> names;
};

// The canonical name of a file about to be written, for the check that two lines never write
// the same file: its folder resolved (it exists by now) and its own name.
std::string CanonicalName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    char* resolved = realpath(folder.c_str(), nullptr);
    std::string name = (resolved != nullptr ? std::string(resolved) : folder) + "/" +
                       (slash == std::string::npos ? path : path.substr(slash + 1));
    free(resolved);
    return name;
}

void ProcessItem(BatchItem& item, BatchRun& run, Sink& sink)
{
    const Options& options = *run.options;
    Payload payload;
    item.result = BuildPayload(item.data, run.text, options, payload, item.message);
    if (item.result != ExitOk) return;
    EncodeOutcome outcome;
    item.result = EncodePayload(payload, options, outcome, item.message);
    if (item.result != ExitOk) return;
    const SymbolImage& symbol = outcome.symbols[0];
    item.result = CheckImageSize(symbol.rows, symbol.cols, options, item.message);
    if (item.result != ExitOk) return;
    std::string path = options.mirror
                           ? MirrorName(options.outputPath, item.data)
                           : NumberedName(run.pattern, item.lineNumber, run.defaultWidth);
    OutputTarget target;
    item.result = OpenOutput(path, true, target, item.message);
    if (item.result != ExitOk) return;
    if (run.pattern.numberInFolder || options.mirror) {
        std::lock_guard<std::mutex> hold(run.namesLock);
        if (!run.names.insert(CanonicalName(target.finalPath)).second) {
            AbandonOutput(target);
            item.result = ExitUsage;
            item.message = "another line already wrote " + path + "; refusing to replace it";
            return;
        }
    }
    sink.descriptor = target.descriptor;
    sink.used = 0;
    sink.error = 0;
    item.result = RenderSymbol(symbol, options, false, sink, item.message);
    if (item.result != ExitOk) {
        AbandonOutput(target);
        return;
    }
    item.result = CommitOutput(target, sink, item.message);
}

void* Work(void* argument)
{
    BatchRun& run = *static_cast<BatchRun*>(argument);
    // On this thread's stack: a worker that started needs no more memory to write.
    Sink sink;
    for (;;) {
        size_t index = run.next.fetch_add(1);
        if (index >= run.items->size()) return nullptr;
        BatchItem& item = (*run.items)[index];
        if (item.result != ExitOk) {
            // Failed as it was read (a line too long for any symbol).
            run.done.fetch_add(1);
            continue;
        }
        // Under a memory limit an item may find no memory even though its thread started:
        // that item fails, the batch goes on.
        try {
            ProcessItem(item, run, sink);
        } catch (const std::bad_alloc&) {
            item.result = ExitFile;
            item.message = "out of memory";
        }
        run.done.fetch_add(1);
    }
}

// Runs the chunk on `threads` threads, the calling one included. A thread that cannot be
// started (no memory, a process limit) leaves its share to the others.
void RunChunk(BatchRun& run, std::vector<BatchItem>& items, int32_t threads)
{
    run.items = &items;
    run.next.store(0);
    std::vector<pthread_t> workers;
    workers.reserve(static_cast<size_t>(threads));
    // Memory held back while threads start, so that a limit that stops them (ulimit -v) still
    // leaves room for the work itself.
    void* reserve = mmap(nullptr, ThreadHeadroomBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, WorkerStackBytes);
    for (int32_t i = 1;
         i < threads && static_cast<size_t>(i) < items.size() && reserve != MAP_FAILED; ++i) {
        pthread_t worker;
        if (pthread_create(&worker, &attributes, Work, &run) != 0) break;
        workers.push_back(worker);
    }
    pthread_attr_destroy(&attributes);
    if (reserve != MAP_FAILED) munmap(reserve, ThreadHeadroomBytes);
    Work(&run);
    for (pthread_t worker : workers) pthread_join(worker, nullptr);
}

// The progress bar: one line on standard error, redrawn in place. Without a known total
// (a pipe) only the count is shown.
void DrawProgress(size_t done, int64_t total)
{
    if (total < 0) {
        fprintf(stderr, "\r%zu", done);
    } else {
        const int32_t width = 40;
        int32_t filled =
            total == 0 ? width : static_cast<int32_t>(static_cast<int64_t>(done) * width / total);
        std::string bar(static_cast<size_t>(std::min(filled, width)), '#');
        bar.resize(width, '.');
        fprintf(stderr, "\r[%s] %zu/%lld", bar.c_str(), done, static_cast<long long>(total));
    }
    fflush(stderr);
}

// Clears the bar's line: an escape where the terminal takes one, else spaces over it.
void ClearProgress()
{
    fputs(TerminalIsDumb() ? "\r                                                                 "
                             "              \r"
                           : "\r\x1b[K",
          stderr);
}

int32_t Graver(int32_t a, int32_t b)
{
    auto rank = [](int32_t code) {
        return code == ExitFile ? 3 : code == ExitUsage ? 2 : code == ExitData ? 1 : 0;
    };
    return rank(a) >= rank(b) ? a : b;
}

}  // namespace

int32_t RunBatch(const Options& options)
{
    std::string error;
    BatchRun run;
    // -v describes one symbol; a batch has only its summary.
    Options itemOptions = options;
    itemOptions.verbose = false;
    run.options = &itemOptions;
    run.text = DataIsText(options, false);
    // %d is zero-padded to the width of the last line number, when the file can be counted;
    // from a pipe the count is unknown and 6 digits keep a million names in order.
    const int64_t totalLines = CountLines(options.batchFile);
    run.defaultWidth =
        totalLines < 0
            ? 6
            : std::max<int32_t>(2, static_cast<int32_t>(std::to_string(totalLines).size()));
    // The pattern must make a name that the file system takes for the first line, or every
    // line would fail; --mirror names each file after its data instead.
    if (!options.mirror &&
        !ParseNumberPattern(options.outputPath, run.defaultWidth, run.pattern, error)) {
        Say(error);
        return ExitUsage;
    }
    const std::string firstName =
        options.mirror ? std::string() : NumberedName(run.pattern, 1, run.defaultWidth);
    if (!options.mirror && !NameFits(firstName, error)) {
        Say("-o " + options.outputPath + ": no valid name for line 1: " + error);
        return ExitUsage;
    }
    LineReader reader;
    int32_t result = OpenLineReader(options.batchFile, reader, error);
    if (result != ExitOk) {
        Say(error);
        return result;
    }
    int32_t threads = options.threads;
    const int32_t cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 0) threads = cores;
#ifdef M_ARENA_MAX
    // glibc gives each thread a heap arena of 64 MB address space; a few shared arenas keep
    // many threads within a memory limit.
    mallopt(M_ARENA_MAX, std::min(cores, 8));
#endif
    const int64_t limit = InputByteLimit(options);

    bool showProgress = StandardErrorIsTerminal();
    std::atomic<size_t> finishedBefore{0};  // items of the chunks already reported
    // The bar is redrawn by a thread of its own; without one (it could not start) there is none.
    struct Progress {
        std::mutex lock;
        std::condition_variable wake;
        bool finished = false;
        std::atomic<size_t>* before;
        BatchRun* run;
        int64_t total;
    } bar;
    bar.before = &finishedBefore;
    bar.run = &run;
    bar.total = totalLines;
    pthread_t progress;
    auto drawing = [](void* argument) -> void* {
        Progress& bar = *static_cast<Progress*>(argument);
        std::unique_lock<std::mutex> lock(bar.lock);
        while (!bar.finished) {
            DrawProgress(bar.before->load() + bar.run->done.load(), bar.total);
            bar.wake.wait_for(lock, std::chrono::milliseconds(100));
        }
        return nullptr;
    };
    if (showProgress) showProgress = pthread_create(&progress, nullptr, drawing, &bar) == 0;
    size_t items = 0;
    size_t failed = 0;
    int32_t exitCode = ExitOk;
    std::string stopReason;
    std::vector<BatchItem> chunk;
    std::vector<uint8_t> line;
    bool more = true;
    while (more) {
        chunk.clear();
        while (chunk.size() < ChunkLines) {
            int32_t got = ReadLine(reader, limit, line, error);
            if (got == 0) {
                more = false;
                break;
            }
            if (got < 0) {
                // A read error, or a line of a stream without end (/dev/zero): nothing after it
                // can be reached.
                stopReason = error + "; the batch stops there";
                if (got == -ExitData)
                    stopReason += " (no line break in " + std::to_string(EndlessLineBytes >> 20) +
                                  " MiB of a stream)";
                exitCode = Graver(exitCode, -got);
                more = false;
                break;
            }
            BatchItem item;
            item.lineNumber = reader.lineNumber;
            if (got == LineTooLong) {
                // Reported in its place among the others; the batch goes on after it.
                item.result = ExitData;
                item.message = TooLongMessage(limit);
            } else if (line.empty()) {
                continue;
            } else {
                item.data = line;
            }
            chunk.push_back(std::move(item));
        }
        RunChunk(run, chunk, threads);
        {
            // The bar reads both counts under its lock, so it never counts a chunk twice.
            std::lock_guard<std::mutex> lock(bar.lock);
            finishedBefore.fetch_add(chunk.size());
            run.done.store(0);
        }
        // The failures of the chunk, in line order.
        std::string report;
        for (const BatchItem& item : chunk) {
            if (item.result == ExitOk) continue;
            ++failed;
            report += "ecc200: line " + std::to_string(item.lineNumber) + ": " +
                      Shown(item.message) + "\n";
            exitCode = Graver(exitCode, item.result);
        }
        items += chunk.size();
        if (!report.empty()) {
            if (showProgress) ClearProgress();
            fputs(report.c_str(), stderr);
        }
    }
    CloseLineReader(reader);
    if (showProgress) {
        {
            std::lock_guard<std::mutex> lock(bar.lock);
            bar.finished = true;
        }
        bar.wake.notify_all();
        pthread_join(progress, nullptr);
        DrawProgress(finishedBefore.load(), totalLines);
        ClearProgress();
    }
    if (!stopReason.empty()) Say(stopReason);
    if (items == 0 && stopReason.empty()) {
        Say(reader.name + " holds no data lines");
        return ExitData;
    }
    fprintf(stderr, "ecc200: %zu of %zu symbols written", items - failed, items);
    if (failed != 0) fprintf(stderr, "; %zu failed", failed);
    fprintf(stderr, "\n");
    return exitCode;
}
