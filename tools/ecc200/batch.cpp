// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line of a file, encoded on several threads, with a progress bar
// and a summary of every line that failed.
#include "batch.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "input.h"
#include "output.h"
#include "payload.h"
#include "render.h"
#include "size_choice.h"

namespace {

struct BatchItem {
    int32_t lineNumber = 0;
    std::vector<uint8_t> data;
    int32_t result = ExitOk;
    std::string message;
};

// Lines end at \n; a \r before it belongs to the line break. Empty lines carry no item.
std::vector<BatchItem> SplitLines(const std::vector<uint8_t>& file)
{
    std::vector<BatchItem> items;
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < file.size()) {
        size_t end = start;
        while (end < file.size() && file[end] != '\n') ++end;
        ++lineNumber;
        size_t stop = end;
        if (stop > start && file[stop - 1] == '\r') --stop;
        if (stop > start) {
            BatchItem item;
            item.lineNumber = lineNumber;
            item.data.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                             file.begin() + static_cast<std::ptrdiff_t>(stop));
            items.push_back(std::move(item));
        }
        start = end + 1;
    }
    return items;
}

void ProcessItem(BatchItem& item, const Options& options, OutputFormat format)
{
    Payload payload;
    item.result = BuildPayload(item.data, options, payload, item.message);
    if (item.result != ExitOk) return;
    EncodeOutcome outcome;
    item.result = EncodePayload(payload, options, outcome, item.message);
    if (item.result != ExitOk) return;
    std::string file;
    item.result = RenderSymbol(outcome.symbols[0], format, options, file, item.message);
    if (item.result != ExitOk) return;
    item.result = WriteFileAtomic(FormatNumberedName(options.outputPath, item.lineNumber), file, item.message);
}

// The progress bar: one line on standard error, redrawn in place.
void DrawProgress(size_t done, size_t total)
{
    const int32_t width = 40;
    int32_t filled = total == 0 ? width : static_cast<int32_t>(done * width / total);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, '.');
    fprintf(stderr, "\r[%s] %zu/%zu", bar.c_str(), done, total);
    fflush(stderr);
}

}  // namespace

int32_t RunBatch(const Options& options, OutputFormat format)
{
    std::string error;
    std::vector<uint8_t> file;
    int32_t result = ReadWholeFile(options.batchFile, file, error);
    if (result != ExitOk) {
        fprintf(stderr, "ecc200: %s\n", error.c_str());
        return result;
    }
    std::vector<BatchItem> items = SplitLines(file);
    if (items.empty()) {
        fprintf(stderr, "ecc200: %s holds no data lines\n", options.batchFile.c_str());
        return ExitData;
    }
    // A missing or read-only folder would fail every line the same way: say it once.
    result = CheckFolderWritable(FormatNumberedName(options.outputPath, items[0].lineNumber), error);
    if (result != ExitOk) {
        fprintf(stderr, "ecc200: %s\n", error.c_str());
        return result;
    }

    Options itemOptions = options;
    itemOptions.verbose = false;
    int32_t threadCount = options.threads;
    if (threadCount <= 0) threadCount = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    threadCount = std::min<int32_t>(threadCount, static_cast<int32_t>(items.size()));

    // Each worker takes the next line; the encoder's work buffers are per thread.
    std::atomic<size_t> next(0);
    std::atomic<size_t> done(0);
    auto work = [&] {
        for (;;) {
            size_t index = next.fetch_add(1);
            if (index >= items.size()) return;
            ProcessItem(items[index], itemOptions, format);
            done.fetch_add(1);
        }
    };

    bool showProgress = StandardErrorIsTerminal();
    std::mutex progressMutex;
    std::condition_variable progressWake;
    bool finished = false;
    std::thread progress;
    if (showProgress) {
        progress = std::thread([&] {
            std::unique_lock<std::mutex> lock(progressMutex);
            while (!finished) {
                DrawProgress(done.load(), items.size());
                progressWake.wait_for(lock, std::chrono::milliseconds(100));
            }
            DrawProgress(done.load(), items.size());
            fprintf(stderr, "\r\x1b[K");
        });
    }
    std::vector<std::thread> workers;
    for (int32_t i = 1; i < threadCount; ++i) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    if (showProgress) {
        {
            std::lock_guard<std::mutex> lock(progressMutex);
            finished = true;
        }
        progressWake.notify_all();
        progress.join();
    }

    // Summary: the failed lines in order, then one count line. A file that could not be
    // written outranks data that could not be encoded in the exit code.
    size_t failed = 0;
    int32_t exitCode = ExitOk;
    for (const BatchItem& item : items) {
        if (item.result == ExitOk) continue;
        ++failed;
        fprintf(stderr, "ecc200: line %d: %s\n", item.lineNumber, item.message.c_str());
        if (item.result == ExitFile || exitCode == ExitOk) exitCode = item.result;
    }
    fprintf(stderr, "ecc200: %zu of %zu symbols written", items.size() - failed, items.size());
    if (failed != 0) fprintf(stderr, "; %zu failed", failed);
    fprintf(stderr, "\n");
    return exitCode;
}
