// SPDX-License-Identifier: MIT
// Command-line parsing: argv into Options, with one-line messages for every misuse.
#include "options.h"

#include <stdlib.h>
#include <string.h>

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

int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "rrggbb", "#rgb", "rgb", "black" or "white".
bool ParseColour(const std::string& text, Colour& colour)
{
    if (text == "black") {
        colour = {0, 0, 0};
        return true;
    }
    if (text == "white") {
        colour = {255, 255, 255};
        return true;
    }
    std::string hex = text[0] == '#' ? text.substr(1) : text;
    int32_t digits[6];
    if (hex.size() != 3 && hex.size() != 6) return false;
    for (size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    if (hex.size() == 3) {
        colour = {static_cast<uint8_t>(digits[0] * 17), static_cast<uint8_t>(digits[1] * 17),
                  static_cast<uint8_t>(digits[2] * 17)};
    } else {
        colour = {static_cast<uint8_t>(digits[0] * 16 + digits[1]),
                  static_cast<uint8_t>(digits[2] * 16 + digits[3]),
                  static_cast<uint8_t>(digits[4] * 16 + digits[5])};
    }
    return true;
}

bool ParseMode(const std::string& text, int32_t& mode)
{
    static const char* const names[] = {"auto", "ascii", "c40", "text", "x12", "edifact", "base256"};
    for (int32_t i = 0; i < 7; ++i) {
        if (text == names[i]) {
            mode = i;
            return true;
        }
    }
    if (text == "b256" || text == "base-256") {
        mode = 6;
        return true;
    }
    return false;
}

// The options that take a value, long and short names.
struct ValueOption {
    const char* longName;
    char shortName;
};
const ValueOption ValueOptions[] = {
    {"input", 'i'},  {"size", 's'},     {"shape", 0},   {"mode", 'm'},    {"eci", 0},
    {"macro", 0},    {"sequence", 0},   {"file-id", 0}, {"output", 'o'},  {"format", 'f'},
    {"scale", 0},    {"dpi", 0},        {"margin", 0},  {"fg", 0},        {"bg", 0},
    {"color", 0},    {"colour", 0},     {"batch", 0},   {"jobs", 'j'},
};

// Flags: options without a value.
struct FlagOption {
    const char* longName;
    char shortName;
};
const FlagOption FlagOptions[] = {
    {"esc", 0},    {"chomp", 0},   {"gs1", 0},     {"gs1-nocheck", 0}, {"reader-init", 0},
    {"invert", 0}, {"verbose", 'v'}, {"help", 'h'}, {"version", 0},     {"sizes", 0},
};

// Applies one option with its value (empty for flags).
int32_t ApplyOption(const std::string& name, const std::string& value, Options& options,
                    std::string& error)
{
    auto bad = [&](const std::string& what) {
        error = "--" + name + " " + value + ": " + what;
        return ExitUsage;
    };
    if (name == "input") {
        options.inputFile = value;
    } else if (name == "size") {
        if (value == "auto") {
            options.sizeIndex = -1;
        } else if (!ParseSizeName(value, options.sizeIndex)) {
            return bad("no such symbol size (rows x cols, e.g. 16x16 or 8x18; see --sizes)");
        }
    } else if (name == "shape") {
        if (value == "square") options.shape = Shape::Square;
        else if (value == "rect" || value == "rectangle") options.shape = Shape::Rectangle;
        else if (value == "any") options.shape = Shape::Any;
        else return bad("expected square, rect or any");
        options.shapeGiven = true;
    } else if (name == "mode") {
        if (!ParseMode(value, options.mode)) {
            return bad("expected auto, ascii, c40, text, x12, edifact or base256");
        }
    } else if (name == "eci") {
        if (!ParseInteger(value, 0, 999999, options.eci)) return bad("expected 0 to 999999");
    } else if (name == "macro") {
        if (value == "05" || value == "5") options.macro = MacroUse::Macro05;
        else if (value == "06" || value == "6") options.macro = MacroUse::Macro06;
        else if (value == "auto") options.macro = MacroUse::Detect;
        else return bad("expected 05, 06 or auto");
    } else if (name == "sequence") {
        if (value == "auto") options.sequenceCount = -1;
        else if (!ParseInteger(value, 2, 16, options.sequenceCount))
            return bad("expected 2 to 16 symbols, or auto");
    } else if (name == "file-id") {
        size_t comma = value.find(',');
        if (comma == std::string::npos ||
            !ParseInteger(value.substr(0, comma), 1, 254, options.fileId1) ||
            !ParseInteger(value.substr(comma + 1), 1, 254, options.fileId2)) {
            return bad("expected two numbers from 1 to 254, e.g. 17,42");
        }
    } else if (name == "output") {
        options.outputPath = value;
    } else if (name == "format") {
        options.format = FormatFromName(value);
        if (options.format == OutputFormat::None) return bad("expected png, svg, pbm or txt");
    } else if (name == "scale") {
        if (!ParseInteger(value, 1, 1000, options.scale)) return bad("expected 1 to 1000 pixels per module");
    } else if (name == "dpi") {
        if (!ParseInteger(value, 1, 1000000, options.dpi)) return bad("expected a positive number");
    } else if (name == "margin") {
        if (!ParseInteger(value, 0, 1000, options.margin)) return bad("expected 0 to 1000 modules");
    } else if (name == "fg") {
        if (value.empty() || !ParseColour(value, options.foreground)) return bad("expected a colour such as #1a2b3c");
    } else if (name == "bg") {
        if (value.empty() || !ParseColour(value, options.background)) return bad("expected a colour such as #ffffff");
    } else if (name == "color" || name == "colour") {
        if (value == "auto") options.colourUse = ColourUse::Auto;
        else if (value == "always") options.colourUse = ColourUse::Always;
        else if (value == "never") options.colourUse = ColourUse::Never;
        else return bad("expected auto, always or never");
    } else if (name == "batch") {
        options.batchFile = value;
    } else if (name == "jobs") {
        if (!ParseInteger(value, 1, 1024, options.threads)) return bad("expected 1 to 1024 threads");
    } else if (name == "esc") {
        options.escapes = true;
    } else if (name == "chomp") {
        options.chomp = true;
    } else if (name == "gs1") {
        options.gs1 = true;
    } else if (name == "gs1-nocheck") {
        options.gs1 = true;
        options.gs1Check = false;
    } else if (name == "reader-init") {
        options.readerInit = true;
    } else if (name == "invert") {
        options.invert = true;
    } else if (name == "verbose") {
        options.verbose = true;
    } else if (name == "help") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    } else if (name == "sizes") {
        options.listSizes = true;
    }
    return ExitOk;
}

