// SPDX-License-Identifier: MIT
// The Reed-Solomon paths by name, for the dispatcher, the tests and the bench.
#include "ecc/ecc.h"
#include "ecc/rs_block_tables.h"
#include "ecc/rs_cpu.h"

// Maps a path value and an ecc count to a call of that path's encoder; the block forms reach the
// same encoders as a single block of stride 1, with the ecc pointer just behind the data.
bool RsPathAvailable(RsPath path) { return RsCpuRuns(path); }

RsPath BestRsPath() { return RsBestPathOfCpu(); }

void ReedSolomonEncodeInterleavedOnPath(RsPath path, int32_t blocks, int32_t dataCount,
                                        int32_t eccCount, const uint8_t* data, int32_t stride,
                                        uint8_t* ecc)
{
    // The table holds -1 for a count that is no block size, and the encoders index with the result
    // as it is, so eccCount must be a listed size; 5 gives index 0.
    const int32_t index = rsBlockTables.indexOfEcc[eccCount];
    switch (path) {
#if defined(ECC200_RS_X86)
    case RsPath::GfniAvx512:
        ReedSolomonGfniAvx512(blocks, dataCount, index, data, stride, ecc);
        return;
    case RsPath::GfniAvx2: ReedSolomonGfniAvx2(blocks, dataCount, index, data, stride, ecc); return;
    case RsPath::Avx2: ReedSolomonAvx2(blocks, dataCount, index, data, stride, ecc); return;
#endif
    // Portable lands here, as does every path value when ECC200_RS_X86 is undefined and the vector
    // cases drop out.
    default: ReedSolomonPortable(blocks, dataCount, index, data, stride, ecc); return;
    }
}

void ReedSolomonEncodeOnPath(RsPath path, int32_t dataCount, int32_t eccCount, uint8_t* block)
{
    ReedSolomonEncodeInterleavedOnPath(path, 1, dataCount, eccCount, block, 1, block + dataCount);
    // The encoders write the ecc codewords alone, so the extra byte is cleared here: with 3 data
    // and 5 ecc codewords, byte 8.
    block[dataCount + eccCount] = 0;
}

void ReedSolomonEncodeBlock(int32_t dataCount, int32_t eccCount, uint8_t* block)
{
    // Calls the dispatched symbol, so an encoder linked in its place serves this form too.
    ReedSolomonEncodeInterleaved(1, dataCount, eccCount, block, 1, block + dataCount);
    block[dataCount + eccCount] = 0;
}
