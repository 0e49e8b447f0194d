// SPDX-License-Identifier: MIT
// Command-line parsing: the table of options, argv into Options with one-line messages for
// every misuse, and the --help text made from the same table.
#include "options.h"

#include "colour.h"
#include "mode_names.h"
#include "output.h"
#include "size_choice.h"

namespace {

// Whole-string decimal integer in [low, high].
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int32_t& value)
{
    if (text.empty() || text.size() > 10) return false;
    int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    value = static_cast<int32_t>(number);
    return true;
}

int32_t Bad(const char* name, const std::string& value, const std::string& what, std::string& error)
{
    error = std::string("--") + name + " " + value + ": " + what;
    return ExitUsage;
}

// Option effects. Each sets what its option's name says; a wrong value is a usage error.
using Apply = int32_t (*)(const std::string&, Options&, std::string&);

int32_t SetData(const std::string& value, Options& options, std::string& error)
{
    if (options.haveDataArgument) {
        error = "more than one data argument; quote data that holds spaces";
        return ExitUsage;
    }
    options.haveDataArgument = true;
    options.dataArgument = value;
    return ExitOk;
}

int32_t SetSize(const std::string& value, Options& options, std::string& error)
{
    if (value == "auto") {
        options.sizeIndex = -1;
    } else if (!ParseSizeName(value, options.sizeIndex)) {
        return Bad("size", value,
                   "no such symbol size (rows x cols, e.g. 16x16 or 8x18; see --sizes)", error);
    }
    return ExitOk;
}

int32_t SetShape(const std::string& value, Options& options, std::string& error)
{
    if (value == "square") options.shape = Shape::Square;
    else if (value == "rect" || value == "rectangle") options.shape = Shape::Rectangle;
    else if (value == "any") options.shape = Shape::Any;
    else if (value == "dmre") options.shape = Shape::Dmre;
    else return Bad("shape", value, "expected square, rect, any or dmre", error);
    options.shapeGiven = true;
    return ExitOk;
}

int32_t SetMode(const std::string& value, Options& options, std::string& error)
{
    if (ParseModeName(value, options.mode)) return ExitOk;
    return Bad("mode", value, "expected " + ModeWords(), error);
}

int32_t SetEci(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 0, 999999, options.eci))
        return Bad("eci", value, "expected 0 to 999999", error);
    return ExitOk;
}

int32_t SetMacro(const std::string& value, Options& options, std::string& error)
{
    if (value == "05" || value == "5") options.macro = MacroUse::Macro05;
    else if (value == "06" || value == "6") options.macro = MacroUse::Macro06;
    else if (value == "auto") options.macro = MacroUse::Detect;
    else if (value == "off") options.macro = MacroUse::None;
    else return Bad("macro", value, "expected 05, 06, auto or off", error);
    return ExitOk;
}

int32_t SetSequence(const std::string& value, Options& options, std::string& error)
{
    if (value == "auto") options.sequenceCount = -1;
    else if (!ParseInteger(value, 2, MostSequenceSymbols, options.sequenceCount))
        return Bad("sequence", value,
                   "expected 2 to " + std::to_string(MostSequenceSymbols) + " symbols, or auto",
                   error);
    return ExitOk;
}

int32_t SetFileId(const std::string& value, Options& options, std::string& error)
{
    size_t comma = value.find(',');
    if (comma == std::string::npos ||
        !ParseInteger(value.substr(0, comma), 1, LargestFileId, options.fileId1) ||
        !ParseInteger(value.substr(comma + 1), 1, LargestFileId, options.fileId2)) {
        return Bad("file-id", value,
                   "expected two numbers from 1 to " + std::to_string(LargestFileId) +
                       ", e.g. 17,42",
                   error);
    }
    return ExitOk;
}

int32_t SetFormat(const std::string& value, Options& options, std::string& error)
{
    options.format = FormatFromName(value);
    if (options.format == OutputFormat::None)
        return Bad("format", value, "expected png, svg, eps, pbm or txt", error);
    return ExitOk;
}

