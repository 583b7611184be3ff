/*
 * Runs the test as a cycle from login through the questions to the result and back, driven by
 * button clicks and clock ticks and shown through the View. StartTest hands over to
 * ShowNextQuestion, then each Button2Click scores the answer on screen and moves on. ProgressBar1
 * is part of the state: its position decides whether another question or the result comes next.
 * ResetToLogin ends every path, whether the test was finished, aborted or out of time, and clears
 * the score for the next one.
 */
#include "engine/TestEngine.h"

#include "engine/Utf8.h"

#include "ReservedNames.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

const char *const kEmptyNameWarning = "Имя не введено! Введите имя!";
const char *const kTimeUpWarning =
    "Извините. Время, отведенное на тест, истекло. Попробуйте в другой раз!";
const char *const kAbortCaption = "Тест: Прерывание";
const char *const kAbortQuestion =
    "Вы ДЕЙСТВИТЕЛЬНО хотите прервать тестирование?\nВаш результат НЕ БУДЕТ засчитан!";
const char *const kLastCaption = "Готово!";

// The cast matters where char is signed: bytes of Cyrillic letters would otherwise be negative
// instead of 128 to 255.
bool IsBlankOrControl(char c)
{
    return utf8::IsBlankOrC0(static_cast<unsigned char>(c));
}

