// SPDX-License-Identifier: MIT
// Command-line parsing: the table of options, argv into Options with one-line messages for
// every misuse, and the --help text made from the same table.
#include "options.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour.h"
#include "data_text.h"
#include "mode_names.h"
#include "output.h"
#include "size_choice.h"

namespace {

// Turns argv into an Options record, or into one error message with a usage exit code.
// ParseArguments walks the words, finds each option's row in OptionTable and calls that row's
// effect, which checks the value and writes its field; the row's long name is also kept in
// options.given. Once the words are used up, the rules between options are checked, which also
// settles the output format, and then the given options are held against that format, so these
// steps must keep their order. HelpText prints the same table, and OptionWarnings reads the
// settled format to report what is allowed but worth a remark.
const char* const FormatList = "png, svg, eps, pbm, txt, bmp, gif, tif, pcx or emf";

// Whole-string decimal integer in [low, high].
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int32_t& value)
{
    // The length limit comes before the arithmetic: ten digits reach at most 9999999999, which
    // int64_t holds, so the sum below cannot overflow. The empty text has to be refused here,
    // because the loop would let it through as 0.
    if (text.empty() || text.size() > 10) return false;
    int64_t number = 0;
    for (char c : text) {
        // No sign, space or point gets past this test, so a negative number fails whatever low is.
        // Leading zeros do pass: "007" reads as 7.
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    // value is written after this check and not before, so a refused text leaves the caller's
    // field as it was. The cast below loses nothing as long as high fits an int32_t, which is the
    // caller's part.
    if (number < low || number > high) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// Builds the one-line message for a wrong value and returns the exit code, so an effect can end
// with "return Bad(...)". With name "eci" and value "1000000" the message reads "--eci 1000000:
// expected 0 to 999999". The long name is used even when the user wrote the short letter.
int32_t Bad(const char* name, const std::string& value, const std::string& what, std::string& error)
{
    error = std::string("--") + name + " " + value + ": " + what;
    return ExitUsage;
}

// Option effects. Each sets what its option's name says; a wrong value is a usage error.
using Apply = int32_t (*)(const std::string&, Options&, std::string&);

// Serves both the bare DATA word and --data, so the two count against each other: "-d A B" is
// refused just as "A B" is. The flag is kept apart from the text because empty data is also a data
// argument, and CheckCombinations has to see that one was given.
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

// Stores the index that ParseSizeName finds, or -1 for the automatic choice. CheckCombinations
// takes a negative index to mean that no size is fixed, so "-s auto" may stand beside --shape
// while "-s 16x16" may not.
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

// Sets the set of sizes that the automatic choice may take. shapeGiven is needed besides the shape
// itself: "--shape square" names the default, and without the flag CheckCombinations could not
// tell it from no option at all when a fixed size makes it pointless.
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

// ParseModeName writes the mode number itself; the list of words in the message comes from
// ModeWords, so the message needs no change here when a mode is added. Whether the mode suits GS1
// data is left to CheckCombinations, since --gs1 may follow later on the line.
int32_t SetMode(const std::string& value, Options& options, std::string& error)
{
    if (ParseModeName(value, options.mode)) return ExitOk;
    return Bad("mode", value, "expected " + ModeWords(), error);
}

// The ECI number is stored alone and no codeword is made here. CheckCombinations takes eci >= 0 as
// "given", so ECI 0 counts as a real designator and must not be used to mean none.
int32_t SetEci(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 0, 999999, options.eci))
        return Bad("eci", value, "expected 0 to 999999", error);
    return ExitOk;
}

// 05 and 06 ask for a fixed macro codeword, which CheckCombinations counts as a prefix and keeps
// apart from --gs1, --sequence and the like. "auto" and "off" are not counted so, and can stand
// beside those options.
int32_t SetMacro(const std::string& value, Options& options, std::string& error)
{
    if (value == "05" || value == "5") options.macro = MacroUse::Macro05;
    else if (value == "06" || value == "6") options.macro = MacroUse::Macro06;
    else if (value == "auto") options.macro = MacroUse::Detect;
    else if (value == "off") options.macro = MacroUse::None;
    else return Bad("macro", value, "expected 05, 06, auto or off", error);
    return ExitOk;
}

// Stores the number of symbols, with -1 for "auto". Zero is not accepted from the user because the
// later checks read sequenceCount != 0 as "a sequence was asked for"; one symbol is refused as
// well, the lower bound being 2.
int32_t SetSequence(const std::string& value, Options& options, std::string& error)
{
    if (value == "auto") options.sequenceCount = -1;
    else if (!ParseInteger(value, 2, MostSequenceSymbols, options.sequenceCount))
        return Bad("sequence", value,
                   "expected 2 to " + std::to_string(MostSequenceSymbols) + " symbols, or auto",
                   error);
    return ExitOk;
}