int32_t SetScale(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 1, 1000, options.scale))
        return Bad("scale", value, "expected 1 to 1000 pixels per module", error);
    return ExitOk;
}

int32_t SetDpi(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 1, 1000000, options.dpi))
        return Bad("dpi", value, "expected 1 to 1000000", error);
    return ExitOk;
}

int32_t SetMargin(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 0, 1000, options.margin))
        return Bad("margin", value, "expected 0 to 1000 modules", error);
    return ExitOk;
}

int32_t SetForeground(const std::string& value, Options& options, std::string& error)
{
    if (!ParseColour(value, options.foreground) || options.foreground.transparent) {
        return Bad("fg", value, "expected a colour such as #1a2b3c, 1a2b3c, #abc or navy", error);
    }
    return ExitOk;
}

int32_t SetBackground(const std::string& value, Options& options, std::string& error)
{
    if (!ParseColour(value, options.background)) {
        return Bad("bg", value, "expected a colour such as #ffffff, ivory or transparent", error);
    }
    return ExitOk;
}

int32_t SetColourUse(const std::string& value, Options& options, std::string& error)
{
    if (value == "auto") options.colourUse = ColourUse::Auto;
    else if (value == "always") options.colourUse = ColourUse::Always;
    else if (value == "never") options.colourUse = ColourUse::Never;
    else return Bad("color", value, "expected auto, always or never", error);
    return ExitOk;
}

int32_t SetThreads(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 1, 1024, options.threads))
        return Bad("jobs", value, "expected 1 to 1024 threads", error);
    return ExitOk;
}

// A file name; an empty one would read as "none given" and quietly mean standard input,
// the terminal or no batch.
int32_t SetPath(const char* name, const std::string& value, std::string& field, std::string& error)
{
    if (value.empty())
        return Bad(name, "''", "needs a file name (- for standard input or output)", error);
    field = value;
    return ExitOk;
}

// Flags and plain values: one line each.
#define ECC200_SET(field, expression)                                       \
  [](const std::string& value, Options& options, std::string&) -> int32_t { \
  (void)value;                                                              \
  options.field = expression;                                               \
  return ExitOk;                                                            \
  }

constexpr uint32_t Images = FormatBit(OutputFormat::Png) | FormatBit(OutputFormat::Svg) |
                            FormatBit(OutputFormat::Eps) | FormatBit(OutputFormat::Pbm);
constexpr uint32_t Colours =
    FormatBit(OutputFormat::Png) | FormatBit(OutputFormat::Svg) | FormatBit(OutputFormat::Eps);

const char* const ModeChoices = "auto iso ascii c40 text x12 edifact base256";
const char* const FormatChoices = "png svg eps pbm txt";
#define ECC200_COMMON_COLOURS \
  "black white red green blue yellow cyan magenta gray silver maroon olive lime teal navy purple orange"
const char* const ColourChoices = ECC200_COMMON_COLOURS;
const char* const GroundChoices = "transparent " ECC200_COMMON_COLOURS;

}  // namespace

