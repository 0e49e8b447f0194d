// SPDX-License-Identifier: MIT
// The WebAssembly module's side of the JavaScript package: the buffers that the package
// writes requests into and reads symbols from, and where each field of the records lies.
// A module has no heap: the data, the options, the prefix, the symbols of one call and the
// report line live here, in the module's memory, at addresses the package asks for once.
// The package clears every byte it wrote after each call, so no call sees the last one's data.
#include <stddef.h>
#include <stdint.h>

#include "ecc200_host.h"

namespace {

// The most bytes a call takes: a structured append sequence of 16 of the largest symbol,
// digits two a codeword (16 x 2 x 1554), with room to spare for text before it is converted.
constexpr int32_t WasmInputBytes = 65536;
constexpr int32_t WasmPrefixBytes = ECC200_HOST_MAX_CODEWORDS;
constexpr int32_t WasmTextBytes = 512;

struct WasmBuffers {
    uint8_t input[WasmInputBytes];
    uint8_t prefix[WasmPrefixBytes];
    Ecc200Options options;
    int32_t made;
    char text[WasmTextBytes];
    Ecc200Symbol symbols[ECC200_HOST_MAX_SEQUENCE];
};

WasmBuffers buffers;

// What the package needs to know of the module, in one table of 32-bit values; the order is
// the package's (bindings/js/ecc200.js, Layout), and a version in front catches a mismatch.
const int32_t WasmLayout[] = {
    1,  // the table's version
    static_cast<int32_t>(offsetof(WasmBuffers, input)),
    WasmInputBytes,
    static_cast<int32_t>(offsetof(WasmBuffers, prefix)),
    WasmPrefixBytes,
    static_cast<int32_t>(offsetof(WasmBuffers, options)),
    static_cast<int32_t>(sizeof(Ecc200Options)),
    static_cast<int32_t>(offsetof(Ecc200Options, prefix)),
    static_cast<int32_t>(offsetof(WasmBuffers, made)),
    static_cast<int32_t>(offsetof(WasmBuffers, text)),
    WasmTextBytes,
    static_cast<int32_t>(offsetof(WasmBuffers, symbols)),
    static_cast<int32_t>(sizeof(Ecc200Symbol)),
    ECC200_HOST_MAX_SEQUENCE,
    static_cast<int32_t>(offsetof(Ecc200Symbol, segments)),
    ECC200_HOST_MAX_SEGMENTS,
    static_cast<int32_t>(offsetof(Ecc200Symbol, dataCodewordsUsed)),
    static_cast<int32_t>(offsetof(Ecc200Symbol, codewords)),
    static_cast<int32_t>(offsetof(Ecc200Symbol, modules)),
    static_cast<int32_t>(offsetof(Ecc200Symbol, message)),
    ECC200_HOST_MESSAGE_BYTES,
};

}  // namespace

extern "C" {

// The address of the buffers; the offsets of WasmLayout are from here.
__attribute__((export_name("Ecc200WasmBuffers"))) uintptr_t Ecc200WasmBuffers(void)
{
    return reinterpret_cast<uintptr_t>(&buffers);
}

// The address of WasmLayout, and its number of values.
__attribute__((export_name("Ecc200WasmLayout"))) uintptr_t Ecc200WasmLayout(void)
{
    return reinterpret_cast<uintptr_t>(WasmLayout);
}
__attribute__((export_name("Ecc200WasmLayoutCount"))) int32_t Ecc200WasmLayoutCount(void)
{
    return static_cast<int32_t>(sizeof WasmLayout / sizeof WasmLayout[0]);
}

}  // extern "C"
