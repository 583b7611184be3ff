// Whole tests driven through the view operations, with no window.
#include "FakeView.h"
#include "TestData.h"
#include "bank/BankReader.h"
#include "engine/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Control;
using engine::TestEngine;

namespace {

const std::string kEmptyName = "Имя не введено! Введите имя!";
const std::string kTimeUp =
    "Извините. Время, отведенное на тест, истекло. Попробуйте в другой раз!";

// Reads and splits the file anew on each call, so a test gets its own copy to compare with what
// the engine shows.
std::vector<std::string> ShippedBank()
{
    return bank::SplitLines(ReadSourceFile("bank/bank.txt"));
}

std::string ShippedRules()
{
    return ReadSourceFile("resources/rules.txt");
}

// A fake view and an engine wired to it, brought to the login screen. The view must stay declared
// before the engine: members are built in declaration order and destroyed in reverse, so the view
// is there for the engine's whole life.
struct Session {
    FakeView view;
    TestEngine engine;

    explicit Session(engine::ReservedNames names = engine::ReservedNames::FromBuild(),
                     std::vector<std::string> bankLines = ShippedBank())
        : engine(view, std::move(bankLines), ShippedRules(), std::move(names))
    {
        engine.ResetToLogin();
    }

    // Types the name and calls the start handler directly. The name goes in raw, since trimming it
    // is part of what the tests check.
    void Login(const std::string &name)
    {
        view.editText = name;
        engine.StartTest();
    }

    // Answers the question on screen: the right option, a wrong one, or none.
    enum class Answer { Right, Wrong, None };
    void AnswerAndGoOn(Answer answer)
    {
        // Must be read before the click, because Button2Click moves on to the next question and
        // its answer.
        const int right = engine.CorrectIndex();
        if (answer == Answer::Right)
            view.selected = right;
        else if (answer == Answer::Wrong)
            view.selected = right == 0 ? 1 : 0;
        else
            view.selected = -1;
        // The same handler takes the last answer too and then shows the result screen.
        engine.Button2Click();
    }

    void Ticks(int n)
    {
        // The flag is checked before each tick, so no tick arrives after the engine has stopped
        // the clock. A request for more ticks than are left simply ends early.
        for (int i = 0; i < n && view.timerEnabled; ++i)
            engine.Timer1Timer();
    }
};

enum class Screen { Login, Question, Result };

// Which controls each screen shows.
struct VisibilityRow {
    Control control;
    bool login;
    bool question;
    bool result;
};

// The flags stand for login, question and result, in that order. Memo is listed so that its
// staying hidden on all three screens is checked as well.
const VisibilityRow kScreens[] = {
    {Control::Label2, true, false, false},       {Control::Edit1, true, false, false},
    {Control::Button1, true, false, false},      {Control::LB, false, true, false},
    {Control::Button2, false, true, false},      {Control::SpeedButton2, false, true, false},
    {Control::ProgressBar1, false, true, true},  {Control::Panel2, false, true, true},
    {Control::Panel1, false, false, true},       {Control::Back, true, true, true},
    {Control::Label1, true, true, true},         {Control::SpeedButton1, true, true, true},
    {Control::SpeedButton3, true, true, true},   {Control::Memo, false, false, false},
};

void ExpectScreen(const FakeView &view, Screen screen)
{
    for (const VisibilityRow &row : kScreens) {
        const bool expected =
            screen == Screen::Login ? row.login : screen == Screen::Question ? row.question : row.result;
        EXPECT_EQ(view.IsVisible(row.control), expected)
            << "control " << static_cast<int>(row.control) << " on screen "
            << static_cast<int>(screen);
    }
    // The clock runs on the question screen alone, so each screen check covers the timer too.
    EXPECT_EQ(view.timerEnabled, screen == Screen::Question);
}

// The full state that a reset must restore, used after a finished, an aborted and a timed-out
// test. Message boxes are left to the caller, because some of these paths open one.
void ExpectFreshLogin(const Session &s)
{
    ExpectScreen(s.view, Screen::Login);
    EXPECT_EQ(s.view.Caption(Control::L1), ShippedRules());
    EXPECT_EQ(s.view.Caption(Control::Label3), "");
    EXPECT_EQ(s.view.editText, "");
    EXPECT_TRUE(s.view.editFocused);
    EXPECT_EQ(s.engine.UserName(), "");
    EXPECT_EQ(s.engine.QuestionCount(), 31);
    EXPECT_EQ(s.engine.CorrectCount(), 0);
    // The cursor has to return to 0, or the next test would begin in the middle of the bank.
    EXPECT_EQ(s.engine.LineCursor(), 0);
}

} // namespace

