/*
 * Checks how a flat list of text lines is cut into question blocks: stem lines, a "---" line,
 * option lines and a closing "---". ReadNextBlock takes the lines and a cursor by reference,
 * returns one block and leaves the cursor on the line after it, so repeated calls walk through the
 * list. The block shapes sit in one table that a single parameterised test runs from cursor 0.
 * Separate tests cover a start deep in the list, consecutive reads, out-of-range cursors and the
 * splitting of text into lines.
 */
#include "bank/BankReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bank::ReadNextBlock;
using Lines = std::vector<std::string>;

TEST(BankReader, ReadsTheWorkedExample)
{
    // The filler puts the block at indexes 85 to 90, so the cursor must end at 91, on "next
    // block".
    Lines lines(85, "filler");
    const Lines block = {"9. Выберите правильную форму существительного:",
                         "   1)The ... comes every morning.",
                         "---",
                         "*a)postman",
                         " b)postmen",
                         "---"};
    lines.insert(lines.end(), block.begin(), block.end());
    lines.push_back("next block");

    int cursor = 85;
    const bank::Block b = ReadNextBlock(lines, cursor);
    EXPECT_EQ(b.StemText(),
              "\n9. Выберите правильную форму существительного:\n   1)The ... comes every morning.");
    EXPECT_EQ(b.options, (Lines{"a)postman", "b)postmen"}));
    EXPECT_EQ(b.correctIndex, 0);
    EXPECT_EQ(cursor, 91);
}

struct BlockCase {
    const char *what;
    Lines lines;
    std::string stem;
    Lines options;
    // Zero-based index into options, or -1 when no option line starts with "*".
    int correctIndex;
    int cursorAfter;
};

class BlockCases : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockCases, ReadsStemOptionsAndMarker)
{
    const BlockCase &c = GetParam();
    int cursor = 0;
    const bank::Block b = ReadNextBlock(c.lines, cursor);
    EXPECT_EQ(b.StemText(), c.stem);
    EXPECT_EQ(b.options, c.options);
    EXPECT_EQ(b.correctIndex, c.correctIndex);
    EXPECT_EQ(cursor, c.cursorAfter);
}

// In the first row only the exact "---" at index 2 ends the stem. The later "--- " is then an
// option and, like every option, loses its first character, which leaves "-- ".
INSTANTIATE_TEST_SUITE_P(
    Shapes, BlockCases,
    testing::Values(
        BlockCase{"separator look-alikes are ordinary lines",
                  {"----", " ---", "---", "--- ", "*x", "---"},
                  "\n----\n ---", {"-- ", "x"}, 1, 6},
        BlockCase{"last marker wins", {"q", "---", " a", "*b", " c", "*d", "---"},
                  "\nq", {"a", "b", "c", "d"}, 3, 7},
        BlockCase{"no marker", {"q", "---", " a", " b", "---"}, "\nq", {"a", "b"}, -1, 5},
        BlockCase{"empty stem line gives two line feeds",
                  {"passage", "", "question", "---", "*a", "---"},
                  "\npassage\n\nquestion", {"a"}, 0, 6},
        BlockCase{"empty stem", {"---", "*a", "---"}, "", {"a"}, 0, 3},
        BlockCase{"empty option list", {"q", "---", "---"}, "\nq", {}, -1, 3},
        BlockCase{"option text is not trimmed", {"q", "---", " c) will be ", "*  d)", "---"},
                  "\nq", {"c) will be ", "  d)"}, 1, 5},
        BlockCase{"a multi-byte marker is removed whole",
                  {"q", "---", "жa) yes", "*", "", "---"}, "\nq", {"a) yes", "", ""}, 1, 6},
        BlockCase{"missing closing separator ends at the last line",
                  {"q", "---", " a", "*b"}, "\nq", {"a", "b"}, 1, 4},
        BlockCase{"missing option separator ends at the last line", {"q", "r"}, "\nq\nr", {},
                  -1, 2}),
    [](const testing::TestParamInfo<BlockCase> &info) {
        // GoogleTest wants distinct names made of letters, digits and underscores, so "no marker"
        // becomes "no_marker".
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(BankReader, ReadsBlocksBackToBack)
{
    const Lines lines = {"1.", "---", "*a", "---", "2.", "---", " a", "*b", "---"};
    int cursor = 0;
    EXPECT_EQ(ReadNextBlock(lines, cursor).correctIndex, 0);
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(ReadNextBlock(lines, cursor).correctIndex, 1);
    EXPECT_EQ(cursor, 9);
}

TEST(BankReader, NeverReadsPastTheEnd)
{
    const Lines lines = {"q", "---", "*a", "---"};
    // Index 4 is already one past the last line. An out-of-range cursor comes back unchanged with
    // an empty block, so a loop that waits for the cursor to move would not end.
    for (int start : {4, 5, 1000, -3}) {
        int cursor = start;
        const bank::Block b = ReadNextBlock(lines, cursor);
        EXPECT_TRUE(b.stemLines.empty()) << start;
        EXPECT_TRUE(b.options.empty()) << start;
        EXPECT_EQ(b.correctIndex, -1) << start;
        EXPECT_EQ(cursor, start) << start;
    }
    int cursor = 0;
    EXPECT_TRUE(ReadNextBlock(Lines{}, cursor).options.empty());
    EXPECT_EQ(cursor, 0);
}

TEST(BankReader, SplitsTextAtLineFeeds)
{
    EXPECT_EQ(bank::SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    // A final line feed ends the last line and opens no empty one after it.
    EXPECT_EQ(bank::SplitLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(bank::SplitLines(""), Lines{});
    // The carriage return stays on the line, which is then no longer a bare "---".
    EXPECT_EQ(bank::SplitLines("---\r\n"), Lines{"---\r"});
}
