// SPDX-License-Identifier: MIT
// The library never touches the heap, not even on a first call: this binary replaces every
// allocation entry of the C library and of operator new with counting versions, loads
// libecc200 with dlopen() (as Python's ctypes and plugin hosts do, and where thread-local data
// would be allocated by the runtime on each thread's first use), and counts, on the calling
// thread only and only while a call runs, what the calls ask for: first calls on fresh
// threads, and many calls after them. dlopen itself may allocate; it is outside the windows.
// Built only without sanitizers, whose runtimes own the allocator.
#include "request_mix.h"

#include <ecc200.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* pointer);

namespace {

enum Call { Malloc, Calloc, Realloc, Aligned, Free, New, Delete, CallKinds };
const char* const CallNames[CallKinds] = {"malloc", "calloc",       "realloc",        "aligned",
                                          "free",   "operator new", "operator delete"};

std::atomic<long> calls[CallKinds];
thread_local bool counting = false;  // true while this thread is inside a counted window

void Count(Call call)
{
    if (counting) calls[call].fetch_add(1, std::memory_order_relaxed);
}

void* NewBytes(size_t size)
{
    Count(New);
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* NewAligned(size_t size, std::align_val_t align)
{
    Count(New);
    void* p = __libc_memalign(static_cast<size_t>(align), size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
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
extern "C" void* memalign(size_t alignment, size_t size)
{
    Count(Aligned);
    return __libc_memalign(alignment, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    Count(Aligned);
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    Count(Aligned);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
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
using EncodeFunction = int32_t(ECC200_CALL*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*,
                                             int32_t, const uint8_t*, int32_t);

void ResetCounts()
{
    for (std::atomic<long>& c : calls) c.store(0);
}

void ExpectNoAllocation()
{
    for (int k = 0; k < CallKinds; ++k) EXPECT_EQ(calls[k].load(), 0) << CallNames[k];
}

// The library, loaded lazily (symbols bound on their first use, inside the calls) and kept
// for the whole run: the first test to ask loads it, outside any counted window.
EncodeFunction Library()
{
    static EncodeFunction encode = [] {
        void* library = dlopen(ECC200_LIBRARY_PATH, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) return EncodeFunction{nullptr};
        void* address = dlsym(library, "EncodeDataMatrix");
        EncodeFunction f = nullptr;
        std::memcpy(&f, &address, sizeof f);
        return f;
    }();
    return encode;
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
    for (MixedRequest& r : b.mix) {
        b.images.emplace_back(static_cast<size_t>(r.imageBytes) + 1);
        // Every third call takes less than the whole image: the export's own image path.
        if (b.images.size() % 3 == 0 && r.imageBytes > 0) r.imageBytes -= 1;
    }
    b.results.assign(b.mix.size(), -1);
    return b;
}

// One call per request, rounds times over, each counted on its own.
void EncodeAll(EncodeFunction encode, Batch& b, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < b.mix.size(); ++i) {
            const MixedRequest& r = b.mix[i];
            counting = true;
            b.results[i] =
                encode(r.sizeIndex, r.mode, reinterpret_cast<const uint8_t*>(r.data.data()),
                       static_cast<int32_t>(r.data.size()), b.images[i].data(), r.imageBytes,
                       reinterpret_cast<const uint8_t*>(r.prefix.data()),
                       static_cast<int32_t>(r.prefix.size()));
            counting = false;
        }
    }
}

TEST(NoHeap, TheCountersSeeEveryKindOfAllocation)
{
    // Without this the zeros below could come from replacements that are never called.
    ResetCounts();
    counting = true;
    void* volatile a = malloc(8);
    void* volatile c = calloc(2, 8);
    void* volatile r = realloc(a, 64);
    void* volatile m = aligned_alloc(64, 64);
    free(r);
    free(c);
    free(m);
    void* volatile n = ::operator new(16);
    ::operator delete(n);
    counting = false;
    const long expected[CallKinds] = {1, 1, 1, 1, 3, 1, 1};
    for (int k = 0; k < CallKinds; ++k) EXPECT_EQ(calls[k].load(), expected[k]) << CallNames[k];
}

TEST(NoHeap, FirstCallsOnFreshThreadsAllocateNothing)
{
    const EncodeFunction encode = Library();
    ASSERT_NE(encode, nullptr) << dlerror();
    const int threads = 8;
    std::vector<Batch> batches;
    for (int t = 0; t < threads; ++t) batches.push_back(MakeBatch(100u + static_cast<uint32_t>(t)));
    ResetCounts();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&batches, encode, t]() { EncodeAll(encode, batches[t], 1); });
    for (std::thread& th : pool) th.join();
    ExpectNoAllocation();
    // The windows held real work: symbols built and calls refused, on every thread.
    for (const Batch& b : batches) {
        EXPECT_NE(std::count(b.results.begin(), b.results.end(), 0), 0);
        EXPECT_NE(std::count(b.results.begin(), b.results.end(), 100), 0);
    }
}

TEST(NoHeap, ManyCallsAllocateNothing)
{
    const EncodeFunction encode = Library();
    ASSERT_NE(encode, nullptr) << dlerror();
    Batch b = MakeBatch(7u);
    ResetCounts();
    EncodeAll(encode, b, 4);
    ExpectNoAllocation();
    EXPECT_NE(std::count(b.results.begin(), b.results.end(), 0), 0);
}

}  // namespace