TEST(Flow, StartsOnTheLoginScreen)
{
    Session s;
    ExpectFreshLogin(s);
    EXPECT_TRUE(s.view.boxes.empty());
}

TEST(Flow, ShowsTheFirstQuestionAfterLogin)
{
    Session s;
    s.Login("Аня");
    ExpectScreen(s.view, Screen::Question);
    EXPECT_FALSE(s.view.editFocused);
    EXPECT_EQ(s.view.Caption(Control::Label3), "[Аня]");
    EXPECT_EQ(s.view.Caption(Control::Panel2), "25:00");
    EXPECT_EQ(s.engine.SecondsLeft(), 1500);
    EXPECT_EQ(s.view.timerInterval, 1000);
    EXPECT_EQ(s.view.Caption(Control::Button2), "Следующий!");
    EXPECT_EQ(s.view.Max(Control::ProgressBar1), 31);
    EXPECT_EQ(s.view.Position(Control::ProgressBar1), 1);

    const std::vector<std::string> lines = ShippedBank();
    // The first block has a one-line stem, so the caption is that line after a line feed. The
    // separator is at index 1 and the options start at index 2, each shown without its marker
    // character.
    EXPECT_EQ(s.view.Caption(Control::L1), "\n" + lines[0]);
    ASSERT_EQ(s.view.items.size(), 7u);
    EXPECT_EQ(s.view.items[0], lines[2].substr(1));
    EXPECT_EQ(s.view.selected, -1);
    EXPECT_EQ(s.engine.CorrectIndex(), 2);
    // One stem line, seven options and two separators put the cursor at 10 once the first block is
    // read.
    EXPECT_EQ(s.engine.LineCursor(), 10);
}

struct NameCase {
    std::string typed;
    std::string shown; // empty: refused
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, AreTrimmedOrRefused)
{
    Session s;
    s.Login(GetParam().typed);
    // A refused name leaves the user on the login screen with the rules still shown, one message
    // box and an emptied edit field.
    if (GetParam().shown.empty()) {
        ASSERT_EQ(s.view.boxes.size(), 1u);
        EXPECT_EQ(s.view.boxes[0].text, kEmptyName);
        EXPECT_EQ(s.view.editText, "");
        ExpectScreen(s.view, Screen::Login);
        EXPECT_EQ(s.view.Caption(Control::L1), ShippedRules());
        EXPECT_EQ(s.engine.UserName(), "");
    } else {
        EXPECT_TRUE(s.view.boxes.empty());
        // The trimmed name is written back to the edit field, not just shown in the label.
        EXPECT_EQ(s.view.editText, GetParam().shown);
        EXPECT_EQ(s.view.Caption(Control::Label3), "[" + GetParam().shown + "]");
        ExpectScreen(s.view, Screen::Question);
    }
}

// Blanks and control characters below 0x20 are cut from both ends, but inner blanks stay. In
// "\tAnna\x7f\x01" the tab and \x01 go, while \x7f is kept. The no-break space, bytes C2 A0, is
// kept too, and neither markup characters nor a length of 5000 changes a name.
INSTANTIATE_TEST_SUITE_P(
    Typed, Names,
    testing::Values(NameCase{"", ""}, NameCase{"   ", ""}, NameCase{"\t\r\n \x01\x1f", ""},
                    NameCase{"  Иванов Петр  ", "Иванов Петр"},
                    NameCase{"\tAnna\x7f\x01", "Anna\x7f"},
                    NameCase{"<b>x</b> & A&B", "<b>x</b> & A&B"},
                    NameCase{"\xC2\xA0Ли\xC2\xA0", "\xC2\xA0Ли\xC2\xA0"},
                    NameCase{std::string(5000, 'W'), std::string(5000, 'W')}));

struct ScoreCase {
    int right;
    const char *percent;
    const char *grade;
};

class Scores : public testing::TestWithParam<ScoreCase> {};

