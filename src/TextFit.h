#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>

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