// Splits at the first comma and reads both halves with the same bounds: "17,42" gives 17 and 42. A
// second comma lands in the second half and fails there as a non-digit. Neither number can be 0,
// so a non-zero fileId1 later shows that ids were given.
int32_t SetFileId(const std::string& value, Options& options, std::string& error)
{
    size_t comma = value.find(',');
    // The missing comma has to be tested first. With npos, comma + 1 wraps to 0 and both halves
    // would be the whole text, so a plain "17" would pass as 17,17.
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

// zint's --segN=ECI,DATA (N 1 to 9): segment N of the data, behind ECI ECI (0 to 999999);
// DATA the segment's bytes as given, with the escapes of --esc.
int32_t SetSegment(int32_t n, const std::string& value, Options& options, std::string& error)
{
    // The option's name is rebuilt from n because one function serves nine rows of the table; the
    // message then names the option the user wrote, such as --seg3.
    const std::string name = "seg" + std::to_string(n);
    // The first comma ends the ECI and everything behind it is data, further commas included:
    // "26,a,b" gives ECI 26 and the data "a,b". "26," is accepted as a segment with empty data.
    const size_t comma = value.find(',');
    int32_t eci = 0;
    if (comma == std::string::npos || !ParseInteger(value.substr(0, comma), 0, 999999, eci))
        return Bad(name.c_str(), value, "expected ECI,DATA with the ECI 0 to 999999, e.g. 26,text",
                   error);
    // A value of 0 or more marks segment n as given; SegmentGap relies on this to find a missing
    // number. n comes from the table rows, 1 to 9, and is used as the index directly, so element 0
    // is left to DATA.
    options.segmentEci[n] = eci;
    options.segmentData[n] = value.substr(comma + 1);
    return ExitOk;
}

// zint's --structapp=I,C[,ID]: member I of C, ID the file identification as six digits,
// the first three fileId1 and the last three fileId2 (017042: 17 and 42).
int32_t SetStructApp(const std::string& value, Options& options, std::string& error)
{
    // One text serves all three failures below, so that the user sees the whole form of the value
    // whichever part of it was wrong.
    const std::string expected = "expected I,C or I,C,ID: member I (1 to C) of C symbols (2 to " +
                                 std::to_string(MostSequenceSymbols) +
                                 "), ID six digits of two file ids 001 to 254, e.g. 2,3,017042";
    const size_t first = value.find(',');
    if (first == std::string::npos) return Bad("structapp", value, expected, error);
    const size_t second = value.find(',', first + 1);
    // The count runs from behind the first comma to the second, or to the end when there is no ID.
    // In "2,3,017042" the commas are at 1 and 3, so one character is taken from position 2: "3".
    const std::string count = value.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // The count is read before the index although it stands behind it, because it is the index's
    // upper bound: "4,3" fails since member 4 cannot belong to 3 symbols. Swapping the two tests
    // would check the index against whatever structCount held before.
    if (!ParseInteger(count, 2, MostSequenceSymbols, options.structCount) ||
        !ParseInteger(value.substr(0, first), 1, options.structCount, options.structIndex))
        return Bad("structapp", value, expected, error);
    if (second != std::string::npos) {
        int32_t id = 0;
        const std::string digits = value.substr(second + 1);
        // The two ids are cut from one number: "017042" reads as 17042, which gives 17042 / 1000 =
        // 17 and 17042 % 1000 = 42. Each part is held to 1 to LargestFileId by itself, so "017000"
        // fails on its second half. Leading zeros may be left out; "17042" means the same.
        if (digits.size() > 6 || !ParseInteger(digits, 1, 999999, id) || id / 1000 < 1 ||
            id / 1000 > LargestFileId || id % 1000 < 1 || id % 1000 > LargestFileId)
            return Bad("structapp", value, expected, error);
        options.fileId1 = id / 1000;
        options.fileId2 = id % 1000;
    }
    return ExitOk;
}

// A name that is not known leaves OutputFormat::None in the options, but the parse ends there with
// an error. None otherwise means that no -f was given, in which case ChooseFormat derives the
// format from the output path.
int32_t SetFormat(const std::string& value, Options& options, std::string& error)
{
    options.format = FormatFromName(value);
    if (options.format == OutputFormat::None)
        return Bad("format", value, std::string("expected ") + FormatList, error);
    return ExitOk;
}

// Whole-string decimal number with at most `decimals` digits after the point, in [low, high].
bool ParseDecimal(const std::string& text, int32_t decimals, double low, double high, double& value)
{
    // At most twelve characters are read, which keeps the sum far inside the range of a double. An
    // exponent or a sign has no place in this form and fails at the digit test.
    if (text.empty() || text.size() > 12) return false;
    double number = 0;
    int32_t digits = 0;
    int32_t after = -1;  // digits after the point; -1: no point
    double unit = 1;
    for (char c : text) {
        // Only the first point is taken here, since after is then still -1. A second one falls
        // through to the digit test and fails, so "1.2.3" is refused.
        if (c == '.' && after < 0) {
            after = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++digits;
        if (after >= 0) {
            // after counts the decimals as they come and unit is the weight of the current one.
            // For "2.5" the 2 gives number = 2, the point sets after to 0, and the 5 makes after 1
            // and unit 0.1, so number becomes 2.5. Excess digits are refused and not rounded.
            if (++after > decimals) return false;
            unit /= 10;
            number += (c - '0') * unit;
        } else {
            number = number * 10 + (c - '0');
        }
    }
    // digits == 0 catches a lone "." and after == 0 a point with nothing behind it, such as "3.";
    // ".5" passes. As in ParseInteger, value is written only on success.
    if (digits == 0 || after == 0 || number < low || number > high) return false;
    value = number;
    return true;
}

// Accepts two decimals, so the smallest step equals the smallest scale, 0.01. A fraction is
// allowed here for all image formats; OptionWarnings later remarks on it for the raster ones, once
// the format is known.
int32_t SetScale(const std::string& value, Options& options, std::string& error)
{
    if (!ParseDecimal(value, 2, 0.01, 1000, options.scale))
        return Bad("scale", value,
                   "expected 0.01 to 1000 pixels per module (a fraction such as 2.5 is kept by "
                   "SVG, EPS and EMF and spread over the pixels of raster formats)",
                   error);
    return ExitOk;
}

// zint's symbology numbers and names: Data Matrix is 71 (BARCODE_DATAMATRIX).
int32_t SetBarcode(const std::string& value, Options&, std::string& error)
{
    // Only the letters a to z are raised, by arithmetic and not by toupper, so the comparison does
    // not depend on the locale. The accepted names set nothing in Options; the option exists so
    // that a zint command line passes.
    std::string upper;
    for (char c : value) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "71" || upper == "DATAMATRIX" || upper == "BARCODE_DATAMATRIX") return ExitOk;
    error = "--barcode " + value +
            ": ecc200 makes ECC 200 Data Matrix only (zint's -b 71 or DATAMATRIX)" +
            (upper == "72" || upper == "HIBC_DM" ? "; HIBC Data Matrix is not made" : "");
    return ExitUsage;
}

// zint's Data Matrix size numbers: 1 to 24 the squares, 25 to 30 the rectangles of ISO/IEC
// 16022, 31 to 48 the DMRE rectangles of ISO/IEC 21471, each in the order of its table (as
// zint 2.11 numbers them, seen by running it).
const char* const ZintVersionSizes[48] = {
    "10x10", "12x12", "14x14", "16x16", "18x18",   "20x20",   "22x22",   "24x24",
    "26x26", "32x32", "36x36", "40x40", "44x44",   "48x48",   "52x52",   "64x64",
    "72x72", "80x80", "88x88", "96x96", "104x104", "120x120", "132x132", "144x144",
    "8x18",  "8x32",  "12x26", "12x36", "16x36",   "16x48",   "8x48",    "8x64",
    "8x80",  "8x96",  "8x120", "8x144", "12x64",   "12x88",   "16x64",   "20x36",
    "20x44", "20x64", "22x48", "24x48", "24x64",   "26x40",   "26x48",   "26x64",
};

int32_t SetVersion(const std::string& value, Options& options, std::string& error)
{
    int32_t number = 0;
    // 0 has to be caught before the table lookup, as the table starts at number 1 and is indexed
    // with number - 1. It gives the same -1 as "-s auto".
    if (value == "0") {
        options.sizeIndex = -1;
        return ExitOk;
    }
    // The number is turned into a size name and then into an index by the same ParseSizeName as
    // -s, so both options reach the same field in the same way. 26 takes element 25, "8x32". The
    // range test must stay first, since it guards the array access.
    if (!ParseInteger(value, 1, 48, number) ||
        !ParseSizeName(ZintVersionSizes[number - 1], options.sizeIndex)) {
        return Bad("vers", value,
                   "expected zint's Data Matrix size 1 to 48 (1 = 10x10 .. 24 = 144x144, 25 = "
                   "8x18 .. 30 = 16x48, 31 = 8x48 .. 48 = 26x64), or 0 for automatic; -s RxC "
                   "names the size directly",
                   error);
    }
    return ExitOk;
}

// Shared by --whitesp and --vwhitesp, with the field as a reference and the name for the message.
// 0 is a real answer here: CheckCombinations tests >= 0 to learn whether an axis was given.
int32_t SetSpace(const char* name, const std::string& value, int32_t& field, std::string& error)
{
    if (!ParseInteger(value, 0, 1000, field))
        return Bad(name, value, "expected 0 to 1000 modules", error);
    return ExitOk;
}

// Only the width is stored; it draws nothing by itself. CheckCombinations refuses a width without
// --box or --bind, testing border >= 0, so an explicit 0 counts as given.
int32_t SetBorder(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 0, 1000, options.border))
        return Bad("border", value, "expected 0 to 1000 modules", error);
    return ExitOk;
}

int32_t SetRotate(const std::string& value, Options& options, std::string& error)
{
    // The text is compared as written, so "090" and "360" are refused although they name a quarter
    // and a full turn.
    if (value != "0" && value != "90" && value != "180" && value != "270")
        return Bad("rotate", value, "expected 0, 90, 180 or 270 degrees (clockwise)", error);
    // The result can be ignored because the four texts that reach this line are all whole numbers
    // within 0 to 270.
    ParseInteger(value, 0, 270, options.rotate);
    return ExitOk;
}

// Giving a diameter also turns the dots on, so --dotsize works without --dotty. The order of the
// two does not matter, since --dotty sets the same flag and leaves the diameter alone.
int32_t SetDotSize(const std::string& value, Options& options, std::string& error)
{
    if (!ParseDecimal(value, 3, 0.01, 20, options.dotSize))
        return Bad("dotsize", value, "expected a dot diameter of 0.01 to 20 modules (default 0.8)",
                   error);
    options.dotty = true;
    return ExitOk;
}

// A length with its unit: a number, then "mm" (the default) or "in".
bool ParseLength(std::string text, double low, double high, double& value)
{
    // factor is the number of millimetres in the unit written. The size tests before compare()
    // keep text.size() - 2 from wrapping below zero, and they leave a bare "mm" to fail as a
    // number. text is a copy, so cutting off the unit does not touch the caller's string.
    double factor = 1;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0) {
        text.resize(text.size() - 2);
    } else if (text.size() > 2 && text.compare(text.size() - 2, 2, "in") == 0) {
        text.resize(text.size() - 2);
        factor = 25.4;
    }
    // This bound is a loose one on the number as written; the range in millimetres is decided on
    // the last line, after the conversion. "0.02in" reads as 0.02 and becomes 0.02 * 25.4 = 0.508
    // mm.
    if (!ParseDecimal(text, 4, 0.0001, high * factor, value)) return false;
    // value already holds the converted length when the range test fails, so a caller must not use
    // it after a false return.
    value *= factor;
    return value >= low && value <= high;
}

// --scalexdimdp X[,R]: X-dimension X in mm (or "in"), resolution R in dots per mm ("dpmm",
// the default 12) or per inch ("dpi").
int32_t SetXdimDp(const std::string& value, Options& options, std::string& error)
{
    // Both parts start out as if there were no comma: the whole value is X and R is the default of
    // 12 dots per mm. With a comma each is cut out, so a comma with nothing behind it leaves R
    // empty and is refused.
    std::string x = value;
    std::string r = "12";
    size_t comma = value.find(',');
    if (comma != std::string::npos) {
        x = value.substr(0, comma);
        r = value.substr(comma + 1);
    }
    double perInch = 1;
    // perInch is the divisor that takes R to dots per mm: 25.4 for "dpi", 1 for "dpmm" or no unit.
    // "600dpi" becomes 600 / 25.4, about 23.6 dots per mm.
    if (r.size() > 3 && r.compare(r.size() - 3, 3, "dpi") == 0) {
        r.resize(r.size() - 3);
        perInch = 25.4;
    } else if (r.size() > 4 && r.compare(r.size() - 4, 4, "dpmm") == 0) {
        r.resize(r.size() - 4);
    }
    double resolution = 0;
    // The limit of 1000 applies to dots per mm, so it is tested after the division. The wider
    // 100000 in ParseDecimal leaves room for values written in dpi, where 1000 dots per mm is
    // 25400.
    if (!ParseLength(x, 0.01, 100, options.xdimMm) ||
        !ParseDecimal(r, 2, 0.01, 100000, resolution) || resolution / perInch > 1000) {
        return Bad("scalexdimdp", value,
                   "expected X[,R]: the X-dimension in mm (0.01 to 100, or with \"in\") and "
                   "the resolution in dots per mm (default 12, up to 1000, or with \"dpi\"), "
                   "e.g. 0.5,24 or 0.02in,600dpi",
                   error);
    }
    // xdimMm was filled by ParseLength above and stays the sign that this option is in use: the
    // later checks and OptionWarnings test xdimMm > 0. Pixels per module are the product of the
    // two fields; "0.5,24" gives 12.
    options.dotsPerMm = resolution / perInch;
    return ExitOk;
}

