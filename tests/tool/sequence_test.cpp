// SPDX-License-Identifier: MIT
// Structured append: the data over several symbols, one file each, every symbol read back
// with its position, count and file identification, and the whole joined again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_expect.h"

namespace {

std::string Binary(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((i * 37 + 200) & 0xff);
    return bytes;
}

// Reads symbols 1..count from the files the name function gives and checks their
// structured append fields; returns the joined content.
std::string ReadSequence(const std::vector<std::string>& paths, std::string* sequenceId)
{
    std::string joined;
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        Reading reading = ReadToolFile(paths[i]);
        EXPECT_TRUE(reading.ok) << reading.error;
        EXPECT_EQ(reading.sequenceIndex, static_cast<int>(i));
        EXPECT_EQ(reading.sequenceCount, static_cast<int>(paths.size()));
        if (i == 0 && sequenceId != nullptr) *sequenceId = reading.sequenceId;
        if (sequenceId != nullptr) {
            EXPECT_EQ(reading.sequenceId, *sequenceId) << "one file id for the whole sequence";
        }
        joined += reading.bytes;
    }
    return joined;
}

std::vector<std::string> Names(const TempDir& dir, const std::string& stem, int count,
                               const std::string& extension)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(dir.File(stem + (i < 10 ? "-0" : "-") + std::to_string(i) + extension));
    return names;
}

}  // namespace

TEST(ToolSequence, Base256SequenceSplitsInBalancedShares)
{
    // 16x16 holds 12 data codewords; a Base 256 sequence symbol spends 4 on the header and 2
    // on latch and length, so each carries at most 6 bytes; 16 bytes are shared 6, 5, 5, the
    // rest over the symbols left each time.
    TempDir dir;
    const std::string data = Binary(16);
    ASSERT_TRUE(WriteFileBytes(dir.File("data.bin"), data));
    ToolRun run = RunTool({"-s", "16x16", "--sequence", "3", "--file-id", "17,42", "-i",
                           dir.File("data.bin"), "-o", dir.File("seq.png")});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::vector<std::string> paths = Names(dir, "seq", 3, ".png");
    std::string id;
    EXPECT_EQ(Show(ReadSequence(paths, &id)), Show(data));
    // zxing-cpp spells the file identification as 256 x first + second codeword.
    EXPECT_EQ(id, std::to_string(17 * 256 + 42));
    ExpectContent(ReadToolFile(paths[0]), data.substr(0, 6));
    ExpectContent(ReadToolFile(paths[1]), data.substr(6, 5));
    ExpectContent(ReadToolFile(paths[2]), data.substr(11));
    EXPECT_EQ(ListFolder(dir.path).size(), 4u) << "data.bin and the three symbols, nothing else";
}

