// SPDX-License-Identifier: MIT
// zint users' command lines, written as zint's manual writes them, run through ecc200 and read
// back by zxing-cpp; where the geometry is zint's (whitespace, quiet zones, box, rotation,
// size numbers) the image measures what zint's own tool draws for the same line (zint run as
// a black box when it is installed). zint's options that ecc200 does not take are refused
// with a message naming what to write instead.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "tool_expect.h"

namespace {

// Runs ecc200 with zint-style command lines and checks three kinds of outcome: images that decode
// to the expected bytes, PNG sizes that agree with zint's own, and refusals with the right
// message. Each test works in its own TempDir, and the long ones walk a table of cases whose first
// field names the row in failure messages. HaveZint asks the shell whether zint can be found;
// without it the content checks still run and the size comparison is reported as skipped. Quoted
// prepares words for the shell command that starts zint, while ecc200 gets its arguments directly
// through RunTool.
bool HaveZint() { return system("command -v zint > /dev/null 2>&1") == 0; }

// Inside single quotes the shell leaves brackets, backslashes and spaces alone; a single quote
// itself has to close the quoting, be escaped and reopen it, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Tells how an image is prepared before decoding: reversed colours are inverted back, and a symbol
// drawn without a quiet zone gets a border, since a reader needs clear space around it.
enum class Look { Plain, Inverted, NoQuietZone };

}  // namespace