int32_t SetDpi(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 1, 1000000, options.dpi))
        return Bad("dpi", value, "expected 1 to 1000000", error);
    return ExitOk;
}

// One number for all four sides. It writes a different field from --whitesp and --vwhitesp, and
// CheckCombinations refuses a mixture, since otherwise one of the two would have to win silently.
int32_t SetMargin(const std::string& value, Options& options, std::string& error)
{
    if (!ParseInteger(value, 0, 1000, options.margin))
        return Bad("margin", value, "expected 0 to 1000 modules", error);
    return ExitOk;
}

// zint's RRGGBBAA: the colour without its alpha, which must be FF (opaque) or, for the
// background, 00 (transparent); 0 when the value has no alpha, -1 for a partial one.
int32_t SplitAlpha(std::string& value)
{
    // A leading # is left out of the count, so "#1a2b3cff" and "1a2b3cff" are treated alike. Any
    // other length, and eight characters that are not all hex digits, return 0 with value
    // untouched and are left to ParseColour, which lets colour names through.
    std::string hex = !value.empty() && value[0] == '#' ? value.substr(1) : value;
    if (hex.size() != 8) return 0;
    for (char c : hex) {
        if (!isxdigit(static_cast<unsigned char>(c))) return 0;
    }
    std::string alpha = hex.substr(6);
    // From here on value is changed: the six colour digits stay, without the # and the alpha.
    // Returned are 1 for opaque, 2 for transparent and -1 for anything between, so "1a2b3c80"
    // gives -1.
    value = hex.substr(0, 6);
    if (alpha == "ff" || alpha == "FF" || alpha == "Ff" || alpha == "fF") return 1;
    return alpha == "00" ? 2 : -1;
}

int32_t SetForeground(const std::string& value, Options& options, std::string& error)
{
    // SplitAlpha shortens its argument, so it works on a copy and the messages can still show the
    // value as the user typed it.
    std::string colour = value;
    int32_t alpha = SplitAlpha(colour);
    if (alpha < 0 || alpha == 2)
        return Bad("fg", value, "the dark modules are drawn opaque: alpha FF or none", error);
    // The transparent flag is tested as well because a colour may be transparent by its name and
    // not by its alpha digits. Dark modules need a colour, so both ways are refused.
    if (!ParseColour(colour, options.foreground) || options.foreground.transparent) {
        return Bad("fg", value, "expected a colour such as #1a2b3c, 1a2b3c, #abc or navy", error);
    }
    return ExitOk;
}

int32_t SetBackground(const std::string& value, Options& options, std::string& error)
{
    std::string colour = value;
    int32_t alpha = SplitAlpha(colour);
    if (alpha < 0)
        return Bad("bg", value,
                   "partial transparency is not drawn: alpha FF (opaque) or 00 (transparent)",
                   error);
    // The colour has to be parsed before the alpha is applied. ParseColour receives a text without
    // alpha and fills options.background, and the next step then adds the transparency: "ffffff00"
    // is stored as white with the flag set.
    if (!ParseColour(colour, options.background)) {
        return Bad("bg", value, "expected a colour such as #ffffff, ivory or transparent", error);
    }
    if (alpha == 2) options.background.transparent = true;
    return ExitOk;
}

// Stores the user's wish only. Whether standard output is a terminal is not asked here, and the
// table limits the option to the terminal format, so CheckFormatOptions refuses it once a file
// format is chosen.
int32_t SetColourUse(const std::string& value, Options& options, std::string& error)
{
    if (value == "auto") options.colourUse = ColourUse::Auto;
    else if (value == "always") options.colourUse = ColourUse::Always;
    else if (value == "never") options.colourUse = ColourUse::Never;
    else return Bad("color", value, "expected auto, always or never", error);
    return ExitOk;
}

// Zero is refused so that it can stand for "not given": CheckCombinations uses threads != 0 to
// tell that -j was written and then demands a batch.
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
    // The value is shown as '' in the message, because an empty one would leave nothing to see
    // between the option's name and the colon. A lone - passes and is stored as it stands.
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

// Sets of formats with one bit each. The rows of OptionTable name the set an option works in, and
// CheckFormatOptions tests the chosen format's bit against it. A new format has to be added to the
// sets it belongs to, or the options of those rows will be refused for it.
constexpr uint32_t Colours = FormatBit(OutputFormat::Png) | FormatBit(OutputFormat::Svg) |
                             FormatBit(OutputFormat::Eps) | FormatBit(OutputFormat::Bmp) |
                             FormatBit(OutputFormat::Gif) | FormatBit(OutputFormat::Tif) |
                             FormatBit(OutputFormat::Pcx) | FormatBit(OutputFormat::Emf);
// Everything with a pixel or drawing size: the colour formats and PBM, which has a scale but takes
// no colours. The terminal and text output are in neither set, so --scale is refused there.
constexpr uint32_t Images = Colours | FormatBit(OutputFormat::Pbm);
// Formats that keep a resolution: PNG's pHYs, TIFF's and BMP's fields, PCX's header.
constexpr uint32_t Resolutions = FormatBit(OutputFormat::Png) | FormatBit(OutputFormat::Tif) |
                                 FormatBit(OutputFormat::Bmp) | FormatBit(OutputFormat::Pcx);
// Also consulted through the --cmyk row alone, so --cmyk with PNG ends as a usage error and not as
// an ordinary RGB file.
constexpr uint32_t Cmyk = FormatBit(OutputFormat::Eps) | FormatBit(OutputFormat::Tif);
// Formats with a transparent background (zint's --nobackground list).
constexpr uint32_t Transparent = FormatBit(OutputFormat::Png) | FormatBit(OutputFormat::Svg) |
                                 FormatBit(OutputFormat::Eps) | FormatBit(OutputFormat::Gif) |
                                 FormatBit(OutputFormat::Tif) | FormatBit(OutputFormat::Emf);

// Words for the completion column of the table, separated by spaces. Parsing does not look at
// them: SetMode asks ParseModeName, so a new mode must be added here as well to be offered.
const char* const ModeChoices = "auto iso ascii c40 text x12 edifact base256";
const char* const FormatChoices = "png svg eps pbm txt bmp gif tif pcx emf";
#define ECC200_COMMON_COLOURS \
  "black white red green blue yellow cyan magenta gray silver maroon olive lime teal navy purple orange"