TEST(ToolSequence, AutomaticCountAndSize)
{
    TempDir dir;
    // As few 16x16 symbols as hold 40 bytes at 6 a symbol: 7.
    const std::string data = Binary(40);
    ToolRun run =
        RunTool({"-s", "16x16", "--sequence", "auto", "-o", dir.File("auto.png"), "-i", "-"}, data);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(FileExists(dir.File("auto-07.png")));
    EXPECT_FALSE(FileExists(dir.File("auto-08.png")));
    std::string id;
    EXPECT_EQ(Show(ReadSequence(Names(dir, "auto", 7, ".png"), &id)), Show(data));

    // Data that one symbol holds needs no sequence: a single plain symbol under the name given.
    run = RunTool({"-s", "16x16", "--sequence", "auto", "-o", dir.File("one.png"), "short"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    Reading single = ReadToolFile(dir.File("one.png"));
    ExpectContent(single, "short");
    EXPECT_EQ(single.sequenceCount, -1);

    // Three symbols and no size: the smallest square whose three hold 30 bytes. 16x16 gives
    // 3 x 6 = 18, 18x18 (18 data codewords) gives 3 x 12 = 36.
    const std::string thirty = Binary(30);
    run = RunTool({"--sequence", "3", "-o", dir.File("sized.png"), "-i", "-"}, thirty);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    GreyImage image;
    std::string why;
    ASSERT_TRUE(LoadImageFile(dir.File("sized-01.png"), image, why)) << why;
    EXPECT_EQ(image.width, (18 + 4) * 10);
    EXPECT_EQ(Show(ReadSequence(Names(dir, "sized", 3, ".png"), &id)), Show(thirty));
}

TEST(ToolSequence, Gs1SequenceKeepsFnc1)
{
    TempDir dir;
    ToolRun run = RunTool({"--gs1", "-s", "16x16", "--sequence", "3", "-o", dir.File("gs1.svg"),
                           "(01)09501101530003(17)251231(10)AB12"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::vector<std::string> paths = Names(dir, "gs1", 3, ".svg");
    std::string id;
    EXPECT_EQ(ReadSequence(paths, &id), "01095011015300031725123110AB12");
    EXPECT_TRUE(ReadToolFile(paths[0]).gs1) << "FNC1 in first position of the first symbol";
}

TEST(ToolSequence, NamesAndTerminal)
{
    TempDir dir;
    // A number conversion in the name places the number. Base 256 sequences (-m iso) put up to
    // 6 bytes in each 16x16 symbol, here 5 and 5.
    ToolRun run = RunTool({"-m", "iso", "-s", "16x16", "--sequence", "2", "-o",
                           dir.File("part%02d.pbm"), "0123456789"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    std::string id;
    EXPECT_EQ(ReadSequence({dir.File("part01.pbm"), dir.File("part02.pbm")}, &id), "0123456789");

    // Without -o, each symbol is shown under its caption.
    run = RunTool({"-m", "iso", "-s", "16x16", "--sequence", "2", "0123456789"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.out.find("symbol 1 of 2"), std::string::npos);
    EXPECT_NE(run.out.find("symbol 2 of 2"), std::string::npos);
    Reading first = ReadTerminal(run.out, 0);
    Reading second = ReadTerminal(run.out, 1);
    ExpectContent(first, "01234");
    ExpectContent(second, "56789");
    EXPECT_EQ(second.sequenceIndex, 1);

    // The default file identification comes from the data: the same data, the same files.
    ASSERT_EQ(RunTool({"-m", "iso", "-s", "16x16", "--sequence", "2", "-o", dir.File("again%d.pbm"),
                       "0123456789"})
                  .exitCode,
              0);
    std::string before;
    std::string after;
    ASSERT_TRUE(ReadFileBytes(dir.File("part01.pbm"), before));
    ASSERT_TRUE(ReadFileBytes(dir.File("again01.pbm"), after));
    EXPECT_TRUE(before == after);
}

struct SequenceErrorCase {
    const char* why;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

TEST(ToolSequence, EverySchemeCanCarryASequence)
{
    // Each member in the scheme asked, behind its header; read back and joined, the data.
    TempDir dir;
    const std::string data = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const struct {
        const char* mode;
        const char* name;  // as the -v line gives it
    } schemes[] = {{"ascii", "ASCII"}, {"c40", "C40"},         {"text", "Text"},
                   {"x12", "X12"},     {"edifact", "EDIFACT"}, {"base256", "Base 256"}};
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.mode);
        ToolRun run = RunTool({"-v", "-m", scheme.mode, "--sequence", "2", "-o",
                               dir.File(std::string(scheme.mode) + ".png"), data});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(std::string("header 4, ") + scheme.name), std::string::npos)
            << run.err;
        EXPECT_EQ(ReadSequence(Names(dir, scheme.mode, 2, ".png"), nullptr), data);
    }
}

TEST(ToolSequence, ImpossibleSequencesAreRefused)
{
    const SequenceErrorCase cases[] = {
        {"10x10 cannot hold a header, latch and length",
         {"-s", "10x10", "--sequence", "2", "ab"},
         1,
         "too small"},
        {"nor can 8x18 in Base 256",
         {"-m", "iso", "-s", "8x18", "--sequence", "2", "ab"},
         1,
         "too small"},
        {"a GS1 sequence in 10x10 has no room behind the header",
         {"--gs1", "-s", "10x10", "--sequence", "2", "(10)A"},
         1,
         "too small"},
        {"20 bytes at 6 a symbol in Base 256 need 4",
         {"-m", "iso", "-s", "16x16", "--sequence", "2", "01234567890123456789"},
         1,
         "it needs 4"},
        // Behind the header 8 codewords are left, 16 digits in pairs: 40 digits need 3.
        {"40 digits at 16 a symbol need 3",
         {"-s", "16x16", "--sequence", "2", std::string(40, '7')},
         1,
         "it needs 3"},
        {"auto needs a size", {"--sequence", "auto", "x"}, 2, "needs a size"},
        {"at most 16 symbols", {"-s", "16x16", "--sequence", "17", "x"}, 2, "2 to 16"},
        {"file ids run from 1 to 254",
         {"-s", "16x16", "--sequence", "2", "--file-id", "0,1", "x"},
         2,
         "1 to 254"},
        {"a file id needs a sequence", {"--file-id", "1,2", "x"}, 2, "--sequence"},
        {"a byte that an X12 sequence cannot hold",
         {"-m", "x12", "--sequence", "2", "ABCDEFa"},
         1,
         "X12"},
        {"several images cannot share standard output",
         {"-f", "png", "-o", "-", "-s", "16x16", "--sequence", "2", "0123456789"},
         2,
         "own file"},
    };
    for (const SequenceErrorCase& c : cases) {
        SCOPED_TRACE(c.why);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}
