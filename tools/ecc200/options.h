// SPDX-License-Identifier: MIT
// The ecc200 tool's settings as the command line gives them, its exit codes, and the one
// table of options that parsing, --help, the man page and the shell completion all read.
#ifndef ECC200_TOOL_OPTIONS_H
#define ECC200_TOOL_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "ecc200.h"

// Exit codes: every failure has one, so scripts can tell the causes apart.
enum ExitCode : int32_t {
    ExitOk = 0,
    ExitData = 1,           // the data cannot be encoded as asked
    ExitUsage = 2,          // the command line is wrong
    ExitFile = 3,           // a file cannot be read or written
    ExitInterrupted = 128,  // plus the signal number: 130 for SIGINT, 143 for SIGTERM
};

// Which sizes the automatic size choice may take: squares, the rectangles of ISO/IEC 16022,
// both, or both and the DMRE rectangles of ISO/IEC 21471.
enum class Shape : int32_t { Square, Rectangle, Any, Dmre };

// -m auto: the fewest codewords (ECC200_SCHEME_MINIMAL of ecc200_host.h); -m iso is the
// library's automatic mode, Ecc200ModeAuto; the fixed schemes keep the header's Ecc200Mode.
constexpr int32_t ToolModeMinimal = 7;

// Structured append (ISO/IEC 16022): 2 to 16 symbols, file identification codewords 1 to 254.
constexpr int32_t MostSequenceSymbols = 16;
constexpr int32_t LargestFileId = 254;

enum class OutputFormat : int32_t {
    None,
    Terminal,
    Png,
    Svg,
    Pbm,
    Text,
    Eps,
    Bmp,
    Gif,
    Tif,
    Pcx,
    Emf
};

// The formats as bits, for the formats an option applies to.
constexpr uint32_t FormatBit(OutputFormat format) { return 1u << static_cast<uint32_t>(format); }
constexpr uint32_t AnyFormat = 0;

enum class ColourUse : int32_t { Auto, Always, Never };

// Detect (the default): an ISO/IEC 15434 envelope is replaced when that makes the symbol no
// larger; None (--macro off): the bytes as they are.
enum class MacroUse : int32_t { Detect, None, Macro05, Macro06 };

struct Colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool transparent;  // only a background may be transparent (PNG, SVG, EPS)
};

struct Options {
    // Data source: exactly one of argument (DATA or -d), file (-i FILE, "-" is stdin) or
    // implicit stdin.
    bool haveDataArgument = false;
    std::string dataArgument;
    std::string inputFile;    // empty: none
    bool escapes = false;     // --esc
    bool chomp = false;       // --chomp: drop one trailing line break of the data
    bool textInput = false;   // --text: a file or standard input is UTF-8 text like DATA
    bool binary = false;      // --binary: DATA and -d are bytes, not UTF-8 text
    bool allowEmpty = false;  // --allow-empty

