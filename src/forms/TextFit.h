#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// The pixel sizes between which a text may be drawn.
struct TextFitLimits {
    int largest;           // the design size, used wherever the text fits
    int smallestUnwrapped; // the smallest size tried to keep written lines unwrapped
    int smallest;          // the smallest size at all
};

// The pixel size for a text drawn with word wrap in a box of `room`. From the
// largest size it steps down, first (to `smallestUnwrapped`) while that makes
// fewer written lines wrap, then (to `smallest`) until all of the text fits
// the box's height. `fontOfSize` gives the font for a pixel size.
int FittedTextSize(const QString &text, const QSize &room,
                   const std::function<QFont(int)> &fontOfSize, const TextFitLimits &limits);

// Whether a text drawn with word wrap in `font` fits a box of `room`.
bool TextFits(const QString &text, const QSize &room, const QFont &font);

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
int SharedTextSize(const QStringList &texts, const QSize &room,
                   const std::function<QFont(int)> &fontOfSize, const TextFitLimits &limits,
                   LineBreaks lineBreaks);

// The texts the question box shows in turn, by kind; each kind keeps one size.
struct QuestionTexts {
    QStringList questions;
    QStringList passages; // a text to read, in lines broken by hand, and its question
};

// The questions' texts as the test shows them, read from the bank's lines.
// A question whose text runs to six lines or more is a text to read.
QuestionTexts QuestionTextsOf(const std::vector<std::string> &bankLines);