// clang-format off
const OptionRow OptionTable[] = {
    // long name     short value      completion      group               formats  help, effect
    {"data",          'd', "TEXT",   "",             OptionGroup::Input, AnyFormat,
     "the data as an option, the same as DATA", SetData},
    {"input",         'i', "FILE",   "FILE",         OptionGroup::Input, AnyFormat,
     "read the data from FILE (- for standard input); with no DATA and no -i, standard input is "
     "read when it is not a terminal",
     [](const std::string& value, Options& options, std::string& error) -> int32_t {
         return SetPath("input", value, options.inputFile, error);
     }},
    {"esc",           0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "backslash escapes: \\n \\r \\t \\\\ \\0 \\G (GS) \\R (RS) \\E (EOT) \\e (ESC) \\xHH \\dNNN "
     "(decimal) \\oNNN (octal) \\uXXXX (a character)",
     ECC200_SET(escapes, true)},
    {"chomp",         0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "drop one trailing line break (\\n or \\r\\n) from the data", ECC200_SET(chomp, true)},
    {"binary",        0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "keep the bytes of DATA and -d as they are; without it they are UTF-8 text, written as "
     "ISO-8859-1 when every character has a byte there, else as UTF-8 behind ECI 26",
     ECC200_SET(binary, true)},
    {"text",          0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "treat a file or standard input as UTF-8 text, as DATA is (they are raw bytes without it)",
     ECC200_SET(textInput, true)},
    {"allow-empty",   0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "make a symbol of empty data instead of refusing it", ECC200_SET(allowEmpty, true)},
    {"size",          's', "RxC",    "SIZES",        OptionGroup::Symbol, AnyFormat,
     "rows x cols as ISO/IEC 16022 names them (10x10 .. 144x144, 8x18 .. 16x48), or a DMRE "
     "rectangle of ISO/IEC 21471 (8x48 .. 26x64); auto (default): the smallest that holds the "
     "data", SetSize},
    {"shape",         0,   "SHAPE",  "square rect any dmre", OptionGroup::Symbol, AnyFormat,
     "square (default), rect, any, or dmre (any and the DMRE rectangles): the sizes the "
     "automatic choice may take", SetShape},
    {"dmre",          0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "the same as --shape dmre",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         options.shape = Shape::Dmre;
         options.shapeGiven = true;
         return ExitOk;
     }},
    {"mode",          'm', "MODE",   ModeChoices,    OptionGroup::Symbol, AnyFormat,
     "auto (default): the fewest codewords of any schemes; iso: the look-ahead of ISO/IEC "
     "16022, as the library's automatic mode; or one scheme: ascii, c40, text, x12, edifact, "
     "base256", SetMode},
    {"gs1",           0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "GS1 element strings, (01)... or [01]...; checks the AIs, their formats and check digits",
     ECC200_SET(gs1, true)},
    {"gs1-nocheck",   0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "GS1 syntax only, without the table of AIs",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         options.gs1 = true;
         options.gs1Check = false;
         return ExitOk;
     }},
    {"eci",           0,   "N",      "3 4 26 899",   OptionGroup::Symbol, AnyFormat,
     "ECI designator N (0 to 999999) in front of the data; the data's bytes are kept as given",
     SetEci},
    {"reader-init",   0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "reader programming symbol", ECC200_SET(readerInit, true)},
    {"macro",         0,   "05|06|auto|off", "05 06 auto off", OptionGroup::Symbol, AnyFormat,
     "Macro 05/06: the reader restores the [)> header and trailer; auto (default) finds them "
     "in the data and replaces them where that makes the symbol no larger; off keeps the bytes",
     SetMacro},
    {"sequence",      0,   "N|auto", "auto 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", OptionGroup::Symbol, AnyFormat,
     "structured append over N (2 to 16) symbols in balanced shares (more than the data needs "
     "are filled alike), or as few as hold the data in the size given with -s", SetSequence},
    {"file-id",       0,   "A,B",    "",             OptionGroup::Symbol, AnyFormat,
     "sequence file identification, 1 to 254 each", SetFileId},
    {"output",        'o', "FILE",   "FILE",         OptionGroup::Output, AnyFormat,
     "write FILE (format from its extension); - is standard output; a sequence or batch puts "
     "its number in the name (%d, %04d)", [](const std::string& value, Options& options, std::string& error) -> int32_t {
         return SetPath("output", value, options.outputPath, error);
     }},
    {"format",        'f', "FMT",    FormatChoices,  OptionGroup::Output, AnyFormat,
     "png, svg, eps, pbm or txt (rows of 0 and 1)", SetFormat},
    {"filetype",      0,   "FMT",    FormatChoices,  OptionGroup::Output, AnyFormat,
     nullptr, SetFormat},
    {"scale",         0,   "N",      "",             OptionGroup::Output, Images,
     "pixels per module (default 10; points in EPS)", SetScale},
    {"dpi",           0,   "N",      "72 150 300 600", OptionGroup::Output, FormatBit(OutputFormat::Png),
     "resolution written in the PNG", SetDpi},
    {"margin",        0,   "N",      "0 1 2 4",      OptionGroup::Output, AnyFormat,
     "quiet zone in modules (default 2; at least 1 for readers)", SetMargin},
    {"fg",            0,   "COLOUR", ColourChoices,  OptionGroup::Output, Colours,
     "dark modules' colour: #rrggbb, #rgb or a CSS name (default black)", SetForeground},
    {"bg",            0,   "COLOUR", GroundChoices,  OptionGroup::Output, Colours,
     "light modules' colour, or transparent (default white)", SetBackground},
    {"invert",        0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "light modules on a dark ground", ECC200_SET(invert, true)},
    {"color",         0,   "WHEN",   "auto always never", OptionGroup::Output, FormatBit(OutputFormat::Terminal),
     "auto, always or never: force black on white in the terminal (auto: when standard output "
     "is a terminal)", SetColourUse},
    {"colour",        0,   "WHEN",   "auto always never", OptionGroup::Output, FormatBit(OutputFormat::Terminal),
     nullptr, SetColourUse},
    {"sync",          0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "flush the files written to disk before exiting (once, at the end)", ECC200_SET(sync, true)},
    {"verbose",       'v', nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "size, the schemes with their codewords, the data codewords used and the treatment of the "
     "text, on standard error",
     ECC200_SET(verbose, true)},
    {"dump",          0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "the data and error correction codewords of each symbol, on standard error",
     ECC200_SET(dump, true)},
    {"batch",         0,   "FILE",   "FILE",         OptionGroup::Batch, AnyFormat,
     "one data item per line (empty lines are skipped), each written to the -o PATTERN with "
     "its line number; missing folders are made", [](const std::string& value, Options& options, std::string& error) -> int32_t {
         return SetPath("batch", value, options.batchFile, error);
     }},
    {"jobs",          'j', "N",      "",             OptionGroup::Batch, AnyFormat,
     "threads for --batch (default: all cores)", SetThreads},
    {"sizes",         0,   nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "list all sizes with their capacities", ECC200_SET(listSizes, true)},
    {"help",          'h', nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "show this help", ECC200_SET(help, true)},
    {"version",       'V', nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "show the version", ECC200_SET(version, true)},
};
// clang-format on
const int32_t OptionCount = static_cast<int32_t>(sizeof OptionTable / sizeof OptionTable[0]);

