// SPDX-License-Identifier: MIT
// Every accelerated Reed-Solomon path this machine runs against the rule (ReedSolomonEncode
// with the field tables), on every block shape of the size table and random data, and on whole
// interleaved codeword streams of every size.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecc/ecc.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"
#include "symbol/symbol.h"

namespace {

constexpr uint8_t Guard = 0xA5;

std::vector<RsPath> AvailablePaths()
{
    std::vector<RsPath> paths;
    for (int32_t p = 0; p < RsPathCount; ++p)
        if (RsPathAvailable(static_cast<RsPath>(p))) paths.push_back(static_cast<RsPath>(p));
    return paths;
}

std::string PathName(RsPath path)
{
    const char* const names[] = {"portable", "AVX2", "GFNI+AVX-512", "GFNI+AVX2"};
    return names[static_cast<int32_t>(path)];
}

// The whole buffer after the rule: the data, the ecc, the cleared byte and the untouched rest.
Bytes ByTheRule(const Bytes& data, int32_t n)
{
    Bytes buffer(BlockWorkBytes + 16, Guard);
    std::copy(data.begin(), data.end(), buffer.begin());
    std::vector<int16_t> generator(GeneratorCoefficients, 0);
    ReedSolomonEncode(static_cast<int32_t>(data.size()), n, buffer.data(), logTable, expTable,
                      generator.data());
    return buffer;
}

Bytes OnPath(RsPath path, const Bytes& data, int32_t n)
{
    Bytes buffer(BlockWorkBytes + 16, Guard);
    std::copy(data.begin(), data.end(), buffer.begin());
    ReedSolomonEncodeOnPath(path, static_cast<int32_t>(data.size()), n, buffer.data());
    return buffer;
}

TEST(ReedSolomonPaths, PortableRunsEverywhereAndTheBestIsAvailable)
{
    EXPECT_TRUE(RsPathAvailable(RsPath::Portable));
    EXPECT_TRUE(RsPathAvailable(BestRsPath()));
    // The best is the first the machine runs of the paths from the fastest down.
    const RsPath fastestFirst[] = {RsPath::GfniAvx512, RsPath::GfniAvx2, RsPath::Avx2,
                                   RsPath::Portable};
    for (RsPath path : fastestFirst) {
        if (path == BestRsPath()) break;
        EXPECT_FALSE(RsPathAvailable(path)) << PathName(path) << " runs here and is faster";
    }
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
TEST(ReedSolomonPaths, AvailabilityAgreesWithTheKernelsCpuFlags)
{
    // Linux lists in /proc/cpuinfo the features the CPU has and the kernel has enabled (it
    // drops the AVX and AVX-512 flags when it does not save their registers): an oracle for
    // the library's own CPUID and XGETBV questions.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::set<std::string> flags;
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string w; words >> w;) flags.insert(w);
        break;
    }
    if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo";
    auto has = [&flags](const char* f) { return flags.count(f) == 1; };
    EXPECT_EQ(RsPathAvailable(RsPath::Avx2), has("avx2"));
    EXPECT_EQ(RsPathAvailable(RsPath::GfniAvx2), has("gfni") && has("avx2"));
    EXPECT_EQ(RsPathAvailable(RsPath::GfniAvx512),
              has("gfni") && has("avx512f") && has("avx512bw") && has("avx512vl"));
}
#endif

TEST(ReedSolomonPaths, EveryPathMatchesTheRuleOnEveryBlockShape)
{
    // Every (data, ecc) shape of the size table, the 155-codeword short blocks included (row
    // 24), and for every ecc size data lengths around the sixteen-codeword steps of the vector
    // paths, from none to the largest block.
    struct Shape {
        int32_t data, ecc;
    };
    std::vector<Shape> shapes;
    for (int32_t i = 0; i < SymbolSizeCount; ++i)
        shapes.push_back({SymbolSizeTable[i].blockData, SymbolSizeTable[i].blockEcc});
    for (int32_t n : {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68})
        for (int32_t d : {0, 1, 2, 15, 16, 17, 31, 32, 33, 100, 175, 255 - n - 1})
            shapes.push_back({d, n});
    TestRandom random{0xC0FFEEu};
    for (const Shape& s : shapes) {
        for (int32_t round = 0; round < 3; ++round) {
            Bytes data(static_cast<size_t>(s.data));
            for (uint8_t& b : data) b = round == 2 ? 0xFF : random.Next();
            const Bytes want = ByTheRule(data, s.ecc);
            for (RsPath path : AvailablePaths())
                ASSERT_EQ(OnPath(path, data, s.ecc), want)
                    << PathName(path) << ", " << s.data << " data + " << s.ecc << " ecc, round "
                    << round;
            // And one real block against the independent schoolbook oracle.
            if (round == 0) {
                ASSERT_EQ(Bytes(want.begin() + s.data, want.begin() + s.data + s.ecc),
                          EccSerial(data, s.ecc));
            }
        }
    }
}

