// The build's bank check: every slip an author can make in the bank is named
// with its line, and the shipped bank passes.
#include "TestData.h"
#include "bank/BankCheck.h"
#include "bank/BankReader.h"
#include "engine/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace bank {
// GoogleTest finds this by argument-dependent lookup, so it has to live in namespace bank next to
// Finding; moved to the unnamed namespace below, it would no longer be found and a failure would
// show raw bytes. With it, each finding in a failed vector comparison reads like "12: tab at
// column 3".
void PrintTo(const Finding &finding, std::ostream *out)
{
    *out << finding.line << ": " << finding.message;
}
} // namespace bank

namespace {

using bank::Finding;
using Findings = std::vector<Finding>;

// Checked at compile time: a question added to the engine without its row in the table, or the
// other way round, stops the build before a test can run.
static_assert(bank::kBlockCount == engine::TestEngine::kQuestionCount,
              "the shape table has one row for every question the test asks");

// A bank of three blocks in the shipped bank's style, and its shape.
constexpr bank::BlockShape kSmallShapes[] = {{"1.", 1, 2, 2}, {"2.", 2, 3, 1}, {"3.", 1, 2, 1}};
const std::vector<std::string> kSmallBank = {
    "1. Question one",    //  1
    "---",                //  2
    " a)x",               //  3
    "*b)y",               //  4
    "---",                //  5
    "2. Question two",    //  6
    "   1)Its sub-item",  //  7
    "---",                //  8
    "*a)p",               //  9
    " b)q",               // 10
    " c)r",               // 11
    "---",                // 12
    "3. Question three",  // 13
    "---",                // 14
    "*a)u",               // 15
    " b)v",               // 16
    "---",                // 17
};

// One change to the small bank, by its 1-based line number: the line gets new
// text, or is removed (text null), or new lines go in before it.
struct Edit {
    // Counts in the unedited bank, whatever the other edits of the same list do. Nothing checks
    // the range: a replaced or removed line must be 1 to 17.
    int line;
    // Null only makes sense without insertBefore, since an insertion builds a string from this
    // pointer.
    const char *text;
    // Defaults to false so that the short form {2, "--- "} replaces a line and {2, nullptr}
    // removes it.
    bool insertBefore = false;
};

// Puts a line feed after every line, the last one included, so joined pieces can be strung
// together with + and the next piece starts on a line of its own. No lines give an empty text.
std::string Join(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Builds the text of the small bank with the edits applied; without edits it is the well-formed
// bank. The list is taken by value because it gets sorted here.
std::string Small(std::vector<Edit> edits = {})
{
    // A fresh copy for each call, so one case's slip can't reach the next.
    std::vector<std::string> lines = kSmallBank;
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit &a, const Edit &b) { return a.line > b.line; });
    for (const Edit &edit : edits) {
        // Worked out anew for each edit, since an insert or erase invalidates iterators held from
        // before.
        const auto at = lines.begin() + (edit.line - 1);
        if (edit.insertBefore)
            lines.insert(at, edit.text);
        else if (edit.text == nullptr)
            lines.erase(at);
        else
            *at = edit.text;
    }
    return Join(lines);
}

// Cuts out lines from to to, both 1-based and both included. SmallLines(1, 12) ends with the
// separator that closes block 2, so block 3 is what the check finds missing.
std::string SmallLines(int from, int to)
{
    // Only from is reduced by one: the end of an iterator range is one past the last element,
    // which is already begin() + to.
    return Join(std::vector<std::string>(kSmallBank.begin() + (from - 1), kSmallBank.begin() + to));
}

