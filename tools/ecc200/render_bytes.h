// SPDX-License-Identifier: MIT
// Little-endian fields for the binary formats (BMP, GIF, TIFF, PCX, EMF), appended to a
// string that goes to the sink.
#ifndef ECC200_TOOL_RENDER_BYTES_H
#define ECC200_TOOL_RENDER_BYTES_H

#include <stdint.h>

#include <string>

inline void Put8(std::string& out, uint32_t value) { out += static_cast<char>(value & 0xFF); }
inline void Put16(std::string& out, uint32_t value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}
inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

#endif
