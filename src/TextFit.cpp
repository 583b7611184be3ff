/*
 * Measures word-wrapped text against a box and searches downwards for a font size, first to spare
 * written lines from wrapping, then to make the whole text fit.
 */
#include "TextFit.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

#include <algorithm>

bool TextFits(const QString &text, const QSize &room, const QFont &font)
{
    const QFontMetrics fm(font);
    // The huge height leaves the wrapped text unconstrained, so its true height is measured; the
    // width can still exceed the room when one word is too long to wrap.
    const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.height() <= room.height() && needed.width() <= room.width();
}

int FittedTextSize(const QString &text, const QSize &room,
                   const std::function<QFont(int)> &fontOfSize, const TextFitLimits &limits)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto wrappedLines = [&](const QFont &font) {
        const QFontMetrics fm(font);
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) {
            return fm.horizontalAdvance(line) > room.width();
        });
    };

    // The largest size down to smallestUnwrapped that wraps the fewest lines.
    int size = limits.largest;
    auto fewest = wrappedLines(fontOfSize(size));
    for (int s = limits.largest - 1; s >= limits.smallestUnwrapped && fewest > 0; --s) {
        const auto wrapped = wrappedLines(fontOfSize(s));
        // A tie keeps the larger size: counts 2, 2, 1, 1 from size 20 down choose 18.
        if (wrapped < fewest) {
            fewest = wrapped;
            size = s;
        }
    }
    // The smallest size is returned even if the text still overflows.
    while (size > limits.smallest && !TextFits(text, room, fontOfSize(size)))
        --size;
    return size;
}