const char* const ColourChoices = ECC200_COMMON_COLOURS;
// Adjacent string literals are joined by the compiler, which is why the shared colours are a macro
// and not a constant, and why "transparent " ends in a space. The word is left out of the --fg
// list because SetForeground refuses it.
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
         // The lambda captures nothing, so it converts to the plain function pointer of the Apply
         // column. It supplies the name and the field that SetPath needs and a table row cannot
         // pass.
         return SetPath("input", value, options.inputFile, error);
     }},
    {"esc",           0,   nullptr,  nullptr,        OptionGroup::Input, AnyFormat,
     "replace the backslash escapes in the data (see Escapes)", ECC200_SET(escapes, true)},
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
    {"square",        0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "the same as --shape square, the default (zint's spelling)",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         // The same two fields as "--shape square". Since the row has its own name in
         // options.given, CheckCombinations can still quote --square in its message when a size is
         // fixed too.
         options.shape = Shape::Square;
         options.shapeGiven = true;
         return ExitOk;
     }},
    {"vers",          0,   "N",      "",             OptionGroup::Symbol, AnyFormat,
     "zint's size numbers: 1 to 24 the squares 10x10 .. 144x144, 25 to 30 the rectangles 8x18 "
     ".. 16x48, 31 to 48 the DMRE rectangles 8x48 .. 26x64 (the same as -s RxC)", SetVersion},
    {"dmre",          0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "the same as --shape dmre",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         // Writes the same field as --shape and --square, so of several shape options the last one
         // on the line counts.
         options.shape = Shape::Dmre;
         options.shapeGiven = true;
         return ExitOk;
     }},
    {"mode",          'm', "MODE",   ModeChoices,    OptionGroup::Symbol, AnyFormat,
     "auto (default): the fewest codewords of any schemes; iso: the look-ahead of ISO/IEC "
     "16022, as the library's automatic mode; or one scheme: ascii, c40, text, x12, edifact, "
     "base256", SetMode},
    {"fast",          0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "the same as -m iso (zint's spelling)", ECC200_SET(mode, static_cast<int32_t>(Ecc200ModeAuto))},
    {"barcode",       'b', "TYPE",   "71 DATAMATRIX", OptionGroup::Symbol, AnyFormat,
     "zint's symbology: 71 or DATAMATRIX is accepted (the only symbol ecc200 makes), any other "
     "is refused", SetBarcode},
    {"gs1",           0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "GS1 element strings, (01)... or [01]...; checks the AIs, their formats and check digits",
     ECC200_SET(gs1, true)},
    {"gs1-nocheck",   0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "GS1 syntax only, without the table of AIs",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         // Turns GS1 on as well, so --gs1 is not needed beside it. If both are given their order
         // does not matter: --gs1 sets only its own flag and does not switch the check back on.
         options.gs1 = true;
         options.gs1Check = false;
         return ExitOk;
     }},
    {"gs1nocheck",    0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     nullptr,
     [](const std::string&, Options& options, std::string&) -> int32_t {
         // Another spelling with the same effect. Its null help text makes HelpText print the name
         // on the line of the row before it, so the row has to stay directly behind --gs1-nocheck.
         options.gs1 = true;
         options.gs1Check = false;
         return ExitOk;
     }},
    {"gs1parens",     0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "the same as --gs1, which takes AIs in (parentheses) and [brackets] alike (zint's "
     "spelling)", ECC200_SET(gs1, true)},
    {"gssep",         0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "with --gs1: GS (ASCII 29) between elements instead of FNC1, for readers that want it",
     ECC200_SET(gsSeparator, true)},
    {"dmiso144",      0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "144x144 in the block arrangement of ISO/IEC 16022, which libdmtx reads; without it the "
     "industry's, which zint and bwip-js write and the zxing readers (most phones) read",
     ECC200_SET(iso144, true)},
    {"eci",           0,   "N",      "3 4 26 899",   OptionGroup::Symbol, AnyFormat,
     "ECI designator N (0 to 999999) in front of the data; the data's bytes are kept as given",
     SetEci},
    {"reader-init",   0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     "reader programming symbol", ECC200_SET(readerInit, true)},
    {"init",          0,   nullptr,  nullptr,        OptionGroup::Symbol, AnyFormat,
     nullptr, ECC200_SET(readerInit, true)},
    {"macro",         0,   "05|06|auto|off", "05 06 auto off", OptionGroup::Symbol, AnyFormat,
     "Macro 05/06: the reader restores the [)> header and trailer; auto (default) finds them "
     "in the data and replaces them where that makes the symbol no larger; off keeps the bytes",
     SetMacro},
    {"sequence",      0,   "N|auto", "auto 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", OptionGroup::Symbol, AnyFormat,
     "structured append over N (2 to 16) symbols in balanced shares (more than the data needs "
     "are filled alike), or as few as hold the data in the size given with -s", SetSequence},
    {"file-id",       0,   "A,B",    "",             OptionGroup::Symbol, AnyFormat,
     "sequence file identification, 1 to 254 each", SetFileId},
#define ECC200_SEG(n)                                                            \
  [](const std::string& value, Options& options, std::string& error) -> int32_t { \
  return SetSegment(n, value, options, error);                                   \
  }
    {"seg1",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat,
     "zint's ECI segments: segment 1 of the data behind ECI ECI, after DATA (with --eci) as "
     "segment 0; the bytes as given (--esc escapes them)",
     ECC200_SEG(1)},
    {"seg2",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat,
     "segments 2 to 9 of the data, in order, each as --seg1", ECC200_SEG(2)},
    {"seg3",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(3)},
    {"seg4",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(4)},
    {"seg5",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(5)},
    {"seg6",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(6)},
    {"seg7",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(7)},
    {"seg8",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(8)},
    {"seg9",          0,   "ECI,DATA", "",           OptionGroup::Symbol, AnyFormat, nullptr,
     ECC200_SEG(9)},
    {"structapp",     0,   "I,C[,ID]", "",           OptionGroup::Symbol, AnyFormat,
     "one member of a structured append sequence (zint's spelling): the data is member I of C "
     "(2 to 16), ID six digits of the two file ids (017042: 17,42; default from the data)",
     SetStructApp},
    {"output",        'o', "FILE",   "FILE",         OptionGroup::Output, AnyFormat,
     "write FILE (format from its extension); - is standard output; a sequence or batch puts "
     "its number in the name (%d, %04d)", [](const std::string& value, Options& options, std::string& error) -> int32_t {
         // Only the path is stored; the format is not read from the extension yet, because a -f
         // may still follow. ChooseFormat looks at the path after all words are read.
         return SetPath("output", value, options.outputPath, error);
     }},
    {"format",        'f', "FMT",    FormatChoices,  OptionGroup::Output, AnyFormat,
     "png, svg, eps, pbm, txt (rows of 0 and 1), bmp, gif, tif (also tiff), pcx or emf",
     SetFormat},
    {"filetype",      0,   "FMT",    FormatChoices,  OptionGroup::Output, AnyFormat,
     nullptr, SetFormat},
    {"direct",        0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "write to standard output, as PNG unless -f names a format (zint's spelling of -o -)",
     ECC200_SET(outputPath, std::string("-"))},
    {"scale",         0,   "N",      "",             OptionGroup::Output, Images,
     "pixels per module (default 10; points in EPS); a fraction such as 2.5 is exact in SVG, "
     "EPS and EMF and spread over whole pixels in raster formats", SetScale},
    {"scalexdimdp",   0,   "X[,R]",  "",             OptionGroup::Output, Images,
     "the module (X-dimension) X mm wide (or Xin) at R dots per mm (default 12, or Rdpi): "
     "raster images get X*R pixels per module and the resolution, vector images the size",
     SetXdimDp},
    {"dpi",           0,   "N",      "72 150 300 600", OptionGroup::Output, Resolutions,
     "resolution written in the PNG, TIF, BMP or PCX", SetDpi},
    {"margin",        0,   "N",      "0 1 2 4",      OptionGroup::Output, AnyFormat,
     "quiet zone in modules on every side (default 2; at least 1 for readers)", SetMargin},
    {"whitesp",       'w', "N",      "0 1 2 4",      OptionGroup::Output, AnyFormat,
     "zint's horizontal whitespace: N modules left and right; with --vwhitesp, --quietzones or "
     "--noquietzones it replaces --margin, and an axis not given gets none, as in zint",
     [](const std::string& value, Options& options, std::string& error) -> int32_t {
         // The name is passed in by hand, since SetSpace also serves --vwhitesp; it has to match
         // this row's long name or the message would blame the other option.
         return SetSpace("whitesp", value, options.horizontalSpace, error);
     }},
    {"vwhitesp",      0,   "N",      "0 1 2 4",      OptionGroup::Output, AnyFormat,
     "zint's vertical whitespace: N modules above and below",
     [](const std::string& value, Options& options, std::string& error) -> int32_t {
         return SetSpace("vwhitesp", value, options.verticalSpace, error);
     }},
    {"quietzones",    0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "zint's quiet zones: the 1 module of ISO/IEC 16022 around the symbol, added to -w and "
     "--vwhitesp", ECC200_SET(quietZones, true)},
    {"noquietzones",  0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "no quiet zone beyond -w and --vwhitesp (none at all without them)",
     ECC200_SET(noQuietZones, true)},
    {"box",           0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "a dark frame around the quiet zone, --border modules wide (default 1)", ECC200_SET(box, true)},
    {"bind",          0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "dark bars above and below the quiet zone, --border modules high (default 1)",
     ECC200_SET(bind, true)},
    {"border",        0,   "N",      "1 2 4",        OptionGroup::Output, AnyFormat,
     "the width of --box or --bind in modules", SetBorder},
    {"rotate",        0,   "DEG",    "0 90 180 270", OptionGroup::Output, AnyFormat,
     "turn the image clockwise by 0, 90, 180 or 270 degrees", SetRotate},
    {"dotty",         0,   nullptr,  nullptr,        OptionGroup::Output, Images,
     "draw the dark modules as round dots", ECC200_SET(dotty, true)},
    {"dotsize",       0,   "D",      "0.8",          OptionGroup::Output, Images,
     "the dots' diameter in modules (default 0.8); implies --dotty", SetDotSize},
    {"fg",            0,   "COLOUR", ColourChoices,  OptionGroup::Output, Colours,
     "dark modules' colour: #rrggbb, #rgb or a CSS name (default black); zint's RRGGBBFF too",
     SetForeground},
    {"bg",            0,   "COLOUR", GroundChoices,  OptionGroup::Output, Colours,
     "light modules' colour, or transparent (default white); zint's RRGGBBAA with alpha FF or "
     "00 too", SetBackground},
    {"nobackground",  0,   nullptr,  nullptr,        OptionGroup::Output, Transparent,
     "the same as --bg transparent (PNG, SVG, EPS, GIF, TIF, EMF)",
     [](const std::string&, Options& options, std::string&) -> int32_t {
         // Only the flag is set and the red, green and blue of the background stay.
         // CheckFormatOptions therefore skips its test for equal colours when the flag is on.
         options.background.transparent = true;
         return ExitOk;
     }},
    {"cmyk",          0,   nullptr,  nullptr,        OptionGroup::Output, Cmyk,
     "colours as CMYK in EPS and TIF", ECC200_SET(cmyk, true)},
    {"invert",        0,   nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     "light modules on a dark ground", ECC200_SET(invert, true)},
    {"reverse",       'r', nullptr,  nullptr,        OptionGroup::Output, AnyFormat,
     nullptr, ECC200_SET(invert, true)},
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
     "its line number; missing folders are made. zint's --batch, followed by an option or "
     "nothing, reads the lines of -i FILE or standard input, with ~ in -o for each digit "
     "(default ~~~~~.png)", [](const std::string& value, Options& options, std::string& error) -> int32_t {
         // Used when --batch comes with a file. SetPath refuses an empty name, so batchFile is
         // filled after success, and TakeZintBatch can read a filled field as a sign that this
         // form was used as well.
         return SetPath("batch", value, options.batchFile, error);
     }},
    {"jobs",          'j', "N",      "",             OptionGroup::Batch, AnyFormat,
     "threads for --batch (default: all cores)", SetThreads},
    {"mirror",        0,   nullptr,  nullptr,        OptionGroup::Batch, AnyFormat,
     "--batch: name each file after its line's data, in the folder and with the extension of "
     "-o (characters unsafe in a file name become _; the name is cut at 100 bytes)",
     ECC200_SET(mirror, true)},
    {"sizes",         0,   nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "list all sizes with their capacities", ECC200_SET(listSizes, true)},
    {"ecinos",        'e', nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "list the ECI designators with their character sets (for --eci)", ECC200_SET(listEcis, true)},
    {"werror",        0,   nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "treat warnings as errors (exit 2)", ECC200_SET(werror, true)},
    {"help",          'h', nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "show this help", ECC200_SET(help, true)},
    {"version",       'V', nullptr,  nullptr,        OptionGroup::Info, AnyFormat,
     "show the version", ECC200_SET(version, true)},
};
// clang-format on
const int32_t OptionCount = static_cast<int32_t>(sizeof OptionTable / sizeof OptionTable[0]);