const char* GroupTitle(OptionGroup group)
{
    switch (group) {
    case OptionGroup::Input: return "Input";
    case OptionGroup::Symbol: return "Symbol";
    case OptionGroup::Output: return "Output";
    case OptionGroup::Batch: return "Many symbols";
    case OptionGroup::Info: return "Information";
    }
    return "";
}

const char* const UsageLine = "ecc200 [OPTIONS] [--] [DATA]";

const HelpExample HelpExamples[] = {
    {"ecc200 \"Hello, world\"", "show the symbol in the terminal"},
    {"ecc200 -o hello.png \"Hello, world\"", "a PNG, 10 pixels per module"},
    {"ecc200 -o label.svg -s 16x48 ABC123", "an SVG of the 16x48 rectangle"},
    {"ecc200 -o price.eps --fg navy --bg transparent 4.99", "EPS, navy on nothing"},
    {"ecc200 --gs1 -o gs1.png '[01]09501101530003[17]251231[10]AB12'", "GS1, also (01)..."},
    {"ecc200 --esc -d 'line 1\\nline 2\\E'", "escapes for any byte"},
    {"ecc200 -o cafe.png 'café'", "ISO-8859-1: no ECI needed"},
    {"ecc200 -i photo.jpg --sequence auto -s 144x144 -o part.png", "part-01.png, part-02.png, ..."},
    {"ecc200 --batch serials.txt -o labels/%d.png -j 8", "one file per line"},
    {"ecc200 -- -starts-with-a-dash", "-- ends the options"},
};
const int32_t HelpExampleCount = static_cast<int32_t>(sizeof HelpExamples / sizeof HelpExamples[0]);

