/*
 * Gathers the letters into one string, then spreads their drawing over event-loop turns with a
 * zero-interval timer owned by the window. Each turn's image is thrown away, since only the glyphs
 * the toolkit keeps matter.
 */
#include "forms/GlyphWarmUp.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>

QString LettersToWarm(const QString &texts)
{
    QSet<QChar> seen;
    QString letters;
    auto add = [&](const QString &text) {
        for (const QChar c : text)
            if (c.isPrint() && !c.isSpace() && !seen.contains(c)) {
                seen.insert(c);
                letters += c;
            }
    };
    add(texts);
    add(QStringLiteral("0123456789:.,;!?%()[]-/@"));
    for (char16_t c = u'А'; c <= u'я'; ++c)
        add(QString(QChar(c)));
    // These two lie outside the contiguous range from А to я.
    add(QStringLiteral("Ёё"));
    // Appended directly, because the isolates are format characters, which isPrint() rejects.
    letters += QChar(0x2068);
    letters += QChar(0x2069);
    letters += QChar(0x2026);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QString(QLatin1Char(c)) + QLatin1Char(char(c + ('a' - 'A'))));
    return letters;
}

void WarmGlyphs(QWidget *window, const QList<QFont> &fonts, const QString &letters)
{
    QList<QFont> distinct;
    QSet<QString> keys;
    for (const QFont &font : fonts)
        if (!keys.contains(font.key())) {
            keys.insert(font.key());
            distinct.append(font);
        }
    auto *steps = new QTimer(window);
    steps->setInterval(0);
    auto next = std::make_shared<qsizetype>(0);
    QObject::connect(steps, &QTimer::timeout, window, [window, steps, next, distinct, letters] {
        const qsizetype step = (*next)++;
        // With two fonts, steps 0 to 7 draw and step 8 stops; step 5 is the second font at x =
        // 0.25.
        if (step >= distinct.size() * 4) {
            steps->stop();
            // Deferred, because this lambda runs inside the timer's own signal.
            steps->deleteLater();
            return;
        }
        // Opaque like the window's own image, at its density, so the glyphs
        // kept are the ones the window draws.
        const qreal density = window->devicePixelRatioF();
        // At density 2 this is 960 x 128 pixels, still painted in 480 x 64 coordinates.
        QImage scratch(QSize(480, 64) * density, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(density);
        QPainter painter(&scratch);
        painter.setFont(distinct[step / 4]);
        // A few letters at a time, all of them inside the image.
        for (qsizetype at = 0; at < letters.size(); at += 8)
            painter.drawText(QPointF(qreal(step % 4) / 4, 48), letters.mid(at, 8));
    });
    steps->start();
}