// The headings that HelpText prints, one per group. The return behind the switch serves a value
// outside the enumerators and keeps the function from ending without a result; a new group needs a
// case here and an entry in HelpText's list of groups.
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

// Printed behind "Usage: " by HelpText. The "--" in it matters to users whose data starts with a
// dash, as ParseArguments takes everything behind it as data.
const char* const UsageLine = "ecc200 [OPTIONS] [--] [DATA]";

// Pairs of a command and its effect, set in two columns by HelpText. A command may hold characters
// of several bytes, which are counted as one column each; the effect is measured in bytes, so it
// should stay ASCII to line up with the width limit.
const HelpExample HelpExamples[] = {
    {"ecc200 \"Hello, world\"", "the symbol in the terminal"},
    {"ecc200 -o hello.png \"Hello, world\"", "PNG, 10 pixels a module, quiet zone 2"},
    {"ecc200 -o label.svg -s 16x48 ABC123", "SVG, 16 rows x 48 columns"},
    {"ecc200 -o label.eps --fg navy --bg transparent ABC123", "EPS, navy on nothing"},
    {"ecc200 -o x.pbm --scale 4 --margin 1 data", "PBM; -f txt gives rows of 0 and 1"},
    {"ecc200 -o label.tif --dpi 600 --cmyk ABC123", "TIF with its resolution, in CMYK"},
    {"ecc200 -o label.gif -s 8x32 --rotate 90 ABC123", "GIF, turned clockwise"},
    {"ecc200 --scalexdimdp 0.5,24 -o x.bmp ABC123", "BMP: 0.5 mm modules at 24 dots/mm"},
    {"ecc200 -b 71 --vers=10 --box --border=1 -w 2 --vwhitesp=2 -o box.png ABC",
     "zint's command lines work"},
    {"ecc200 --gs1 -o gs1.png '[01]09501101530003[17]251231[10]AB12'", "GS1, also (01)..."},
    {"ecc200 --esc -d 'line 1\\nline 2\\E'", "escapes for any byte (see Escapes)"},
    {"ecc200 -o cafe.png 'caf\u00e9'", "ISO-8859-1: no ECI needed"},
    {"ecc200 --eci 26 -o euro.png \"\u20ac\"", "also --reader-init, --macro auto"},
    {"head -c 2000 photo.jpg | ecc200 --sequence auto -s 64x64 -o part.png",
     "part-01.png, part-02.png, ..."},
    {"ecc200 --batch serials.txt -o labels/%d.png -j 8", "one file a line: labels/01.png, ..."},
    {"ecc200 --sizes", "every size with its capacity"},
    {"ecc200 -- -starts-with-a-dash", "-- ends the options"},
};
// Counted from the array itself, so adding an example needs no second change.
const int32_t HelpExampleCount = static_cast<int32_t>(sizeof HelpExamples / sizeof HelpExamples[0]);

// The codes are text and not numbers because one entry stands for a range, "128+N". The table
// explains the codes to the user; nothing in the parser reads it, so a change of an exit code has
// to be carried over by hand.
const ExitCodeRow ExitCodeTable[] = {
    {"0", "done"},
    {"1", "the data cannot be encoded as asked (too long, a byte a fixed scheme cannot hold, bad "
          "GS1); in a batch, some lines could not be"},
    {"2", "usage: an unknown option or value, a bad escape, options that do not apply to the "
          "format, empty data, a warning with --werror"},
    {"3", "a file could not be read or written, standard output included"},
    {"128+N", "interrupted by signal N (129 to 153: 130 SIGINT, 143 SIGTERM)"},
};
const int32_t ExitCodeCount = static_cast<int32_t>(sizeof ExitCodeTable / sizeof ExitCodeTable[0]);

namespace {

// zint's options that ecc200 does not take, with what to write instead.
struct ZintOnly {
    // The long name without its dashes, in the form in which ParseArguments passes it to
    // UnknownOption.
    const char* name;
    // Follows "--name (zint's): " in the message, so it is written as the rest of that sentence.
    const char* instead;
};
// Consulted only after the lookup in OptionTable has failed. A name that is later given a row of
// its own is found there first, and its entry here no longer has an effect.
const ZintOnly ZintOnlyOptions[] = {
    {"types", "ecc200 makes Data Matrix only (zint's -b 71)"},
    {"extraesc", "it applies to Code 128 only; --esc takes the escapes of Data Matrix"},
};
// zint's options for other symbologies: they would change nothing in Data Matrix.
const char* const ZintOtherSymbologies[] = {
    "addongap",     "bold",   "compliantheight", "fullmultibyte", "guarddescent", "height",
    "heightperrow", "mask",   "notext",          "primary",       "rows",         "cols",
    "scmvv",        "secure", "separator",       "small",         "textgap",      "vers=0",
};

// The message for an option ecc200 does not know: what to use when zint knows it.
std::string UnknownOption(const std::string& name)
{
    // Goes from the particular to the general: a name with advice of its own, then one that
    // belongs to other symbologies, then a plain unknown option. The result is always a message,
    // since the caller has already found that the name has no row. The short -t comes here too,
    // under the name "types".
    for (const ZintOnly& option : ZintOnlyOptions) {
        if (name == option.name) return "--" + name + " (zint's): " + option.instead;
    }
    for (const char* other : ZintOtherSymbologies) {
        if (name == other)
            return "--" + name +
                   " is zint's option for other symbologies; it changes nothing in "
                   "Data Matrix: drop it";
    }
    return "unknown option --" + name + " (see ecc200 --help)";
}

// Compares whole names, so an abbreviation such as --vers is an option of its own and not a short
// form of --version. The table is small enough to be searched from the top each time. Null means
// unknown.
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
        // Rows without a short letter hold 0 there and are passed over, so no letter can match
        // them. If two rows shared a letter, the first in the table would win.
        if (option.shortName != 0 && option.shortName == letter) return &option;
    }
    return nullptr;
}

// The one place where a row's effect is run, for long and short options alike. Because the name is
// recorded here, an option counts as given even when its value equals the default, which the
// checks on combinations need.
int32_t Use(const OptionRow& option, const std::string& value, Options& options, std::string& error)
{
    // Keeps the pointer to the row's own literal, which lives as long as the program, and not the
    // text from argv. So -o and --output are both recorded as "output", and CheckFormatOptions can
    // find the row again.
    options.given.push_back(option.longName);
    return option.apply(value, options, error);
}

