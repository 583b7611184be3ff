// The shipped question bank and rules text: a slip in their shape fails here.
#include "TestData.h"
#include "bank/BankReader.h"
#include "bank/BankShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using bank::BlockShape;

// Every block of the bank in order; the build's bank check uses the same table.
constexpr const auto &kShapes = bank::kBlockShapes;

std::vector<std::string> BankLines()
{
    return bank::SplitLines(ReadSourceFile("bank/bank.txt"));
}

// Characters of the Windows Cyrillic code page that the texts may use beyond ASCII.
bool IsCyrillicCodePageChar(char32_t c)
{
    // Control characters, line feeds included, fall outside this range, so callers pass text
    // already split into lines.
    if (c >= 0x20 && c <= 0x7E)
        return true;
    // The run from U+0410 to U+044F holds the Russian letters except Ё and ё, which have code
    // points of their own.
    if ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451)
        return true;
    static const std::set<char32_t> extras = {0x00AB, 0x00BB, 0x2013, 0x2014, 0x201C, 0x201D,
                                              0x201E, 0x2018, 0x2019, 0x2026, 0x2116, 0x00A0};
    return extras.count(c) != 0;
}

// Accepts the whole Cyrillic block, wider than the letters allowed above; one such character
// anywhere in the text is enough.
bool HasCyrillic(const std::string &text)
{
    const std::u32string cps = DecodeUtf8(text);
    return std::any_of(cps.begin(), cps.end(),
                       [](char32_t c) { return c >= 0x0400 && c <= 0x04FF; });
}

} // namespace

TEST(ShippedBank, IsUtf8WithLfLineEnds)
{
    const std::string text = ReadSourceFile("bank/bank.txt");
    // Stops the test on an empty file, because back() below needs at least one character.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.rfind("\n---\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";
    for (const std::string &line : BankLines())
        for (char32_t c : DecodeUtf8(line))
            EXPECT_TRUE(IsCyrillicCodePageChar(c)) << "U+" << std::hex << static_cast<int>(c)
                                                   << " in: " << line;
}

TEST(ShippedBank, HasTheShapeOfEveryBlock)
{
    const std::vector<std::string> lines = BankLines();
    // A fatal check: the block test indexes into these lines by computed positions.
    ASSERT_EQ(lines.size(), 264u);

    int cursor = 0;
    int stemTotal = 0;
    int optionTotal = 0;
    for (std::size_t i = 0; i < std::size(kShapes); ++i) {
        const BlockShape &shape = kShapes[i];
        SCOPED_TRACE("block " + std::to_string(i + 1));
        const int start = cursor;
        const bank::Block b = bank::ReadNextBlock(lines, cursor);
        // These two must be fatal, since the raw line positions below are computed from the
        // table's counts and hold only if the block really has them.
        ASSERT_EQ(static_cast<int>(b.stemLines.size()), shape.stemLines);
        ASSERT_EQ(static_cast<int>(b.options.size()), shape.options);
        // The table counts options from 1 and the reader from 0. A block without a marker gives -1
        // + 1 = 0, which matches no option number.
        EXPECT_EQ(b.correctIndex + 1, shape.marked);
        EXPECT_EQ(cursor - start, shape.stemLines + shape.options + 2);

        // Exactly one marked option; the others are marked by a blank.
        int markers = 0;
        for (int k = 0; k < shape.options; ++k) {
            // The reader has already removed the first character of each option, so the markers
            // are read from the raw lines. The 1 skips the separator: for the block at 85 with two
            // stem lines, the first option is at 85 + 2 + 1 = 88, "*a)postman".
            const std::string &line = lines[static_cast<std::size_t>(start + shape.stemLines + 1 + k)];
            markers += line[0] == '*';
            EXPECT_TRUE(line[0] == '*' || line[0] == ' ') << line;
        }
        // Has to be counted here, because the reader keeps just the last marker and correctIndex
        // would hide an earlier one.
        EXPECT_EQ(markers, 1);

        // The first stem line starts with the printed number and a Russian instruction.
        const std::string &first = b.stemLines.front();
        // rfind with position 0 can match only at the start of the line, so a result of 0 means
        // "starts with".
        EXPECT_EQ(first.rfind(std::string(shape.printedNumber) + " ", 0), 0u) << first;
        EXPECT_TRUE(HasCyrillic(first)) << first;

        // Options start with a letter or digit and ")".
        for (const std::string &option : b.options) {
            // Fatal, so that the two characters read next exist.
            ASSERT_GE(option.size(), 2u);
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(option[0])) && option[1] == ')')
                << option;
        }
        stemTotal += shape.stemLines;
        optionTotal += shape.options;
    }
    // The totals tie together: 62 stem lines, 140 options and two separators for each of 31 blocks
    // make 264 lines.
    EXPECT_EQ(cursor, 264);
    EXPECT_EQ(stemTotal, 62);
    EXPECT_EQ(optionTotal, 140);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(bank::kSeparator)), 62);
}

