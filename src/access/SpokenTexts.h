#pragma once

#include "engine/View.h"

// Everything the main window says by itself beyond the controls' own texts,
// as UTF-8. What is said when is the announcer's (Announcer.cpp); the time
// left and the keys are put into words by Accessibility.cpp.
namespace say {

// The percentage of the result, as a voice should read "77%".
inline constexpr const char *kPercent[] = {"процент", "процента", "процентов"};
// After a question's stem: how many options, which is chosen, how to reach them.
inline constexpr const char *kOptions[] = {"вариант ответа", "варианта ответа", "вариантов ответа"};
inline constexpr const char *kChosen = "Выбран ответ %1.";
inline constexpr const char *kNoneChosen = "Ответ не выбран.";
inline constexpr const char *kArrowsInList = "Стрелки вверх и вниз выбирают ответ.";
inline constexpr const char *kArrowsAfterTab = "Нажмите Tab, затем стрелки вверх и вниз выбирают ответ.";
inline constexpr const char *kEnterEnds = "Enter — закончить тест.";
inline constexpr const char *kEnterNext = "Enter — следующий вопрос.";
// What a listener hears for a bar instead of a percentage of its length: the
// question on screen of all, or the right answers of all.
struct BarText {
    engine::Control bar;
    const char *text;
    bool silentEmpty; // an empty bar says nothing
};
inline constexpr BarText kBars[] = {
    {engine::Control::ProgressBar1, "Вопрос %1 из %2", true},
    {engine::Control::ProgressBar2, "Правильных ответов: %1 из %2", false},
};
// The time left asked for on the login screen, before the clock runs.
inline constexpr const char *kTimeBeforeStart =
    "На выполнение теста отводится двадцать пять минут; время пойдёт после входа.";
// The time left: the unit's forms for one, a few and many, and the verb,
// which agrees with the first count ("осталась одна минута", "осталось пять минут").
inline constexpr const char *kMinutes[] = {"минута", "минуты", "минут"};
inline constexpr const char *kSeconds[] = {"секунда", "секунды", "секунд"};
inline constexpr const char *kLeftOne = "Осталась ";
inline constexpr const char *kLeftMany = "Осталось ";
// The keys of the test, said on request on the name box.
inline constexpr const char *kKeysHelp = "Клавиши: F2 — прочитать правила или вопрос, F3 — сколько осталось "
                                  "времени, F1 — о программе, Ctrl+P — прервать тест, Ctrl+Q — выход.";

} // namespace say