namespace {

const OptionRow* FindLong(const std::string& name)
{
    for (const OptionRow& option : OptionTable) {
        if (name == option.longName) return &option;
    }
    return nullptr;
}

const OptionRow* FindShort(char letter)
{
    for (const OptionRow& option : OptionTable) {
        if (option.shortName != 0 && option.shortName == letter) return &option;
    }
    return nullptr;
}

int32_t Use(const OptionRow& option, const std::string& value, Options& options, std::string& error)
{
    options.given.push_back(option.longName);
    return option.apply(value, options, error);
}

// The output format: -f, else the extension of -o, else the terminal.
int32_t ChooseFormat(Options& options, std::string& error)
{
    if (options.format != OutputFormat::None) return ExitOk;
    if (options.outputPath.empty()) {
        options.format = OutputFormat::Terminal;
        return ExitOk;
    }
    if (options.outputPath == "-") {
        error = "-o - needs a format: add -f png, svg, eps, pbm or txt";
        return ExitUsage;
    }
    options.format = FormatFromPath(options.outputPath);
    if (options.format == OutputFormat::None) {
        error = "cannot tell the format of " + options.outputPath +
                " from its extension; add -f png, svg, eps, pbm or txt";
        return ExitUsage;
    }
    return ExitOk;
}

const char* FormatWord(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Terminal: return "the terminal";
    case OutputFormat::Png: return "PNG";
    case OutputFormat::Svg: return "SVG";
    case OutputFormat::Pbm: return "PBM";
    case OutputFormat::Text: return "text";
    case OutputFormat::Eps: return "EPS";
    case OutputFormat::None: break;
    }
    return "none";
}

// A batch's -o: one number conversion, names that fit (line numbers up to 10 digits).
bool IsBatchPattern(const std::string& path, std::string& error)
{
    NumberPattern pattern;
    return ParseNumberPattern(path, 10, pattern, error);
}

// Rules between options, checked once all are read.
int32_t CheckCombinations(Options& options, std::string& error)
{
    const bool fixedMacro =
        options.macro == MacroUse::Macro05 || options.macro == MacroUse::Macro06;
    bool anyPrefix = options.eci >= 0 || options.readerInit || fixedMacro;
    bool gs1Mode = options.mode == ToolModeMinimal || options.mode == Ecc200ModeAuto ||
                   options.mode == Ecc200ModeAscii || options.mode == Ecc200ModeC40 ||
                   options.mode == Ecc200ModeText;
    if (options.haveDataArgument && !options.inputFile.empty()) {
        error = "give the data either as an argument or with -i, not both";
    } else if (!options.batchFile.empty() &&
               (options.haveDataArgument || !options.inputFile.empty())) {
        error = "--batch reads its data from the batch file; drop the data argument and -i";
    } else if (options.binary && options.textInput) {
        error = "--binary and --text contradict each other; choose one";
    } else if (options.gs1 && !gs1Mode) {
        error = "--gs1 encodes in ASCII, C40 or Text; drop -m or choose one of these";
    } else if (options.gs1 && anyPrefix) {
        error = "--gs1 needs FNC1 as the first codeword: it cannot be combined with --eci, "
                "--reader-init or --macro";
    } else if (options.readerInit && fixedMacro) {
        error = "--reader-init and --macro both need the first codeword; choose one";
    } else if (options.sequenceCount != 0 && anyPrefix) {
        error = "--sequence cannot carry --eci, --reader-init or --macro codewords";
    } else if (options.sequenceCount != 0 && options.mode != ToolModeMinimal &&
               options.mode != Ecc200ModeAuto) {
        error =
            "-m cannot be used with --sequence: a sequence takes the fewest codewords (-m auto) or, "
            "with -m iso, Base 256 (ASCII with --gs1)";
    } else if (options.sequenceCount == -1 && options.sizeIndex < 0) {
        error = "--sequence auto needs a size (-s RxC) to split the data over";
    } else if (options.sequenceCount != 0 && !options.batchFile.empty()) {
        error = "--sequence cannot be combined with --batch";
    } else if ((options.fileId1 != 0) && options.sequenceCount == 0) {
        error = "--file-id only applies to --sequence";
    } else if (options.sizeIndex >= 0 && options.shapeGiven) {
        error = "--shape only applies to the automatic size; drop it or -s";
    } else if (!options.batchFile.empty() && options.outputPath.empty()) {
        error = "--batch needs -o PATTERN with a number in it, e.g. -o labels/%04d.png";
    } else if (!options.batchFile.empty() && !IsBatchPattern(options.outputPath, error)) {
        // error says what is wrong with the pattern
    } else if (options.threads != 0 && options.batchFile.empty()) {
        error = "-j only applies to --batch";
    } else {
        return ChooseFormat(options, error);
    }
    return ExitUsage;
}

