// SPDX-License-Identifier: MIT
// Today's Data Matrix encoders (zint, libdmtx, zxing-cpp) behind one small interface, called
// through their installed public APIs as black boxes, and the decoders that check a symbol.
#ifndef ECC200_BENCH_PEERS_H
#define ECC200_BENCH_PEERS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A symbol as modules: rows * cols bytes, row-major from the top left, 1 dark, 0 light.
struct ModuleImage {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<uint8_t> modules;
};

// One peer set up for one workload. encode builds one whole symbol as a user of that library
// would and returns false on failure; image returns the modules of the symbol that a fresh
// encode makes (for the check, never timed). Inputs are converted once, before any timing.
struct PeerEncoder {
    std::string name;   // column of the table: "zint", "zint FAST", ...
    std::string setup;  // how it is called, for the notes
    std::function<bool()> encode;
    std::function<bool(ModuleImage&)> image;
    std::shared_ptr<void> keep;  // owns the prepared input and library objects
};

// squareIndex 0..23 (10x10 .. 144x144); ecc200Mode 1..6 picks libdmtx's fixed scheme.
PeerEncoder MakeZint(const std::vector<uint8_t>& data, int32_t squareIndex, bool fastMode);
PeerEncoder MakeLibdmtx(const std::vector<uint8_t>& data, int32_t squareIndex, int32_t ecc200Mode);
PeerEncoder MakeZxing(const std::vector<uint8_t>& data);

// Reads a module image back with the oracle kit's readers: zxing-cpp, then libdmtx if zxing-cpp
// finds nothing (zxing-cpp 1.4 does not read every 144x144 block arrangement). On success fills
// bytes and names the reader.
bool DecodeSymbol(const ModuleImage& image, std::vector<uint8_t>& bytes, std::string& reader);

#endif
