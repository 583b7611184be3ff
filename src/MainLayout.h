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
