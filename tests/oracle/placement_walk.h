// SPDX-License-Identifier: MIT
// The ECC 200 symbol character placement of ISO/IEC 16022 (Annex F), written once for the
// tests apart from the library's: the walk that assigns every module of the mapping matrix
// to a codeword bit, and with it a symbol drawn from its codewords and codewords read back
// out of a symbol, with the checks a reader forgives.
#ifndef ECC200_TESTS_ORACLE_PLACEMENT_WALK_H
#define ECC200_TESTS_ORACLE_PLACEMENT_WALK_H

#include <stdint.h>

#include <string>
#include <vector>

#include "oracle/iso_sizes.h"

// Which codeword bit each module of a rows x cols mapping matrix carries: owner[r * cols + c]
// = (codeword - 1) * 8 + bit, bit 7 the most significant, codewords counted from 1 in stream
// order; -1 for the modules no codeword reaches (the 2x2 corner of four sizes).
struct PlacementWalk {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<int32_t> owner;
    int32_t codewords = 0;  // codewords placed
    std::string error;      // empty unless a bit found no free module
};
PlacementWalk WalkPlacement(int32_t rows, int32_t cols);

// The codeword stream of a symbol from its dataCodewords data codewords: split round robin
// into the size's blocks (codeword i into block i mod blocks), each block's error correction
// by the bit-serial encoder, interleaved the same way behind the data.
std::vector<uint8_t> SymbolStreamSerial(const IsoSize& size, const std::vector<uint8_t>& data);

// The rows x cols module image (1 dark, 0 light) of a symbol holding stream (data and error
// correction codewords): the walk, the fixed lower right 2x2 pattern where it is left over,
// and each data region framed by its solid left column and bottom row and its alternating
// top row and right column.
std::vector<uint8_t> DrawSymbol(const IsoSize& size, const std::vector<uint8_t>& stream);

// Where the error correction codewords of a symbol stand behind its data codewords. Iso:
// ISO/IEC 16022's deal, which starts again at block 0, so codeword k of block b is at
// dataCodewords + b + k * blocks. Industry: the whole stream dealt round robin, stream
// codeword i in block i mod blocks, as zint and bwip-js write 144x144 and the zxing readers
// read it. The two differ only where dataCodewords is no multiple of the blocks: 144x144.
enum class BlockArrangement { Iso, Industry };

// What a reader forgives, checked module by module: the modules are 0 or 1; every data
// region has its solid left column and bottom row and its alternating top row and right
// column (a rotated or mirrored image fails here); the leftover 2x2 corner holds the fixed
// pattern; and every Reed-Solomon block, read back by the walk and the interleave, has zero
// syndromes, its error correction codewords taken where the arrangement puts them. Readers
// correct errors, so without the last check a misplaced codeword or a wrong error correction
// codeword would still read back. On true, *dataCodewords (may be null) holds the data
// codewords in stream order; on false, *why says what is wrong, and *dataCodewords holds what
// was read if the patterns held.
bool CheckSymbolStructure(const uint8_t* modules, int32_t rows, int32_t cols,
                          std::vector<uint8_t>* dataCodewords, std::string* why,
                          BlockArrangement arrangement = BlockArrangement::Iso);

#endif
