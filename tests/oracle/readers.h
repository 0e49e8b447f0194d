// SPDX-License-Identifier: MIT
// Real Data Matrix readers as black boxes: a module image rendered as a host would print it
// (light quiet zone, square pixels per module) and read back in-process by zxing-cpp or
// libdmtx. zxing-cpp reads every size except 144x144; libdmtx reads 144x144, whose plain
// round-robin block arrangement zxing-cpp 1.4 does not accept.
#ifndef ECC200_TESTS_ORACLE_READERS_H
#define ECC200_TESTS_ORACLE_READERS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "oracle/placement_walk.h"

// What the checks and the reader said beside the data. Fields a reader does not report keep
// their defaults.
struct DecodeInfo {
    std::string reader;                  // "zxing", "libdmtx", or the check that failed
    std::string error;                   // why it failed, else empty
    std::string text;                    // zxing: the content as UTF-8, ECI applied
    std::string bytesEci;                // zxing: the content under the ECI protocol (\NNNNNN)
    bool hasEci = false;                 // zxing: an ECI designator was read
    std::vector<uint8_t> dataCodewords;  // DecodeSymbol: read back from the modules
    bool gs1 = false;                    // zxing: FNC1 in first position (GS1 content)
    bool readerInit = false;             // zxing: Reader Programming in first position
    std::string symbologyIdentifier;     // zxing: "]d1" plain, "]d2" GS1, "]d3" AIM, ...
    int sequenceIndex = -1;              // zxing: 0-based structured append position, -1 none
    int sequenceCount = -1;              // zxing: symbols in the sequence, -1 none
    std::string sequenceId;              // zxing: the file identification, as zxing spells it
    int orientation = 0;                 // zxing: rotation in degrees it had to undo
    bool mirrored = false;               // zxing: read only as a mirror image
};

// Light border of quietZone modules and pixelsPerModule pixels per module; 255 light, 0 dark.
// modules: rows * cols bytes, row-major, 1 dark and 0 light (any non-zero byte is dark).
std::vector<uint8_t> RenderSymbol(const uint8_t* modules, int rows, int cols, int quietZone,
                                  int pixelsPerModule, int* width, int* height);

// A grey image (pixels row-major, 0 black, 255 white, quiet zone included) read as it is, for
// images drawn by a host such as the tool. zxing-cpp reports a turned or mirrored read in
// info->orientation and info->mirrored and still succeeds.
bool ReadPixelsWithZxing(const uint8_t* pixels, int width, int height, std::string* bytes,
                         DecodeInfo* info);
bool ReadPixelsWithDmtx(const uint8_t* pixels, int width, int height, std::string* bytes,
                        DecodeInfo* info);

// CheckSymbolStructure in the arrangement given, then the reader its size and arrangement
// call for: zxing-cpp, but libdmtx for 144x144 in the arrangement of ISO/IEC 16022. On true, *bytes holds the
// decoded content byte for byte: zxing-cpp reports an FNC1 in the first data codeword as
// info->gs1 (]d2) and one in the second as ]d3, without a byte for either; any other FNC1
// reads as GS, byte 29. zxing-cpp reads rotated and mirrored symbols too; such a read
// fails. info may be null.
bool DecodeSymbol(const uint8_t* modules, int rows, int cols, std::string* bytes, DecodeInfo* info,
                  BlockArrangement arrangement = BlockArrangement::Iso);

// The two readers by name on a module image, rendered with a quiet zone, without the
// structure check, for symbols of other encoders and tests that want one. A read that zxing-cpp
// only makes turned or mirrored fails.
bool DecodeWithZxing(const uint8_t* modules, int rows, int cols, std::string* bytes,
                     DecodeInfo* info);
bool DecodeWithDmtx(const uint8_t* modules, int rows, int cols, std::string* bytes,
                    DecodeInfo* info);

// libdmtx with every FNC1 written as fnc1Marker instead: tells FNC1 from a plain GS byte,
// which zxing-cpp reads alike, and keeps an FNC1 in first position.
bool DecodeWithDmtxMarkingFnc1(const uint8_t* modules, int rows, int cols, uint8_t fnc1Marker,
                               std::string* bytes, DecodeInfo* info);

// zxing-cpp, then libdmtx when zxing-cpp finds nothing: for symbols whose block arrangement
// is the encoder's own choice (the peers of the benchmark). info->reader names the one that
// read it.
bool DecodeWithEitherReader(const uint8_t* modules, int rows, int cols, std::string* bytes,
                            DecodeInfo* info);

#endif