// Tells how a setting came about where the field alone cannot: --scale 10 and no --scale may leave
// the same number. The name asked for must be a row's long name; an alias such as "colour" is
// recorded under its own name and not under "color".
bool Given(const Options& options, const char* name)
{
    for (const char* given : options.given) {
        if (strcmp(given, name) == 0) return true;
    }
    return false;
}

// The output format: -f, else the extension of -o, else the terminal; --direct is PNG, as
// zint's default.
int32_t ChooseFormat(Options& options, std::string& error)
{
    // An explicit -f is settled first, so it overrides the extension: "-o x.dat -f png" works
    // although .dat names no format. With neither -f nor -o the symbol goes to the terminal.
    if (options.format != OutputFormat::None) return ExitOk;
    if (options.outputPath.empty()) {
        options.format = OutputFormat::Terminal;
        return ExitOk;
    }
    // Has to come before the general test for "-": --direct stores the same path as "-o -", and
    // only the name in options.given tells them apart. One gets PNG, the other is asked for -f.
    if (options.outputPath == "-" && Given(options, "direct")) {
        options.format = OutputFormat::Png;
        return ExitOk;
    }
    if (options.outputPath == "-") {
        error = std::string("-o - needs a format: add -f ") + FormatList;
        return ExitUsage;
    }
    options.format = FormatFromPath(options.outputPath);
    // The extension gave no answer. Guessing a format would write a file whose content does not
    // match its name, so the user is asked for -f.
    if (options.format == OutputFormat::None) {
        error = "cannot tell the format of " + options.outputPath + " from its extension; add -f " +
                FormatList;
        return ExitUsage;
    }
    return ExitOk;
}

// The spelling used inside sentences, as in "--dpi does not apply to SVG output". None has a case
// of its own that leaves the switch, so a compiler can still warn when a new format is missing
// from the list.
const char* FormatWord(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Terminal: return "the terminal";
    case OutputFormat::Png: return "PNG";
    case OutputFormat::Svg: return "SVG";
    case OutputFormat::Pbm: return "PBM";
    case OutputFormat::Text: return "text";
    case OutputFormat::Eps: return "EPS";
    case OutputFormat::Bmp: return "BMP";
    case OutputFormat::Gif: return "GIF";
    case OutputFormat::Tif: return "TIF";
    case OutputFormat::Pcx: return "PCX";
    case OutputFormat::Emf: return "EMF";
    case OutputFormat::None: break;
    }
    return "none";
}

// A batch's -o: one number conversion; the batch checks its first line's name on the file
// system.
bool IsBatchPattern(const std::string& path, std::string& error)
{
    // The parsed pattern is thrown away; the call is made for its verdict and for the message it
    // leaves in error. Checking here reports a bad -o before any data is read.
    NumberPattern pattern;
    return ParseNumberPattern(path, 1, pattern, error);
}

// zint's --batch: the lines of -i FILE (standard input without it) go to -o with each run
// of ~ standing for the line number, zero-padded to its length (zint's default ~~~~~.png).
int32_t TakeZintBatch(Options& options, std::string& error)
{
    // batchFile is filled by the --batch FILE form alone up to this point, so a non-empty one
    // means that both forms were used, and it is unclear which lines are meant.
    if (!options.batchFile.empty()) {
        error = "--batch given twice";
        return ExitUsage;
    }
    if (options.haveDataArgument) {
        error = "zint's --batch reads the lines of -i FILE or standard input; drop the data "
                "argument";
        return ExitUsage;
    }
    // Moves -i over to the batch file and clears it. Without the clearing, CheckCombinations would
    // find a batch file beside an input file and refuse the command as having two sources of data.
    // "-" stands for standard input.
    options.batchFile = options.inputFile.empty() ? "-" : options.inputFile;
    options.inputFile.clear();
    if (options.outputPath.empty()) options.outputPath = "~~~~~.png";
    // With --mirror the names come from the data and no number is needed. A path with % already
    // has the form that the batch expects, so any ~ in it is kept as an ordinary character;
    // CheckCombinations tests the pattern later.
    if (options.mirror || options.outputPath.find('%') != std::string::npos) return ExitOk;
    std::string path;
    bool converted = false;
    for (size_t i = 0; i < options.outputPath.size();) {
        // Characters are copied until the first ~, and once a run has been converted every later ~
        // is copied too, so the result holds one conversion, as a batch pattern needs.
        if (options.outputPath[i] != '~' || converted) {
            path += options.outputPath[i++];
            continue;
        }
        size_t run = 0;
        while (i + run < options.outputPath.size() && options.outputPath[i + run] == '~') ++run;
        // The length of the run becomes the zero-padded width: "out~~~~.png" has a run of 4 and
        // turns into "out%04d.png"; the default name turns into "%05d.png".
        path += "%0" + std::to_string(run) + "d";
        converted = true;
        i += run;
    }
    // Without a number all lines would be written to the same file, one over the other, so a path
    // with neither ~ nor % is refused.
    if (!converted) {
        error = "zint's --batch needs the line number in -o: ~ for each digit (out~~~~.png), or "
                "%d";
        return ExitUsage;
    }
    options.outputPath = path;
    return ExitOk;
}

// The first --segN given without --seg(N-1), or 0.
int32_t SegmentGap(const Options& options)
{
    // Starts at 2 because segment 1 needs none before it. With --seg1 and --seg3 given, n = 3
    // finds segment 2 missing and is returned; the message then names both numbers. 0 can mean "no
    // gap", as no segment below 2 is returned.
    for (int32_t n = 2; n < 10; ++n) {
        if (options.segmentEci[n] >= 0 && options.segmentEci[n - 1] < 0) return n;
    }
    return 0;
}

