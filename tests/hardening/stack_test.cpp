// SPDX-License-Identifier: MIT
// A call for the largest symbol needs a little over 20 KB of its caller's stack (the image
// buffer in the export's frame): it must work on a thread with a 64 KB stack, as label
// printers and embedded hosts give their workers. The stack is painted before the call and
// scanned after it, and the depth the call reached is reported as the property stack_bytes.
#include <ecc200.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t ThreadStack = 64 * 1024;
constexpr uint8_t Paint = 0x5A;
constexpr int32_t Area = 144 * 144;

struct Call {
    const char* why;
    int32_t mode;
    std::string data;
};

struct Job {
    const Call* call;
    int32_t result;
    std::vector<uint8_t> image;
    size_t used;       // bytes of stack below the caller's frame that the call wrote
    size_t room;       // bytes of stack that were free below that frame
    bool painted;      // the stack bounds were found and painted
};

// Paints the free part of this thread's stack, calls the export and finds the deepest byte
// it changed. noinline keeps the painting frame and the call's frame where they belong.
__attribute__((noinline)) void EncodeOnPaintedStack(Job& job)
{
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    job.painted = pthread_getattr_np(pthread_self(), &attr) == 0 &&
                  pthread_attr_getstack(&attr, &low, &size) == 0;
    pthread_attr_destroy(&attr);
    volatile uint8_t marker = 0;
    // Everything below here, less a margin for this frame's own spills, is free. Addresses
    // as integers: the painted bytes belong to no object.
    const uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    const uintptr_t top = here - 256;
    const uintptr_t bottom = reinterpret_cast<uintptr_t>(low) + 512;
    if (job.painted) {
        for (uintptr_t a = bottom; a < top; ++a)
            *reinterpret_cast<volatile uint8_t*>(a) = Paint;
    }
    job.result = EncodeDataMatrix(23, job.call->mode,
                                  reinterpret_cast<const uint8_t*>(job.call->data.data()),
                                  static_cast<int32_t>(job.call->data.size()), job.image.data(),
                                  Area, nullptr, 0);
    job.used = 0;
    job.room = here - reinterpret_cast<uintptr_t>(low);
    if (job.painted) {
        uintptr_t a = bottom;
        while (a < top && *reinterpret_cast<volatile uint8_t*>(a) == Paint)
            ++a;
        job.used = here - a;
    }
}

void* RunJob(void* arg)
{
    EncodeOnPaintedStack(*static_cast<Job*>(arg));
    return nullptr;
}

// Data that fills most of the 144 x 144 symbol, in a way that walks through the schemes.
std::string Filled(const std::string& unit, size_t bytes)
{
    std::string s;
    while (s.size() < bytes)
        s += unit;
    s.resize(bytes);
    return s;
}

TEST(Stack, LargestSymbolOnA64KbThread)
{
    ASSERT_GE(ThreadStack, static_cast<size_t>(PTHREAD_STACK_MIN));
    const Call calls[] = {
        {"automatic mode switching between C40, Text, digits and Base 256", 0,
         Filled("ABCDEFGH1234567890abcdefgh\xe9\xe8\xe7\xe6\xe5 !", 1400)},
        {"Base 256 with a two-codeword length field", 6, Filled("\x01\x80\xff\x20", 1500)},
        {"C40 with shifts", 2, Filled("AB!cd#E", 1400)},
        {"EDIFACT", 5, Filled("EDIFACT=+:'?", 2000)},
        // The look-ahead leads into X12 before the byte 192 at every size; the symbol is then
        // built by minimal encodation, whose search keeps its back-pointers in its frame.
        {"automatic mode mended by minimal encodation", 0, "\xC0*AAAAAAAAAA*"},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.why);
        // The same call on this thread's ordinary stack gives the image to compare with.
        std::vector<uint8_t> expected(Area, 0xEE);
        const int32_t expectedResult =
            EncodeDataMatrix(23, call.mode, reinterpret_cast<const uint8_t*>(call.data.data()),
                             static_cast<int32_t>(call.data.size()), expected.data(), Area,
                             nullptr, 0);
        ASSERT_EQ(expectedResult, 0);

        Job job{&call, -1, std::vector<uint8_t>(Area, 0xEE), 0, 0, false};
        pthread_attr_t attr;
        ASSERT_EQ(pthread_attr_init(&attr), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, ThreadStack), 0);
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, RunJob, &job), 0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attr);

        EXPECT_EQ(job.result, 0);
        EXPECT_EQ(job.image, expected);
        ASSERT_TRUE(job.painted);
        std::printf("stack use of one 144x144 call, %s: %zu bytes of %zu free\n", call.why,
                    job.used, job.room);
        ::testing::Test::RecordProperty("stack_bytes", std::to_string(job.used));
        // The scan must have seen the call's frame: the image buffer alone is 20736 bytes.
        EXPECT_GT(job.used, static_cast<size_t>(Area));
        // The minimal encodation's search adds about 9 KB to the export's frame.
        if (call.mode == 0 && call.data.size() < 100) {
            EXPECT_LT(job.used, static_cast<size_t>(32 * 1024));
        }
    }
}

}  // namespace
