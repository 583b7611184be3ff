#pragma once

#include "forms/Form.h"
#include "forms/Texts.h"

// The two windows as data: every control's kind, place, anchors, font,
// colours, alignment, wrapping, caption and accessible name (Forms.cpp).
namespace forms {

// The main window; its rows' ids are engine::Control values.
const form::Form &Main();

// The about box; its rows' ids are these.
enum class AboutControl { Panel1, Label1, Label3, Label2, Label4, Label5, Memo1, Button1 };
const form::Form &About();

} // namespace forms
