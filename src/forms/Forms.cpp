#include "forms/Forms.h"

#include "engine/TestEngine.h"
#include "engine/View.h"

#include <iterator>

namespace forms {

namespace {

using engine::Control;
using form::Align;
using form::Font;
using form::Frame;
using form::Kind;
using form::Row;

constexpr int Id(Control control)
{
    return static_cast<int>(control);
}

constexpr int Id(AboutControl control)
{
    return static_cast<int>(control);
}

constexpr Font kSansBold16{"Microsoft Sans Serif", 16, true};
constexpr Font kSans16{"Microsoft Sans Serif", 16, false};
constexpr Font kSans19{"Microsoft Sans Serif", 19, false};
constexpr Font kSpeedButton{"Microsoft Sans Serif", 19, true};
constexpr Font kButton{"MS Sans Serif", 11, true};
constexpr Font kDefault{"MS Sans Serif", 11, false};

constexpr unsigned kWhite = 0x00FFFFFF;
constexpr unsigned kBlack = 0x00000000;
constexpr unsigned kNavy = 0x00800000;
constexpr unsigned kWindowText = kBlack;
constexpr unsigned kListColour = 16496763;  // red 123, green 184, blue 251
constexpr unsigned kPanelColour = 15724527; // light grey
constexpr unsigned kClockColour = 16765559; // red 119, green 210, blue 255

// The main window, in creation (and drawing) order. Controls on the result
// panel are placed relative to it and use its font unless they have their own.
// The compact places, on 800 x 600, are for a window with large desktop text
// on a small screen (TFrmMain::ApplyLayout): the question text and the option
// list take the whole width, the list holds more than seven rows, and the
// controls below them move closer together.
const Row kMainRows[] = {
    {.id = Id(Control::Back), .name = "Back", .kind = Kind::Image, .anchors = AkNone,
     .picture = ":/background", .picture2x = ":/background@2x",
     .accessibleName = "Фоновый рисунок"},
    {.id = Id(Control::SpeedButton1), .name = "SpeedButton1", .kind = Kind::SpeedButton,
     .rect = {863, 631, 83, 39}, .anchors = AkRight | AkBottom, .font = kSpeedButton,
     .textColour = kWhite, .margin = 9, .text = "[выход]", .accessibleName = "выход",
     .accessibleDescription = "Выйти из программы, Ctrl+Q"},
    {.id = Id(Control::Label1), .name = "Label1", .rect = {0, 8, 959, 58},
     .anchors = AkLeft | AkTop | AkRight, .font = {"Tahoma", 48, true}, .textColour = kWhite,
     .align = Align::Centre, .text = "Тест по английскому языку"},
    {.id = Id(Control::L1), .name = "L1", .rect = {136, 96, 704, 296},
     .compact = {20, 66, 760, 394}, .anchors = AkAll, .font = {"Courier New", 19, true},
     .textColour = kBlack, .wordWrap = true, .fittedText = true,
     .text = "<Тута текст вопроса>", .spoken = form::Spoken::ScreenText},
    {.id = Id(Control::Label2), .name = "Label2", .rect = {428, 423, 116, 20},
     .compact = {342, 462, 116, 20}, .anchors = AkBottom, .font = kSansBold16,
     .textColour = kWindowText, .autoSize = true, .text = "Введите имя:"},
    {.id = Id(Control::Label3), .name = "Label3", .rect = {24, 631, 384, 25},
     .compact = {24, 544, 540, 25}, .anchors = AkLeft | AkRight | AkBottom, .font = kSansBold16,
     .textColour = kWhite, .typedText = true, .text = "<USER NAME>",
     .accessibleDescription = "Имя"},
    {.id = Id(Control::SpeedButton2), .name = "SpeedButton2", .kind = Kind::SpeedButton,
     .rect = {751, 631, 111, 39}, .anchors = AkRight | AkBottom, .font = kSpeedButton,
     .textColour = kWhite, .margin = 9, .text = "[прервать]", .accessibleName = "прервать",
     .accessibleDescription = "Прервать тест, Ctrl+P"},
    {.id = Id(Control::SpeedButton3), .name = "SpeedButton3", .kind = Kind::SpeedButton,
     .rect = {912, 568, 41, 33}, .anchors = AkRight, .font = kSpeedButton, .textColour = kWhite,
     .margin = 6, .text = "[@]", .accessibleName = "о программе",
     .accessibleDescription = "Сведения об авторах, F1"},
    {.id = Id(Control::LB), .name = "LB", .kind = Kind::ListBox, .rect = {136, 360, 689, 137},
     .compact = {20, 300, 760, 150}, .anchors = AkAll, .font = kSans16, .colour = kListColour,
     .flat = true, .tabOrder = 0, .accessibleName = "Варианты ответа",
     .accessibleDescription = "Стрелки вверх и вниз выбирают ответ, Enter — следующий вопрос, "
                              "F2 — прочитать вопрос.",
     .narrowsFittedText = true},
    {.id = Id(Control::Edit1), .name = "Edit1", .kind = Kind::Edit, .rect = {349, 447, 281, 26},
     .compact = {260, 484, 281, 26}, .anchors = AkBottom, .font = kSans16, .flat = true,
     .tabOrder = 1},
    {.id = Id(Control::Button1), .name = "Button1", .kind = Kind::Button,
     .rect = {453, 479, 75, 25}, .compact = {363, 514, 75, 25}, .anchors = AkBottom,
     .font = kButton, .tabOrder = 2, .text = "Вход"},
    // The question bank, exactly as written, one line a bank line; never shown.
    {.id = Id(Control::Memo), .name = "Memo", .kind = Kind::Memo, .rect = {64, 192, 809, 17},
     .tabOrder = 3, .textResource = ":/bank.txt", .visible = false,
     .accessibleName = "Вопросы теста", .sealed = true},
    {.id = Id(Control::ProgressBar1), .name = "ProgressBar1", .kind = Kind::ProgressBar,
     .rect = {24, 656, 233, 17}, .compact = {24, 569, 300, 17},
     .anchors = AkLeft | AkRight | AkBottom, .tabOrder = 4,
     .accessibleName = "Пройдено вопросов"},
    {.id = Id(Control::Button2), .name = "Button2", .kind = Kind::Button,
     .rect = {403, 504, 153, 25}, .compact = {324, 458, 153, 25}, .anchors = AkBottom,
     .font = kButton, .tabOrder = 5, .text = engine::kNextCaption, .visible = false},
    {.id = Id(Control::Panel1), .name = "Panel1", .kind = Kind::Panel,
     .rect = {223, 256, 513, 217}, .anchors = AkNone, .font = kSansBold16,
     .textColour = kBlack, .colour = kPanelColour, .frame = Frame::Line, .tabOrder = 6,
     .visible = false, .spoken = form::Spoken::Result},
    {.id = Id(Control::Label4), .name = "Label4", .parent = "Panel1", .rect = {8, 8, 142, 20},
     .font = kSansBold16, .textColour = kNavy, .autoSize = true, .text = "ТЕСТ ОКОНЧЕН."},
    {.id = Id(Control::Label5), .name = "Label5", .parent = "Panel1", .rect = {8, 32, 259, 20},
     .font = kSansBold16, .textColour = kWindowText, .autoSize = true,
     .text = "Процент правильных ответов:"},
    {.id = Id(Control::ProgressBar2), .name = "ProgressBar2", .kind = Kind::ProgressBar,
     .parent = "Panel1", .rect = {8, 64, 497, 41}, .tabOrder = 0,
     .accessibleName = "Правильных ответов"},
    // A static text: a label with a flat bevel.
    {.id = Id(Control::StaticText1), .name = "StaticText1", .parent = "Panel1",
     .rect = {231, 72, 49, 24}, .font = kSansBold16, .textColour = kWindowText,
     .colour = kListColour, .align = Align::CentreBoth, .frame = Frame::Flat, .tabOrder = 1,
     .text = "0%"},
    {.id = Id(Control::Label6), .name = "Label6", .parent = "Panel1", .rect = {8, 152, 335, 20},
     .font = kSansBold16, .textColour = kWindowText, .autoSize = true,
     .text = "Позовите преподавателя, пожалуйста!"},
    {.id = Id(Control::Button3), .name = "Button3", .kind = Kind::Button, .parent = "Panel1",
     .rect = {176, 180, 161, 25}, .font = kButton, .tabOrder = 2, .text = "Завершить"},
    {.id = Id(Control::Label7), .name = "Label7", .parent = "Panel1", .rect = {8, 120, 72, 20},
     .font = kSansBold16, .textColour = kWindowText, .autoSize = true, .text = "Оценка: "},
    // The clock: a panel that shows only its caption, centred, black, with a
    // sunken client edge; built as a label.
    {.id = Id(Control::Panel2), .name = "Panel2", .rect = {431, 576, 113, 33},
     .compact = {344, 492, 113, 33}, .anchors = AkBottom,
     .font = {"Terminal", 19, false}, .textColour = kClockColour, .colour = kBlack,
     .align = Align::CentreBoth, .frame = Frame::Sunken, .tabOrder = 7, .text = "00:00",
     .accessibleDescription = "Оставшееся время, F3"},
};

const form::Form kMain{"FrmMain", "Тест по английскому", {959, 687}, kDefault,
                       kMainRows, std::size(kMainRows)};

// The about box: everything lies on the bevelled panel that fills it.
const Row kAboutRows[] = {
    {.id = Id(AboutControl::Panel1), .name = "Panel1", .kind = Kind::Panel, .font = kSans19,
     .frame = Frame::Bevel},
    {.id = Id(AboutControl::Label1), .name = "Label1", .parent = "Panel1",
     .rect = {12, 8, 437, 24}, .font = {"Microsoft Sans Serif", 19, true}, .textColour = kNavy,
     .align = Align::LeftMiddle, .heading = true,
     .text = "[о программе \"Тест по английскому  языку\"]"},
    // The credit lines; their texts are put together from the build's settings.
    {.id = Id(AboutControl::Label2), .name = "Label2", .parent = "Panel1",
     .rect = {16, 72, 386, 24}, .align = Align::LeftMiddle},
    {.id = Id(AboutControl::Label3), .name = "Label3", .parent = "Panel1",
     .rect = {16, 48, 411, 24}, .align = Align::LeftMiddle},
    {.id = Id(AboutControl::Label4), .name = "Label4", .parent = "Panel1",
     .rect = {16, 96, 426, 24}, .align = Align::LeftMiddle},
    // The address, a build setting too, follows the caption and the name. A
    // reader reads the box's labels of three words and more: "E-Mail: ..." is
    // two.
    {.id = Id(AboutControl::Label5), .name = "Label5", .parent = "Panel1",
     .rect = {16, 128, 247, 24}, .align = Align::LeftMiddle, .text = "E-Mail: ",
     .accessibleName = "Адрес электронной почты: "},
    {.id = Id(AboutControl::Button1), .name = "Button1", .kind = Kind::Button,
     .parent = "Panel1", .rect = {224, 288, 225, 25}, .font = kButton, .tabOrder = 0,
     .defaultButton = true, .text = "OK", .accessibleDescription = "Закрыть, Enter или Escape"},
    {.id = Id(AboutControl::Memo1), .name = "Memo1", .kind = Kind::Memo, .parent = "Panel1",
     .rect = {16, 168, 425, 97}, .font = {"Courier New", 16, false},
     .colour = form::kButtonFace, .flat = true, .readOnly = true, .scrollBars = false,
     .tabOrder = 1, .textResource = ":/about_memo.txt", .accessibleName = "От авторов"},
};

// The box has no caption bar, so its title is never seen; a screen reader
// introduces it by its heading and says its own keys (the main window's do
// nothing here).
const form::Form kAbout{"Form1", "Form1", {462, 323}, kDefault, kAboutRows,
                        std::size(kAboutRows), "Enter или Escape — закрыть."};

} // namespace

const form::Form &Main()
{
    return kMain;
}

const form::Form &About()
{
    return kAbout;
}

} // namespace forms