    // Symbol.
    int32_t sizeIndex = -1;  // -1: automatic
    Shape shape = Shape::Square;
    bool shapeGiven = false;
    int32_t mode = ToolModeMinimal;
    bool gs1 = false;
    bool gs1Check = true;
    bool gsSeparator = false;  // --gssep: GS (29) between GS1 elements instead of FNC1
    bool iso144 = false;       // --dmiso144: 144x144 as ISO/IEC 16022 arranges it
    int32_t eci = -1;          // -1: none
    bool readerInit = false;
    MacroUse macro = MacroUse::Detect;
    int32_t sequenceCount = 0;  // 0: none, -1: as few as hold the data, 2..16
    // --seg1 .. --seg9: the data's further segments, each behind its ECI (-1: not given);
    // index 0 is unused (the data itself is segment 0).
    int32_t segmentEci[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::string segmentData[10];
    int32_t structIndex = 0;  // --structapp: this member (1..structCount) of structCount,
    int32_t structCount = 0;  // 0: none
    int32_t fileId1 = 0;      // 0: derived from the data
    int32_t fileId2 = 0;

    // Output.
    std::string outputPath;                    // empty: standard output
    OutputFormat format = OutputFormat::None;  // after parsing: the format to write
    double scale = 10;   // pixels per module (raster formats, SVG's width and height), points in
                         // EPS; a fraction is kept by vector formats, spread over pixels by raster
    int32_t dpi = 0;     // 0: none written
    int32_t margin = 2;  // quiet zone in modules, all four sides
    // zint's geometry: -w and --vwhitesp (modules; -1 not given) plus the 1-module quiet zone
    // of ISO/IEC 16022 with --quietzones. Any of them replaces --margin.
    int32_t horizontalSpace = -1;
    int32_t verticalSpace = -1;
    bool quietZones = false;
    bool noQuietZones = false;
    int32_t border = -1;  // --border: width of --box or --bind in modules; -1: not given
    bool box = false;     // --box: a frame around the quiet zone
    bool bind = false;    // --bind: bars above and below
    int32_t rotate = 0;   // degrees clockwise: 0, 90, 180, 270
    bool dotty = false;   // modules drawn as dots of dotSize modules across
    double dotSize = 0.8;
    double xdimMm = 0;     // --scalexdimdp: X-dimension in millimetres; 0: not given
    double dotsPerMm = 0;  // its resolution in dots per millimetre
    bool cmyk = false;     // EPS and TIF in CMYK
    bool mirror = false;   // --batch: each file named after its line's data
    bool werror = false;   // warnings are errors (exit 2)
    Colour foreground = {0, 0, 0, false};
    Colour background = {255, 255, 255, false};
    bool invert = false;
    ColourUse colourUse = ColourUse::Auto;
    bool verbose = false;
    bool dump = false;  // --dump: the data and error correction codewords on standard error
    bool sync = false;  // --sync: flush the written files to disk once, at the end

    // Many symbols.
    std::string batchFile;   // empty: none; "-" is stdin
    bool zintBatch = false;  // zint's --batch flag: the lines of -i (or stdin), ~ in -o
    int32_t threads = 0;     // 0: one per core

    // Actions that print and leave.
    bool help = false;
    bool version = false;
    bool listSizes = false;
    bool listEcis = false;  // -e, --ecinos

    // The long names of the options given, for the rules between options.
    std::vector<const char*> given;
};

// Whether --seg1 (and so ECI segments) was given.
inline bool HasSegments(const Options& options) { return options.segmentEci[1] >= 0; }

enum class OptionGroup : int32_t { Input, Symbol, Output, Batch, Info };

// One option of the command line. Parsing, --help, the man page and the completion are all
// made from this table, so a name is written once.
struct OptionRow {
    const char* longName;  // without the leading --
    char shortName;        // 0: none
    const char* value;     // the value's name in --help ("FILE"); nullptr for a flag
    const char* choices;   // completion: the words a value may be, "FILE" a file name, "SIZES"
                           // auto and the size names, "" any
    OptionGroup group;
    uint32_t formats;  // FormatBit()s of the formats the option applies to; AnyFormat: all
    const char* help;  // what it does, one or two sentences; nullptr: an alias, not shown
    // Applies the option (value empty for a flag); ExitOk, or ExitUsage with the reason.
    int32_t (*apply)(const std::string& value, Options& options, std::string& error);
};
extern const OptionRow OptionTable[];
extern const int32_t OptionCount;

// The title of a group in --help and the man page.
const char* GroupTitle(OptionGroup group);

// The usage line, the examples (command and what it does) and the exit codes, shared by
// --help, the man page and the README (ecc200_docs writes the last two).
extern const char* const UsageLine;
struct HelpExample {
    const char* command;
    const char* effect;
};
extern const HelpExample HelpExamples[];
extern const int32_t HelpExampleCount;
struct ExitCodeRow {
    const char* codes;  // "0", "130, 143"
    const char* meaning;
};
extern const ExitCodeRow ExitCodeTable[];
extern const int32_t ExitCodeCount;

// Parses argv into options, and settles options.format from -f or the extension of -o.
// Returns ExitOk, or ExitUsage with a one-line message in error.
int32_t ParseArguments(int argc, char** argv, Options& options, std::string& error);

// Warnings about the options as parsed (a fractional scale in a raster format): each one
// line; --werror makes them errors.
std::vector<std::string> OptionWarnings(const Options& options);

// The --help text, with examples, made from the table; no line is longer than 79 columns.
std::string HelpText();

#endif
