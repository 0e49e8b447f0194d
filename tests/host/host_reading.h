// SPDX-License-Identifier: MIT
// Test helper: one call of Ecc200Encode and the readers of the oracle kit on its symbol.
#ifndef ECC200_TESTS_HOST_HOST_READING_H
#define ECC200_TESTS_HOST_HOST_READING_H

#include <ecc200_host.h>

#include <memory>
#include <string>

#include "oracle/readers.h"

// The record is 25 KB: one per call, on the heap of the test.
inline std::unique_ptr<Ecc200Symbol> NewSymbol()
{
    return std::unique_ptr<Ecc200Symbol>(new Ecc200Symbol());
}

inline Ecc200Options DefaultOptions()
{
    Ecc200Options options = {};
    return options;
}

inline int32_t EncodeText(const std::string& data, const Ecc200Options& options,
                          Ecc200Symbol& symbol)
{
    return Ecc200Encode(reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<int32_t>(data.size()), &options, &symbol);
}

// What a reader made of a symbol: zxing-cpp, or libdmtx.
struct HostReading {
    bool ok = false;
    std::string bytes;
    DecodeInfo info;
};

inline HostReading ReadZxing(const Ecc200Symbol& symbol)
{
    HostReading reading;
    reading.ok =
        DecodeWithZxing(symbol.modules, symbol.rows, symbol.cols, &reading.bytes, &reading.info);
    return reading;
}

inline HostReading ReadDmtx(const Ecc200Symbol& symbol)
{
    HostReading reading;
    reading.ok =
        DecodeWithDmtx(symbol.modules, symbol.rows, symbol.cols, &reading.bytes, &reading.info);
    return reading;
}

#endif
