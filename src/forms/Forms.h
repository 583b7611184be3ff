#pragma once

#include "forms/Form.h"

// The two windows as data: every control's kind, place, anchors, font,
// colours, alignment, wrapping, caption and accessible name (Forms.cpp).
namespace forms {

// The main window; its rows' ids are engine::Control values.
const form::Form &Main();

// The about box; its rows' ids are these.
enum class AboutControl { Panel1, Label1, Label3, Label2, Label4, Label5, Memo1, Button1 };
const form::Form &About();

// The exit question of the main window.
inline constexpr const char *kExitCaption = "Тест: Выход";
inline constexpr const char *kExitQuestion =
    "Вы ДЕЙСТВИТЕЛЬНО уверены, что хотите выйти из этой замечательной программы?\n"
    "Подумайте еще раз и, если вы все же хотите выйти, нажмите Да.";

} // namespace forms