// Rules between options, checked once all are read.
int32_t CheckCombinations(Options& options, std::string& error)
{
    // A macro that was asked for by number takes up the first codeword for certain.
    // MacroUse::Detect is left out, or an --macro auto written on the command line would clash
    // with the options below.
    const bool fixedMacro =
        options.macro == MacroUse::Macro05 || options.macro == MacroUse::Macro06;
    // Collects what puts a codeword in front of the data. GS1 data, a sequence and a structured
    // append member each need that place themselves, and are tested against this one flag below.
    bool anyPrefix = options.eci >= 0 || options.readerInit || fixedMacro;
    bool zintSpace = options.horizontalSpace >= 0 || options.verticalSpace >= 0 ||
                     options.quietZones || options.noQuietZones;
    // Base 256, X12 and EDIFACT are the modes left out; the rest, the two automatic ones included,
    // may carry GS1 data.
    bool gs1Mode = options.mode == ToolModeMinimal || options.mode == Ecc200ModeAuto ||
                   options.mode == Ecc200ModeAscii || options.mode == Ecc200ModeC40 ||
                   options.mode == Ecc200ModeText;
    // The first rule that fails supplies the message and the others are not looked at, so the user
    // meets one problem at a time. The order matters in places: the pattern of a batch is tested
    // after the rule that demands an -o, and the segment gap before the rules on segments.
    if (options.haveDataArgument && !options.inputFile.empty()) {
        error = "give the data either as an argument or with -i, not both";
    } else if (!options.batchFile.empty() &&
               (options.haveDataArgument || !options.inputFile.empty())) {
        error = "--batch reads its data from the batch file; drop the data argument and -i";
    } else if (options.binary && options.textInput) {
        error = "--binary and --text contradict each other; choose one";
    } else if (options.gs1 && !gs1Mode) {
        // The next two rules both concern --gs1: this one the encoding scheme, the other the first
        // codeword. Wrong schemes are named first, because dropping a prefix would not help as
        // long as the scheme stays.
        error = "--gs1 encodes in ASCII, C40 or Text; drop -m or choose one of these";
    } else if (options.gs1 && anyPrefix) {
        error = "--gs1 needs FNC1 as the first codeword: it cannot be combined with --eci, "
                "--reader-init or --macro";
    } else if (options.readerInit && fixedMacro) {
        error = "--reader-init and --macro both need the first codeword; choose one";
    } else if (options.sequenceCount != 0 && anyPrefix) {
        error = "--sequence cannot carry --eci, --reader-init or --macro codewords";
    } else if (options.sequenceCount == -1 && options.sizeIndex < 0) {
        // "auto" means as few symbols as hold the data at a given size. Without a fixed size there
        // is no capacity to divide by, so -1 together with a negative index is refused; a plain
        // count such as 3 may go without -s.
        error = "--sequence auto needs a size (-s RxC) to split the data over";
    } else if (options.sequenceCount != 0 && !options.batchFile.empty()) {
        error = "--sequence cannot be combined with --batch";
    } else if (SegmentGap(options) != 0) {
        // SegmentGap is called again to word the message. With 3 as its result the text reads
        // "--seg3 without --seg2".
        error = "--seg" + std::to_string(SegmentGap(options)) + " without --seg" +
                std::to_string(SegmentGap(options) - 1) + ": the segments go in order";
    } else if (HasSegments(options) &&
               (options.gs1 || options.sequenceCount != 0 || options.structCount != 0 ||
                options.readerInit || fixedMacro || !options.batchFile.empty())) {
        error = "--seg cannot be combined with --gs1, --sequence, --structapp, --reader-init, "
                "--macro 05|06 or --batch";
    } else if (options.structCount != 0 && options.sequenceCount != 0) {
        error =
            "--structapp makes one member of a sequence, --sequence the whole of it; choose one";
    } else if (options.structCount != 0 && anyPrefix) {
        error = "--structapp cannot carry --eci, --reader-init or --macro codewords";
    } else if ((options.fileId1 != 0) && options.sequenceCount == 0 && options.structCount == 0) {
        // Testing fileId1 alone is enough, because both setters fill the two ids together and do
        // not accept 0. An ID from --structapp passes here since structCount is then set.
        error = "--file-id only applies to --sequence and --structapp";
    } else if (options.sizeIndex >= 0 && options.shapeGiven) {
        // The fields no longer show which spelling was used, so the names are taken from
        // options.given. "--square --vers 5" is answered with --square and --vers, the words that
        // the user can find on the command line.
        const char* shape = Given(options, "square") ? "--square"
                            : Given(options, "dmre") ? "--dmre"
                                                     : "--shape";
        const char* size = Given(options, "vers") ? "--vers" : "-s";
        error = std::string(shape) + " only applies to the automatic size; drop it or " + size;
    } else if (!options.batchFile.empty() && options.outputPath.empty()) {
        error = "--batch needs -o PATTERN with a number in it, e.g. -o labels/%04d.png";
    } else if (options.mirror && options.batchFile.empty()) {
        error = "--mirror names the files of --batch after their data; add --batch FILE";
    } else if (options.mirror && options.outputPath == "-") {
        error = "--mirror writes files: give -o with their folder and extension, e.g. -o "
                "labels/x.png";
    } else if (!options.batchFile.empty() && !options.mirror &&
               !IsBatchPattern(options.outputPath, error)) {
        // error says what is wrong with the pattern
    } else if (options.threads != 0 && options.batchFile.empty()) {
        // Comes after the batch rules, so a user with a faulty --batch hears about that first. 0
        // threads means that -j was not given.
        error = "-j only applies to --batch";
    } else if (zintSpace && Given(options, "margin")) {
        error = "--margin sets all four sides; with zint's -w, --vwhitesp, --quietzones or "
                "--noquietzones give the sides with -w and --vwhitesp instead";
    } else if (options.quietZones && options.noQuietZones) {
        error = "--quietzones and --noquietzones contradict each other; choose one";
    } else if (options.border >= 0 && !options.box && !options.bind) {
        error = "--border sets the width of --box or --bind; add one of them";
    } else if (options.box && options.bind) {
        error = "--box already has the bars of --bind; choose one";
    } else if (options.xdimMm > 0 && Given(options, "scale")) {
        error = "--scalexdimdp sets the scale from the X-dimension; drop --scale";
    } else if (options.xdimMm > 0 && Given(options, "dpi")) {
        error = "--scalexdimdp sets the resolution (its R); drop --dpi";
    } else if (options.gsSeparator && !options.gs1) {
        error = "--gssep changes the separators of GS1 data; add --gs1";
    } else if (options.gsSeparator && options.sequenceCount != 0) {
        error = "--gssep cannot be combined with --sequence";
    } else if (Given(options, "direct") && Given(options, "output")) {
        error = "--direct writes to standard output, the same as -o -; drop one of them";
    } else {
        // Reached when no rule failed. The format is chosen this late because TakeZintBatch may
        // have changed the output path, and because a missing format is less telling than a
        // contradiction between options.
        return ChooseFormat(options, error);
    }
    return ExitUsage;
}

// Options that would change nothing in the chosen format are refused, so that a user never
// wonders why --fg did nothing to a PBM.
int32_t CheckFormatOptions(const Options& options, std::string& error)
{
    for (const char* name : options.given) {
        // Cannot be null: the names in options.given are copied from rows of the same table. A
        // name pushed there by hand has to keep to that, as the pointer is used without a test.
        const OptionRow* option = FindLong(name);
        // AnyFormat is tested by itself, so rows without a restriction pass for the terminal and
        // text output as well. Otherwise one shared bit is enough: --dpi with TIF passes, --dpi
        // with SVG does not.
        if (option->formats == AnyFormat || (option->formats & FormatBit(options.format)) != 0)
            continue;
        error = std::string("--") + name + " does not apply to " + FormatWord(options.format) +
                " output";
        return ExitUsage;
    }
    const Colour& fg = options.foreground;
    const Colour& bg = options.background;
    // Colours that are close to each other pass; only equal ones are refused. A transparent
    // background is left out, since its colour values are not what lies behind the symbol.
    if (!bg.transparent && fg.red == bg.red && fg.green == bg.green && fg.blue == bg.blue) {
        error = "--fg and --bg are the same colour: the symbol would be invisible";
        return ExitUsage;
    }
    // Catches "--bg transparent" for BMP and PCX, which take colours but are not in the
    // Transparent set. The --bg row allows these formats, so the loop above lets the option
    // through; --nobackground has the narrower set and is stopped there already.
    if (bg.transparent && (FormatBit(options.format) & Transparent) == 0 &&
        (FormatBit(options.format) & Colours) != 0) {
        error = std::string(FormatWord(options.format)) +
                " has no transparent background (PNG, SVG, EPS, GIF, TIF and EMF have)";
        return ExitUsage;
    }
    // There is no file to flush when the symbol goes to the terminal or to standard output, so the
    // option would do nothing.
    if (options.sync && (options.outputPath.empty() || options.outputPath == "-")) {
        error = "--sync only applies to files written with -o FILE";
        return ExitUsage;
    }
    return ExitOk;
}

}  // namespace

int32_t ParseArguments(int argc, char** argv, Options& options, std::string& error)
{
    // Set by a bare --, after which no word is read as an option, not even "--help" or another
    // "--": that one becomes the data.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Words of fewer than two characters are no options: "A" and the empty string are data. A
        // lone - is stopped just below, because users may mean standard input by it; behind -- it
        // is accepted as data.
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
            // The first = divides name and value, so a value may hold more of them: "--data=a=b"
            // gives "a=b". valueAttached is kept apart from the text because "--data=" carries an
            // empty value, which differs from none.
            size_t equals = name.find('=');
            bool valueAttached = equals != std::string::npos;
            if (valueAttached) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            const OptionRow* option = FindLong(name);
            if (option == nullptr) {
                error = UnknownOption(name);
                return ExitUsage;
            }
            // zint's --batch is a flag (the lines of -i FILE or standard input); ecc200's takes
            // the file. A following option or nothing marks zint's.
            if (name == "batch" && !valueAttached &&
                (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] != '\0'))) {
                // Only noted here. The input file and the output pattern may still follow on the
                // line, so TakeZintBatch does the work after the loop. A lone - behind --batch
                // does not count as an option and is taken as the file in the usual way.
                options.zintBatch = true;
                // This path goes round Use, so the name has to be recorded by hand; otherwise the
                // flag form would be missing from the options that the later checks go through.
                options.given.push_back(option->longName);
                continue;
            }
            if (option->value != nullptr && !valueAttached) {
                if (i + 1 >= argc) {
                    error = "option " + arg + " needs a value (see ecc200 --help)";
                    return ExitUsage;
                }
                // The next word is taken as it is, even if it starts with a dash, so "-d" and
                // "--data" can carry data such as "-5". The increment also keeps the outer loop
                // from reading the word a second time.
                value = argv[++i];
            } else if (option->value == nullptr && valueAttached) {
                // Refused and not ignored: someone who writes "--gs1=no" expects the option to be
                // off, and a flag would turn it on.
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
                // -t is known to zint and gets the advice stored under "types"; other letters get
                // the short form of the unknown message.
                error = arg[k] == 't'
                            ? "-t, " + UnknownOption("types")
                            : std::string("unknown option -") + arg[k] + " (see ecc200 --help)";
                return ExitUsage;
            }
            std::string value;
            if (option->value != nullptr) {
                // The rest of the word is the value when there is one. In "-vs16x16" the v is a
                // flag at k = 1, and s at k = 2 takes "16x16" from position 3; "-s" at the end of
                // a word takes the next word instead.
                if (k + 1 < arg.size()) {
                    value = arg.substr(k + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    error = std::string("option -") + arg[k] + " needs a value (see ecc200 --help)";
                    return ExitUsage;
                }
                // Ends the loop over the letters, whose remainder was the value. It has to follow
                // the message above, which still needs arg[k].
                k = arg.size();
            }
            int32_t result = Use(*option, value, options, error);
            if (result != ExitOk) return result;
        }
    }
    // These print something and make no symbol, so contradictions between the other options do not
    // matter: "--help --box --bind" still shows the help. A wrong option or value in front of or
    // behind them has already been reported by the loop.
    if (options.help || options.version || options.listSizes || options.listEcis) return ExitOk;
    // Must run before CheckCombinations, which knows only the --batch FILE form. This call fills
    // batchFile, empties inputFile and writes the number pattern into the output path, all of
    // which the rules then test.
    if (options.zintBatch) {
        int32_t result = TakeZintBatch(options, error);
        if (result != ExitOk) return result;
    }
    int32_t result = CheckCombinations(options, error);
    if (result != ExitOk) return result;
    // Runs last because it needs the format that CheckCombinations settles through ChooseFormat;
    // before that, options.format may still be None.
    return CheckFormatOptions(options, error);
}

