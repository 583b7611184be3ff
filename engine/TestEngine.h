#pragma once

#include "bank/BankReader.h"
#include "engine/View.h"

#include <string>
#include <vector>

namespace engine {

// Names that switch on hidden behaviour when typed as the test taker's name.
// An empty name switches its behaviour off.
struct ReservedNames {
    std::string fastForward; // the clock ticks every 10 ms
    std::string peek;        // every question comes up with its right answer selected

    // The names this copy of the program was built with.
    static ReservedNames FromBuild();
};

// Percentage of right answers, rounded to the nearest integer with halves
// going to the even neighbour.
int RoundedPercent(int correct, int total);

// The school grade text for a percentage: 5 from 90, 4 from 75, 3 from 60, else 2.
std::string GradeText(int percent);

// The clock display for a number of seconds: two digits of minutes, a colon,
// two digits of seconds.
std::string ClockText(int seconds);

// The next-question button's caption, at creation and on every question but the last.
inline constexpr const char *kNextCaption = "Следующий!";

// The test: login, 31 questions read from the bank one block at a time, the
// result, and the 25-minute clock. It keeps its state in six fields and in the
// window's controls, and changes the window only through the view.
class TestEngine {
public:
    static constexpr int kQuestionCount = 31;
    static constexpr int kTimeBudgetSeconds = 1501;
    static constexpr int kNormalInterval = 1000;
    static constexpr int kFastInterval = 10;

    TestEngine(View &view, std::vector<std::string> bankLines, std::string rulesText,
               ReservedNames reservedNames = ReservedNames::FromBuild());

    // Puts up the login screen and resets the counters.
    void ResetToLogin();
    // "Вход": checks the name and starts the test.
    void StartTest();
    // Shows the next block, or the result when all are done.
    void ShowNextQuestion();
    // Scores the answer on screen.
    void CheckAnswer();
    // "Следующий!" / "Готово!".
    void Button2Click();
    // "Завершить".
    void Button3Click();
    // "[прервать]": asks, then drops the test.
    void SpeedButton2Click();
    // One tick of the clock.
    void Timer1Timer();
    void ShowWarning(const std::string &text);

    const std::string &UserName() const { return UserName_; }
    int QuestionCount() const { return QuestionCount_; }
    int CorrectCount() const { return CorrectCount_; }
    int LineCursor() const { return LineCursor_; }
    int CorrectIndex() const { return CorrectIndex_; }
    int SecondsLeft() const { return SecondsLeft_; }

private:
    View &view_;
    std::vector<std::string> bankLines_;
    std::string rulesText_;
    ReservedNames reservedNames_;

    std::string UserName_;
    int QuestionCount_ = kQuestionCount;
    int CorrectCount_ = 0;
    int LineCursor_ = 0;
    int CorrectIndex_ = -1;
    int SecondsLeft_ = 0;

    bool IsReserved(const std::string &reserved) const;
};

} // namespace engine
