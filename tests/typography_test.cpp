// The program's own texts (the about box's memo, the credit lines' defaults and the
// bank) keep Russian typography: «...» quotes and — dashes, never a straight double
// quote or a hyphen standing between blanks as a dash.
#include "TestData.h"
#include "bank/BankReader.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// What is wrong with a line's typography, or an empty string when nothing is.
std::string TypographySlip(const std::string &line)
{
    const std::u32string cps = DecodeUtf8(line);
    if (cps.find(U'"') != std::u32string::npos)
        return "straight double quote";
    for (const char32_t dash : {U'-', U'\u2013'}) {
        for (std::size_t i = 0; i < cps.size(); ++i) {
            if (cps[i] != dash)
                continue;
            const bool blankBefore = i == 0 || cps[i - 1] == U' ';
            const bool blankAfter = i + 1 == cps.size() || cps[i + 1] == U' ';
            // A hyphen that ends a line after a letter breaks a word; one standing
            // alone at either end of a line, or between blanks, stands for a dash.
            if (blankBefore && blankAfter)
                return dash == U'-' ? "hyphen used as a dash" : "en dash used as a dash";
        }
    }
    int depth = 0;
    for (char32_t c : cps) {
        if (c == U'«')
            ++depth;
        if (c == U'»' && --depth < 0)
            return "closing quote without an opening one";
    }
    if (depth != 0)
        return "unclosed quote";
    return {};
}

// Characters the program's own texts keep to: printable ASCII, the Russian alphabet
// and the punctuation of Russian typography, all of them in the Windows Cyrillic code
// page and in the fonts the program uses.
bool IsOwnTextChar(char32_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return true;
    if ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451)
        return true;
    return c == U'«' || c == U'»' || c == U'—' || c == U'–' || c == U'…' || c == U'№';
}

bool KeepsToOwnChars(const std::string &line)
{
    for (char32_t c : DecodeUtf8(line))
        if (!IsOwnTextChar(c))
            return false;
    return true;
}

std::vector<std::string> MemoLines()
{
    return bank::SplitLines(ReadSourceFile("resources/about_memo.txt"));
}

// The default of every credit setting, as the build file sets it.
std::map<std::string, std::string> CreditDefaults()
{
    const std::string text = ReadSourceFile("CMakeLists.txt");
    static const std::regex setting(R"re(set\((ENGLISH_TEST_CREDIT_\w+) "([^"]*)" CACHE STRING)re");
    std::map<std::string, std::string> defaults;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), setting);
         it != std::sregex_iterator(); ++it)
        defaults[(*it)[1].str()] = (*it)[2].str();
    return defaults;
}

} // namespace

TEST(Typography, TellsDashesAndQuotesFromHyphens)
{
    struct Row {
        const char *line;
        const char *slip;
    };
    const Row rows[] = {
        {"Оценка — это не приговор.", ""},
        {"Step by step — и английский вам покорится.", ""},
        {"только «Следующий!».", ""},
        {"Bye-bye, butterfly! 10-А класс, 5–11 классы", ""},
        {"с разреше-", ""},
        {"только \"Следующий!\".", "straight double quote"},
        {"Оценка - это не приговор.", "hyphen used as a dash"},
        {"Step by step -", "hyphen used as a dash"},
        {"- и английский покорится.", "hyphen used as a dash"},
        {"-", "hyphen used as a dash"},
        {"Оценка – это не приговор.", "en dash used as a dash"},
        {"на тему «Погода:", "unclosed quote"},
        {"на тему Погода»:", "closing quote without an opening one"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(TypographySlip(row.line), row.slip) << row.line;
}

TEST(Typography, HoldsInTheMemo)
{
    for (const std::string &line : MemoLines())
        EXPECT_EQ(TypographySlip(line), "") << line;
}

TEST(Typography, HoldsInTheBank)
{
    // Stems and options alike: the English items follow the same rules.
    for (const std::string &line : bank::SplitLines(ReadSourceFile("bank/bank.txt")))
        EXPECT_EQ(TypographySlip(line), "") << line;
}

TEST(Typography, HoldsInTheCreditDefaults)
{
    std::map<std::string, std::string> defaults = CreditDefaults();
    for (const char *name : {"ENGLISH_TEST_CREDIT_INTERFACE", "ENGLISH_TEST_CREDIT_PROGRAM",
                             "ENGLISH_TEST_CREDIT_YEAR", "ENGLISH_TEST_CREDIT_CLASS",
                             "ENGLISH_TEST_CREDIT_SCHOOL"}) {
        const auto it = defaults.find(name);
        ASSERT_NE(it, defaults.end()) << name << " is not a cache variable with a default";
        EXPECT_EQ(TypographySlip(it->second), "") << name << ": " << it->second;
        EXPECT_TRUE(KeepsToOwnChars(it->second)) << name << ": " << it->second;
    }
    // Both credit lines name someone, and the year is a year.
    EXPECT_FALSE(defaults["ENGLISH_TEST_CREDIT_INTERFACE"].empty());
    EXPECT_FALSE(defaults["ENGLISH_TEST_CREDIT_PROGRAM"].empty());
    EXPECT_TRUE(std::regex_match(defaults["ENGLISH_TEST_CREDIT_YEAR"], std::regex(R"(\d{4})")));
}

// The memo's own limits: what the box shows, and what it must not say.
TEST(AboutMemo, KeepsItsShapeAndTone)
{
    const std::string text = ReadSourceFile("resources/about_memo.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n') << "a final line break would make a 55th line";
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";

    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 54u);
    for (const std::string &line : lines) {
        EXPECT_LE(CharCount(line), 41u) << line;
        EXPECT_TRUE(KeepsToOwnChars(line)) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        if (!line.empty()) {
            EXPECT_NE(line.back(), ' ') << "trailing blank: " << line;
            EXPECT_NE(line.front(), ' ') << "leading blank: " << line;
        }
        // The box pauses the clock, but the memo does not tell the test taker so.
        for (const char *hint : {"часы", "стоят", "остановлен", "пауз"})
            EXPECT_EQ(line.find(hint), std::string::npos) << line;
    }
    EXPECT_FALSE(lines.front().empty());
    // A signature, not a sentence: no full stop after it.
    EXPECT_FALSE(lines.back().empty());
    EXPECT_NE(lines.back().back(), '.') << lines.back();
}