// Rules between options, checked once all are read.
int32_t CheckCombinations(const Options& options, std::string& error)
{
    bool anyPrefix = options.eci >= 0 || options.readerInit || options.macro != MacroUse::None;
    if (options.haveDataArgument && !options.inputFile.empty()) {
        error = "give the data either as an argument or with -i, not both";
    } else if (!options.batchFile.empty() && (options.haveDataArgument || !options.inputFile.empty())) {
        error = "--batch reads its data from the batch file; drop the data argument and -i";
    } else if (options.gs1 && options.mode != 0 && options.mode != 1 && options.mode != 2 &&
               options.mode != 3) {
        error = "--gs1 encodes in ASCII, C40 or Text; drop -m or choose one of these";
    } else if (options.gs1 && anyPrefix) {
        error = "--gs1 needs FNC1 as the first codeword: it cannot be combined with --eci, "
                "--reader-init or --macro";
    } else if (options.readerInit && options.macro != MacroUse::None) {
        error = "--reader-init and --macro both need the first codeword; choose one";
    } else if (options.sequenceCount != 0 && anyPrefix) {
        error = "--sequence cannot carry --eci, --reader-init or --macro codewords";
    } else if (options.sequenceCount != 0 && options.mode != 0) {
        error = "-m cannot be used with --sequence: a sequence is encoded in Base 256 (ASCII with --gs1)";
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
    } else if (!options.batchFile.empty() && !IsNumberPattern(options.outputPath)) {
        error = "-o " + options.outputPath +
                ": a batch needs one number in the name, e.g. labels/%04d.png (%% for a percent sign)";
    } else if (options.threads != 0 && options.batchFile.empty()) {
        error = "-j only applies to --batch";
    } else {
        return ExitOk;
    }
    return ExitUsage;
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
            if (options.haveDataArgument) {
                error = "more than one data argument; quote data that holds spaces";
                return ExitUsage;
            }
            options.haveDataArgument = true;
            options.dataArgument = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name;
        std::string value;
        bool valueAttached = false;
        if (arg[1] == '-') {
            name = arg.substr(2);
            size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
                valueAttached = true;
            }
        } else {
            // A short option; its value may follow in the same word (-s16x16).
            char letter = arg[1];
            for (const ValueOption& option : ValueOptions) {
                if (option.shortName == letter) name = option.longName;
            }
            for (const FlagOption& option : FlagOptions) {
                if (option.shortName == letter) name = option.longName;
            }
            if (name.empty()) {
                error = "unknown option " + arg + " (see ecc200 --help)";
                return ExitUsage;
            }
            if (arg.size() > 2) {
                value = arg.substr(2);
                valueAttached = true;
            }
        }
        bool takesValue = false;
        bool known = false;
        for (const ValueOption& option : ValueOptions) {
            if (name == option.longName) takesValue = known = true;
        }
        for (const FlagOption& option : FlagOptions) {
            if (name == option.longName) known = true;
        }
        if (!known) {
            error = "unknown option " + arg + " (see ecc200 --help)";
            return ExitUsage;
        }
        if (takesValue && !valueAttached) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value (see ecc200 --help)";
                return ExitUsage;
            }
            value = argv[++i];
        } else if (!takesValue && valueAttached) {
            error = "option " + arg + " takes no value";
            return ExitUsage;
        }
        int32_t result = ApplyOption(name, value, options, error);
        if (result != ExitOk) return result;
    }
    if (options.help || options.version || options.listSizes) return ExitOk;
    return CheckCombinations(options, error);
}