// Each row is drawn by ecc200, loaded and decoded; rows marked sameSizeAsZint are then drawn by
// zint as well and the two PNG sizes compared. A failed ASSERT ends the whole test, so the rows
// after it do not run.
TEST(ToolZint, ZintCommandLinesReadBack)
{
    // In the GS1 rows the expected text has no brackets, and a GS byte (\x1d) stands only after an
    // element of variable length that is not the last: [10]AB12[21]X reads as 10AB12, GS, 21X,
    // while 01 and 17 have fixed lengths and need none. The literal is split after \x1d because
    // the compiler would otherwise take the digits 21 into the hex escape.
    struct Case {
        const char* why;
        // Used for both tools, so a row compared with zint may hold only options that both accept.
        std::vector<std::string> args;  // as zint takes them, without -o
        // Rows may share a name, as two do with c.png, because each is written and checked before
        // the next one starts.
        const char* file;               // "-": standard output (--direct)
        std::string expected;
        // Set only on rows that fix the symbol size with --vers or --square and write a PNG: a
        // free choice of size could differ between the tools, and the comparison reads PNG facts
        // from both files.
        bool sameSizeAsZint;  // the PNG measures what zint draws at zint's --scale=1, plus
                              // ecc200's own 2-module quiet zone when no zint spacing is given
        Look look;
    };
    // clang-format off
    const Case cases[] = {
        {"-b 71 with -d (zint may choose a rectangle: ecc200 keeps to squares without --shape)", {"-b", "71", "-d", "Hello World"}, "a.png", "Hello World", false, Look::Plain},
        {"--barcode=DATAMATRIX and --square", {"--barcode=DATAMATRIX", "--square", "-d", "Text"}, "b.png", "Text", true, Look::Plain},
        {"--barcode=71 with --vers=25: zint's 8x18", {"--barcode=71", "--vers=25", "-d", "AB"}, "c.png", "AB", true, Look::Plain},
        {"--vers=31: zint's first DMRE size, 8x48", {"-b", "71", "--vers=31", "-d", "DMRE 8x48"}, "d.png", "DMRE 8x48", true, Look::Plain},
        {"--vers=10: 32x32", {"-b", "71", "--vers=10", "-d", "thirty-two"}, "e.png", "thirty-two", true, Look::Plain},
        {"--dmre lets the size be a DMRE rectangle", {"-b", "71", "--dmre", "-d", "1234567890123456789012345678901234"}, "f.png", "1234567890123456789012345678901234", false, Look::Plain},
        {"--gs1 with [AI]s", {"-b", "71", "--gs1", "-d", "[01]09501101530003[17]251231[10]AB12"}, "g.png", "010950110153000317251231" "10AB12", false, Look::Plain},
        {"--gs1 --gs1parens with (AI)s", {"-b", "71", "--gs1", "--gs1parens", "-d", "(01)09501101530003(10)AB12(21)X"}, "h.png", "010950110153000310AB12\x1d" "21X", false, Look::Plain},
        {"--gs1nocheck", {"-b", "71", "--gs1", "--gs1nocheck", "-d", "[99]ANY"}, "i.png", "99ANY", false, Look::Plain},
        {"--gssep: GS separators", {"-b", "71", "--gs1", "--gssep", "-d", "[10]AB12[21]X"}, "j.png", "10AB12\x1d" "21X", false, Look::Plain},
        {"--fast: the look-ahead of ISO/IEC 16022", {"-b", "71", "--fast", "-d", "ABC123abc"}, "k.png", "ABC123abc", false, Look::Plain},
        {"--init: reader programming", {"-b", "71", "--init", "-d", "PROGRAM"}, "l.png", "PROGRAM", false, Look::Plain},
        {"--esc with zint's escapes", {"-b", "71", "--esc", "-d", "A\\x42\\d067\\u00e9\\U0000e8"}, "m.png", "ABC\xe9\xe8", false, Look::Plain},
        {"-w and --vwhitesp with a box", {"-b", "71", "--vers=2", "-w", "2", "--vwhitesp=3", "--box", "--border=1", "-d", "box"}, "n.png", "box", true, Look::Plain},
        {"--whitesp= spelt out, --border=2 --box", {"-b", "71", "--vers=3", "--whitesp=1", "--vwhitesp=1", "--border=2", "--box", "-d", "box2"}, "o.png", "box2", true, Look::Plain},
        {"--bind: bars above and below", {"-b", "71", "--vers=2", "--bind", "--border=2", "-w", "1", "--vwhitesp=1", "-d", "bind"}, "bi.png", "bind", true, Look::Plain},
        {"--quietzones: the 1-module quiet zone", {"-b", "71", "--vers=1", "--quietzones", "-d", "qz"}, "p.png", "qz", true, Look::Plain},
        {"--noquietzones: none at all", {"-b", "71", "--vers=1", "--noquietzones", "-d", "no"}, "q.png", "no", true, Look::NoQuietZone},
        {"--rotate=90 of a rectangle", {"-b", "71", "--vers=26", "-w", "1", "--vwhitesp=1", "--rotate=90", "-d", "turned"}, "r.png", "turned", true, Look::Plain},
        {"--rotate=270", {"-b", "71", "--vers=27", "--quietzones", "--rotate=270", "-d", "turned"}, "s.png", "turned", true, Look::Plain},
        {"-r: reversed colours", {"-b", "71", "-r", "-w", "2", "--vwhitesp=2", "-d", "reverse"}, "t.png", "reverse", false, Look::Inverted},
        {"--reverse spelt out", {"-b", "71", "--reverse", "-d", "reverse"}, "u.png", "reverse", false, Look::Inverted},
        {"--filetype=gif --scale=3", {"-b", "71", "--filetype=gif", "--scale=3", "-d", "gif"}, "v.gif", "gif", false, Look::Plain},
        {"--filetype=bmp", {"-b", "71", "--filetype=bmp", "-d", "bmp"}, "w.bmp", "bmp", false, Look::Plain},
        {"--filetype=tif --cmyk", {"-b", "71", "--filetype=tif", "--cmyk", "--fg=204060", "-d", "cmyk"}, "x.tif", "cmyk", false, Look::Plain},
        {"--filetype=pcx", {"-b", "71", "--filetype=pcx", "-d", "pcx"}, "y.pcx", "pcx", false, Look::Plain},
        {"--filetype=emf --nobackground", {"-b", "71", "--filetype=emf", "--nobackground", "-d", "emf"}, "z.emf", "emf", false, Look::Plain},
        {"--filetype=svg --nobackground", {"-b", "71", "--filetype=svg", "--nobackground", "-d", "svg"}, "a.svg", "svg", false, Look::Plain},
        {"--filetype=eps --cmyk", {"-b", "71", "--filetype=eps", "--cmyk", "-d", "eps"}, "a.eps", "eps", false, Look::Plain},
        {"--direct --filetype=png: the PNG on standard output", {"-b", "71", "--direct", "--filetype=png", "-d", "direct"}, "-", "direct", false, Look::Plain},
        {"--direct alone is PNG, as zint's default", {"-b", "71", "--direct", "-d", "direct png"}, "-", "direct png", false, Look::Plain},
        {"zint's RRGGBBAA colours: a transparent ground", {"-b", "71", "--fg=102030FF", "--bg=FFFFFF00", "-d", "alpha"}, "c.png", "alpha", false, Look::Plain},
        {"--binary keeps the bytes", {"-b", "71", "--binary", "-d", "caf\xc3\xa9"}, "b.png", "caf\xc3\xa9", false, Look::Plain},
    };
    // clang-format on
    const bool zint = HaveZint();
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bool direct = std::string(c.file) == "-";
        const std::string path = dir.File(direct ? "direct.png" : c.file);
        // A copy, because --scale and -o below are for ecc200 alone; zint's command is built from
        // the unchanged c.args.
        std::vector<std::string> args = c.args;
        if (c.sameSizeAsZint) {
            args.push_back("--scale");
            args.push_back("2");  // zint's --scale=1 is 2 pixels a module
        }
        if (!direct) {
            args.push_back("-o");
            args.push_back(path);
        }
        ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        if (direct) {
            // With --direct the image is what the tool printed, so it is saved first and then
            // takes the same path through the loader as the other rows.
            ASSERT_TRUE(WriteFileBytes(path, run.out));
        }
        GreyImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(path, image, why)) << why;
        GreyImage seen = c.look == Look::Inverted      ? Inverted(image)
                         : c.look == Look::NoQuietZone ? WithBorder(image, 8)
                                                       : image;
        Reading reading = ReadWithZxing(seen);
        ASSERT_TRUE(reading.ok) << reading.error;
        EXPECT_EQ(Show(reading.bytes), Show(c.expected));
        if (!c.sameSizeAsZint || !zint) continue;
        std::string command = "zint";
        for (const std::string& word : c.args) command += " " + Quoted(word);
        // The prefix keeps zint's picture beside ecc200's in the same folder, so neither
        // overwrites the other.
        const std::string zintPath = dir.File(std::string("zint-") + c.file);
        command += " --scale=1 -o " + Quoted(zintPath) + " > /dev/null 2>&1";
        // A nonzero status means zint did not accept the line or could not draw it, so there would
        // be nothing to compare.
        ASSERT_EQ(system(command.c_str()), 0) << command;
        std::string zintFile;
        ASSERT_TRUE(ReadFileBytes(zintPath, zintFile));
        std::string ours;
        ASSERT_TRUE(ReadFileBytes(path, ours));
        PngFacts theirs = ReadPngFacts(zintFile);
        PngFacts mine = ReadPngFacts(ours);
        ASSERT_TRUE(theirs.ok && mine.ok);
        bool zintSpacing = false;
        for (const std::string& word : c.args) {
            // The lengths 9 and 10 compare just the start of the word, so --whitesp=1 and
            // --vwhitesp=3 match whatever value follows the name.
            zintSpacing = zintSpacing || word == "-w" || word.compare(0, 9, "--whitesp") == 0 ||
                          word.compare(0, 10, "--vwhitesp") == 0 || word == "--quietzones" ||
                          word == "--noquietzones";
        }
        // Two modules on each of two sides at 2 pixels a module make 8 pixels: where zint draws 64
        // pixels, ecc200 must draw 72. Once a zint spacing option is given, ecc200 adds no zone of
        // its own and the sizes must be equal.
        const uint32_t ownZone = zintSpacing ? 0 : 2 * 2 * 2;  // 2 modules a side, 2 pixels
        EXPECT_EQ(mine.width, theirs.width + ownZone) << command;
        EXPECT_EQ(mine.height, theirs.height + ownZone) << command;
    }
    // Stands after the loop so that the rows have been decoded and checked before the test is
    // reported as skipped.
    if (!zint) GTEST_SKIP() << "zint not installed: the sizes were not compared with it";
}