std::string WithCrlf(const std::string &text)
{
    std::string out;
    // Both branches have to be std::string, as the conditional needs one common type.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// One case: a bank text and all that the check must say about it. An empty list of findings means
// the bank has to pass.
struct BrokenBank {
    // Also becomes the test's name, so it must stay unique within the suite even after blanks and
    // punctuation have turned into underscores.
    const char *what;
    std::string text;
    Findings findings;
};

// Names the case by its title; otherwise the test output would carry a dump of the whole struct.
void PrintTo(const BrokenBank &c, std::ostream *out)
{
    *out << c.what;
}

// Empty on purpose: it only ties the parameter type to TEST_P, which reads the case through
// GetParam().
class SmallBrokenBanks : public testing::TestWithParam<BrokenBank> {};

// Compares whole vectors, so a finding that is missing, extra, reworded or out of order fails the
// case. That also guards against one slip setting off a string of follow-up complaints.
TEST_P(SmallBrokenBanks, AreReportedWithLineAndMessage)
{
    const BrokenBank &c = GetParam();
    EXPECT_EQ(bank::CheckBank(c.text, kSmallShapes), c.findings);
}

// The common start of the separator messages; the trailing blank joins it to the reason. The cases
// wrap it in std::string because two C strings can't be added with +.
const char *const kBlank = "a separator line must be exactly \"---\"; this one has ";

INSTANTIATE_TEST_SUITE_P(
    Slips, SmallBrokenBanks,
    testing::Values(
        BrokenBank{"well formed", Small(), {}},
        BrokenBank{"no final line feed", Small().substr(0, Small().size() - 1), {}},
        // Separators written almost right.
        BrokenBank{"blank after separator", Small({{2, "--- "}}),
                   {{2, std::string(kBlank) + "a blank after the hyphens"}}},
        BrokenBank{"blank before separator", Small({{5, " ---"}}),
                   {{5, std::string(kBlank) + "a blank before the hyphens"}}},
        BrokenBank{"four hyphens", Small({{8, "----"}}), {{8, std::string(kBlank) + "4 hyphens"}}},
        BrokenBank{"two hyphens and a tab", Small({{12, "--\t"}}),
                   {{12, "tab at column 3"},
                    {12, std::string(kBlank) + "a blank after the hyphens and 2 hyphens"}}},
        BrokenBank{"en dashes", Small({{14, "–––"}}),
                   {{14, std::string(kBlank) + "a dash that is not the plain hyphen-minus"}}},
        // Separators left out or doubled.
        BrokenBank{"separator after the stem missing", Small({{2, nullptr}}),
                   {{2, "missing \"---\" before this line, after the stem of block 1 (\"1.\")"}}},
        BrokenBank{"separator after the options missing", Small({{5, nullptr}}),
                   {{5, "missing \"---\" before this line, after the options of block 1 (\"1.\")"}}},
        BrokenBank{"separator doubled", Small({{5, "---", true}}),
                   {{6, "a second \"---\" in a row; one separator is enough"}}},
        BrokenBank{"bank starts with a separator", Small({{1, "---", true}}),
                   {{1, "the bank starts with \"---\"; the first block's stem comes first"}}},
        BrokenBank{"last separator missing", Small({{17, nullptr}}),
                   {{16, "block 3 (\"3.\"): no \"---\" after the last option"}}},
        // Marked options.
        BrokenBank{"no marked option", Small({{4, " b)y"}}),
                   {{3, "block 1 (\"1.\"): no option is marked with \"*\""}}},
        BrokenBank{"two marked options", Small({{3, "*a)x"}}),
                   {{4, "block 1 (\"1.\"): a second option marked with \"*\"; the first is on line 3"}}},
        BrokenBank{"right answer moved", Small({{9, " a)p"}, {10, "*b)q"}}),
                   {{10, "block 2 (\"2.\"): option 2 is marked, but the right answer is option 1"}}},
        // Option lines.
        BrokenBank{"empty option line", Small({{10, ""}}), {{10, "block 2 (\"2.\"): empty option line"}}},
        BrokenBank{"option without text", Small({{10, " "}}),
                   {{10, "block 2 (\"2.\"): option without text"}}},
        BrokenBank{"marker column left out", Small({{10, "b)q"}}),
                   {{10, "block 2 (\"2.\"): an option line starts with \"*\" for the right answer or a "
                         "blank for a wrong one"}}},
        // The shape of a block.
        BrokenBank{"option too many", Small({{12, " d)s", true}}),
                   {{9, "block 2 (\"2.\"): 4 options, expected 3"}}},
        BrokenBank{"option too few", Small({{11, nullptr}}), {{9, "block 2 (\"2.\"): 2 options, expected 3"}}},
        // A wrong count says nothing of where the mark is, though the marked
        // option's number has moved with the lines before it.
        BrokenBank{"option too many before the marked one", Small({{3, " c)z", true}}),
                   {{3, "block 1 (\"1.\"): 3 options, expected 2"}}},
        BrokenBank{"option too few before the marked one", Small({{3, nullptr}}),
                   {{3, "block 1 (\"1.\"): 1 option, expected 2"}}},
        BrokenBank{"stem line too few", Small({{7, nullptr}}),
                   {{6, "block 2 (\"2.\"): 1 stem line, expected 2"}}},
        BrokenBank{"stem line too many", Small({{2, "   more", true}}),
                   {{1, "block 1 (\"1.\"): 2 stem lines, expected 1"}}},
        BrokenBank{"wrong printed number", Small({{13, "4. Question three"}}),
                   {{13, "block 3 (\"3.\") must start with its number \"3.\" and a blank"}}},
        // Blocks missing or extra.
        BrokenBank{"empty bank", "", {{1, "the bank is empty; it needs 3 blocks"}}},
        BrokenBank{"last block missing", SmallLines(1, 12),
                   {{12, "the bank ends before block 3 (\"3.\"); the bank needs 3 blocks"}}},
        BrokenBank{"bank ends in a stem", SmallLines(1, 13),
                   {{13, "the bank ends in block 3 (\"3.\"): no \"---\" after the stem that starts "
                         "here; the bank needs 3 blocks"}}},
        BrokenBank{"bank ends after a stem", SmallLines(1, 14),
                   {{14, "the bank ends in block 3 (\"3.\"): no options after this \"---\"; the bank "
                         "needs 3 blocks"}}},
        BrokenBank{"block left out in the middle", SmallLines(1, 5) + SmallLines(13, 17),
                   {{6, "block 2 (\"2.\") is missing before this line"}}},
        BrokenBank{"block written twice", SmallLines(1, 5) + SmallLines(1, 17),
                   {{6, "an extra block: block 1 (\"1.\") once more"}}},
        BrokenBank{"text after the last block", Small() + "4. Question four\n---\n*a\n---\n",
                   {{18, "text after the last block; the bank must end with the \"---\" on line 17"}}},
        BrokenBank{"empty line after the last block", Small() + "\n",
                   {{18, "empty line after the last block; the bank must end with the \"---\" on "
                         "line 17"}}},
        // Encoding.
        BrokenBank{"CRLF line ends", WithCrlf(Small()),
                   {{1, "carriage return (CR) in the line, and in 16 more; save the file with LF "
                        "line ends"}}},
        BrokenBank{"one CR inside a line", Small({{10, " b)q\rr"}}),
                   {{10, "carriage return (CR) in the line; save the file with LF line ends"}}},
        BrokenBank{"byte order mark", "\xEF\xBB\xBF" + Small(),
                   {{1, "byte order mark at the start of the file; save it as UTF-8 without one"}}},
        BrokenBank{"invalid byte before the marker", Small({{4, "\xD0*b)y"}}),
                   {{3, "block 1 (\"1.\"): no option is marked with \"*\""},
                    {4, "invalid UTF-8: byte 0xD0 at column 1; save the file as UTF-8"},
                    {4, "block 1 (\"1.\"): an option line starts with \"*\" for the right answer or a "
                        "blank for a wrong one"}}},
        BrokenBank{"Windows-1251 text", Small({{6, "2. \xC2\xEE\xEF\xF0\xEE\xF1"}}),
                   {{6, "invalid UTF-8: byte 0xC2 at column 4; save the file as UTF-8"}}},
        BrokenBank{"bank saved in Windows-1251",
                   Small({{1, "1. \xC2\xEE\xEF\xF0\xEE\xF1"},
                          {3, " a)\xE4\xE0"},
                          {4, "*b)\xED\xE5\xF2"},
                          {6, "2. \xC2\xEE\xEF\xF0\xEE\xF1"},
                          {9, "*a)\xE4\xE0"},
                          {10, " b)\xED\xE5\xF2"},
                          {13, "3. \xC2\xEE\xEF\xF0\xEE\xF1"}}),
                   {{1, "invalid UTF-8: byte 0xC2 at column 4; save the file as UTF-8"},
                    {3, "invalid UTF-8: byte 0xE4 at column 4; save the file as UTF-8"},
                    {4, "invalid UTF-8: byte 0xED at column 4; save the file as UTF-8"},
                    {6, "invalid UTF-8: byte 0xC2 at column 4; save the file as UTF-8"},
                    {9, "invalid UTF-8: byte 0xE4 at column 4; save the file as UTF-8"},
                    {13, "invalid UTF-8 on 2 more lines up to this one; the file seems to be saved "
                         "in another encoding: save it as UTF-8"}}},
        BrokenBank{"overlong encoding", Small({{7, "   1)\xC0\xAF"}}),
                   {{7, "invalid UTF-8: byte 0xC0 at column 6; save the file as UTF-8"}}},
        BrokenBank{"encoded surrogate", Small({{7, "   1)\xED\xA0\x80"}}),
                   {{7, "invalid UTF-8: byte 0xED at column 6; save the file as UTF-8"}}},
        BrokenBank{"sequence cut at the line end", Small({{3, " a)x\xD0"}}),
                   {{3, "invalid UTF-8: byte 0xD0 at column 5; save the file as UTF-8"}}},
        BrokenBank{"line separator character", Small({{7, "   1)Its\xE2\x80\xA8sub-item"}}),
                   {{7, "control character U+2028 at column 9"}}},
        // A byte order mark anywhere but the file's start is an invisible
        // character in the text (two files put together, a line pasted in).
        BrokenBank{"byte order mark inside a line", Small({{7, "   1)Its\xEF\xBB\xBFsub-item"}}),
                   {{7, "control character U+FEFF at column 9"}}},
        BrokenBank{"byte order mark at a later line's start", Small({{9, "\xEF\xBB\xBF*a)p"}}),
                   {{9, "control character U+FEFF at column 1"},
                    {9, "block 2 (\"2.\"): an option line starts with \"*\" for the right answer or a "
                        "blank for a wrong one"},
                    {9, "block 2 (\"2.\"): no option is marked with \"*\""}}}),
    [](const testing::TestParamInfo<BrokenBank> &info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so "blank
        // after separator" becomes "blank_after_separator".
        std::string name = info.param.what;
        // The cast matters: a plain char may be negative, and std::isalnum is undefined for
        // negative values other than EOF.
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Kept apart from the table because Edit holds C strings, which end at the first NUL and so can't
// carry one.
TEST(BankCheck, FindsANulByte)
{
    std::string text = Small();
    text.insert(text.find("*a)u") + 4, 1, '\0');
    EXPECT_EQ(bank::CheckBank(text, kSmallShapes),
              (Findings{{15, "control character U+0000 at column 5"}}));
}

// The path:line: message form is what many editors and build tools turn into a jump to the line.
TEST(BankCheck, FormatsFindingsAsCompilersDo)
{
    EXPECT_EQ(bank::FormatFinding("bank/bank.txt", {12, "block 2 (\"2.\"): empty option line"}),
              "bank/bank.txt:12: block 2 (\"2.\"): empty option line");
}

// Passes no shapes, unlike the small-bank tests, so the bank is held against the check's default
// ones. If it fails, the output lists every finding with its line.
TEST(ShippedBank, PassesTheBankCheck)
{
    EXPECT_EQ(bank::CheckBank(ReadSourceFile("bank/bank.txt")), Findings{});
}

// The slips found by trying the program, and others, made to the shipped bank.
using Lines = std::vector<std::string>;
// Only the first finding is written out, with the total beside it, which is enough to notice
// follow-up complaints without spelling them out.
struct ShippedSlip {
    const char *what;
    // A plain function pointer, so the lambdas below can't capture anything. They may change the
    // number of lines as well as their text.
    void (*edit)(Lines &lines); // 0-based indexes: the bank's line n is lines[n - 1]
    Finding finding;            // the first finding
    std::size_t count;          // how many findings
};

void PrintTo(const ShippedSlip &c, std::ostream *out)
{
    *out << c.what;
}

class ShippedBankSlips : public testing::TestWithParam<ShippedSlip> {};

// Reads the real bank, spoils it in memory and checks the result. The file is read again for each
// case and never written.
TEST_P(ShippedBankSlips, FailTheCheckAtTheirLine)
{
    const ShippedSlip &c = GetParam();
    Lines lines = bank::SplitLines(ReadSourceFile("bank/bank.txt"));
    // The edits use fixed indexes, so a bank of another length would be changed in the wrong
    // place, or past its end. ASSERT stops the case before that. When the shipped bank gains or
    // loses lines, this number, the indexes and the expected lines have to change together.
    ASSERT_EQ(lines.size(), 264u);
    c.edit(lines);
    const Findings findings = bank::CheckBank(Join(lines));
    // Has to stop the case, not just note the failure, as front() on an empty vector is undefined.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front(), c.finding);
    // Prints the whole list on a mismatch, since the count alone wouldn't show which finding is
    // new or gone.
    EXPECT_EQ(findings.size(), c.count) << testing::PrintToString(findings);
}

INSTANTIATE_TEST_SUITE_P(
    Slips, ShippedBankSlips,
    testing::Values(
        ShippedSlip{"blank after the first separator", [](Lines &l) { l[1] = "--- "; },
                    {2, std::string(kBlank) + "a blank after the hyphens"}, 1},
        ShippedSlip{"separator dropped", [](Lines &l) { l.erase(l.begin() + 17); },
                    {18, "missing \"---\" before this line, after the options of block 2 (\"2.\")"}, 1},
        ShippedSlip{"separator doubled", [](Lines &l) { l.insert(l.begin() + 17, "---"); },
                    {19, "a second \"---\" in a row; one separator is enough"}, 1},
        ShippedSlip{"star dropped in block 12", [](Lines &l) { l[88] = " a)postman"; },
                    {89, "block 12 (\"9.\"): no option is marked with \"*\""}, 1},
        ShippedSlip{"second star in block 12", [](Lines &l) { l[89] = "*b)postmen"; },
                    {90, "block 12 (\"9.\"): a second option marked with \"*\"; the first is on line 89"},
                    1},
        ShippedSlip{"bad byte before the star", [](Lines &l) { l[88] = "\xD0" + l[88]; },
                    {89, "invalid UTF-8: byte 0xD0 at column 1; save the file as UTF-8"}, 3},
        ShippedSlip{"first sub-item of question 2 left out",
                    [](Lines &l) { l.erase(l.begin() + 10, l.begin() + 18); },
                    {11, "block 2 (\"2.\") is missing before this line"}, 1},
        ShippedSlip{"first sub-item of question 9 written twice",
                    [](Lines &l) { l.insert(l.begin() + 91, l.begin() + 85, l.begin() + 91); },
                    {92, "an extra block: block 12 (\"9.\") once more"}, 1},
        ShippedSlip{"half the bank", [](Lines &l) { l.resize(129); },
                    {129, "the bank ends before block 18 (\"12.\"); the bank needs 31 blocks"}, 1}),
    [](const testing::TestParamInfo<ShippedSlip> &info) {
        // Same rule as for the small bank's cases: the title, made unique in the table, turns into
        // a valid test name.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
