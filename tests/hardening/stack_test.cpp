// SPDX-License-Identifier: MIT
// The library's stack promise, as a host sees it through the shared library: a call needs at
// most the header's ECC200_STACK_BYTES at every size, mode and imageBytes (the deepest path
// copies through the export's own 20736-byte image) and ECC200_STACK_BYTES_WHOLE_IMAGE when
// imageBytes takes the whole symbol, both figures within 2 KB of what is measured; a
// thread with a 48 KB stack encodes every size; and a
// thread that never calls the library keeps its whole stack (the library has no thread-local
// data that would be carved out of it); a call on too small a stack faults on the guard page
// rather than jump it. Depth is measured by painting the free stack of a
// thread, calling, and finding the deepest byte that changed.
// Skipped under the sanitizers, which enlarge frames and move locals to their own stacks.
#include <ecc200.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#  endif
#endif
    return false;
}

#define SKIP_UNDER_SANITIZER()                                                             \
  if (UnderSanitizer())                                                                    \
  GTEST_SKIP() << "the sanitizers enlarge frames and keep locals on stacks of their own, " \
                  "so stack depth means nothing here; the normal build runs this test"

// The header's figures are what this test measures in either edition, rounded up to whole
// kilobytes: a figure more than this above the measurement is stale too.
constexpr size_t FigureSlack = 2048;
constexpr uint8_t Paint = 0x5A;
constexpr size_t PaintDepth = 96 * 1024;  // painted below the caller: three times the bound

struct Call {
    int32_t sizeIndex;
    int32_t mode;
    const std::string* data;
    int32_t imageBytes;
};

int32_t Encode(const Call& c, uint8_t* image)
{
    return EncodeDataMatrix(c.sizeIndex, c.mode, reinterpret_cast<const uint8_t*>(c.data->data()),
                            static_cast<int32_t>(c.data->size()), image, c.imageBytes, nullptr, 0);
}

// Paints PaintDepth bytes below this frame, makes the call and returns how deep it wrote.
// noinline keeps the painting frame and the call's frame where they belong; addresses are
// handled as integers, since the painted bytes belong to no object.
__attribute__((noinline)) size_t DepthOfCall(const Call& c, uint8_t* image, int32_t& result)
{
    volatile uint8_t marker = 0;
    const uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    const uintptr_t top = here - 256;  // this frame's own spills stay unpainted
    const uintptr_t bottom = here - PaintDepth;
    for (uintptr_t a = bottom; a < top; ++a) *reinterpret_cast<volatile uint8_t*>(a) = Paint;
    result = Encode(c, image);
    uintptr_t a = bottom;
    while (a < top && *reinterpret_cast<volatile uint8_t*>(a) == Paint) ++a;
    return here - a;
}

// Runs body on a new thread with the given stack size; false if the thread could not start.
template <typename Body>
bool OnThread(size_t stackBytes, Body& body)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0;
    pthread_t thread;
    ok = ok && pthread_create(
                   &thread, &attr,
                   [](void* arg) -> void* {
                       (*static_cast<Body*>(arg))();
                       return nullptr;
                   },
                   &body) == 0;
    pthread_attr_destroy(&attr);
    return ok && pthread_join(thread, nullptr) == 0;
}