TEST_P(Scores, GiveThePercentAndTheGrade)
{
    Session s;
    s.Login("Ученик");
    for (int q = 0; q < 31; ++q) {
        // Right answers first, then alternately wrong and unanswered ones.
        const auto answer = q < GetParam().right ? Session::Answer::Right
                            : q % 2 ? Session::Answer::Wrong
                                    : Session::Answer::None;
        // The caption is checked before the answer: it changes on the last question, not after it.
        EXPECT_EQ(s.view.Caption(Control::Button2), q == 30 ? "Готово!" : "Следующий!") << q;
        ExpectScreen(s.view, Screen::Question);
        s.AnswerAndGoOn(answer);
    }
    ExpectScreen(s.view, Screen::Result);
    EXPECT_EQ(s.engine.CorrectCount(), GetParam().right);
    EXPECT_EQ(s.view.Caption(Control::StaticText1), GetParam().percent);
    EXPECT_EQ(s.view.Caption(Control::Label7), GetParam().grade);
    EXPECT_EQ(s.view.Max(Control::ProgressBar2), 31);
    EXPECT_EQ(s.view.Position(Control::ProgressBar2), GetParam().right);
    // The question bar stays at 31 on the result screen, while the second bar shows the score.
    EXPECT_EQ(s.view.Position(Control::ProgressBar1), 31);
    EXPECT_EQ(s.view.Caption(Control::L1), "");
    EXPECT_EQ(s.view.Caption(Control::Label3), "[Ученик]");
    // No ticks are sent in this test, so the clock still shows its starting value.
    EXPECT_EQ(s.view.Caption(Control::Panel2), "25:00");
    EXPECT_EQ(s.engine.LineCursor(), 264);
    EXPECT_TRUE(s.view.boxes.empty());
}

// The percentage is rounded before it is graded: 22 of 31 is 70.97, shown as 71%, and 23 of 31 is
// 74.19, shown as 74% and still one short of the border at 75.
INSTANTIATE_TEST_SUITE_P(
    Table, Scores,
    testing::Values(ScoreCase{31, "100%", "Оценка: 5"}, ScoreCase{28, "90%", "Оценка: 5"},
                    ScoreCase{27, "87%", "Оценка: 4"}, ScoreCase{24, "77%", "Оценка: 4"},
                    ScoreCase{23, "74%", "Оценка: 3"}, ScoreCase{22, "71%", "Оценка: 3"},
                    ScoreCase{19, "61%", "Оценка: 3"}, ScoreCase{18, "58%", "Оценка: 2"},
                    ScoreCase{0, "0%", "Оценка: 2"}));

// The grade at each side of its borders. Of these percentages, 31 questions
// give only 0, 74 (23 right), 90 (28 right) and 100; the Scores table above
// reaches those through whole tests.
struct GradeCase {
    int percent;
    const char *grade;
};

class Grades : public testing::TestWithParam<GradeCase> {};

TEST_P(Grades, ChangeAtTheirBorders)
{
    EXPECT_EQ(engine::GradeText(GetParam().percent), GetParam().grade);
}

// Each pair of neighbours straddles a border: 59 and 60, 74 and 75, 89 and 90. The lower bound
// belongs to the better grade.
INSTANTIATE_TEST_SUITE_P(
    Borders, Grades,
    testing::Values(GradeCase{0, "Оценка: 2"}, GradeCase{59, "Оценка: 2"},
                    GradeCase{60, "Оценка: 3"}, GradeCase{74, "Оценка: 3"},
                    GradeCase{75, "Оценка: 4"}, GradeCase{89, "Оценка: 4"},
                    GradeCase{90, "Оценка: 5"}, GradeCase{100, "Оценка: 5"}),
    [](const testing::TestParamInfo<GradeCase> &info) {
        return std::to_string(info.param.percent) + "percent";
    });

TEST(Flow, ShowsEveryBlockInBankOrder)
{
    Session s;
    s.Login("Ученик");
    const std::vector<std::string> lines = ShippedBank();
    // A second cursor walks the bank in step with the engine, so the engine's screen and position
    // are compared with an independent read of the same block.
    int cursor = 0;
    for (int q = 0; q < 31; ++q) {
        const bank::Block expected = bank::ReadNextBlock(lines, cursor);
        EXPECT_EQ(s.view.Caption(Control::L1), expected.StemText()) << q;
        EXPECT_EQ(s.view.items, expected.options) << q;
        EXPECT_EQ(s.engine.CorrectIndex(), expected.correctIndex) << q;
        EXPECT_EQ(s.engine.LineCursor(), cursor) << q;
        EXPECT_EQ(s.view.Position(Control::ProgressBar1), q + 1);
        s.AnswerAndGoOn(Session::Answer::Wrong);
    }
}

