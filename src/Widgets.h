#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QWidget>

#include <memory>

// A picture stretched over the whole widget. Only the copy scaled to the
// widget's size is kept, so a repaint only draws it.
//
// setImageResource() decodes the picture, and scales it to the size the
// widget will most likely be shown at (its screen's), on a thread of its own
// (on Windows at once), while the caller goes on building the window; the
// first paint waits for it, so the picture is there from the first frame. When
// the widget turns out to have another size, the picture is decoded again from
// the resource and scaled to it at the next paint. Sizes the widget has only
// while hidden never cost a scaling.
class BackgroundImage : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundImage(QWidget *parent = nullptr);
    ~BackgroundImage() override;

    // The picture in the resource `path`, or `path2x` (drawn at twice the
    // density) on a screen with more than one device pixel to a pixel.
    void setImageResource(const QString &path, const QString &path2x = QString());
    // A picture given as it is; it is kept as well, to scale from.
    void setImage(const QImage &image);

    // The picture as drawn at the widget's current size (scaled now if that
    // has not been done yet); null without a picture or without a size.
    const QPixmap &scaledPixmap() const;
    // Whether a picture has been set.
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Decode;
    void StartDecode(QSize target);
    void FinishDecode() const;
    void EnsureScaled() const;
    QString ResourcePath() const;

    QString path_;
    QString path2x_;
    QImage image_; // only for pictures given by setImage()
    mutable std::unique_ptr<Decode> decode_;
    mutable QPixmap scaled_;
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
