// SPDX-License-Identifier: MIT
// Every accelerated Reed-Solomon path against the rule (ReedSolomonEncode with the field
// tables, and ComputeEccByRule for whole streams), each path a test of its own that reports
// itself skipped on a CPU that cannot run it: every block shape of the size table and random
// data, adjacent interleaved blocks, and whole codeword streams of every size.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"
#include "ecc/rs_path_names.h"
#include "oracle/gf256_serial.h"
#include "symbol/stage_fixture.h"
#include "symbol/symbol.h"

namespace {

constexpr uint8_t Guard = 0xA5;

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

TEST(ReedSolomonPaths, PortableRunsEverywhereAndTheBestIsAvailable)
{
    EXPECT_TRUE(RsPathAvailable(RsPath::Portable));
    EXPECT_TRUE(RsPathAvailable(BestRsPath()));
    // The best is the first the machine runs of the paths from the fastest down.
    const RsPath fastestFirst[] = {RsPath::GfniAvx512, RsPath::GfniAvx2, RsPath::Avx2,
                                   RsPath::Portable};
    for (RsPath path : fastestFirst) {
        if (path == BestRsPath()) break;
        EXPECT_FALSE(RsPathAvailable(path)) << RsPathName(path) << " runs here and is faster";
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

class ReedSolomonPath : public RsPathTest {};

TEST_P(ReedSolomonPath, MatchesTheRuleOnEveryBlockShape)
{
    // Every (data, ecc) shape of the size table, the 155-codeword short blocks (row 24) and
    // the DMRE rows included, and for every ecc size of the table data lengths around the
    // sixteen-codeword steps of the vector paths and the two-codeword steps of the portable
    // one, from none to the longest the paths take.
    struct Shape {
        int32_t data, ecc;
    };
    std::vector<Shape> shapes;
    for (int32_t i = 0; i < CoreSizeCount; ++i)
        shapes.push_back({SymbolSizeTable[i].blockData, SymbolSizeTable[i].blockEcc});
    for (int32_t n : RsEccCounts)
        for (int32_t d : {0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 100, 175, 255 - n - 1})
            shapes.push_back({d, n});
    TestRandom random{0xC0FFEEu};
    for (const Shape& s : shapes) {
        for (int32_t round = 0; round < 3; ++round) {
            Bytes data(static_cast<size_t>(s.data));
            for (uint8_t& b : data) b = round == 2 ? 0xFF : random.Next();
            Bytes got(BlockWorkBytes + 16, Guard);
            std::copy(data.begin(), data.end(), got.begin());
            ReedSolomonEncodeOnPath(GetParam(), s.data, s.ecc, got.data());
            ASSERT_EQ(got, ByTheRule(data, s.ecc))
                << s.data << " data + " << s.ecc << " ecc, round " << round;
        }
    }
}

TEST_P(ReedSolomonPath, InterleavedBlocksMatchTheRuleAndTouchOnlyTheirPlaces)
{
    // Adjacent blocks dealt out with a stride, as in an interleaved stream: each block's ecc
    // must equal the rule's for that block gathered, land at exactly its strided places, and
    // leave every other byte (gaps, other blocks' codewords) as it was. Block counts of the
    // size table (1, 2, 4, 6, 8 and the 144x144 runs of 8 and 2 of 10) and odd ones; lengths
    // around the sixteen-codeword steps.
    struct Shape {
        int32_t data, ecc, blocks, stride;
    };
    const Shape shapes[] = {{8, 5, 1, 1},    {3, 7, 1, 2},     {17, 10, 3, 3},   {31, 12, 2, 4},
                            {110, 28, 2, 2}, {156, 62, 8, 10}, {155, 62, 2, 10}, {0, 14, 2, 5},
                            {16, 18, 5, 6},  {175, 68, 4, 8},  {33, 36, 7, 7},   {92, 56, 4, 4},
                            {1, 42, 1, 9},   {48, 48, 3, 11},  {234, 20, 2, 2},  {136, 56, 6, 6},
                            {127, 24, 6, 6}, {49, 15, 1, 1},   {118, 50, 1, 1},  {80, 41, 2, 3}};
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
        Bytes got = stream;
        ReedSolomonEncodeInterleavedOnPath(GetParam(), s.blocks, s.data, s.ecc, got.data() + 1,
                                           s.stride, got.data() + eccStart);
        ASSERT_EQ(got, expected) << s.blocks << " x " << s.data << " data + " << s.ecc
                                 << " ecc, stride " << s.stride;
    }
}

TEST_P(ReedSolomonPath, WholeStreamsOfEverySizeMatchTheRule)
{
    TestRandom random{2026u};
    for (int32_t sizeIndex : CoreSizes()) {
        SCOPED_TRACE(testing::Message() << "size " << sizeIndex);
        StageFixture rule(sizeIndex, 0, {}), path(sizeIndex, 0, {});
        std::fill(rule.state.codewords, rule.state.codewords + CodewordBufferBytes, Guard);
        for (int32_t i = 0; i < rule.state.dataCodewords; ++i)
            rule.state.codewords[i] = random.Next();
        std::copy(rule.state.codewords, rule.state.codewords + CodewordBufferBytes,
                  path.state.codewords);
        ASSERT_EQ(ComputeEccByRule(rule.state), 0);
        ASSERT_EQ(ComputeEccOnPath(path.state, GetParam()), 0);
        EXPECT_EQ(Bytes(path.state.codewords, path.state.codewords + CodewordBufferBytes),
                  Bytes(rule.state.codewords, rule.state.codewords + CodewordBufferBytes));
    }
}

INSTANTIATE_TEST_SUITE_P(OnPath, ReedSolomonPath, testing::ValuesIn(EveryRsPath), RsPathTestName);

TEST(ReedSolomonPaths, DispatchedEncodersMatchTheRule)
{
    // The entry points the pipeline and the bench call, on the best path of this machine:
    // one 144x144 block in the block form, and the eight long blocks of 144x144 in place.
    TestRandom random{77u};
    Bytes data(156);
    for (uint8_t& b : data) b = random.Next();
    Bytes buffer(BlockWorkBytes + 16, Guard);
    std::copy(data.begin(), data.end(), buffer.begin());
    ReedSolomonEncodeBlock(156, 62, buffer.data());
    EXPECT_EQ(buffer, ByTheRule(data, 62));

    Bytes stream(2178 + 2, Guard);
    for (int32_t i = 0; i < 1558; ++i) stream[i] = random.Next();
    Bytes expected = stream;
    for (int32_t j = 0; j < 8; ++j) {
        Bytes block;
        for (int32_t k = 0; k < 156; ++k) block.push_back(stream[j + k * 10]);
        const Bytes want = ByTheRule(block, 62);
        for (int32_t k = 0; k < 62; ++k) expected[1558 + j + k * 10] = want[156 + k];
    }
    ReedSolomonEncodeInterleaved(8, 156, 62, stream.data(), 10, stream.data() + 1558);
    EXPECT_EQ(stream, expected) << RsPathName(BestRsPath());
}

}  // namespace
