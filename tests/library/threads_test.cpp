// SPDX-License-Identifier: MIT
// Several threads encoding at once through the shared library: each call must give exactly
// the image that the same call gives alone, since every call has its own work buffers.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ecc200.h"
#include "oracle/iso_sizes.h"
#include "oracle/readers.h"

namespace {

struct Job {
    int sizeIndex;
    int32_t mode;
    std::string data;
    std::vector<uint8_t> image;  // the image of the same call made alone
};

// Different sizes (small to 144x144, squares and rectangles), modes and data, so that two
// overlapping calls would leave different codewords and matrices in shared buffers.
std::vector<Job> MakeJobs()
{
    std::vector<Job> jobs;
    const int sizes[] = {0, 3, 8, 14, 18, 23, 25, 30, 21, 11};
    for (int i = 0; i < 10; ++i) {
        const IsoSize* size = FindIsoSize(sizes[i]);
        Job job{size->sizeIndex, i % 7, "", {}};
        // Digits, capitals and spaces suit every mode, and half the C40 capacity fits in
        // every scheme; the job number varies the text.
        const int length = std::max(1, size->alphanumeric / 2);
        for (int k = 0; k < length; ++k)
            job.data += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "[(k * (i + 3) + i) % 37];
        jobs.push_back(job);
    }
    return jobs;
}

int32_t RunJob(const Job& job, std::vector<uint8_t>* image)
{
    const IsoSize* size = FindIsoSize(job.sizeIndex);
    image->assign(static_cast<size_t>(size->rows * size->cols), 0xA5);
    return EncodeDataMatrix(job.sizeIndex, job.mode,
                            reinterpret_cast<const uint8_t*>(job.data.data()),
                            static_cast<int32_t>(job.data.size()), image->data(),
                            static_cast<int32_t>(image->size()), nullptr, 0);
}

TEST(Threads, ConcurrentCallsGiveTheImagesOfLoneCalls)
{
    std::vector<Job> jobs = MakeJobs();
    for (Job& job : jobs) {
        SCOPED_TRACE("sizeIndex " + std::to_string(job.sizeIndex) + ", mode " +
                     std::to_string(job.mode));
        ASSERT_EQ(RunJob(job, &job.image), ResultOk);
        // The reference itself must be right, or equal images would prove little.
        const IsoSize* size = FindIsoSize(job.sizeIndex);
        std::string decoded;
        DecodeInfo info;
        ASSERT_TRUE(DecodeSymbol(job.image.data(), size->rows, size->cols, &decoded, &info))
            << info.reader << ": " << info.error;
        ASSERT_EQ(decoded, job.data);
    }

    constexpr int ThreadCount = 12;
    constexpr int Rounds = 30;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::string> mismatches(ThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            std::vector<uint8_t> image;
            for (int round = 0; round < Rounds; ++round)
                for (size_t j = 0; j < jobs.size(); ++j) {
                    // Each thread walks the jobs in its own order.
                    const Job& job = jobs[(j * 3 + static_cast<size_t>(t)) % jobs.size()];
                    const int32_t result = RunJob(job, &image);
                    if ((result != ResultOk || image != job.image) && mismatches[t].empty())
                        mismatches[t] =
                            "thread " + std::to_string(t) + ", round " + std::to_string(round) +
                            ", sizeIndex " + std::to_string(job.sizeIndex) + ", mode " +
                            std::to_string(job.mode) + ": result " + std::to_string(result) +
                            (result == ResultOk ? ", image differs" : "");
                }
        });
    while (ready.load() < ThreadCount) std::this_thread::yield();
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    for (const std::string& mismatch : mismatches) EXPECT_EQ(mismatch, "");
}

}  // namespace
