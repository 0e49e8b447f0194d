// SPDX-License-Identifier: MIT
// The ecc200 tool's settings as the command line gives them, and its exit codes.
#ifndef ECC200_TOOL_OPTIONS_H
#define ECC200_TOOL_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

// Exit codes: every failure has one, so scripts can tell the causes apart.
enum ExitCode : int32_t {
    ExitOk = 0,
    ExitData = 1,   // the data cannot be encoded as asked
    ExitUsage = 2,  // the command line is wrong
    ExitFile = 3,   // a file cannot be read or written
};

// Which sizes the automatic size choice may take.
enum class Shape : int32_t { Square, Rectangle, Any };

enum class OutputFormat : int32_t { None, Terminal, Png, Svg, Pbm, Text };

enum class ColourUse : int32_t { Auto, Always, Never };

enum class MacroUse : int32_t { None, Macro05, Macro06, Detect };

struct Colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct Options {
    // Data source: exactly one of argument, file (-i FILE, "-" is stdin) or implicit stdin.
    bool haveDataArgument = false;
    std::string dataArgument;
    std::string inputFile;  // empty: none
    bool escapes = false;   // --esc
    bool chomp = false;     // --chomp: drop one trailing line break of the data

    // Symbol.
    int32_t sizeIndex = -1;  // -1: automatic
    Shape shape = Shape::Square;
    bool shapeGiven = false;
    int32_t mode = 0;  // EncodationMode 0..6
    bool gs1 = false;
    bool gs1Check = true;
    int32_t eci = -1;  // -1: none
    bool readerInit = false;
    MacroUse macro = MacroUse::None;
    int32_t sequenceCount = 0;  // 0: none, -1: as few as hold the data, 2..16
    int32_t fileId1 = 0;        // 0: derived from the data
    int32_t fileId2 = 0;

    // Output.
    std::string outputPath;  // empty: standard output
    OutputFormat format = OutputFormat::None;
    int32_t scale = 10;  // pixels per module (PNG, PBM, SVG's width and height)
    int32_t dpi = 0;     // 0: none written
    int32_t margin = 2;  // quiet zone in modules
    Colour foreground = {0, 0, 0};
    Colour background = {255, 255, 255};
    bool invert = false;
    ColourUse colourUse = ColourUse::Auto;
    bool verbose = false;

    // Many symbols.
    std::string batchFile;  // empty: none; "-" is stdin
    int32_t threads = 0;    // 0: one per core

    // Actions that print and leave.
    bool help = false;
    bool version = false;
    bool listSizes = false;
};

// Parses argv into options. Returns ExitOk, or ExitUsage with a one-line message in error.
int32_t ParseArguments(int argc, char** argv, Options& options, std::string& error);

// The --help text, with examples.
const char* HelpText();

#endif
