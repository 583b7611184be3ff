#include "platform/Startup.h"

#include "platform/Fonts.h"
#include "platform/Look.h"
#include "forms/Widgets.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLibrary>
#include <QList>
#include <QPixmap>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <utility>

#ifdef ENGLISH_TEST_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace startup {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> held;
std::future<void> fontsLoading;

#ifdef Q_OS_WIN
// What a user on Windows can do about a start-up failure: the program's
// folder was unpacked incompletely or damaged.
const QByteArray kUnpackAgain =
    QStringLiteral("Распакуйте архив программы заново, целиком, в новую папку и запустите "
                   "english-test.exe оттуда.")
        .toUtf8();
#endif

// The line on the error output; on Windows, where a program with windows has
// no console and no one would see that, in a message box as well, with the
// window's title as its caption.
void Say(const QByteArray &line)
{
    std::fputs("english-test: ", stderr);
    std::fputs(line.constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    const std::wstring text = QString::fromUtf8(line).toStdWString();
    const std::wstring caption = QStringLiteral("Тест по английскому").toStdWString();
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#endif
}

// What could not be opened, named after the variables that chose it.
QByteArray DisplayProblem()
{
#if defined(Q_OS_WIN)
    // Windows always has its window system: what fails is the plugin that
    // connects to it, from the folder the program was unpacked into.
    return QStringLiteral("Программа не может открыть окно: в папке platforms рядом с "
                          "english-test.exe нет исправного файла qwindows.dll. ")
               .toUtf8() +
           kUnpackAgain;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray what;
    if (!platform.isEmpty())
        what = "cannot start on the window system \"" + platform +
               "\" that QT_QPA_PLATFORM names";
    else if (!wayland.isEmpty() && x11.isEmpty())
        what = "cannot open the Wayland display \"" + wayland + "\": no compositor answers there";
    else if (!x11.isEmpty())
        what = "cannot open the display \"" + x11 + "\": no X server answers there";
    else
        what = "cannot open a display to show the window on";
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return what + "; start the program in a running desktop session, or on a virtual screen: " +
           VirtualScreenHint();
#else
    return what + " (the window system plugin in the platforms folder beside the program may "
                  "be missing); install the program again";
#endif
#endif
}

void HoldingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // The only fatal message while the application object is made: no
        // platform plugin could start. Say it our way, and leave before the abort.
        Say(DisplayProblem());
        std::_Exit(1);
    }
    held.append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
QByteArray VirtualScreenHint()
{
    // The program as it can be started from anywhere: its name where that is
    // what PATH finds, else its full path (quoted for the shell if need be).
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QByteArray program = "english-test";
    if (!self.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("english-test")) != self) {
        program = self.toLocal8Bit();
        bool plain = true;
        for (const char c : std::as_const(program))
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._+-", c));
        if (!plain)
            program = '\'' + program.replace('\'', "'\\''") + '\'';
    }
    const QByteArray command = "xvfb-run -a -s '-screen 0 1024x768x24' " + program;
    // xvfb-run needs xauth too, which Debian's xvfb only recommends.
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
        return "apt-get install xvfb xauth (as root), then " + command;
    return command;
}
#endif

void HoldToolkitMessages()
{
    previousHandler = qInstallMessageHandler(HoldingHandler);
}

bool WindowSystemUsable()
{
#ifdef Q_OS_WIN
    // Where the toolkit looks first: the platforms folder beside the program.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    const QString program = QString::fromWCharArray(path.data(), int(length));
    const QString plugin = QFileInfo(program).absolutePath() + QStringLiteral("/platforms/qwindows.dll");
    // Loaded once here and kept: the toolkit's own loading finds it done.
    static QLibrary library(plugin);
    if (!library.load()) {
        Say(DisplayProblem());
        return false;
    }
#endif
    return true;
}

void StartLoadingFonts()
{
#ifdef ENGLISH_TEST_FONTCONFIG
    // FcInit() loads the configuration once for the whole process; the
    // toolkit's own call finds it done. Calls from two threads at once are
    // safe (the later one's result is thrown away), only not faster.
    fontsLoading = std::async(std::launch::async, [] { FcInit(); });
#endif
}

bool FontsUsable()
{
    if (fontsLoading.valid())
        fontsLoading.wait();
    // The families the windows draw with are asked first: on a usual system
    // they have the letters, and the answer comes without going through every
    // family installed, which costs milliseconds at each start.
    for (const QString &family : UiFont(QStringLiteral("MS Sans Serif"), 11).families())
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
            return true;
    if (!QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty())
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    Say("no font with Cyrillic letters is installed, so no text could be read; install one "
        "(on Debian: fonts-dejavu-core or fonts-liberation2) and start the program again");
#elif defined(Q_OS_WIN)
    // The program carries its own fonts: without any, its file is damaged.
    Say(QStringLiteral("Не найден ни один шрифт с русскими буквами, и прочитать тексты "
                       "теста было бы нельзя. ")
            .toUtf8() +
        kUnpackAgain);
#else
    Say("no font with Cyrillic letters is available, so no text could be read; install one "
        "and start the program again");
#endif
    return false;
}

void ReleaseToolkitMessages()
{
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::move(held);
    held.clear();
    for (const HeldMessage &m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

bool BeforeApplication()
{
    if (!WindowSystemUsable())
        return false;
    StartLoadingFonts();
    // A display that cannot be opened, or no font to draw the texts with, is
    // said in one line too.
    HoldToolkitMessages();
    return true;
}

bool AfterApplication()
{
    RegisterStandInFonts();
    if (!FontsUsable())
        return false;
    ReleaseToolkitMessages();
    QApplication::setApplicationName(QStringLiteral("english-test"));
    ApplyClassicLook();
    InstallToolkitTranslation();
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(ReadBitmap(QStringLiteral(":/icon.bmp"), QImage::Format_ARGB32))));
    return true;
}

} // namespace startup
