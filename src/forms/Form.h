#pragma once

#include "forms/Anchors.h"
#include "forms/Zoom.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

// A window described as data: one row a control, in creation (and drawing)
// order, with everything about how it looks. A builder turns the description
// into widgets; the window's own code only handles events and fills in texts.
// Positions are design pixels; colours are 0x00BBGGRR values.
namespace form {

// The widget a row becomes; the row's other fields say which of its looks.
enum class Kind {
    Image,       // the background picture, stretched over the control
    SpeedButton, // a flat button that draws only its caption
    Label,       // a plain-text caption, with a border (`frame`); also a panel
                 // that shows only a caption, and the user's typed text (`typedText`)
    ListBox,     // the option list
    Edit,        // a one-line edit box
    Button,      // a push button
    Memo,        // a multi-line plain-text box
    ProgressBar, // a continuous progress bar
    Panel,       // a group of controls, with a border (`frame`)
};

enum class Frame {
    None,
    Line,   // one pixel in the text colour
    Sunken, // the usual two-pixel client edge
    Bevel,  // panels: a raised outer and a lowered inner bevel
    Flat,   // labels: a flat one-pixel bevel in the shadow colour (Widgets.h: FlatBevelLabel)
};

// A colour of the palette rather than a fixed one.
inline constexpr unsigned kStyleColour = 0xFFFFFFFFu; // whatever the style gives
inline constexpr unsigned kButtonFace = 0xFF00000Fu;  // the window's face colour

struct Font {
    const char *face = nullptr; // nullptr: the parent's font
    int height = 0;             // character height in pixels
    bool bold = false;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0; // all zero: the whole of the parent
    constexpr bool fillsParent() const { return width == 0 && height == 0; }
    constexpr QRect toQRect() const { return QRect(left, top, width, height); }
};

// Where a caption sits in its control.
enum class Align {
    Left,       // at the top left
    LeftMiddle, // at the left, centred from top to bottom
    Centre,     // centred across, at the top
    CentreBoth, // centred both ways
};

// What the window says of a control when the test changes it (Announcer.h).
enum class Spoken {
    No,
    ScreenText, // the screen's text: the screen is read once it is set
    Result,     // the result: read whole when it comes into view
};

struct Row {
    int id = -1;                 // the window's own number for the control (Main: engine::Control)
    const char *name = "";       // the object name
    Kind kind = Kind::Label;
    const char *parent = nullptr; // the name of the panel it lies on; nullptr: the window
    Rect rect{};
    // Its place in the compact layout, designed for a client area of
    // kCompactClient (a window with large desktop text on a small screen);
    // all zero: `rect`, anchored from the form's design size as always.
    // Only controls on the window itself have one.
    Rect compact{};
    unsigned anchors = AkLeft | AkTop;
    Font font{};
    unsigned textColour = kStyleColour;
    unsigned colour = kStyleColour; // the background; kStyleColour: transparent where it can be
    Align align = Align::Left;
    bool wordWrap = false;
    bool autoSize = false;  // a label as wide as its text
    bool fittedText = false; // a text whose size the window fits to its room itself
    bool typedText = false;  // labels: text the user typed, drawn on one line as typed
                             // (Widgets.h: PlainLineLabel)
    bool heading = false;    // labels: the window's heading; its caption without the
                             // brackets is the window's name for a screen reader
    Frame frame = Frame::None;
    bool flat = false;       // no 3-D border
    bool readOnly = false;
    bool scrollBars = true;
    int margin = 0;          // speed buttons: caption bottom to button bottom, less one
    int tabOrder = -1;       // place among the parent's tab stops; -1: not a tab stop
    bool defaultButton = false;
    const char *text = "";          // the caption at creation
    const char *textResource = nullptr; // or the content, from a compiled-in text resource
    const char *picture = nullptr;   // pictures: the compiled-in picture drawn over the control
                                     // (the resource name its pieces start with)
    const char *picture2x = nullptr; // and the one drawn on a screen of twice the pixel density
    bool visible = true;
    const char *accessibleName = nullptr;
    const char *accessibleDescription = nullptr;
    bool sealed = false; // memos: the text is never given to an accessibility client
    Spoken spoken = Spoken::No;
    bool narrowsFittedText = false; // shown or hidden, it changes the room of the fitted text
};

// The client area the compact places of the rows are designed for: the
// smallest a window is laid out on (a smaller one is drawn zoomed down).
inline constexpr QSize kCompactClient = zoom::kSmallestClient;

struct Form {
    const char *name;
    const char *title;
    QSize client; // the design size of the client area
    Font font;    // the window's default font
    const Row *rows;
    std::size_t rowCount;
    const char *accessibleDescription = nullptr; // what a screen reader says of the window

    const Row *begin() const { return rows; }
    const Row *end() const { return rows + rowCount; }
};

// Gives `window` what `form` says of the window itself: its object name,
// title, font, and its name and description for a screen reader. Built does
// so too; a window built on demand calls it at once.
void SetUpWindow(const Form &form, QWidget *window);

// The window's description and the widgets it was turned into.
class Built {
public:
    // Creates every control of `form` on `window` (which is set up as
    // SetUpWindow does), in row order, with its look and its text; lays
    // nothing out yet.
    Built(const Form &form, QWidget *window);

    const Form &form() const { return form_; }
    std::size_t size() const { return widgets_.size(); }
    const Row &row(std::size_t index) const { return form_.rows[index]; }
    QWidget *widget(std::size_t index) const { return widgets_[index]; }
    // The index of the row with this id; size() if there is none.
    std::size_t indexOf(int id) const;
    // The widget and the row with this id; nullptr if there is none.
    QWidget *byId(int id) const;
    const Row *rowById(int id) const;
    // The widget of the row with this id as the type its kind builds (or a
    // base of it). A row that is missing, or that builds another type, is a
    // fault of the window's code against its table: it throws
    // std::logic_error naming the row and the type asked for.
    template <class W, class Id> W *get(Id id) const
    {
        const std::size_t index = indexOf(static_cast<int>(id));
        W *widget = index < widgets_.size() ? qobject_cast<W *>(widgets_[index]) : nullptr;
        if (!widget)
            NotOfType(static_cast<int>(id), W::staticMetaObject.className());
        return widget;
    }
    // The tab stops in the order Tab visits them.
    const std::vector<QWidget *> &tabStops() const { return tabStops_; }

    // Places every control for a client area of `client` drawn at `zoom`
    // (Zoom.h): anchored to the window, and zoomed with their fonts and their
    // other design lengths; with `compact`, the controls that have a compact
    // place take it (anchored from kCompactClient).
    void LayOut(const QSize &client, double zoom, bool compact = false);
    // Places one control again, as after its text changed (a label sized to
    // its text).
    void Place(std::size_t index);

private:
    QRect LaidOutRect(std::size_t index) const; // before zooming
    [[noreturn]] void NotOfType(int id, const char *type) const;

    const Form &form_;
    QWidget *window_;
    std::vector<QWidget *> widgets_;
    std::vector<int> parents_; // row index of each row's panel, -1 for the window
    std::vector<QWidget *> tabStops_;
    QSize client_;
    double zoom_ = 1.0;
    bool compact_ = false;
};

// The colour of a 0x00BBGGRR value.
QColor ColourOf(unsigned bgr);

} // namespace form