// zint's --batch is a flag: the lines of -i FILE go to -o with ~ for the line number's digits.
TEST(ToolZint, ZintBatchNumbersWithTildes)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("lines.txt"), "first\nsecond\nthird\n"));
    // Three tildes give three digits, counted from 1, so the second line goes to lab002.png.
    ToolRun run =
        RunTool({"-b", "71", "--batch", "-i", dir.File("lines.txt"), "-o", dir.File("lab~~~.png")});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const char* names[] = {"lab001.png", "lab002.png", "lab003.png"};
    const char* lines[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ExpectContent(ReadToolFile(dir.File(names[i])), lines[i]);
    }
    // From standard input, into zint's default name pattern, in the folder it runs in.
    run = RunTool({"--barcode=DATAMATRIX", "--batch"}, "alpha\nbeta\n", dir.path);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // This run has no -o, so the name shows the default pattern: five digits and .png, written to
    // the working folder. Checking the second file also shows that the numbering moves on from
    // line to line.
    ExpectContent(ReadToolFile(dir.File("00002.png")), "beta");
}

// zint's --structapp=I,C,ID: the data is member I of C, with the file ids of ID's two halves
// in the header (233, the position and count, the ids) and read back as such.
TEST(ToolZint, StructappMakesTheMemberAsked)
{
    TempDir dir;
    ToolRun run = RunTool(
        {"-b", "71", "--structapp=2,3,017042", "--dump", "-o", dir.File("member.png"), "part two"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // The second codeword holds the position less one in its upper four bits and 17 less the count
    // in its lower four: member 2 of 3 gives 16 + 14 = 30. The id 017042 splits into 17 and 42, so
    // the text sought is 233 30 17 42. The space at the end keeps 42 from matching the start of a
    // longer number.
    EXPECT_NE(
        run.err.find("data codewords: 233 " + std::to_string((1 << 4) | (17 - 3)) + " 17 42 "),
        std::string::npos)
        << run.err;
    ExpectContent(ReadToolFile(dir.File("member.png")), "part two");
}

// zint's --seg1..9: the data behind --eci, then each segment behind its own ECI, read back
// with every byte where it was put.
TEST(ToolZint, SegmentsCarryTheirEcis)
{
    TempDir dir;
    ToolRun run = RunTool({"-b", "71", "--eci=3", "-d", "caf\xe9", "--esc", "--seg1=26,\u20ac",
                           "--seg2=7,\xc0", "-o", dir.File("segments.png")});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // The reader must give the segments' bytes joined and not converted: caf and e9 under ECI 3,
    // the euro sign as its UTF-8 bytes e2 82 ac under ECI 26, and c0 under ECI 7.
    ExpectContent(ReadToolFile(dir.File("segments.png")), "caf\xe9\xe2\x82\xac\xc0");
}

// What zint takes and ecc200 does not (or means otherwise) is refused in one line that says
// what to write; nothing is written.
TEST(ToolZint, DifferencesAreNamed)
{
    struct Case {
        const char* why;
        std::vector<std::string> args;
        // A fragment that must occur in standard error, short enough to leave the rest of the
        // wording free.
        const char* message;
    };
    const Case cases[] = {
        {"another symbology", {"-b", "58", "-d", "x"}, "Data Matrix only"},
        {"another symbology by name", {"--barcode=QRCODE", "-d", "x"}, "Data Matrix only"},
        {"HIBC Data Matrix", {"-b", "72", "-d", "x"}, "HIBC"},
        {"a size number zint does not have", {"--vers=49", "-d", "x"}, "1 to 48"},
        {"--structapp member past the count", {"--structapp=4,3", "-d", "x"}, "member I (1 to C)"},
        {"--structapp file id 255", {"--structapp=1,2,255001", "-d", "x"}, "001 to 254"},
        {"-t, zint's list of symbologies", {"-t"}, "Data Matrix only"},
        {"--seg2 before --seg1", {"--seg2=26,x", "-d", "x"}, "without --seg1"},
        {"--seg with GS1", {"--gs1", "--seg1=26,x", "-d", "[01]09501101530003"}, "--seg"},
        {"an option for other symbologies", {"--notext", "-d", "x"}, "drop it"},
        {"--border without a box", {"--border=2", "-d", "x"}, "--box"},
        {"--margin beside zint's whitespace", {"-w", "2", "--margin", "3", "-d", "x"}, "-w"},
        {"--rotate by other angles", {"--rotate=45", "-d", "x"}, "90"},
        {"--gssep without GS1", {"--gssep", "-d", "x"}, "--gs1"},
        {"a partly transparent colour", {"--bg=FFFFFF80", "-d", "x"}, "partial"},
        {"--mirror without a batch", {"--mirror", "-d", "x"}, "--batch"},
        {"--cmyk where it means nothing", {"--cmyk", "-f", "png", "-d", "x"}, "PNG"},
        {"a transparent BMP", {"--nobackground", "-f", "bmp", "-d", "x"}, "BMP"},
        {"--scalexdimdp with --scale", {"--scalexdimdp=0.5", "--scale=2", "-d", "x"}, "--scale"},
        {"zint's batch with no number in -o", {"--batch", "-o", "same.png"}, "~"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        // The text of why steers the run here: a row with the word batch in it gets no -o. The
        // last row brings its own, and --mirror is tried without one. Rewording a why can
        // therefore change what its row tests.
        if (std::string(c.why).find("batch") == std::string::npos) {
            args.push_back("-o");
            args.push_back(dir.File("never.png"));
        }
        // The input gives the batch row a line to read. Running inside dir means that a file
        // written under a relative name, such as same.png, would land where the final check looks.
        ToolRun run = RunTool(args, "line\n", dir.path);
        EXPECT_EQ(run.exitCode, 2) << Describe(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline must also be the last character, so a second line or a missing line
        // end fails.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    // Checked once after all rows, so a file written by mistake fails the test without telling
    // which row made it.
    EXPECT_EQ(ListFolder(dir.path).size(), 0u);
}
