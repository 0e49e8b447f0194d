// SPDX-License-Identifier: MIT
// Many threads encoding at once through the exported function. The work buffers are the
// call's own, so every call must give exactly the result and the image that the same request
// gives when it runs alone; a shared buffer shows up as a foreign or torn image, and, under
// ThreadSanitizer, as a data race.
#include "request_mix.h"

#include <ecc200.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using hardening::MixedRequest;

constexpr uint8_t Canary = 0xA5;
constexpr int32_t Slack = 32;  // canary bytes behind the image

struct Outcome {
    int32_t result;
    std::vector<uint8_t> image;  // imageBytes + Slack bytes as the call left them
};

Outcome Encode(const MixedRequest& r)
{
    Outcome o;
    o.image.assign(static_cast<size_t>(r.imageBytes + Slack), Canary);
    o.result = EncodeDataMatrix(
        r.sizeIndex, r.mode, reinterpret_cast<const uint8_t*>(r.data.data()),
        static_cast<int32_t>(r.data.size()), o.image.data(), r.imageBytes,
        reinterpret_cast<const uint8_t*>(r.prefix.data()), static_cast<int32_t>(r.prefix.size()));
    return o;
}

bool UnderThreadSanitizer()
{
#if defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#  if __has_feature(thread_sanitizer)
    return true;
#  endif
#endif
    return false;
}

// Enough threads to overlap on any machine, and never fewer than sixteen.
unsigned ThreadCount() { return std::max(16u, std::thread::hardware_concurrency()); }

TEST(ThreadStress, EveryThreadGetsTheImageOfALoneCall)
{
    // Each thread has its own stream of requests (every size, every mode, successes and
    // failures), whose lone-call outcomes are taken first, one call at a time.
    const unsigned threads = ThreadCount();
    std::vector<std::vector<MixedRequest>> mixes;
    std::vector<std::vector<Outcome>> alone(threads);
    for (unsigned t = 0; t < threads; ++t) {
        mixes.push_back(hardening::BuildRequestMix(6, 20240601u + t));
        for (const MixedRequest& r : mixes[t]) alone[t].push_back(Encode(r));
    }
    // The streams only mean something if they build symbols and also fail in each way.
    const auto has = [&alone](int32_t code) {
        for (const std::vector<Outcome>& outcomes : alone)
            for (const Outcome& o : outcomes)
                if (o.result == code) return true;
        return false;
    };
    ASSERT_TRUE(has(0) && has(100) && has(101) && has(1) && has(6));

    // Each round is every request of the stream once; ThreadSanitizer makes a call some
    // fifty times slower, so it gets fewer rounds (the overlap it watches is the same).
    const int rounds = UnderThreadSanitizer() ? 300 : 3000;
    std::atomic<unsigned> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> mismatches{0};
    std::mutex firstLock;
    std::string first;

    auto worker = [&](unsigned t) {
        const std::vector<MixedRequest>& mix = mixes[t];
        const size_t n = mix.size();
        ready.fetch_add(1);
        while (!go.load()) std::this_thread::yield();
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < n; ++i) {
                // Threads start at different places and odd ones walk backwards, so that at
                // any moment they work on different sizes and modes.
                const size_t step = (t * 11 + round * 5 + i) % n;
                const size_t k = (t & 1) ? n - 1 - step : step;
                const Outcome o = Encode(mix[k]);
                if (o.result != alone[t][k].result || o.image != alone[t][k].image) {
                    if (mismatches.fetch_add(1) == 0) {
                        std::lock_guard<std::mutex> lock(firstLock);
                        first = "thread " + std::to_string(t) + ", request " + std::to_string(k) +
                                " (size " + std::to_string(mix[k].sizeIndex) + ", mode " +
                                std::to_string(mix[k].mode) + "): result " +
                                std::to_string(o.result) + ", alone " +
                                std::to_string(alone[t][k].result);
                    }
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker, t);
    while (ready.load() < threads) std::this_thread::yield();
    go.store(true);
    for (std::thread& th : pool) th.join();
    EXPECT_EQ(mismatches.load(), 0) << "first mismatch: " << first;
}

}  // namespace