TEST(ReedSolomonPaths, InterleavedBlocksMatchTheRuleAndTouchOnlyTheirPlaces)
{
    // Adjacent blocks dealt out with a stride, as in an interleaved stream: each block's ecc
    // must equal the rule's for that block gathered, land at exactly its strided places, and
    // leave every other byte (gaps, other blocks' codewords) as it was. Block counts of the
    // size table (1, 2, 4, 8 and the 144x144 runs of 8 and 2 of 10) and odd ones, which the
    // vector paths split into pairs and a single block; lengths around the sixteen-codeword steps.
    struct Shape {
        int32_t data, ecc, blocks, stride;
    };
    const Shape shapes[] = {{8, 5, 1, 1},    {3, 7, 1, 2},     {17, 10, 3, 3},   {31, 12, 2, 4},
                            {110, 28, 2, 2}, {156, 62, 8, 10}, {155, 62, 2, 10}, {0, 14, 2, 5},
                            {16, 18, 5, 6},  {175, 68, 4, 8},  {33, 36, 7, 7},   {92, 56, 4, 4},
                            {1, 42, 1, 9},   {48, 48, 3, 11},  {234, 20, 2, 2},  {127, 24, 6, 6}};
    TestRandom random{0x5EEDu};
    for (const Shape& s : shapes) {
        // Block j's data codewords from offset 1 + j, the ecc behind all the data.
        const size_t span = static_cast<size_t>((s.data + s.ecc) * s.stride + 2);
        Bytes stream(span);
        for (uint8_t& b : stream) b = random.Next();
        const int32_t eccStart = 1 + s.data * s.stride;
        Bytes expected = stream;
        for (int32_t j = 0; j < s.blocks; ++j) {
            Bytes data(static_cast<size_t>(s.data));
            for (int32_t k = 0; k < s.data; ++k)
                data[k] = stream[static_cast<size_t>(1 + j + k * s.stride)];
            const Bytes want = ByTheRule(data, s.ecc);
            for (int32_t k = 0; k < s.ecc; ++k)
                expected[static_cast<size_t>(eccStart + j + k * s.stride)] = want[s.data + k];
        }
        for (RsPath path : AvailablePaths()) {
            Bytes got = stream;
            ReedSolomonEncodeInterleavedOnPath(path, s.blocks, s.data, s.ecc, got.data() + 1,
                                               s.stride, got.data() + eccStart);
            ASSERT_EQ(got, expected) << PathName(path) << ", " << s.blocks << " x " << s.data
                                     << " data + " << s.ecc << " ecc, stride " << s.stride;
        }
        Bytes dispatched = stream;
        ReedSolomonEncodeInterleaved(s.blocks, s.data, s.ecc, dispatched.data() + 1, s.stride,
                                     dispatched.data() + eccStart);
        EXPECT_EQ(dispatched, expected) << "dispatched, " << s.blocks << " blocks";
    }
}

TEST(ReedSolomonPaths, DispatchedEncoderMatchesTheRule)
{
    TestRandom random{77u};
    Bytes data(156);
    for (uint8_t& b : data) b = random.Next();
    Bytes buffer(BlockWorkBytes + 16, Guard);
    std::copy(data.begin(), data.end(), buffer.begin());
    ReedSolomonEncodeBlock(156, 62, buffer.data());
    EXPECT_EQ(buffer, ByTheRule(data, 62));
}

TEST(ReedSolomonPaths, WholeStreamsOfEverySizeAreTheSameOnEveryPath)
{
    TestRandom random{2026u};
    for (int32_t sizeIndex : SelectableSizes()) {
        SCOPED_TRACE(sizeIndex);
        StageFixture portable(sizeIndex, 0, {});
        for (int32_t i = 0; i < portable.state.dataCodewords; ++i)
            portable.state.codewords[i] = random.Next();
        const Bytes data(portable.state.codewords,
                         portable.state.codewords + portable.state.dataCodewords);
        ASSERT_EQ(ComputeEccOnPath(portable.state, RsPath::Portable), 0);
        const Bytes want(portable.state.codewords, portable.state.codewords + CodewordBufferBytes);
        for (RsPath path : AvailablePaths()) {
            StageFixture f(sizeIndex, 0, {});
            std::copy(data.begin(), data.end(), f.state.codewords);
            ASSERT_EQ(ComputeEccOnPath(f.state, path), 0);
            EXPECT_EQ(Bytes(f.state.codewords, f.state.codewords + CodewordBufferBytes), want)
                << PathName(path);
        }
        StageFixture dispatched(sizeIndex, 0, {});
        std::copy(data.begin(), data.end(), dispatched.state.codewords);
        ASSERT_EQ(ComputeEcc(dispatched.state), 0);
        EXPECT_EQ(
            Bytes(dispatched.state.codewords, dispatched.state.codewords + CodewordBufferBytes),
            want);
    }
}

}  // namespace