// Data for one size: text of the capacity in bytes (fits ASCII, C40, Text, X12 and EDIFACT,
// not Base 256), bytes 0..255 of half the capacity (the look-ahead's long detours), and data
// on which the look-ahead leads into X12 before a byte it cannot hold, so that automatic mode
// builds the symbol by minimal encodation, whose search keeps its back-pointers in its frame.
std::vector<std::string> DataFor(int32_t sizeIndex)
{
    const int32_t capacity = Ecc200DataCapacity(sizeIndex);
    std::string text, bytes;
    for (int32_t i = 0; i < capacity; ++i) text += "ABC DEF 0123456789XYZ"[i % 21];
    for (int32_t i = 0; i < capacity / 2; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    return {text, bytes, "\xC0*AAAAAAAAAA*"};
}

TEST(Stack, EveryCallStaysWithinTheHeadersFigures)
{
    SKIP_UNDER_SANITIZER();
    size_t deepest = 0, deepestOwnImage = 0, deepestDirect = 0;
    std::string deepestCall;
    int32_t succeeded = 0;
    auto body = [&]() {
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
        for (int32_t sizeIndex = 0; sizeIndex < ECC200_SIZE_INDEX_COUNT; ++sizeIndex) {
            if (!Ecc200IsSizeIndex(sizeIndex)) continue;
            const int32_t area = Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);
            const std::vector<std::string> data = DataFor(sizeIndex);
            for (int32_t mode = 0; mode <= 6; ++mode) {
                for (const std::string& d : data) {
                    // The whole symbol straight into the destination; less of it, through the
                    // export's own image; none of it.
                    for (int32_t imageBytes : {area, area - 1, 0}) {
                        const Call c{sizeIndex, mode, &d, imageBytes};
                        int32_t result = -1;
                        const size_t depth = DepthOfCall(c, image.data(), result);
                        succeeded += result == 0;
                        if (depth > deepest) {
                            deepest = depth;
                            deepestCall = "size " + std::to_string(sizeIndex) + " mode " +
                                          std::to_string(mode) + " imageBytes " +
                                          std::to_string(imageBytes);
                        }
                        if (imageBytes != area) deepestOwnImage = std::max(deepestOwnImage, depth);
                        if (imageBytes == area) deepestDirect = std::max(deepestDirect, depth);
                    }
                }
            }
        }
    };
    ASSERT_TRUE(OnThread(1024 * 1024, body));
    std::printf("deepest call: %zu bytes of stack (%s); into a destination that takes the whole "
                "symbol: %zu\n",
                deepest, deepestCall.c_str(), deepestDirect);
    ::testing::Test::RecordProperty("stack_bytes", std::to_string(deepest));
    EXPECT_LE(deepest, static_cast<size_t>(ECC200_STACK_BYTES)) << deepestCall;
    EXPECT_LE(deepestDirect, static_cast<size_t>(ECC200_STACK_BYTES_WHOLE_IMAGE));
    EXPECT_GT(deepest + FigureSlack, static_cast<size_t>(ECC200_STACK_BYTES))
        << "ECC200_STACK_BYTES in ecc200.h is stale: the deepest call needs " << deepest;
    EXPECT_GT(deepestDirect + FigureSlack, static_cast<size_t>(ECC200_STACK_BYTES_WHOLE_IMAGE))
        << "ECC200_STACK_BYTES_WHOLE_IMAGE in ecc200.h is stale: such calls need " << deepestDirect;
    // The scan saw the calls: a copy through the export's own image needs all 20736 bytes,
    // and most calls built their symbol.
    EXPECT_GT(deepestOwnImage, static_cast<size_t>(ECC200_MAX_IMAGE_BYTES));
    EXPECT_GT(succeeded, 30 * 6);
}

TEST(Stack, A48KbThreadEncodesEverySize)
{
    SKIP_UNDER_SANITIZER();
    for (int32_t sizeIndex = 0; sizeIndex < ECC200_SIZE_INDEX_COUNT; ++sizeIndex) {
        if (!Ecc200IsSizeIndex(sizeIndex)) continue;
        const int32_t area = Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);
        const std::vector<std::string> data = DataFor(sizeIndex);
        for (int32_t mode = 0; mode <= 6; ++mode) {
            SCOPED_TRACE(testing::Message() << "size " << sizeIndex << " mode " << mode);
            // The deepest path: all but the last byte of the image, through the export's own.
            const Call c{sizeIndex, mode, &data[mode == 6 ? 1 : 0], area - 1};
            std::vector<uint8_t> expected(area, 0xEE), got(area, 0xEE);
            // The same call on this thread's ordinary stack (text too long for a scheme at a
            // small size is refused there too); automatic mode always makes the symbol.
            const int32_t expectedResult = Encode(c, expected.data());
            if (mode == 0) {
                ASSERT_EQ(expectedResult, 0);
            }
            int32_t result = -1;
            auto body = [&]() { result = Encode(c, got.data()); };
            ASSERT_TRUE(OnThread(48 * 1024, body));
            EXPECT_EQ(result, expectedResult);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(got[area - 1], 0xEE) << "wrote past imageBytes";
        }
    }
}

