#include "windows/About.h"
#include "windows/Main.h"
#include "platform/Startup.h"

#include <QApplication>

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

    if (!startup::BeforeApplication())
        return 1;
    QApplication app(argc, argv);
    if (!startup::AfterApplication())
        return 1;

    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    FrmMain.show();
    // Without a window manager nothing makes the window active, and the name
    // box would not show its caret until clicked.
    FrmMain.activateWindow();
    return app.exec();
}