namespace {

// Appends text wrapped to width columns, every line after the first indented by indent
// spaces; the first line continues what is already there (at column `column`).
void AppendWrapped(std::string& out, const std::string& text, size_t column, size_t indent,
                   size_t width)
{
    // Text that is empty adds nothing, not even a line break. Otherwise the output ends with a
    // line break, so callers can start the next entry at once.
    size_t pos = 0;
    while (pos < text.size()) {
        // The sizes are unsigned, so a column at or beyond the width would wrap to a huge number;
        // 1 is used instead and the text then breaks at the next space.
        size_t room = width > column ? width - column : 1;
        size_t end = text.size();
        if (end - pos > room) {
            // A space exactly at pos + room is welcome, as it is not printed. With width 79 and
            // column 24 the room is 55, so a space at offset 55 leaves a line of 55 characters
            // that ends in column 79.
            end = text.rfind(' ', pos + room);
            // No space within the room means that a single word is too long for the line. It is
            // kept whole and runs over the edge up to its next space, or to the end of the text.
            // This also makes sure that pos moves forward.
            if (end == std::string::npos || end <= pos) end = text.find(' ', pos + room);
            if (end == std::string::npos) end = text.size();
        }
        out.append(text, pos, end - pos);
        out += '\n';
        pos = end;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // The indent is written only when more text follows, so the last line leaves no trailing
        // spaces. From here on column is the indent, which may differ from where the first line
        // began.
        if (pos < text.size()) {
            out.append(indent, ' ');
            column = indent;
        }
    }
}

}  // namespace

// Remarks on settings that are allowed. It has to be called after ParseArguments has succeeded,
// since it reads the settled format; the list is returned and not printed, which leaves it to the
// caller whether a warning counts as an error.
std::vector<std::string> OptionWarnings(const Options& options)
{
    std::vector<std::string> warnings;
    // SVG, EPS and EMF are missing because they keep a fraction exactly; the terminal and text
    // output take no scale.
    const bool raster =
        options.format == OutputFormat::Png || options.format == OutputFormat::Pbm ||
        options.format == OutputFormat::Bmp || options.format == OutputFormat::Gif ||
        options.format == OutputFormat::Tif || options.format == OutputFormat::Pcx;
    // With --scalexdimdp the scale is the product of module width and resolution: 0.5 mm at 24
    // dots per mm gives 12 pixels and no warning. The field scale is not read then, and
    // CheckCombinations has refused a --scale beside it.
    const double pixels = options.xdimMm > 0 ? options.xdimMm * options.dotsPerMm : options.scale;
    // For 2.5 the floor is 2, so modules come out 2 or 3 pixels wide, which are the two numbers
    // put into the message.
    if (raster && pixels != floor(pixels)) {
        char text[200];
        snprintf(text, sizeof text,
                 "%.4g pixels per module: %s modules are %d or %d pixels wide, spread over the "
                 "image; a whole number keeps them even",
                 pixels, FormatWord(options.format), static_cast<int>(floor(pixels)),
                 static_cast<int>(floor(pixels)) + 1);
        warnings.push_back(text);
    }
    return warnings;
}

std::string HelpText()
{
    // One less than the usual 80 columns, so a full line does not wrap in a terminal of that
    // width. The option texts start in column 24, which leaves them 55 characters a line.
    const size_t width = 79;
    const size_t helpColumn = 24;
    std::string text = std::string("Usage: ") + UsageLine + "\n";
    AppendWrapped(
        text,
        "Encodes DATA (or a file, or standard input) as an ECC 200 Data Matrix symbol (ISO/IEC "
        "16022) and shows it in the terminal or writes it as PNG, SVG, EPS, PBM, text, BMP, "
        "GIF, TIF, PCX or EMF. zint's options for Data Matrix are taken too.",
        0, 0, width);
    text += "\nExamples:\n";
    for (int32_t i = 0; i < HelpExampleCount; ++i) {
        // The effect beside the command when both fit in a line, else below it. Widths
        // count characters, not UTF-8 bytes.
        const size_t effectColumn = 40;
        // The example for hello.png shows how tight the fit is: the command with its two spaces
        // takes 36 columns and gets 4 more, and its effect with "# " takes 39, which ends in
        // column 79 and stays on the line.
        std::string line = std::string("  ") + HelpExamples[i].command;
        std::string effect = std::string("# ") + HelpExamples[i].effect;
        size_t columns = 0;
        // Counts the bytes that begin a character. In UTF-8 the following bytes have the form
        // 10xxxxxx, so masking with 0xC0 gives 0x80 for them; the two bytes of an accented e add
        // one column.
        for (char c : line) columns += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
        // The 1 keeps at least one space between command and effect. When either test fails, the
        // effect moves to a line of its own, and columns goes back to 0 so that it is still
        // indented to column 40.
        if (columns + 1 > effectColumn || effectColumn + effect.size() > width) {
            line += "\n";
            columns = 0;
        }
        line.append(effectColumn - columns, ' ');
        text += line + effect + "\n";
    }
    // Fixes the order of the sections. A row whose group is missing from this list would not
    // appear in the help, although the parser would take the option.
    const OptionGroup groups[] = {OptionGroup::Input, OptionGroup::Symbol, OptionGroup::Output,
                                  OptionGroup::Batch, OptionGroup::Info};
    for (OptionGroup group : groups) {
        text += std::string("\n") + GroupTitle(group) + ":\n";
        // DATA and -- have no rows in OptionTable, as they are handled in ParseArguments itself,
        // so their lines are written here by hand. The amounts 6 and 4 are the widths of "  DATA"
        // and "  --" in front of the help column.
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
            // A row without help text is an alias. It is skipped here because the loop below has
            // put it on the line of the row it follows.
            if (option.group != group || option.help == nullptr) continue;
            // Options without a short letter get six spaces, the width of "  -s, ", so all long
            // names start in the same column.
            std::string left =
                option.shortName != 0 ? std::string("  -") + option.shortName + ", " : "      ";
            left += std::string("--") + option.longName;
            // Aliases without help of their own follow their row.
            for (int32_t k = i + 1; k < OptionCount && OptionTable[k].help == nullptr; ++k) {
                // The aliases are taken from the rows directly behind, up to the next one with a
                // help text of its own. In this way --seg3 to --seg9 appear on the line of --seg2,
                // and --invert is followed by "-r, --reverse".
                if (OptionTable[k].shortName != 0)
                    left += std::string(", -") + OptionTable[k].shortName;
                left += std::string(", --") + OptionTable[k].longName;
            }
            if (option.value != nullptr) left += std::string(" ") + option.value;
            text += left;
            // Two spaces must remain in front of the help column. "  -s, --size RxC" is 16 long
            // and is filled up with 8 spaces; "      --gs1-nocheck, --gs1nocheck" is 33 long, so
            // its text starts on the next line.
            if (left.size() + 2 > helpColumn) {
                text += "\n";
                text.append(helpColumn, ' ');
            } else {
                text.append(helpColumn - left.size(), ' ');
            }
            AppendWrapped(text, option.help, helpColumn, helpColumn, width);
        }
    }
    text += "\nEscapes (--esc):\n";
    for (int32_t i = 0; i < EscapeCount; ++i) {
        std::string left = std::string("  ") + EscapeTable[i].written;
        // The comparison guards the subtraction, which would wrap below zero for an entry of 14
        // characters or more; such an entry gets one space and its meaning starts further right.
        // The meanings are not wrapped, so they have to fit the line as they are.
        left.append(left.size() < 14 ? 14 - left.size() : 1, ' ');
        text += left + EscapeTable[i].meaning + "\n";
    }
    text += "\nExit codes:\n";
    for (int32_t i = 0; i < ExitCodeCount; ++i) {
        std::string left = std::string("  ") + ExitCodeTable[i].codes;
        // The same padding as for the escapes, to column 12: "  128+N" is 7 long and gets 5
        // spaces. The meaning is wrapped this time, and its further lines start in column 12 too.
        left.append(left.size() < 12 ? 12 - left.size() : 1, ' ');
        text += left;
        AppendWrapped(text, ExitCodeTable[i].meaning, 12, 12, width);
    }
    return text;
}
