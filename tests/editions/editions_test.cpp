// SPDX-License-Identifier: MIT
// The fast edition against the rule edition, whole requests through the core's pipeline: the
// same result, detail, size, report and image for random requests over every size, mode and
// option, and for the inputs that send the look-ahead far.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "symbol/stage_fixture.h"

namespace {

#if ECC200_FAST_EDITION

using RuleEncode = int32_t (*)(EncodeRequest*, EncodationReport*);

// Gives null when the module cannot be opened or lacks the symbol, and dlerror then holds the
// reason. The handle is never closed, because the returned pointer is valid only while the module
// stays loaded.
RuleEncode LoadRuleEdition()
{
    void* handle = dlopen(ECC200_RULE_EDITION_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    void* address = dlsym(handle, "RuleEditionEncodeSymbol");
    RuleEncode encode = nullptr;
    // Copies the pointer's bits, since C++ does not guarantee a cast from void* to a function
    // pointer. A null address gives a null function.
    std::memcpy(&encode, &address, sizeof(address));
    return encode;
}

// One request as a test states it. The defaults describe a stand-alone symbol without a prefix;
// sizeIndex and mode have no default, so a test must set both before it compares.
struct Ask {
    int32_t sizeIndex;
    int32_t mode;
    Bytes data;
    int32_t gsAsFnc1 = 0;
    int32_t symbolCount = 1;
    int32_t symbolPosition = 1;
    Bytes prefix;
    int32_t arrangement144 = Arrangement144Iso;
};

// What the two editions must agree on. After a failed encode only result and detail are filled and
// the rest stays zero or empty, so two failures are equal when those two agree.
struct Outcome {
    int32_t result = 0;
    int32_t detail = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    Bytes image;
    std::vector<int32_t> segments;  // mode, codewords, ... of the report
    int32_t used = 0;
    bool operator==(const Outcome& o) const
    {
        return result == o.result && detail == o.detail && rows == o.rows && cols == o.cols &&
               image == o.image && segments == o.segments && used == o.used;
    }
};

// GoogleTest finds this by argument-dependent lookup. The image is not printed, so two outcomes
// that read the same in a failure differ in their image bytes.
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "result " << o.result << " detail " << o.detail << " " << o.rows << "x" << o.cols
        << " used " << o.used << " segments";
    for (int32_t s : o.segments) *os << ' ' << s;
}

// Builds the request, buffer and report afresh on each call, so neither edition sees what the
// other wrote. The template takes the rule edition's function pointer as well as the lambda of
// RunFast.
template <typename Encode>
Outcome EncodeAsked(const Ask& ask, Encode encode)
{
    Outcome o;
    Bytes image(ImageBufferBytes, 0xEE);
    static const uint8_t empty = 0;
    EncodeRequest request =
        SequenceRequest(ask.sizeIndex, ask.mode, ask.data.empty() ? &empty : ask.data.data(),
                        static_cast<int32_t>(ask.data.size()), image.data(), ask.symbolCount,
                        ask.symbolPosition, 7, 9, ask.gsAsFnc1);
    // The request points into ask and does not own the prefix, so ask must outlive the encode
    // call.
    request.prefixLength = static_cast<int32_t>(ask.prefix.size());
    request.prefixCodewords = ask.prefix.empty() ? nullptr : ask.prefix.data();
    request.arrangement144 = ask.arrangement144;
    EncodationReport report{};
    o.result = encode(&request, &report);
    o.detail = request.errorDetail;
    if (o.result == ResultOk) {
        o.rows = request.resultRows;
        o.cols = request.resultCols;
        // Just the first rows * cols bytes are compared; the buffer behind them is not.
        o.image.assign(image.begin(), image.begin() + o.rows * o.cols);
        o.used = report.dataCodewordsUsed;
        // Bounded by the array as well as by the count, so a report that counts more segments than
        // MaxReportSegments is not read past that limit.
        for (int32_t i = 0; i < report.segmentCount && i < MaxReportSegments; ++i) {
            o.segments.push_back(report.segment[i].mode);
            o.segments.push_back(report.segment[i].codewords);
        }
    }
    return o;
}

Outcome RunFast(const Ask& ask)
{
    return EncodeAsked(ask, [](EncodeRequest* r, EncodationReport* report) {
        return EncodeSymbolReported(*r, report);
    });
}

// Alphabets that steer the look-ahead into each scheme and across them.
const char* const Alphabets[] = {
    "0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
    "abcdefghijklmnopqrstuvwxyz 0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*>\r ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ=+:'?.,-/ 0123^",
    "Hello, World! {[(<~>)]} \t\x1d",
    "AB1*\r>a\x1d\x80\xe9\xff ",
};

// A linear congruential generator modulo 2^32. The lowest bits of such a state repeat after very
// few steps (bit 0 simply alternates), so Next drops eight of them and returns 24 bits. The seed
// fixes the whole sequence, so a failing request number can be reproduced.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // From 0 to n - 1; n must be positive, as 0 would divide by zero.
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

// Joins runs from randomly chosen alphabets until exactly length bytes are there. With length 100
// and pieces 4 a run is 1 to 26 bytes long, so there are usually more runs than pieces. Length 0
// gives no data.
Bytes RandomData(Random& random, int32_t length)
{
    Bytes data;
    const int32_t pieces = 1 + random.Below(4);
    while (static_cast<int32_t>(data.size()) < length) {
        const int32_t alphabet = random.Below(8);
        const int32_t run = 1 + random.Below(length / pieces + 1);
        for (int32_t i = 0; i < run && static_cast<int32_t>(data.size()) < length; ++i) {
            if (alphabet == 7) {
                data.push_back(static_cast<uint8_t>(random.Below(256)));
            } else {
                const char* a = Alphabets[alphabet];
                // The last alphabet's range is one longer than its strlen, so its terminating zero
                // can be drawn too and byte 0 occurs in the data.
                data.push_back(static_cast<uint8_t>(a[random.Below(
                    static_cast<int32_t>(std::strlen(a) + (alphabet == 6 ? 1 : 0)))]));
            }
        }
    }
    return data;
}

int32_t RandomSize(Random& random)
{
    // Draws again until the index is accepted, so the number of random values used varies.
    for (;;) {
        const int32_t size = random.Below(CoreSizeCount);
        if (CoreIsSizeIndex(size)) return size;
    }
}

// The module is looked up before each test. A fatal failure in SetUp keeps the test body from
// running, so Compare can call rule without a check.
class Editions : public ::testing::Test {
protected:
    void SetUp() override
    {
        rule = LoadRuleEdition();
        ASSERT_NE(rule, nullptr) << dlerror();
    }
    void Compare(const Ask& ask, const std::string& why)
    {
        const Outcome fast = RunFast(ask);
        const Outcome byRule = EncodeAsked(ask, rule);
        // Not fatal, as an ASSERT would leave only Compare; the random loops ask HasFailure
        // themselves and stop at the first mismatch.
        EXPECT_EQ(fast, byRule) << why << ": size " << ask.sizeIndex << " mode " << ask.mode
                                << " length " << ask.data.size() << " fnc1 " << ask.gsAsFnc1
                                << " symbol " << ask.symbolPosition << "/" << ask.symbolCount
                                << " arrangement " << ask.arrangement144;
    }
    RuleEncode rule = nullptr;
};

TEST_F(Editions, RandomStandAloneRequests)
{
    Random random{20270103u};
    for (int32_t i = 0; i < 6000; ++i) {
        Ask ask;
        ask.sizeIndex = RandomSize(random);
        ask.mode = random.Below(8);
        const int32_t capacity = SymbolSizeTable[ask.sizeIndex].dataCodewords;
        // Around the capacity in every scheme's density, and now and then past it.
        ask.data = RandomData(random, random.Below(2 * capacity + 8));
        if (ask.mode >= 1 && ask.mode <= 3 && random.Below(4) == 0) ask.gsAsFnc1 = 1;
        if (random.Below(6) == 0) {
            const int32_t prefix = 1 + random.Below(4);
            for (int32_t k = 0; k < prefix; ++k)
                ask.prefix.push_back(static_cast<uint8_t>(1 + random.Below(254)));
        }
        Compare(ask, "random request " + std::to_string(i));
        if (HasFailure()) return;
    }
}

TEST_F(Editions, Both144x144Arrangements)
{
    // The industry's arrangement places the error correction codewords of 144x144 apart from
    // ISO/IEC 16022's; every other size has one arrangement, which both must keep.
    Random random{144u};
    for (int32_t i = 0; i < 400; ++i) {
        Ask ask;
        // Three requests in four use size 23. As the arrangement alternates with i, the random
        // sizes (i = 0, 4, 8, ...) all ask for the industry's arrangement, while size 23 gets
        // both: i = 2 the industry's, i = 1 and 3 ISO's.
        ask.sizeIndex = i % 4 == 0 ? RandomSize(random) : 23;
        ask.mode = random.Below(8);
        ask.arrangement144 = i % 2 == 0 ? Arrangement144Industry : Arrangement144Iso;
        const int32_t capacity = SymbolSizeTable[ask.sizeIndex].dataCodewords;
        ask.data = RandomData(random, random.Below(2 * capacity + 8));
        Compare(ask, "arranged request " + std::to_string(i));
        if (HasFailure()) return;
    }
}

TEST_F(Editions, RandomSequenceMembers)
{
    Random random{7u};
    for (int32_t i = 0; i < 1500; ++i) {
        Ask ask;
        ask.sizeIndex = RandomSize(random);
        ask.mode = random.Below(2) == 0 ? 7 : random.Below(7);
        // Two to 16 symbols, with the position always from 1 to the count.
        ask.symbolCount = 2 + random.Below(15);
        ask.symbolPosition = 1 + random.Below(ask.symbolCount);
        ask.gsAsFnc1 = random.Below(2);
        const int32_t capacity = SymbolSizeTable[ask.sizeIndex].dataCodewords;
        // The length goes up to the capacity of the whole sequence and slightly past it: 5 symbols
        // of 44 codewords give 0 to 223 bytes.
        ask.data = RandomData(random, random.Below(ask.symbolCount * capacity + 4));
        Compare(ask, "sequence member " + std::to_string(i));
        if (HasFailure()) return;
    }
}

// Inputs whose every question reads far ahead, at sizes where they fit and where they do not.
TEST_F(Editions, FarReadingInputs)
{
    auto repeat = [](const std::string& piece, int32_t times) {
        std::string s;
        for (int32_t i = 0; i < times; ++i) s += piece;
        return s;
    };
    // The first family has 779 letters and spaces, then 1558 digits. In ASCII, with digits in
    // pairs, that is 779 + 779 = 1558 codewords, exactly the data capacity of 144x144.
    const std::string families[] = {
        repeat("A ", 389) + "A" + repeat("0", 1558),  // tied C40/X12 counts, digits
        repeat(repeat("A ", 50) + repeat("0", 190), 5) + repeat("0", 600),  // periodic
        repeat("AB*", 300) + "\r" + repeat("ab", 100),
        repeat("B1", 700),
        repeat(" ", 800) + repeat("\r", 7),
        repeat("=", 500) + repeat("a", 3),
        repeat("\xe9", 400) + repeat("9", 20),
        "\xc0*" + repeat("B1", 68) + "B>",  // the schemes' loop at byte 0
        repeat("B1", 25) + "0" + repeat("1234567890", 10),
    };
    // Nine families, seven sizes and two modes make 126 requests, and this loop goes on after a
    // mismatch.
    for (const std::string& family : families)
        for (int32_t size : {23, 22, 20, 18, 15, 30, 48})
            for (int32_t mode : {0, 7}) {
                Ask ask;
                ask.sizeIndex = size;
                ask.mode = mode;
                ask.data = BytesOf(family);
                Compare(ask, "far-reading input of " + std::to_string(family.size()) + " bytes");
            }
}

#else

TEST(Editions, FastAgainstRule)
{
    GTEST_SKIP() << "the fast edition is not built (ECC200_EDITION=rule): nothing to compare";
}

#endif

}  // namespace