TEST(Flow, FinishStartsASecondTestFromBlockOne)
{
    Session s;
    s.Login("Первый");
    for (int q = 0; q < 31; ++q)
        s.AnswerAndGoOn(Session::Answer::Right);
    ExpectScreen(s.view, Screen::Result);

    s.engine.Button3Click();
    // Also proves that the score of 31 and the cursor at 264 from the first test are gone before
    // the next login.
    ExpectFreshLogin(s);

    s.Login("Второй");
    EXPECT_EQ(s.engine.CorrectCount(), 0);
    EXPECT_EQ(s.view.Position(Control::ProgressBar1), 1);
    EXPECT_EQ(s.view.Caption(Control::L1), "\n" + ShippedBank()[0]);
    EXPECT_EQ(s.view.Caption(Control::Panel2), "25:00");
    s.AnswerAndGoOn(Session::Answer::Right);
    EXPECT_EQ(s.engine.CorrectCount(), 1);
}

TEST(Flow, AbortAsksAndDropsTheTestOnYes)
{
    Session s;
    s.Login("Ученик");
    s.AnswerAndGoOn(Session::Answer::Right);
    s.Ticks(5);

    // The fake view calls this function to answer the question box. With No, the question, the
    // score of 1 and the clock must stay as they were.
    s.view.answerQuestion = [] { return false; };
    s.engine.SpeedButton2Click();
    ASSERT_EQ(s.view.boxes.size(), 1u);
    EXPECT_EQ(s.view.boxes[0].caption, "Тест: Прерывание");
    EXPECT_EQ(s.view.boxes[0].text,
              "Вы ДЕЙСТВИТЕЛЬНО хотите прервать тестирование?\nВаш результат НЕ БУДЕТ засчитан!");
    ExpectScreen(s.view, Screen::Question);
    EXPECT_EQ(s.engine.CorrectCount(), 1);
    EXPECT_EQ(s.view.Position(Control::ProgressBar1), 2);
    // Five ticks from 1500 leave 1495 seconds, which is 24 minutes and 55 seconds.
    EXPECT_EQ(s.view.Caption(Control::Panel2), "24:55");

    s.view.answerQuestion = [] { return true; };
    s.engine.SpeedButton2Click();
    ExpectFreshLogin(s);
}

// Both parts are padded to two digits: 605 seconds are 10 minutes and 5 seconds, shown as "10:05".
TEST(Clock, FormatsMinutesAndSeconds)
{
    const std::pair<int, const char *> cases[] = {
        {1500, "25:00"}, {605, "10:05"}, {600, "10:00"}, {599, "09:59"},
        {754, "12:34"},  {65, "01:05"},  {59, "00:59"},  {0, "00:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(engine::ClockText(seconds), text) << seconds;
}

TEST(Clock, EndsTheTestOnTick1501)
{
    Session s;
    s.Login("Ученик");
    EXPECT_EQ(s.view.timerStarts, 1);
    // One right answer makes the score non-zero, so the reset at the end has something to clear.
    s.AnswerAndGoOn(Session::Answer::Right);
    s.Ticks(1);
    EXPECT_EQ(s.view.Caption(Control::Panel2), "24:59");
    // With the tick already sent this makes 1495, which leaves 5 seconds.
    s.Ticks(1499 - 5);
    EXPECT_EQ(s.view.Caption(Control::Panel2), "00:05");
    s.Ticks(5);
    EXPECT_EQ(s.view.Caption(Control::Panel2), "00:00");
    EXPECT_EQ(s.engine.SecondsLeft(), 0);
    // Reaching 00:00 does not end the test. Tick 1500 only shows the zero, and the test is still
    // on screen until one more tick comes.
    ExpectScreen(s.view, Screen::Question);
    EXPECT_TRUE(s.view.boxes.empty());

    // The warning comes with the clock already stopped.
    s.view.onWarning = [&] { EXPECT_FALSE(s.view.timerEnabled); };
    s.engine.Timer1Timer();
    ASSERT_EQ(s.view.boxes.size(), 1u);
    EXPECT_EQ(s.view.boxes[0].text, kTimeUp);
    ExpectFreshLogin(s);
}

TEST(Clock, TimeUpDuringTheAbortQuestionLeavesTheLoginScreen)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "answered Yes" : "answered No");
        Session s;
        s.Login("Ученик");
        s.AnswerAndGoOn(Session::Answer::Right);
        // Leaves 5 seconds, so of the 10 ticks sent below five reach zero, the sixth ends the test
        // and stops the clock, and Ticks drops the rest.
        s.Ticks(1495);
        // The clock runs out while the question is open, then it is answered.
        s.view.answerQuestion = [&s, yes] {
            s.Ticks(10);
            return yes;
        };
        s.engine.SpeedButton2Click();
        // The question is recorded before it is answered, so it comes first and the time-up
        // warning second. Either answer then arrives for a test that is already over: it must open
        // no further box and leave the login screen fresh.
        ASSERT_EQ(s.view.boxes.size(), 2u);
        EXPECT_EQ(s.view.boxes[0].caption, "Тест: Прерывание");
        EXPECT_EQ(s.view.boxes[1].text, kTimeUp);
        ExpectFreshLogin(s);
    }
}