// Options that would change nothing in the chosen format are refused, so that a user never
// wonders why --fg did nothing to a PBM.
int32_t CheckFormatOptions(const Options& options, std::string& error)
{
    for (const char* name : options.given) {
        const OptionRow* option = FindLong(name);
        if (option->formats == AnyFormat || (option->formats & FormatBit(options.format)) != 0)
            continue;
        error = std::string("--") + name + " does not apply to " + FormatWord(options.format) +
                " output";
        return ExitUsage;
    }
    const Colour& fg = options.foreground;
    const Colour& bg = options.background;
    if (!bg.transparent && fg.red == bg.red && fg.green == bg.green && fg.blue == bg.blue) {
        error = "--fg and --bg are the same colour: the symbol would be invisible";
        return ExitUsage;
    }
    if (options.sync && (options.outputPath.empty() || options.outputPath == "-")) {
        error = "--sync only applies to files written with -o FILE";
        return ExitUsage;
    }
    return ExitOk;
}

}  // namespace

int32_t ParseArguments(int argc, char** argv, Options& options, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (arg == "-" && !optionsEnded) {
                error = "a lone - is not data; read standard input with -i - (or pipe it in)";
                return ExitUsage;
            }
            int32_t result = SetData(arg, options, error);
            if (result != ExitOk) return result;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            std::string name = arg.substr(2);
            std::string value;
            size_t equals = name.find('=');
            bool valueAttached = equals != std::string::npos;
            if (valueAttached) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            const OptionRow* option = FindLong(name);
            if (option == nullptr) {
                error = "unknown option --" + name + " (see ecc200 --help)";
                return ExitUsage;
            }
            if (option->value != nullptr && !valueAttached) {
                if (i + 1 >= argc) {
                    error = "option " + arg + " needs a value (see ecc200 --help)";
                    return ExitUsage;
                }
                value = argv[++i];
            } else if (option->value == nullptr && valueAttached) {
                error = "option --" + name + " takes no value";
                return ExitUsage;
            }
            int32_t result = Use(*option, value, options, error);
            if (result != ExitOk) return result;
            continue;
        }
        // Short options: flags may be grouped (-vh); a value may follow in the same word
        // (-s16x16) or in the next.
        for (size_t k = 1; k < arg.size(); ++k) {
            const OptionRow* option = FindShort(arg[k]);
            if (option == nullptr) {
                error = std::string("unknown option -") + arg[k] + " (see ecc200 --help)";
                return ExitUsage;
            }
            std::string value;
            if (option->value != nullptr) {
                if (k + 1 < arg.size()) {
                    value = arg.substr(k + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    error = std::string("option -") + arg[k] + " needs a value (see ecc200 --help)";
                    return ExitUsage;
                }
                k = arg.size();
            }
            int32_t result = Use(*option, value, options, error);
            if (result != ExitOk) return result;
        }
    }
    if (options.help || options.version || options.listSizes) return ExitOk;
    int32_t result = CheckCombinations(options, error);
    if (result != ExitOk) return result;
    return CheckFormatOptions(options, error);
}

