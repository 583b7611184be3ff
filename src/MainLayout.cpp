/*
 * Holds the main window's design as a constant table and does the arithmetic that fits it to a
 * client area. The steps build on one another: ZoomFor gives the scale, LaidOutExtent turns the
 * client area and that scale into the area to lay out on, and the Zoomed functions bring laid-out
 * lengths and rectangles back to client pixels. The same zoom must go through all of them, or the
 * result no longer fits the window. Nothing here changes state.
 */
#include "MainLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace layout {

namespace {

constexpr Font kSansBold16{"Microsoft Sans Serif", 16, true};
constexpr Font kSans16{"Microsoft Sans Serif", 16, false};
constexpr Font kSpeed{"Microsoft Sans Serif", 19, true};
constexpr Font kButton{"MS Sans Serif", 11, true};
constexpr Font kNone{"MS Sans Serif", 11, false};

constexpr unsigned kWhite = 0x00FFFFFF;
constexpr unsigned kBlack = 0x00000000;
constexpr unsigned kNavy = 0x00800000;
constexpr unsigned kWindowText = kBlack;
// Decimal, but in the same blue-green-red byte order: 251 * 65536 + 184 * 256 + 123 = 16496763.
constexpr unsigned kListColour = 16496763;  // red 123, green 184, blue 251
constexpr unsigned kPanelColour = 15724527; // light grey
constexpr unsigned kClockColour = 16765559; // red 119, green 210, blue 255

// Its top byte is set, which no 0x00BBGGRR colour has, so it can't be mistaken for white.
constexpr unsigned D = kDefaultColour;

// Order matters: the rows inside Panel1 come after Panel1's own, so a walk in table order meets
// the parent before its children. Their positions add to the panel's: Label4 at (8, 8) in the
// panel at (223, 256) is at (231, 264) in the design.
const Row kRows[] = {
    // control, name, kind, in Panel1, rect, anchors, font, text colour, colour, text, visible, fixed size, margin
    {Control::Back, "Back", Kind::Image, false, QRect(), AkNone, kNone, D, D, "", true, true, 0},
    {Control::SpeedButton1, "SpeedButton1", Kind::SpeedButton, false, QRect(863, 631, 83, 39),
     AkRight | AkBottom, kSpeed, kWhite, D, "[выход]", true, true, 9},
    {Control::Label1, "Label1", Kind::Label, false, QRect(0, 8, 959, 58), AkLeft | AkTop | AkRight,
     {"Tahoma", 48, true}, kWhite, D, "Тест по английскому языку", true, true, 0},
    {Control::L1, "L1", Kind::Label, false, QRect(136, 96, 704, 296), AkAll,
     {"Courier New", 19, true}, kBlack, D, "<Тута текст вопроса>", true, true, 0},
    {Control::Label2, "Label2", Kind::Label, false, QRect(428, 423, 116, 20), AkBottom, kSansBold16,
     kWindowText, D, "Введите имя:", true, false, 0},
    {Control::Label3, "Label3", Kind::Label, false, QRect(24, 631, 384, 25),
     AkLeft | AkRight | AkBottom, kSansBold16, kWhite, D, "<USER NAME>", true, true, 0},
    {Control::SpeedButton2, "SpeedButton2", Kind::SpeedButton, false, QRect(751, 631, 111, 39),
     AkRight | AkBottom, kSpeed, kWhite, D, "[прервать]", true, true, 9},
    {Control::SpeedButton3, "SpeedButton3", Kind::SpeedButton, false, QRect(912, 568, 41, 33),
     AkRight, kSpeed, kWhite, D, "[@]", true, true, 6},
    {Control::LB, "LB", Kind::ListBox, false, QRect(136, 360, 689, 137), AkAll, kSans16, D,
     kListColour, "", true, true, 0},
    {Control::Edit1, "Edit1", Kind::Edit, false, QRect(349, 447, 281, 26), AkBottom, kSans16, D, D,
     "", true, true, 0},
    {Control::Button1, "Button1", Kind::Button, false, QRect(453, 479, 75, 25), AkBottom, kButton, D,
     D, "Вход", true, true, 0},
    {Control::Memo, "Memo", Kind::Memo, false, QRect(64, 192, 809, 17), AkLeft | AkTop, kNone, D, D,
     "", false, true, 0},
    {Control::ProgressBar1, "ProgressBar1", Kind::ProgressBar, false, QRect(24, 656, 233, 17),
     AkLeft | AkRight | AkBottom, kNone, D, D, "", true, true, 0},
    {Control::Button2, "Button2", Kind::Button, false, QRect(403, 504, 153, 25), AkBottom, kButton,
     D, D, "Следующий!", false, true, 0},
    {Control::Panel1, "Panel1", Kind::Panel, false, QRect(223, 256, 513, 217), AkNone, kSansBold16,
     D, kPanelColour, "", false, true, 0},
    {Control::Label4, "Label4", Kind::Label, true, QRect(8, 8, 142, 20), AkLeft | AkTop, kSansBold16,
     kNavy, D, "ТЕСТ ОКОНЧЕН.", true, false, 0},
    {Control::Label5, "Label5", Kind::Label, true, QRect(8, 32, 259, 20), AkLeft | AkTop,
     kSansBold16, kWindowText, D, "Процент правильных ответов:", true, false, 0},
    {Control::ProgressBar2, "ProgressBar2", Kind::ProgressBar, true, QRect(8, 64, 497, 41),
     AkLeft | AkTop, kNone, D, D, "", true, true, 0},
    {Control::StaticText1, "StaticText1", Kind::StaticText, true, QRect(231, 72, 49, 24),
     AkLeft | AkTop, kSansBold16, kWindowText, kListColour, "0%", true, true, 0},
    {Control::Label6, "Label6", Kind::Label, true, QRect(8, 152, 335, 20), AkLeft | AkTop,
     kSansBold16, kWindowText, D, "Позовите преподавателя, пожалуйста!", true, false, 0},
    {Control::Button3, "Button3", Kind::Button, true, QRect(176, 180, 161, 25), AkLeft | AkTop,
     kButton, D, D, "Завершить", true, true, 0},
    {Control::Label7, "Label7", Kind::Label, true, QRect(8, 120, 72, 20), AkLeft | AkTop,
     kSansBold16, kWindowText, D, "Оценка: ", true, false, 0},
    {Control::Panel2, "Panel2", Kind::Panel, false, QRect(431, 576, 113, 33), AkBottom,
     {"Terminal", 19, false}, kClockColour, kBlack, "00:00", true, true, 0},
};

} // namespace

