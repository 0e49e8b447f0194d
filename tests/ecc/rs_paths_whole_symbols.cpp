// SPDX-License-Identifier: MIT
// Whole symbols through the export on every Reed-Solomon path, each path a test of its own that
// reports itself skipped on a CPU that cannot run it: the build of the library with that path
// forced must give the same result and the same image as the dispatched library and as the
// portable build (whose placement is the portable one too), for every size, every mode and
// inputs that fill the symbols.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ecc/ecc.h"
#include "ecc/rs_path_names.h"
#include "ecc200.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"
#include "symbol/symbol.h"

namespace {

using EncodeFunction = int32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t,
                                   const uint8_t*, int32_t);

// Module paths in RsPath order (portable first).
const char* const Modules[] = {ECC200_RS_MODULES};
constexpr int32_t ModuleCount = sizeof(Modules) / sizeof(Modules[0]);

struct Loaded {
    void* handle = nullptr;
    EncodeFunction encode = nullptr;
};

Loaded Load(int32_t path)
{
    Loaded l;
    l.handle = dlopen(Modules[path], RTLD_NOW | RTLD_LOCAL);
    if (l.handle == nullptr) return l;
    void* address = dlsym(l.handle, "EncodeDataMatrix");
    std::memcpy(&l.encode, &address, sizeof(address));
    return l;
}

struct Outcome {
    int32_t result;
    Bytes image;
    bool operator==(const Outcome& o) const { return result == o.result && image == o.image; }
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "result " << o.result << ", image starting";
    for (size_t i = 0; i < 24; ++i) *os << ' ' << static_cast<int>(o.image[i]);
}

Outcome Encode(EncodeFunction encode, int32_t sizeIndex, int32_t mode, const Bytes& input)
{
    Outcome o{0, Bytes(ImageBufferBytes, 0xEE)};
    o.result = encode(sizeIndex, mode, input.data(), static_cast<int32_t>(input.size()),
                      o.image.data(), ImageBufferBytes, nullptr, 0);
    return o;
}

// Inputs near the capacity of a size: digits, capitals, mixed text and random bytes.
std::vector<Bytes> InputsFor(int32_t sizeIndex, TestRandom& random)
{
    const int32_t capacity = SymbolSizeTable[sizeIndex].dataCodewords;
    Bytes digits, capitals, text, binary;
    for (int32_t i = 0; i < 2 * capacity - 1; ++i)
        digits.push_back(static_cast<uint8_t>('0' + random.Next() % 10));
    for (int32_t i = 0; i < capacity * 3 / 2 - 2; ++i)
        capitals.push_back(static_cast<uint8_t>('A' + random.Next() % 26));
    const char* const words = "the quick brown fox jumps over 13 lazy dogs. ";
    for (int32_t i = 0; i < capacity - 1; ++i) text.push_back(static_cast<uint8_t>(words[i % 45]));
    for (int32_t i = 0; i < capacity - 3; ++i) binary.push_back(random.Next());
    return {digits, capitals, text, binary};
}

class ReedSolomonPathWholeSymbols : public RsPathTest {};

TEST_P(ReedSolomonPathWholeSymbols, GivesTheImagesOfTheDispatchedAndThePortableBuilds)
{
    const int32_t path = static_cast<int32_t>(GetParam());
    ASSERT_LT(path, ModuleCount) << "no build of the library forces " << RsPathName(GetParam());
    const Loaded forced = Load(path), portable = Load(0);
    ASSERT_NE(forced.encode, nullptr) << Modules[path] << ": " << dlerror();
    ASSERT_NE(portable.encode, nullptr) << Modules[0] << ": " << dlerror();
    TestRandom random{4242u};
    for (int32_t sizeIndex : SelectableSizes()) {
        int32_t encoded = 0;
        for (const Bytes& input : InputsFor(sizeIndex, random)) {
            for (int32_t mode = 0; mode <= 6; ++mode) {
                SCOPED_TRACE(testing::Message() << "size " << sizeIndex << ", mode " << mode << ", "
                                                << input.size() << " bytes");
                const Outcome want = Encode(EncodeDataMatrix, sizeIndex, mode, input);
                encoded += want.result == ResultOk;
                ASSERT_EQ(Encode(forced.encode, sizeIndex, mode, input), want);
                ASSERT_EQ(Encode(portable.encode, sizeIndex, mode, input), want)
                    << "portable build";
            }
        }
        EXPECT_GE(encoded, 4) << "the inputs must make real symbols of size " << sizeIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(OnPath, ReedSolomonPathWholeSymbols, testing::ValuesIn(EveryRsPath),
                         RsPathTestName);

}  // namespace
