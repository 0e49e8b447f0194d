// SPDX-License-Identifier: MIT
// Test helper: checks a module image the way no reader does (patterns, module placement,
// zero Reed-Solomon syndromes), renders it as a host would print it (light quiet zone,
// square pixels per module) and reads it back in-process with a real Data Matrix reader,
// used as a black box. zxing-cpp reads every size except 144x144; libdmtx reads 144x144,
// whose plain round-robin block arrangement zxing-cpp 1.4 does not accept.
#ifndef ECC200_TESTS_LIBRARY_DECODE_H
#define ECC200_TESTS_LIBRARY_DECODE_H

#include <stdint.h>

#include <string>
#include <vector>

// What the checks and the reader said beside the data. Fields a reader does not report keep
// their defaults.
struct DecodeInfo {
    std::string reader;                  // "zxing", "libdmtx", or the check that failed
    std::string error;                   // why it failed, else empty
    std::vector<uint8_t> dataCodewords;  // read back from the modules, once the patterns hold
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

// What a reader forgives, checked module by module against ISO/IEC 16022 with this file's
// own size table and placement: the modules are 0 or 1; every data region has its solid
// left column and bottom row and its alternating top row and right column (the finder,
// timing and alignment patterns; a rotated or mirrored image fails here); the lower right
// 2x2 modules of 12x12, 16x16, 20x20 and 24x24 hold the fixed pattern; and every
// Reed-Solomon block, read back by the placement rule and the interleave (codeword i in
// block i mod blocks), has zero syndromes. Readers correct errors, so without the last check
// a misplaced codeword or a wrong error correction codeword would still read back. On true,
// *dataCodewords (may be null) holds the data codewords in stream order; on false, *why says
// what is wrong, and *dataCodewords holds what was read if the patterns held.
bool CheckSymbolStructure(const uint8_t* modules, int rows, int cols,
                          std::vector<uint8_t>* dataCodewords, std::string* why);

// CheckSymbolStructure, then the reader its size calls for. On true, *bytes holds the
// decoded content byte for byte: zxing-cpp reports an FNC1 in the first data codeword as
// info->gs1 (]d2) and one in the second as ]d3, without a byte for either; any other FNC1
// reads as GS, byte 29. zxing-cpp reads rotated and mirrored symbols too; such a read
// fails. info may be null.
bool DecodeSymbol(const uint8_t* modules, int rows, int cols, std::string* bytes,
                  DecodeInfo* info);

// The two readers by name, without the structure check, for tests that want one.
bool DecodeWithZxing(const uint8_t* modules, int rows, int cols, std::string* bytes,
                     DecodeInfo* info);
bool DecodeWithDmtx(const uint8_t* modules, int rows, int cols, std::string* bytes,
                    DecodeInfo* info);

// libdmtx with every FNC1 written as fnc1Marker instead: tells FNC1 from a plain GS byte,
// which zxing-cpp reads alike, and keeps an FNC1 in first position.
bool DecodeWithDmtxMarkingFnc1(const uint8_t* modules, int rows, int cols, uint8_t fnc1Marker,
                               std::string* bytes, DecodeInfo* info);

// Printable form of a byte string for failure messages: printable ASCII as is, the rest as
// \xHH, cut after maxBytes bytes with the total length noted.
std::string ShowBytes(const std::string& bytes, size_t maxBytes = 160);

// Codewords as decimal numbers, cut after maxCodewords.
std::string ShowCodewords(const std::vector<uint8_t>& codewords, size_t maxCodewords = 80);

#endif