TEST(ShippedBank, WritesSubItemsAsTwoBlocksWithTheSameFirstLine)
{
    const std::vector<std::string> lines = BankLines();
    std::vector<bank::Block> blocks;
    int cursor = 0;
    for (std::size_t i = 0; i < std::size(kShapes); ++i)
        blocks.push_back(bank::ReadNextBlock(lines, cursor));

    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        // Only neighbouring blocks are compared, so the two halves of a question must stand next
        // to each other. Three in a row with one number would fail, as the middle block would have
        // to start with both "2)" and "1)".
        if (std::string(kShapes[i].printedNumber) != kShapes[i + 1].printedNumber)
            continue;
        SCOPED_TRACE("blocks " + std::to_string(i + 1) + " and " + std::to_string(i + 2));
        EXPECT_EQ(blocks[i].stemLines[0], blocks[i + 1].stemLines[0]);
        // The sub-item lines up with the text after the number and its blank: "9." has two
        // characters, so the indent is three blanks.
        const std::string indent(std::string(kShapes[i].printedNumber).size() + 1, ' ');
        EXPECT_EQ(blocks[i].stemLines[1].rfind(indent + "1)", 0), 0u) << blocks[i].stemLines[1];
        EXPECT_EQ(blocks[i + 1].stemLines[1].rfind(indent + "2)", 0), 0u)
            << blocks[i + 1].stemLines[1];
    }
}

TEST(ShippedBank, KeepsTheWorkedExampleAndTheLayoutLines)
{
    const std::vector<std::string> lines = BankLines();
    ASSERT_EQ(lines.size(), 264u);
    // The end iterator is exclusive, so this copies indexes 85 to 90. The size check above keeps
    // both iterators inside the vector.
    const std::vector<std::string> twelfth(lines.begin() + 85, lines.begin() + 91);
    EXPECT_EQ(twelfth, (std::vector<std::string>{"9. Выберите правильную форму существительного:",
                                                 "   1)The ... comes every morning.", "---",
                                                 "*a)postman", " b)postmen", "---"}));

    // Block 31's stem: six lines, the fifth one empty.
    int cursor = 0;
    bank::Block b;
    // Each pass overwrites b, which leaves the last of the 31 blocks.
    for (int i = 0; i < 31; ++i)
        b = bank::ReadNextBlock(lines, cursor);
    ASSERT_EQ(b.stemLines.size(), 6u);
    EXPECT_TRUE(b.stemLines[4].empty());
    // StemText puts a line feed before every stem line, so an empty line shows up as two in a row.
    EXPECT_NE(b.StemText().find("\n\n"), std::string::npos);

    std::size_t longest = 0;
    for (const std::string &line : lines) {
        longest = std::max(longest, CharCount(line));
        EXPECT_EQ(line.find('\t'), std::string::npos);
        // The empty stem line checked above is among these lines, and back() must not be called on
        // an empty string.
        if (!line.empty()) {
            EXPECT_NE(line.back(), ' ') << "trailing blank: " << line;
        }
    }
    EXPECT_EQ(longest, 105u);
}

TEST(RulesText, HasItsFixedShape)
{
    const std::string text = ReadSourceFile("resources/rules.txt");
    // Counts characters, line feeds included, not bytes: a Russian letter takes two bytes in
    // UTF-8. The first line below has 67 characters and passes the limit of 68, though its byte
    // length is far greater.
    EXPECT_EQ(CharCount(text), 889u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');

    const std::vector<std::string> lines = bank::SplitLines(text);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines.front(), "1. Внимательно ознакомьтесь с заданием, прежде чем приступить к его");
    EXPECT_EQ(lines.back(), "8. На выполнение теста отводится 25 минут.");

    // The number of the rule being read. A line that does not start with three blanks raises it
    // and must carry exactly that number, so a skipped, repeated or misplaced rule fails.
    int rule = 0;
    bool hyphenatedInRule7 = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        EXPECT_LE(CharCount(line), 68u) << line;
        EXPECT_NE(line.back(), ' ') << line;
        for (char32_t c : DecodeUtf8(line))
            EXPECT_TRUE(IsCyrillicCodePageChar(c)) << line;
        if (line.rfind("   ", 0) == 0) {
            EXPECT_NE(line[3], ' ') << "continuation lines are indented by three blanks";
            // The text may not open with a continuation line, as there would be no rule for it to
            // continue.
            EXPECT_GT(rule, 0);
        } else {
            ++rule;
            EXPECT_EQ(line.rfind(std::to_string(rule) + ". ", 0), 0u) << line;
        }
        // Looks one line ahead, so that a hyphen counts as a word break only when the same rule
        // goes on below it.
        const bool continues = i + 1 < lines.size() && lines[i + 1].rfind("   ", 0) == 0;
        if (rule == 7 && continues && line.back() == '-')
            hyphenatedInRule7 = true;
    }
    EXPECT_EQ(rule, 8);
    EXPECT_TRUE(hyphenatedInRule7) << "rule 7 breaks inside a word with a hyphen";
}