TEST(ReservedNames, FastForwardSpeedsTheClockUp)
{
    Session s;
    s.Login("  Fast forward ");
    // The name is trimmed before it is compared. Only the interval changes, from 1000 to 10; the
    // count still starts at 1500, so it takes the same 1501 ticks to run out.
    EXPECT_EQ(s.view.timerInterval, 10);
    EXPECT_EQ(s.view.Caption(Control::Label3), "[Fast forward]");
    s.Ticks(1501);
    ASSERT_EQ(s.view.boxes.size(), 1u);
    EXPECT_EQ(s.view.boxes[0].text, kTimeUp);
    ExpectFreshLogin(s);

    // Any other spelling is an ordinary name, and the interval is set anew.
    s.Login("fast forward");
    EXPECT_EQ(s.view.timerInterval, 1000);
}

TEST(ReservedNames, PeekModeSelectsEveryMarkedOption)
{
    Session s;
    s.Login("Peek mode");
    // The options marked "*" in the bank (that they are the intended answers
    // is checked against the bank's shape table by the content tests).
    const std::vector<std::string> lines = ShippedBank();
    int cursor = 0;
    for (int q = 0; q < 31; ++q) {
        const int marked = bank::ReadNextBlock(lines, cursor).correctIndex;
        // Without this check a block with no marker would pass unnoticed, since -1 is also the
        // value for nothing selected.
        ASSERT_GE(marked, 0) << q;
        EXPECT_EQ(s.view.selected, marked) << q;
        // Clicks on without choosing anything, so the full score below comes from the preselected
        // options alone.
        s.engine.Button2Click();
    }
    EXPECT_EQ(s.view.Caption(Control::StaticText1), "100%");
    EXPECT_EQ(s.view.Caption(Control::Label7), "Оценка: 5");

    s.engine.Button3Click();
    // The comparison is case-sensitive: with a capital M this is an ordinary name and nothing is
    // preselected.
    s.Login("Peek Mode");
    EXPECT_EQ(s.view.selected, -1);
}

TEST(ReservedNames, AnEmptySettingSwitchesTheBehaviourOff)
{
    Session s(engine::ReservedNames{"", ""});
    s.Login("Fast forward");
    EXPECT_EQ(s.view.timerInterval, 1000);
    s.engine.SpeedButton2Click(); // answered No
    // Answering Yes drops the running test and brings back the login screen for the second name.
    s.view.answerQuestion = [] { return true; };
    s.engine.SpeedButton2Click();
    s.Login("Peek mode");
    EXPECT_EQ(s.view.selected, -1);
}

// 1/8 is 12.5 and goes down to 12, 3/8 is 37.5 and goes up to 38, and 5/8 is 62.5 and goes down to
// 62. A test of 31 questions cannot produce an exact half, so the rule is checked here directly.
TEST(Percent, RoundsHalvesToEven)
{
    const std::tuple<int, int, int> cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {1, 2, 50},
                                               {1, 3, 33}, {2, 3, 67}, {22, 31, 71}, {0, 31, 0},
                                               {31, 31, 100}};
    for (const auto &[correct, total, percent] : cases)
        EXPECT_EQ(engine::RoundedPercent(correct, total), percent) << correct << "/" << total;
}

TEST(Flow, SurvivesABankWithTooFewBlocks)
{
    // Two well-formed blocks, then a block that never closes.
    Session s(engine::ReservedNames::FromBuild(),
              {"1. q", "---", "*a)x", " b)y", "---", "2. q", "---", " a)x", "*b)y", "---", "3. q",
               "---", " a)open"});
    s.Login("Ученик");
    // The engine still asks 31 questions. The third block ends with the last line, and the later
    // ones are empty, with the cursor staying at 13. From the third on CorrectIndex is -1, the
    // same value as an empty selection, so comparing the two alone would score 29 points.
    for (int q = 0; q < 31; ++q)
        s.AnswerAndGoOn(Session::Answer::None);
    ExpectScreen(s.view, Screen::Result);
    EXPECT_EQ(s.engine.LineCursor(), 13);
    // A question without a marked option is not answered right by selecting nothing.
    EXPECT_EQ(s.engine.CorrectCount(), 0);
    EXPECT_EQ(s.view.Caption(Control::StaticText1), "0%");
}