// A 10x10 symbol through the export's own image, whose 20736-byte frame is written only at
// its low end, on a thread with a 16 KB stack laid out by hand: the stack, one guard page
// below it, and below that writable memory, as when another mapping lies under a thread's
// stack. Exits 0 if the call returned a symbol (it jumped the guard page and wrote into the
// memory beyond), 1 otherwise.
[[noreturn]] void OwnImageCallOnASmallStack()
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t below = 64 * 1024, stackBytes = 16 * 1024;
    uint8_t* const region =
        static_cast<uint8_t*>(mmap(nullptr, below + page + stackBytes, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (region == MAP_FAILED || mprotect(region + below, page, PROT_NONE) != 0) std::exit(2);
    const std::string text = "123456";
    const Call c{0, 0, &text, 99};
    std::vector<uint8_t> image(100);
    int32_t result = -1;
    pthread_attr_t attr;
    pthread_t thread;
    auto body = [&]() { result = Encode(c, image.data()); };
    using Body = decltype(body);
    if (pthread_attr_init(&attr) != 0 ||
        pthread_attr_setstack(&attr, region + below + page, stackBytes) != 0 ||
        pthread_create(
            &thread, &attr,
            [](void* arg) -> void* {
                (*static_cast<Body*>(arg))();
                return nullptr;
            },
            &body) != 0 ||
        pthread_join(thread, nullptr) != 0)
        std::exit(2);
    std::exit(result == 0 ? 0 : 1);
}

TEST(Stack, TooLittleStackStopsAtTheGuardPage)
{
    SKIP_UNDER_SANITIZER();
    // Every frame probes its pages in order, so the call must fault on the guard page below
    // the stack instead of jumping it and writing into whatever lies beyond.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OwnImageCallOnASmallStack(), ::testing::KilledBySignal(SIGSEGV), "");
}

TEST(Stack, AThreadThatNeverCallsKeepsItsStack)
{
    SKIP_UNDER_SANITIZER();
    ASSERT_EQ(True(), 1) << "the library is loaded in this process";
    // A stack just above the system's minimum: a library with thread-local data would take
    // its share of every thread's stack, and a 24 KB share would refuse the thread outright.
    const size_t stackBytes = PTHREAD_STACK_MIN + 4096;
    size_t room = 0, size = 0;
    auto body = [&]() {
        pthread_attr_t attr;
        void* low = nullptr;
        volatile uint8_t marker = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            if (pthread_attr_getstack(&attr, &low, &size) == 0)
                room = reinterpret_cast<uintptr_t>(&marker) - reinterpret_cast<uintptr_t>(low);
            pthread_attr_destroy(&attr);
        }
    };
    ASSERT_TRUE(OnThread(stackBytes, body)) << "a " << stackBytes << "-byte thread did not start";
    // The system may hand out a larger stack it kept from an earlier thread; what counts is
    // how much of the stack the thread got is left to it.
    std::printf("a thread asking for %zu bytes got %zu and has %zu below its first frame\n",
                stackBytes, size, room);
    ASSERT_GE(size, stackBytes);
    // What is missing is the C runtime's thread data and this test's own frames, a few KB.
    EXPECT_GE(room, size - 6 * 1024);
}

}  // namespace
