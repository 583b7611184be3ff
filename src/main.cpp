#include "About.h"
#include "Main.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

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
        std::fputs("english-test: no display to open the window on; on a machine without one, "
                   "run it on a virtual screen: xvfb-run -s '-screen 0 1024x768x24' english-test\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("english-test"));
    // The classic look: 3-D push buttons and plain frames.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    FrmMain.show();
    return app.exec();
}
