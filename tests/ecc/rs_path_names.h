// SPDX-License-Identifier: MIT
// The Reed-Solomon paths of the fast edition by name, for the tests that run each path as a
// test of its own and report it skipped where this CPU cannot run it.
#ifndef ECC200_TESTS_ECC_RS_PATH_NAMES_H
#define ECC200_TESTS_ECC_RS_PATH_NAMES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ecc/ecc.h"

// Every path, in RsPath order.
constexpr RsPath EveryRsPath[] = {RsPath::Portable, RsPath::Avx2, RsPath::GfniAvx512,
                                  RsPath::GfniAvx2};
static_assert(sizeof(EveryRsPath) / sizeof(EveryRsPath[0]) == RsPathCount, "every path named");

// The name a reader of the output reads ("GFNI+AVX-512").
inline std::string RsPathName(RsPath path)
{
    const char* const names[RsPathCount] = {"portable", "AVX2", "GFNI+AVX-512", "GFNI+AVX2"};
    return names[static_cast<int32_t>(path)];
}

// How a failing test prints the path it ran on.
inline void PrintTo(RsPath path, std::ostream* os) { *os << RsPathName(path); }

// The name the path's test carries ("OnPath/GfniAvx512").
inline std::string RsPathTestName(const testing::TestParamInfo<RsPath>& info)
{
    const char* const names[RsPathCount] = {"Portable", "Avx2", "GfniAvx512", "GfniAvx2"};
    return names[static_cast<int32_t>(info.param)];
}

// A test run once per path (INSTANTIATE_TEST_SUITE_P(OnPath, Suite, testing::ValuesIn(
// EveryRsPath), RsPathTestName)): reported skipped, with the path's name, where this CPU or
// its operating system cannot run the path, never passed.
class RsPathTest : public testing::TestWithParam<RsPath> {
protected:
    void SetUp() override
    {
        if (!RsPathAvailable(GetParam()))
            GTEST_SKIP() << RsPathName(GetParam()) << " not on this CPU";
    }
};

#endif
