#pragma once

#include "Anchors.h"
#include "engine/View.h"

#include <QRect>
#include <QSize>

// The main window's layout: one row a control, in creation (and drawing) order.
// Positions are design pixels of the client area; colours are 0x00BBGGRR.
namespace layout {

using engine::Control;

inline constexpr QSize kDesignClient{959, 687};

// The smallest client area the layout is drawn for at its design size. A
// smaller one (a small screen with large desktop text or a scale factor) is
// laid out as this size or larger and drawn zoomed down to fit: positions,
// sizes and fonts together, so nothing is cut off or overlaps.
inline constexpr QSize kSmallestClient{800, 600};

// The zoom for a client area: 1 from kSmallestClient up, else below 1.
double ZoomFor(const QSize &client);
// The area the anchors lay the controls out on for a client area and its zoom.
QSize LaidOutExtent(const QSize &client, double zoom);
// A design length or rectangle at a zoom; edges are rounded, so neighbours stay
// neighbours.
int Zoomed(int length, double zoom);
QRect Zoomed(const QRect &rect, double zoom);

enum class Kind {
    Image,
    SpeedButton,
    Label,
    ListBox,
    Edit,
    Button,
    Memo,
    ProgressBar,
    Panel,
    StaticText,
};

inline constexpr unsigned kDefaultColour = 0xFFFFFFFFu;

struct Font {
    const char *face;
    int height; // character height in pixels
    bool bold;
};

struct Row {
    Control control;
    const char *name;
    Kind kind;
    bool inPanel1; // a child of the result panel; its position is relative to it
    QRect rect;    // empty for a control that fills the client area
    unsigned anchors;
    Font font;
    unsigned textColour; // kDefaultColour: the style's
    unsigned colour;     // background; kDefaultColour: none of its own
    const char *text;
    bool visible;
    bool fixedSize; // false: a label sized to its text
    int margin;     // speed buttons only
};

// All rows, and the row of one control.
const Row *begin();
const Row *end();
const Row &RowOf(Control control);

} // namespace layout
