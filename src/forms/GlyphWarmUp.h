#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

// The toolkit renders a glyph the first time it is drawn in a font and keeps
// it. Drawing every letter a window can show once, ahead of time, keeps a
// frame from waiting for its letters (the first question, the first tick of
// the clock, the result).

// Every letter worth drawing ahead: those of `texts` (printable and not blank,
// each once), the digits and signs of the clock and the result, both
// alphabets, and what a typed name is drawn with (the directional isolates
// around it and the ellipsis that cuts it).
QString LettersToWarm(const QString &texts);

// Draws `letters` in each of `fonts` (each font once), at the four quarter-pixel
// offsets the toolkit keeps a glyph's image for, into a scratch image at
// `window`'s pixel density: one font at one offset per turn of the event loop,
// a millisecond or two each, so that a key pressed meanwhile is answered at
// once. Returns at once; the work goes with `window`.
void WarmGlyphs(QWidget *window, const QList<QFont> &fonts, const QString &letters);