const char* HelpText()
{
    return
        "Usage: ecc200 [OPTIONS] [DATA]\n"
        "Encodes DATA (or a file, or standard input) as an ECC 200 Data Matrix symbol\n"
        "(ISO/IEC 16022) and shows it in the terminal or writes it as PNG, SVG, PBM or text.\n"
        "\n"
        "Examples:\n"
        "  ecc200 \"Hello, world\"                    show the symbol in the terminal\n"
        "  ecc200 -o hello.png \"Hello, world\"       write a PNG (10 pixels per module)\n"
        "  ecc200 -o label.svg -s 16x48 ABC123      an SVG of the 16x48 rectangle\n"
        "  ecc200 --gs1 -o gs1.png '(01)09501101530003(17)251231(10)AB12'\n"
        "  ecc200 --esc 'line 1\\nline 2\\x00'      backslash escapes for any byte\n"
        "  ecc200 -i photo.jpg --sequence auto -s 144x144 -o part.png\n"
        "  ecc200 --batch serials.txt -o labels/%04d.png -j 8\n"
        "  head -c 40 /dev/urandom | ecc200 -m base256 -o random.pbm\n"
        "\n"
        "Input:\n"
        "  DATA                 the data as one argument\n"
        "  -i, --input FILE     read the data from FILE (- for standard input); with no DATA\n"
        "                       and no -i, standard input is read when it is not a terminal\n"
        "      --esc            backslash escapes: \\n \\r \\t \\\\ \\xHH \\G (GS) \\0\n"
        "      --chomp          drop one trailing line break (\\n or \\r\\n) from the data\n"
        "\n"
        "Symbol:\n"
        "  -s, --size RxC|auto  rows x cols as ISO/IEC 16022 names them (10x10 .. 144x144,\n"
        "                       8x18 .. 16x48); auto (default): the smallest that holds the data\n"
        "      --shape square|rect|any  sizes the automatic choice may take (default square)\n"
        "      --sizes          list all sizes with their capacities\n"
        "  -m, --mode MODE      auto (default), ascii, c40, text, x12, edifact, base256\n"
        "      --gs1            GS1 element strings in brackets: (01)...(10)...; checks the\n"
        "                       AIs, their formats and check digits\n"
        "      --gs1-nocheck    GS1 syntax only, without the table of AIs\n"
        "      --eci N          ECI designator N (0 to 999999) in front of the data\n"
        "      --reader-init    reader programming symbol\n"
        "      --macro 05|06|auto  Macro 05/06: the reader restores the [)> header and\n"
        "                       trailer; auto finds them in the data and replaces them\n"
        "      --sequence N|auto  structured append over N (2 to 16) symbols, or as few as\n"
        "                       hold the data in the size given with -s\n"
        "      --file-id A,B    sequence file identification, 1 to 254 each\n"
        "\n"
        "Output:\n"
        "  -o, --output FILE    write FILE (format from its extension); - is standard output;\n"
        "                       a sequence or batch puts its number in the name (%d, %04d)\n"
        "  -f, --format FMT     png, svg, pbm or txt (rows of 0 and 1)\n"
        "      --scale N        pixels per module (default 10)\n"
        "      --dpi N          resolution written in the PNG\n"
        "      --margin N       quiet zone in modules (default 2; at least 1 for readers)\n"
        "      --fg COLOUR, --bg COLOUR  PNG and SVG colours, #rrggbb (default black on white)\n"
        "      --invert         light modules on a dark ground\n"
        "      --color auto|always|never  force black on white in the terminal (auto: when\n"
        "                       standard output is a terminal)\n"
        "  -v, --verbose        size, scheme and data codewords used, on standard error\n"
        "\n"
        "Many symbols:\n"
        "      --batch FILE     one data item per line (empty lines are skipped), output named\n"
        "                       by -o PATTERN with the line number\n"
        "  -j, --jobs N         threads for --batch (default: all cores)\n"
        "\n"
        "Exit codes: 0 done, 1 data cannot be encoded as asked, 2 usage, 3 file not read or\n"
        "written.\n";
}