// Removes characters of code 32 or below from both ends, trailing ones first.
std::string Trimmed(std::string text)
{
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsBlankOrControl(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

ReservedNames ReservedNames::FromBuild()
{
    return ReservedNames{ENGLISH_TEST_FAST_FORWARD_NAME, ENGLISH_TEST_PEEK_NAME};
}

// Halves go to the even neighbour: 5 of 8 is 62.5 and gives 62, 3 of 8 is 37.5 and gives 38. The
// total must not be zero.
int RoundedPercent(int correct, int total)
{
    const double exact = static_cast<double>(correct) / total * 100.0;
    double rounded = std::floor(exact);
    const double fraction = exact - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    return static_cast<int>(rounded);
}

// Takes the percentage already rounded, so 89.6 arrives as 90 and earns the top grade.
std::string GradeText(int percent)
{
    if (percent >= 90)
        return "Оценка: 5";
    if (percent >= 75)
        return "Оценка: 4";
    if (percent >= 60)
        return "Оценка: 3";
    return "Оценка: 2";
}

// For 65 seconds m is 1 and s is 5, and both get a leading zero: "01:05".
std::string ClockText(int seconds)
{
    const int m = seconds / 60;
    const int s = seconds % 60;
    std::string text = std::to_string(m) + ":";
    if (m < 10)
        text = "0" + text;
    if (s < 10)
        text += "0";
    text += std::to_string(s);
    return text;
}

TestEngine::TestEngine(View &view, std::vector<std::string> bankLines, std::string rulesText,
                       ReservedNames reservedNames)
    : view_(view),
      bankLines_(std::move(bankLines)),
      rulesText_(std::move(rulesText)),
      reservedNames_(std::move(reservedNames))
{
}

// Compares exactly, case included, with the trimmed name, so UserName_ has to be set first.
bool TestEngine::IsReserved(const std::string &reserved) const
{
    return !reserved.empty() && UserName_ == reserved;
}

void TestEngine::ShowWarning(const std::string &text)
{
    view_.WarningBox(text);
}

// Leaves Panel1 alone, which is why Button3Click hides it first. StartTest does not zero
// CorrectCount_, so a second test counts from zero only because this ran in between.
void TestEngine::ResetToLogin()
{
    view_.SetCaption(Control::L1, rulesText_);
    view_.SetVisible(Control::LB, false);
    view_.SetVisible(Control::SpeedButton2, false);
    view_.SetVisible(Control::Button2, false);
    view_.SetVisible(Control::Edit1, true);
    view_.SetVisible(Control::Button1, true);
    view_.SetVisible(Control::Label2, true);
    view_.SetCaption(Control::Label3, "");
    view_.SetEditText("");
    view_.FocusEdit();
    UserName_.clear();
    QuestionCount_ = kQuestionCount;
    CorrectCount_ = 0;
    LineCursor_ = 0;
    view_.SetVisible(Control::ProgressBar1, false);
    view_.SetVisible(Control::Panel2, false);
    view_.SetTimerEnabled(false);
}

void TestEngine::StartTest()
{
    const std::string name = Trimmed(view_.EditText());
    view_.SetEditText(name);
    // A name of blanks alone also ends here, with the login screen still up and the clock not
    // started.
    if (name.empty()) {
        ShowWarning(kEmptyNameWarning);
        return;
    }
    SecondsLeft_ = kTimeBudgetSeconds;
    UserName_ = name;
    view_.SetTimerInterval(IsReserved(reservedNames_.fastForward) ? kFastInterval
                                                                  : kNormalInterval);
    // Called directly to draw the clock at once; it takes one second off the budget, so 1501
    // becomes 1500 and shows "25:00".
    Timer1Timer();
    view_.SetCaption(Control::Label3, "[" + UserName_ + "]");
    view_.SetCaption(Control::L1, "");
    view_.SetCaption(Control::Button2, kNextCaption);
    view_.SetVisible(Control::Edit1, false);
    view_.SetVisible(Control::Button1, false);
    view_.SetVisible(Control::Label2, false);
    view_.SetVisible(Control::LB, true);
    view_.SetVisible(Control::SpeedButton2, true);
    view_.SetVisible(Control::Button2, true);
    view_.SetVisible(Control::ProgressBar1, true);
    view_.SetVisible(Control::Panel2, true);
    LineCursor_ = 0;
    view_.SetMax(Control::ProgressBar1, QuestionCount_);
    // Must come before ShowNextQuestion: a bar left full by an earlier test would bring up the
    // result straight away.
    view_.SetPosition(Control::ProgressBar1, 0);
    ShowNextQuestion();
    view_.SetTimerEnabled(true);
}

void TestEngine::ShowNextQuestion()
{
    // A full bar means the last question has been answered. With 28 right of 31 the share is
    // 90.32, shown as 90%.
    if (view_.Position(Control::ProgressBar1) == view_.Max(Control::ProgressBar1)) {
        view_.SetVisible(Control::LB, false);
        view_.SetVisible(Control::Button2, false);
        view_.SetVisible(Control::SpeedButton2, false);
        view_.SetCaption(Control::L1, "");
        view_.SetMax(Control::ProgressBar2, QuestionCount_);
        view_.SetPosition(Control::ProgressBar2, CorrectCount_);
        const int percent = RoundedPercent(CorrectCount_, QuestionCount_);
        view_.SetCaption(Control::StaticText1, std::to_string(percent) + "%");
        view_.SetCaption(Control::Label7, GradeText(percent));
        view_.SetTimerEnabled(false);
        view_.SetVisible(Control::Panel1, true);
        return;
    }

    CorrectIndex_ = -1;
    const bank::Block block = bank::ReadNextBlock(bankLines_, LineCursor_);
    view_.SetCaption(Control::L1, block.StemText());
    view_.ClearItems();
    for (const std::string &option : block.options)
        view_.AddItem(option);
    CorrectIndex_ = block.correctIndex;
    if (IsReserved(reservedNames_.peek))
        view_.SelectItem(CorrectIndex_);
    view_.StepIt(Control::ProgressBar1);
    // The bar has just become full, so the question now on screen is the last, and the next call
    // shows the result.
    if (view_.Position(Control::ProgressBar1) == view_.Max(Control::ProgressBar1))
        view_.SetCaption(Control::Button2, kLastCaption);
}

void TestEngine::CheckAnswer()
{
    // A question with no marked option cannot be answered right by selecting nothing.
    const int selected = view_.SelectedIndex();
    if (selected >= 0 && selected == CorrectIndex_)
        ++CorrectCount_;
}

// Scoring comes first because ShowNextQuestion replaces both the options and CorrectIndex_.
void TestEngine::Button2Click()
{
    CheckAnswer();
    ShowNextQuestion();
}

void TestEngine::Button3Click()
{
    view_.SetVisible(Control::Panel1, false);
    ResetToLogin();
}

void TestEngine::SpeedButton2Click()
{
    if (view_.QuestionBox(kAbortCaption, kAbortQuestion))
        ResetToLogin();
}

void TestEngine::Timer1Timer()
{
    --SecondsLeft_;
    // Zero is still shown as "00:00"; the time is up one tick later. The clock is stopped before
    // the warning so that it does not go on ticking behind the box.
    if (SecondsLeft_ < 0) {
        view_.SetTimerEnabled(false);
        ShowWarning(kTimeUpWarning);
        ResetToLogin();
        return;
    }
    view_.SetCaption(Control::Panel2, ClockText(SecondsLeft_));
}

} // namespace engine