const Row *begin()
{
    return std::begin(kRows);
}

// One past the last row, so it must not be dereferenced; it follows the array's length when rows
// are added.
const Row *end()
{
    return std::end(kRows);
}

double ZoomFor(const QSize &client)
{
    // A width or height of zero or less would give a zoom of zero or below, which LaidOutExtent
    // would then divide by.
    if (client.isEmpty())
        return 1.0;
    const double across = double(client.width()) / kSmallestClient.width();
    const double down = double(client.height()) / kSmallestClient.height();
    // The tighter direction decides, and the 1.0 keeps larger windows from being magnified: 640 x
    // 600 gives min(1, 0.8, 1) = 0.8.
    return std::min({1.0, across, down});
}

QSize LaidOutExtent(const QSize &client, double zoom)
{
    if (zoom >= 1.0)
        return client;
    // Dividing by the zoom undoes it, so the tighter direction comes out at its minimum and the
    // other gets the spare room: 640 x 600 at 0.8 is laid out on 800 x 750. The max keeps rounding
    // from going below the minimum.
    return QSize(std::max(kSmallestClient.width(), int(std::lround(client.width() / zoom))),
                 std::max(kSmallestClient.height(), int(std::lround(client.height() / zoom))));
}

int Zoomed(int length, double zoom)
{
    return zoom >= 1.0 ? length : int(std::lround(length * zoom));
}

QRect Zoomed(const QRect &rect, double zoom)
{
    if (zoom >= 1.0)
        return rect;
    const int left = Zoomed(rect.left(), zoom);
    const int top = Zoomed(rect.top(), zoom);
    // Taken from left + width because QRect::right() is one pixel less. Rounding the edges instead
    // of the width keeps touching rectangles touching: at 0.5, spans 0-3 and 3-6 become 0-2 and
    // 2-3, while two rounded widths of 2 would overlap.
    const int right = Zoomed(rect.left() + rect.width(), zoom);
    const int bottom = Zoomed(rect.top() + rect.height(), zoom);
    return QRect(left, top, right - left, bottom - top);
}

const Row &RowOf(Control control)
{
    for (const Row &row : kRows)
        if (row.control == control)
            return row;
    // Reached when a Control value has no row in the table, so a new control needs its row before
    // it is looked up.
    throw std::logic_error("control missing from the layout");
}

} // namespace layout
