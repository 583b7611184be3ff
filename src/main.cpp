#include "About.h"
#include "Fonts.h"
#include "Look.h"
#include "Main.h"
#include "Startup.h"
#include "Widgets.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

namespace {

// On X11 and Wayland systems a missing display is said in one line, with the
// way to run the program on a virtual screen, instead of a toolkit error.
bool HasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!HasDisplay()) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QByteArray line = "english-test: no display to open the window on; on a machine "
                                "without one, run it on a virtual screen: " +
                                startup::VirtualScreenHint() + '\n';
        std::fputs(line.constData(), stderr);
#endif
        return 1;
    }

    if (!startup::WindowSystemUsable())
        return 1;
    startup::StartLoadingFonts();
    // A display that cannot be opened, or no font to draw the texts with, is
    // said in one line too.
    startup::HoldToolkitMessages();
    QApplication app(argc, argv);
    RegisterStandInFonts();
    if (!startup::FontsUsable())
        return 1;
    startup::ReleaseToolkitMessages();
    QApplication::setApplicationName(QStringLiteral("english-test"));
    ApplyClassicLook();
    InstallToolkitTranslation();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/icon.png")))));

    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    FrmMain.show();
    // Without a window manager nothing makes the window active, and the name
    // box would not show its caret until clicked.
    FrmMain.activateWindow();
    return app.exec();
}
