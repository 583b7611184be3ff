// Start-up time and memory up to the first paint of a window, then exit.
//
// Built twice from this file: with BENCH_MAIN_WINDOW it starts the way the
// program does (the main window and the hidden about box); without it, a plain
// widget with one label covering the screen, as a floor to compare with. Both
// use the same style and the same compiler flags.
//
// Prints one line of key=value figures:
//   since_main_ms    from entering main() to the end of the first paint
//   since_launch_ms  from the launch time in BENCH_LAUNCH_US (wall clock, set
//                    by the runner) to the end of the first paint; -1 without it
//   rss_kb, hwm_kb   VmRSS and VmHWM right after the first paint

#include "BenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

#ifdef BENCH_MAIN_WINDOW
#include "About.h"
#include "Main.h"
#endif

#include <cstdio>

namespace {

const bench::Clock::time_point mainStart = bench::Clock::now();

// Waits for the first paint of any widget of the window; once the event loop
// comes round again, the whole window has been painted and flushed.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == window_) {
            seen_ = true;
            QMetaObject::invokeMethod(this, [this] { Done(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Done()
    {
        const bench::Clock::time_point painted = bench::Clock::now();
        const long long wall = bench::WallMicroseconds();
        const long long launch = bench::LaunchMicroseconds();
        const double sinceLaunch = launch < 0 ? -1.0 : double(wall - launch) / 1000.0;
        std::printf("since_main_ms=%.3f since_launch_ms=%.3f rss_kb=%ld hwm_kb=%ld\n",
                    bench::MillisecondsBetween(mainStart, painted), sinceLaunch,
                    bench::StatusKilobytes("VmRSS"), bench::StatusKilobytes("VmHWM"));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget *window_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("english-test"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);

#ifdef BENCH_MAIN_WINDOW
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    QWidget &window = FrmMain;
#else
    QWidget window;
    QLabel label(QStringLiteral("Тест по английскому языку"), &window);
    label.move(20, 20);
    // Over the whole screen, as the main window is: the same area to paint.
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->geometry());
#endif

    FirstPaint firstPaint(&window);
    window.show();
    return app.exec();
}
