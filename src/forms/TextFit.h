#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Fitting text into the room a control gives it: the pixel size of a wrapped
// text in a box, and the start of a one-line text that fits with an ellipsis.

// The font for a pixel size.
using FontOfSize = std::function<QFont(int pixels)>;

// The pixel sizes between which a text may be drawn.
struct TextFitLimits {
    int largest;           // the design size, used wherever the text fits
    int smallestUnwrapped; // the smallest size tried to keep written lines unwrapped
    int smallest;          // the smallest size at all
};

// Whether a text drawn with word wrap in `font` fits a box of `room`.
bool TextFits(const QString &text, const QSize &room, const QFont &font);

// The pixel size for a text drawn with word wrap in a box of `room`. From the
// largest size it steps down, first (to `smallestUnwrapped`) while that makes
// fewer written lines wrap, then (to `smallest`) until all of the text fits
// the box's height.
int FittedTextSize(const QString &text, const QSize &room, const FontOfSize &fontOfSize,
                   const TextFitLimits &limits);

// How a text's own line breaks are treated when it is fitted.
enum class LineBreaks {
    Free, // word wrap may break any line: the text keeps the largest size
    Kept, // the lines were broken by hand: a smaller size that wraps fewer of them
          // is taken first, as FittedTextSize does, since wrapping them again
          // leaves short ragged lines
};

// One size for all of `texts`, each drawn with word wrap in a box of `room`:
// the largest, from `limits.largest` down to `limits.smallest`, at which every
// one of them fits the box (`limits.smallest` if none does), and with
// LineBreaks::Kept no larger than the size FittedTextSize gives any of them.
int SharedTextSize(const QStringList &texts, const QSize &room, const FontOfSize &fontOfSize,
                   const TextFitLimits &limits, LineBreaks lineBreaks);

// The longest start of `text`, shorter than the whole and cut between
// characters as the reader sees them (never inside a letter with its accents
// or a pair of surrogates), for which `fits` holds; empty if none does. `fits`
// is asked about a few starts only: it must hold for every start shorter than
// one it holds for, as "this start with an ellipsis fits the width" does.
QString LongestFittingStart(const QString &text, const std::function<bool(const QString &start)> &fits);

// The question box.

// The texts the question box shows in turn, by kind; each kind keeps one size.
struct QuestionTexts {
    QStringList questions;
    QStringList passages; // a text to read, in lines broken by hand, and its question
};

// What the question box's sizes follow besides its room.
struct QuestionTextScale {
    int designSize;          // the box's pixel size in the form
    double zoom;             // the layout's zoom
    double devicePixelRatio; // device pixels to a pixel: above 1 with larger desktop text
};

// The size of every question and of every text to read.
struct QuestionTextSizes {
    int questions;
    int passages;
};

// The sizes of the questions and of the texts to read, each drawn in a box of
// `room` (the part of the box beside the option list): at the design size on
// the screen where that fits, else smaller.
QuestionTextSizes QuestionKindSizes(const QuestionTexts &texts, const QSize &room,
                                    const FontOfSize &fontOfSize, const QuestionTextScale &scale);

// The size for `text` shown in the question box. A question keeps the size of
// every question, a text to read that of every text to read (`kindSizes`,
// asked for only then), so the letters do not change size from one to the
// next; any other text (the rules) gets the size at which it fits `room`, the
// box as it stands. None for a start of a question or of a text to read: the
// test puts one in line by line, and it is fitted once whole.
std::optional<int> QuestionTextSize(const QString &text, const QuestionTexts &texts,
                                    const std::function<QuestionTextSizes()> &kindSizes,
                                    const QSize &room, const FontOfSize &fontOfSize,
                                    const QuestionTextScale &scale);
