#include "Fonts.h"

#include <QStringList>

#ifdef Q_OS_WIN
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#endif

namespace {

struct Substitute {
    const char *windows;
    const char *free;
    // The stand-in's faces compiled into the Windows build (resource paths),
    // the styles the layout uses.
    const char *faces[2];
};

// Metric-compatible where such a font exists; Tahoma is the condensed
// sibling of the face DejaVu Sans follows, so its condensed cut is closest.
const Substitute substitutes[] = {
    {"MS Sans Serif", "Liberation Sans",
     {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}},
    {"Microsoft Sans Serif", "Liberation Sans",
     {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}},
    {"Tahoma", "DejaVu Sans Condensed", {":/fonts/DejaVuSansCondensed-Bold.ttf", nullptr}},
    {"Courier New", "Liberation Mono",
     {":/fonts/LiberationMono-Regular.ttf", ":/fonts/LiberationMono-Bold.ttf"}},
    {"Terminal", "DejaVu Sans Mono", {":/fonts/DejaVuSansMono.ttf", nullptr}},
};

#ifdef Q_OS_WIN
// A Windows PC has the layout's faces, but a stripped-down system (or Wine)
// may lack some. For each face the system does not have, the stand-in compiled
// into the program is registered, once, and used instead; without it the text
// would fall back to whatever face the system picks, with other widths, and
// captions laid out for the original metrics would overlap.
QString WindowsFamilyFor(const QString &windowsFace)
{
    static const QHash<QString, QString> chosen = [] {
        QHash<QString, QString> map;
        QHash<QString, QString> registered; // resource path -> family
        for (const Substitute &s : substitutes) {
            const QString face = QString::fromLatin1(s.windows);
            if (QFontDatabase::hasFamily(face)) {
                map.insert(face, face);
                continue;
            }
            QString family;
            for (const char *path : s.faces) {
                if (!path)
                    continue;
                const QString resource = QString::fromLatin1(path);
                if (!registered.contains(resource)) {
                    QString name;
                    if (QFile::exists(resource)) {
                        const int id = QFontDatabase::addApplicationFont(resource);
                        const QStringList families = QFontDatabase::applicationFontFamilies(id);
                        if (!families.isEmpty())
                            name = families.first();
                    }
                    registered.insert(resource, name);
                }
                if (family.isEmpty())
                    family = registered.value(resource);
            }
            map.insert(face, family.isEmpty() ? face : family);
        }
        return map;
    }();
    return chosen.value(windowsFace, windowsFace);
}
#endif

} // namespace

QString FontFamilyFor(const QString &windowsFace)
{
#ifdef Q_OS_WIN
    return WindowsFamilyFor(windowsFace);
#else
    for (const Substitute &s : substitutes)
        if (windowsFace == QLatin1String(s.windows))
            return QString::fromLatin1(s.free);
    return windowsFace;
#endif
}

void RegisterStandInFonts()
{
#ifdef Q_OS_WIN
    // The first look-up registers every stand-in the system needs.
    WindowsFamilyFor(QString::fromLatin1(substitutes[0].windows));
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
