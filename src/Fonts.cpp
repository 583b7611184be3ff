#include "Fonts.h"

#include <QStringList>

QString FontFamilyFor(const QString &windowsFace)
{
#ifdef Q_OS_WIN
    return windowsFace;
#else
    struct Substitute {
        const char *windows;
        const char *free;
    };
    // Metric-compatible where such a font exists; Tahoma is the condensed
    // sibling of the face DejaVu Sans follows, so its condensed cut is closest.
    static const Substitute substitutes[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans Condensed"},
        {"Courier New", "Liberation Mono"},
        {"Terminal", "DejaVu Sans Mono"},
    };
    for (const Substitute &s : substitutes)
        if (windowsFace == QLatin1String(s.windows))
            return QString::fromLatin1(s.free);
    return windowsFace;
#endif
}

QFont UiFont(const QString &windowsFace, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({FontFamilyFor(windowsFace), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
