#include "platform/Fonts.h"

#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#endif

namespace {

struct Substitute {
    const char *windows;
    // The TrueType face Windows itself puts in place of a bitmap face of the
    // same design, tried next; nullptr where there is none.
    const char *scalable;
    const char *free;
    // The stand-in's faces compiled into the Windows build (resource paths),
    // the styles the layout uses.
    const char *faces[2];
};

// Metric-compatible where such a font exists; Tahoma is the condensed
// sibling of the face DejaVu Sans follows, so its condensed cut is closest.
const Substitute substitutes[] = {
    {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
     {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}},
    {"Microsoft Sans Serif", nullptr, "Liberation Sans",
     {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}},
    {"Tahoma", nullptr, "DejaVu Sans Condensed", {":/fonts/DejaVuSansCondensed-Bold.ttf", nullptr}},
    {"Courier New", nullptr, "Liberation Mono",
     {":/fonts/LiberationMono-Regular.ttf", ":/fonts/LiberationMono-Bold.ttf"}},
    {"Terminal", nullptr, "DejaVu Sans Mono", {":/fonts/DejaVuSansMono.ttf", nullptr}},
};

#ifdef Q_OS_WIN
// A face of the system that draws at every size and weight: an outline
// (TrueType) face. "MS Sans Serif" and "Terminal" on Windows 10 and 11, and
// Wine's faces of those names, are bitmap fonts with a few fixed sizes: at the
// layout's sizes they come out a size off, and bold as the regular strokes.
bool ScalableSystemFace(const char *face)
{
    if (!face)
        return false;
    const QString family = QString::fromLatin1(face);
    return QFontDatabase::hasFamily(family) && QFontDatabase::isSmoothlyScalable(family);
}

// A Windows PC has the layout's faces, but a stripped-down system (or Wine)
// may lack some, and some are bitmap fonts. For each face the system has no
// outline face for, the stand-in compiled into the program is registered,
// once, and used instead; without it the text would fall back to whatever
// face the system picks, with other widths, and captions laid out for the
// original metrics would overlap.
QString WindowsFamilyFor(const QString &windowsFace)
{
    static const QHash<QString, QString> chosen = [] {
        QHash<QString, QString> map;
        QHash<QString, QString> registered; // resource path -> family
        for (const Substitute &s : substitutes) {
            const QString face = QString::fromLatin1(s.windows);
            if (ScalableSystemFace(s.windows)) {
                map.insert(face, face);
                continue;
            }
            if (s.scalable && ScalableSystemFace(s.scalable)) {
                map.insert(face, QString::fromLatin1(s.scalable));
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

// Text is drawn by the toolkit's own rasterizer (FreeType) rather than by
// GDI: GDI hints small sizes to whole pixels, so that at the buttons' 11
// pixels a bold face gets the regular face's one-pixel strokes (and where font
// smoothing is off, as in a bare Wine, no grey edges either), and its rounded
// advances make lines wider than the layout's sizes were chosen for. FreeType
// draws the same faces as on Linux, with the weight and widths they have.
// Set before the application object reads the platform's options; a platform
// chosen from outside (QT_QPA_PLATFORM, e.g. offscreen) is left alone.
void ChooseFontEngine()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}
Q_CONSTRUCTOR_FUNCTION(ChooseFontEngine)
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
    // Hinted along the lines only, as fontconfig has it on Linux: letters keep
    // their own widths. Windows hints both ways by default and rounds each
    // letter to whole pixels, which at 16 and 17 pixels gives Liberation Mono
    // Bold the same 10-pixel letters, so texts fitted to a room come out a
    // size larger there than on Linux.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}
