#pragma once

// The texts of the two windows that belong to no row of their forms
// (Forms.cpp): the boxes' questions and buttons, and the words the about
// box's credit lines are made of.
namespace forms {

// The exit question of the main window.
inline constexpr const char *kExitCaption = "Тест: Выход";
inline constexpr const char *kExitQuestion =
    "Вы ДЕЙСТВИТЕЛЬНО уверены, что хотите выйти из этой замечательной программы?\n"
    "Подумайте еще раз и, если вы все же хотите выйти, нажмите Да.";

// The buttons of every question box, whatever the system's language.
inline constexpr const char *kYes = "Да";
inline constexpr const char *kNo = "Нет";

// The about box's credit lines: «Интерфейс: ...» and «Программирование: ...»,
// or, when the same authors did both, this heading over their names.
inline constexpr const char *kInterfaceCredit = "Интерфейс";
inline constexpr const char *kProgramCredit = "Программирование";
inline constexpr const char *kBothCredits = "Интерфейс и программирование:";
// After a year written as a number: «2026 г.».
inline constexpr const char *kYearSuffix = " г.";

} // namespace forms
