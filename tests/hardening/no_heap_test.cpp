// SPDX-License-Identifier: MIT
// The library never touches the heap: this binary replaces malloc, calloc, realloc, free and
// every form of operator new and delete with counting versions, and counts, on the calling
// thread only, what many export calls ask for once the thread has made its first call (the
// first touch of a thread's work buffers is the system's business, not the library's).
// Built only without sanitizers, whose runtimes own the allocator.
#include "request_mix.h"

#include <ecc200.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void __libc_free(void* pointer);

namespace {

enum Call { Malloc, Calloc, Realloc, Free, New, Delete, CallKinds };
const char* const CallNames[CallKinds] = {"malloc", "calloc", "realloc", "free",
                                          "operator new", "operator delete"};

std::atomic<long> calls[CallKinds];
thread_local bool counting = false;   // true while this thread is inside a counted window

void Count(Call call)
{
    if (counting)
        calls[call].fetch_add(1, std::memory_order_relaxed);
}

void* NewBytes(size_t size)
{
    Count(New);
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* NewAligned(size_t size, std::align_val_t align)
{
    Count(New);
    const size_t a = static_cast<size_t>(align);
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void DeleteBytes(void* p)
{
    Count(Delete);
    __libc_free(p);
}

}  // namespace

extern "C" void* malloc(size_t size)
{
    Count(Malloc);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    Count(Calloc);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size)
{
    Count(Realloc);
    return __libc_realloc(pointer, size);
}
extern "C" void free(void* pointer)
{
    Count(Free);
    __libc_free(pointer);
}

void* operator new(size_t size) { return NewBytes(size); }
void* operator new[](size_t size) { return NewBytes(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    Count(New);
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    Count(New);
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t align) { return NewAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return NewAligned(size, align); }
void operator delete(void* p) noexcept { DeleteBytes(p); }
void operator delete[](void* p) noexcept { DeleteBytes(p); }
void operator delete(void* p, size_t) noexcept { DeleteBytes(p); }
void operator delete[](void* p, size_t) noexcept { DeleteBytes(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { DeleteBytes(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { DeleteBytes(p); }
void operator delete(void* p, std::align_val_t) noexcept { DeleteBytes(p); }
void operator delete[](void* p, std::align_val_t) noexcept { DeleteBytes(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { DeleteBytes(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { DeleteBytes(p); }

namespace {

using hardening::MixedRequest;

void ResetCounts()
{
    for (std::atomic<long>& c : calls)
        c.store(0);
}

// Output buffers and result slots made before the window opens.
struct Batch {
    std::vector<MixedRequest> mix;
    std::vector<std::vector<uint8_t>> images;
    std::vector<int32_t> results;
};

Batch MakeBatch(uint32_t seed)
{
    Batch b;
    b.mix = hardening::BuildRequestMix(3, seed);
    for (const MixedRequest& r : b.mix)
        b.images.emplace_back(static_cast<size_t>(r.imageBytes) + 1);
    b.results.assign(b.mix.size(), -1);
    return b;
}

// One call per request, rounds times over; nothing here may allocate.
void EncodeAll(Batch& b, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < b.mix.size(); ++i) {
            const MixedRequest& r = b.mix[i];
            b.results[i] = EncodeDataMatrix(
                r.sizeIndex, r.mode, reinterpret_cast<const uint8_t*>(r.data.data()),
                static_cast<int32_t>(r.data.size()), b.images[i].data(), r.imageBytes,
                reinterpret_cast<const uint8_t*>(r.prefix.data()),
                static_cast<int32_t>(r.prefix.size()));
        }
    }
}

void WarmUp()
{
    uint8_t image[100];
    EncodeDataMatrix(0, 0, reinterpret_cast<const uint8_t*>("1"), 1, image, 100, nullptr, 0);
}

TEST(NoHeap, TheCountersSeeEveryKindOfAllocation)
{
    // Without this the zero below could come from replacements that are never called.
    ResetCounts();
    counting = true;
    void* volatile a = malloc(8);
    void* volatile c = calloc(2, 8);
    void* volatile r = realloc(a, 64);
    free(r);
    free(c);
    void* volatile n = ::operator new(16);
    ::operator delete(n);
    counting = false;
    const long expected[CallKinds] = {1, 1, 1, 2, 1, 1};
    for (int k = 0; k < CallKinds; ++k)
        EXPECT_EQ(calls[k].load(), expected[k]) << CallNames[k];
}

TEST(NoHeap, ManyEncodesAllocateNothing)
{
    Batch b = MakeBatch(7u);
    WarmUp();
    ResetCounts();
    counting = true;
    EncodeAll(b, 4);
    counting = false;
    for (int k = 0; k < CallKinds; ++k)
        EXPECT_EQ(calls[k].load(), 0) << CallNames[k];
    // The window held real work: symbols built and calls refused.
    EXPECT_NE(std::count(b.results.begin(), b.results.end(), 0), 0);
    EXPECT_NE(std::count(b.results.begin(), b.results.end(), 100), 0);
}

TEST(NoHeap, EveryThreadAllocatesNothingAfterItsFirstCall)
{
    const int threads = 8;
    std::vector<Batch> batches;
    for (int t = 0; t < threads; ++t)
        batches.push_back(MakeBatch(100u + static_cast<uint32_t>(t)));
    ResetCounts();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&batches, t]() {
            WarmUp();
            counting = true;
            EncodeAll(batches[t], 2);
            counting = false;
        });
    }
    for (std::thread& th : pool)
        th.join();
    for (int k = 0; k < CallKinds; ++k)
        EXPECT_EQ(calls[k].load(), 0) << CallNames[k];
    for (const Batch& b : batches)
        EXPECT_NE(std::count(b.results.begin(), b.results.end(), 0), 0);
}

}  // namespace
