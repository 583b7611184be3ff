#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

// The bitmap in `path`, as Format_RGB32. A resource stored uncompressed as a
// 32-bit top-down bitmap with 4-byte aligned pixels whose unused byte is 255
// (as tools/make-artwork.sh writes them) is used where it lies in the program
// file: nothing is decoded or copied, and its pages are only read. Any other
// bitmap is read by the toolkit's reader. Null when it cannot be read.
//
// With Format_ARGB32, the fourth byte of such a resource's pixels is their
// opacity (the window icon): no image reader is needed at all, which would
// look through every image format plugin installed before the first frame.
// Read by the toolkit's reader, a bitmap keeps no opacity.
QImage ReadBitmap(const QString &path, QImage::Format format = QImage::Format_RGB32);

// While one lives, the updates asked for of the given widgets are dropped: for
// a change whose repaint the caller limits to what it knows has changed.
class UpdatesHeld {
public:
    explicit UpdatesHeld(std::initializer_list<QWidget *> widgets);
    ~UpdatesHeld();
    UpdatesHeld(const UpdatesHeld &) = delete;
    UpdatesHeld &operator=(const UpdatesHeld &) = delete;

private:
    std::vector<std::pair<QWidget *, bool>> held_; // each widget, and whether its updates were off
};

// The part of a plain-text label its text covers, with a line's height of room
// on every side for glyphs that reach beyond their lines; empty without text.
QRect TextArea(const QLabel *label);

// TextArea() of a label, worked out once for each text, font and size it has:
// laying a long text out takes a while.
class TextAreaCache {
public:
    QRect Of(const QLabel *label);

private:
    bool known_ = false;
    QString text_;
    QFont font_;
    QRect rect_;
    QRect area_;
};

// The background picture, stretched over the whole widget. It is kept as
// four pieces (see tools/make-artwork.sh): the two side borders, the bottom
// border and the field between them, reduced to a few columns since it
// changes slowly from left to right. The pieces are scaled to the widget's
// size once and each paint draws only what it covers of them, the field
// stretched sideways on the way; so the picture costs a fraction of one
// decoded copy at the screen's size and looks the same.
//
// setImageResource() scales the pieces for the size the widget will most
// likely be shown at (its screen's), on a thread of its own (on Windows at
// once), while the caller goes on building the window; the first paint waits
// for them, so the picture is there from the first frame. At the picture's own
// size nothing is scaled: the pieces are drawn as they lie in the program. When
// the widget turns out to have another size, they are made again for it at
// the next paint. Sizes the widget has only while hidden never cost a scaling.
class BackgroundImage : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundImage(QWidget *parent = nullptr);
    ~BackgroundImage() override;

    // The picture whose pieces are the resources `prefix` + "-left.bmp",
    // "-right.bmp", "-bottom.bmp" and "-field.bmp", or those of `prefix2x`
    // (drawn at twice the density) on a screen with more than one device
    // pixel to a pixel. Without all four pieces the widget is drawn in its
    // palette's window colour.
    void setImageResource(const QString &prefix, const QString &prefix2x = QString());
    // Whether a picture has been set.
    bool hasPicture() const;
    // Whether the picture is ready to be drawn at the widget's current size
    // (its pieces are scaled now if that has not been done yet); false
    // without a picture, with pieces missing, or without a size.
    bool isPictureReady() const;
    // The whole picture at the widget's current size in device pixels, as it
    // is painted (without the shade); null when it is not ready.
    QImage picture() const;

    // A darker field under `widget`, which shares this widget's window, so that
    // a light caption on a light part of the picture still reads; it follows
    // the widget as it moves. Null for none.
    void setShadeUnder(QWidget *widget);
    // The area of that field, in this widget's coordinates (empty for none).
    QRect shadeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pieces;
    struct Source;
    struct Scaling;
    static std::unique_ptr<Pieces> PiecesAt(const Source &source, QSize target,
                                            const std::atomic<bool> *cancelled);
    // The pieces as stored, for the widget's pixel density.
    const Source &CurrentSource() const;
    void StartScaling(QSize target);
    void FinishScaling() const;
    const Pieces *EnsurePieces() const;
    void Draw(QPainter &painter, const QRect &area) const;
    void DrawField(QPainter &painter, const Pieces &p, const QRect &field) const;
    void UpdateShade();

    QString prefix_;
    QString prefix2x_;
    mutable std::unique_ptr<Source> source_;
    mutable QString sourcePrefix_;
    mutable std::unique_ptr<Scaling> scaling_;
    mutable std::unique_ptr<Pieces> pieces_;
    QPointer<QWidget> shaded_;
    QRect shadeRect_;
};

// A button that draws only its caption over whatever is behind it: a thin
// raised frame while the mouse is over it, sunken with the caption moved one
// pixel right and down while it is pressed. It never takes the focus.
class FlatSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FlatSpeedButton(QWidget *parent = nullptr);
    // Distance from the button's bottom edge to the caption's, less one pixel.
    void setMargin(int margin);
    int margin() const { return margin_; }
    // The rectangle the caption is drawn in.
    QRect captionRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int margin_ = 0;
};

// A continuous progress bar in the classic look, with no text of its own.
// Positions outside the range are clamped to it.
class SmoothProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit SmoothProgressBar(QWidget *parent = nullptr);
    void setPosition(int position);
    // The width of the filled part inside the frame.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A one-line plain-text label for text typed by the user, such as "[name]".
// Control characters (tabs and line breaks among them) are drawn as blanks.
// What stands between a "[" at the start and a "]" at the end is drawn as a
// unit of its own (a Unicode directional isolate), so that right-to-left text
// or stray direction marks in it cannot move the brackets. A name that does not
// fit is cut with an ellipsis where it is cut. text() keeps the text as set.
class PlainLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLineLabel(QWidget *parent = nullptr);
    // What is drawn for the current text at the current width.
    QString displayedText() const;
    // The text as drawn when `width` pixels of `metrics` are free.
    static QString DisplayedText(const QString &text, const QFontMetrics &metrics, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable QString cachedText_;
    mutable QString cachedShown_;
    mutable QFont cachedFont_;
    mutable int cachedWidth_ = -1;
};

// A plain-text label with a flat one-pixel border in the shadow colour; the
// text keeps the label's own colour.
class FlatBevelLabel : public QLabel {
    Q_OBJECT
public:
    explicit FlatBevelLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