namespace {

// Appends text wrapped to width columns, every line after the first indented by indent
// spaces; the first line continues what is already there (at column `column`).
void AppendWrapped(std::string& out, const std::string& text, size_t column, size_t indent,
                   size_t width)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t room = width > column ? width - column : 1;
        size_t end = text.size();
        if (end - pos > room) {
            end = text.rfind(' ', pos + room);
            if (end == std::string::npos || end <= pos) end = text.find(' ', pos + room);
            if (end == std::string::npos) end = text.size();
        }
        out.append(text, pos, end - pos);
        out += '\n';
        pos = end;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos < text.size()) {
            out.append(indent, ' ');
            column = indent;
        }
    }
}

}  // namespace

std::string HelpText()
{
    const size_t width = 79;
    const size_t helpColumn = 24;
    std::string text = std::string("Usage: ") + UsageLine + "\n";
    AppendWrapped(
        text,
        "Encodes DATA (or a file, or standard input) as an ECC 200 Data Matrix symbol (ISO/IEC "
        "16022) and shows it in the terminal or writes it as PNG, SVG, EPS, PBM or text.",
        0, 0, width);
    text += "\nExamples:\n";
    for (int32_t i = 0; i < HelpExampleCount; ++i) {
        // The effect beside the command when both fit in a line, else below it. Widths
        // count characters, not UTF-8 bytes.
        const size_t effectColumn = 40;
        std::string line = std::string("  ") + HelpExamples[i].command;
        std::string effect = std::string("# ") + HelpExamples[i].effect;
        size_t columns = 0;
        for (char c : line) columns += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
        if (columns + 1 > effectColumn || effectColumn + effect.size() > width) {
            line += "\n";
            columns = 0;
        }
        line.append(effectColumn - columns, ' ');
        text += line + effect + "\n";
    }
    const OptionGroup groups[] = {OptionGroup::Input, OptionGroup::Symbol, OptionGroup::Output,
                                  OptionGroup::Batch, OptionGroup::Info};
    for (OptionGroup group : groups) {
        text += std::string("\n") + GroupTitle(group) + ":\n";
        if (group == OptionGroup::Input) {
            text += "  DATA";
            text.append(helpColumn - 6, ' ');
            AppendWrapped(text, "the data as one argument, UTF-8 text (see --binary)", helpColumn,
                          helpColumn, width);
            text += "  --";
            text.append(helpColumn - 4, ' ');
            AppendWrapped(text, "ends the options: what follows is DATA even if it starts with -",
                          helpColumn, helpColumn, width);
        }
        for (int32_t i = 0; i < OptionCount; ++i) {
            const OptionRow& option = OptionTable[i];
            if (option.group != group || option.help == nullptr) continue;
            std::string left =
                option.shortName != 0 ? std::string("  -") + option.shortName + ", " : "      ";
            left += std::string("--") + option.longName;
            // An alias without help of its own follows its row.
            if (i + 1 < OptionCount && OptionTable[i + 1].help == nullptr) {
                left += std::string(", --") + OptionTable[i + 1].longName;
            }
            if (option.value != nullptr) left += std::string(" ") + option.value;
            text += left;
            if (left.size() + 2 > helpColumn) {
                text += "\n";
                text.append(helpColumn, ' ');
            } else {
                text.append(helpColumn - left.size(), ' ');
            }
            AppendWrapped(text, option.help, helpColumn, helpColumn, width);
        }
    }
    text += "\n";
    AppendWrapped(
        text,
        "Exit codes: 0 done, 1 data cannot be encoded as asked, 2 usage, 3 a file not read or "
        "written, 130/143 interrupted (SIGINT/SIGTERM).",
        0, 0, width);
    return text;
}
