// SPDX-License-Identifier: MIT
// The host calls' stack promise, as a host sees it through the shared library: Ecc200Encode
// and Ecc200EncodeSequence need at most the header's ECC200_HOST_STACK_BYTES on every path
// measured here (every size by automatic and fixed choice, GS1, text, macros, the messages of
// data that does not fit, sequences of 16 of the largest size), and the figure is within 2 KB
// of what is measured. Depth is measured as tests/hardening measures the export's: the free
// stack of a thread painted, the call made, the deepest changed byte found.
// Skipped under the sanitizers, which enlarge frames and move locals to their own stacks.
#include <ecc200_host.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <memory>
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

constexpr size_t FigureSlack = 2048;
constexpr uint8_t Paint = 0x5A;
constexpr size_t PaintDepth = 3 * ECC200_HOST_STACK_BYTES;

struct Call {
    std::string data;
    Ecc200Options options;
    int32_t count;  // 0: Ecc200Encode; -1: Ecc200EncodeSequence with count 0; else its count
};

Ecc200Symbol* Records()
{
    static std::unique_ptr<Ecc200Symbol[]> records(new Ecc200Symbol[ECC200_HOST_MAX_SEQUENCE]);
    return records.get();
}

int32_t Run(const Call& c)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(c.data.data());
    const int32_t length = static_cast<int32_t>(c.data.size());
    if (c.count == 0) return Ecc200Encode(data, length, &c.options, Records());
    int32_t made = 0;
    return Ecc200EncodeSequence(data, length, &c.options, c.count < 0 ? 0 : c.count, Records(),
                                ECC200_HOST_MAX_SEQUENCE, &made);
}

__attribute__((noinline)) size_t DepthOfCall(const Call& c, int32_t& result)
{
    volatile uint8_t marker = 0;
    const uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    const uintptr_t top = here - 256;
    const uintptr_t bottom = here - PaintDepth;
    for (uintptr_t a = bottom; a < top; ++a) *reinterpret_cast<volatile uint8_t*>(a) = Paint;
    result = Run(c);
    uintptr_t a = bottom;
    while (a < top && *reinterpret_cast<volatile uint8_t*>(a) == Paint) ++a;
    return here - a;
}

std::vector<Call> Calls()
{
    std::vector<Call> calls;
    auto add = [&](const std::string& data, void (*set)(Ecc200Options&), int32_t count) {
        Call call{data, Ecc200Options(), count};
        if (set != nullptr) set(call.options);
        calls.push_back(call);
    };
    for (int32_t i = 0; i < Ecc200SizeCount(); ++i) {
        Ecc200Size size = {};
        Ecc200GetSize(i, &size);
        std::string text, bytes;
        for (int32_t k = 0; k < size.dataCodewords; ++k) text += "ABC DEF 0123456789XYZ"[k % 21];
        for (int32_t k = 0; k < size.dataCodewords / 2; ++k)
            bytes += static_cast<char>((k * 37 + 11) & 0xFF);
        for (const std::string& data : {text, bytes}) {
            for (int32_t scheme : {ECC200_SCHEME_MINIMAL, ECC200_SCHEME_ISO, ECC200_SCHEME_C40}) {
                Call call{data, Ecc200Options(), 0};
                call.options.scheme = scheme;
                call.options.rows = size.rows;
                call.options.cols = size.cols;
                calls.push_back(call);
                call.options.rows = 0;
                call.options.cols = 0;
                call.options.shape = ECC200_SHAPE_DMRE;
                calls.push_back(call);
            }
        }
    }
    add(std::string(5000, '\xc8'), nullptr, 0);
    add(std::string(1600, 'a'), nullptr, 0);
    add(std::string(3116, '1'), nullptr, 0);
    add(
        std::string(3000, '\xc8'), [](Ecc200Options& o) { o.text = 1; }, 0);
    add(
        std::string(1500, 'x'), [](Ecc200Options& o) { o.macro = ECC200_MACRO_05; }, 0);
    add("[)>\x1e"
        "05\x1d" +
            std::string(1500, 'Q') + "\x1e\x04",
        nullptr, 0);
    std::string gs1;
    while (gs1.size() < 2000) gs1 += "[10]ABC123[91]" + std::string(40, 'Z');
    add(
        gs1, [](Ecc200Options& o) { o.gs1 = ECC200_GS1_CHECKED; }, 0);
    add(
        gs1,
        [](Ecc200Options& o) {
            o.gs1 = ECC200_GS1_CHECKED;
            o.scheme = ECC200_SCHEME_TEXT;
        },
        0);
    add(std::string(40000, '7'), nullptr, 16);
    // An automatic count whose data one symbol holds: the single call inside the sequence's.
    add(
        std::string(3100, '7'),
        [](Ecc200Options& o) {
            o.rows = 144;
            o.cols = 144;
        },
        0 - 1);
    add(
        "\xc0*AAAAAAAAAA*" + std::string(1400, '\xc8'),
        [](Ecc200Options& o) {
            o.rows = 144;
            o.cols = 144;
            o.scheme = ECC200_SCHEME_ISO;
        },
        -1);
    add(std::string(24000, '\xc8'), nullptr, 16);
    add(std::string(60000, '\xc8'), nullptr, 16);
    add(
        std::string(20000, 'Q'), [](Ecc200Options& o) { o.scheme = ECC200_SCHEME_ISO; }, 16);
    add(
        gs1 + gs1 + gs1,
        [](Ecc200Options& o) {
            o.gs1 = ECC200_GS1_CHECKED;
            o.scheme = ECC200_SCHEME_ISO;
        },
        5);
    return calls;
}

}  // namespace

TEST(HostStack, EveryCallStaysWithinTheHeadersFigure)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizers enlarge frames and keep locals on stacks of their own";
    const std::vector<Call> calls = Calls();
    size_t deepest = 0;
    size_t deepestCall = 0;
    bool ran = false;
    auto body = [&] {
        for (size_t i = 0; i < calls.size(); ++i) {
            int32_t result = 0;
            const size_t depth = DepthOfCall(calls[i], result);
            if (depth > deepest) {
                deepest = depth;
                deepestCall = i;
            }
        }
        ran = true;
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 8 * PaintDepth), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      (*static_cast<decltype(body)*>(arg))();
                      return nullptr;
                  },
                  &body),
              0);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    ASSERT_TRUE(ran);
    RecordProperty("deepest", static_cast<int>(deepest));
    EXPECT_LE(deepest, static_cast<size_t>(ECC200_HOST_STACK_BYTES))
        << "call " << deepestCall << " of " << calls.size();
    EXPECT_GT(deepest + FigureSlack, static_cast<size_t>(ECC200_HOST_STACK_BYTES))
        << "ECC200_HOST_STACK_BYTES in ecc200_host.h is stale: the deepest call needs " << deepest;
}
