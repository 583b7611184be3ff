// Start-up time and memory up to the first paint of a window, then exit.
//
// Built twice from this file: with BENCH_MAIN_WINDOW it starts the way the
// program does (src/main.cpp: the look, the main window and the hidden about
// box); without it, a plain widget with one label covering the screen, as a
// floor to compare with. Both use the same style and the same compiler flags.
//
// Prints one line of key=value figures:
//   since_main_ms    from entering main() to the first frame's arrival
//   since_launch_ms  from the launch time in BENCH_LAUNCH_US (wall clock, set
//                    by the runner) to the first frame's arrival; -1 without it
//   rss_kb, hwm_kb   VmRSS and VmHWM at that moment
//   unpainted        visible widgets of the window not painted in that frame
//                    (0 when the frame is the whole window)
//   background       1 when the frame drew the main window's background picture
// With BENCH_SMAPS=FILE the process's memory map (/proc/self/smaps) at that
// moment is copied to FILE, to see where the resident memory goes.

#include "BenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStyleFactory>
#include <QWidget>

#ifdef BENCH_MAIN_WINDOW
#include "windows/About.h"
#include "windows/Main.h"
#include "platform/Startup.h"
#include "forms/Widgets.h"
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

const bench::Clock::time_point mainStart = bench::Clock::now();

// On X11, waits until the X server has carried out every request sent so far,
// the frame's image among them: one round trip through the connection of the
// xcb platform plugin. libxcb is already loaded by the plugin; it is looked up
// rather than linked, so the benchmark needs no X development files.
void WaitForXServer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    void *xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!xcb)
        return;
    struct Cookie {
        unsigned int sequence;
    };
    using Request = Cookie (*)(void *);
    using Reply = void *(*)(void *, Cookie, void **);
    auto request = reinterpret_cast<Request>(dlsym(xcb, "xcb_get_input_focus"));
    auto reply = reinterpret_cast<Reply>(dlsym(xcb, "xcb_get_input_focus_reply"));
    if (request && reply) {
        void *error = nullptr;
        std::free(reply(x11->connection(), request(x11->connection()), &error));
        std::free(error);
    }
    dlclose(xcb);
#endif
}

// Waits for the first paint of the window. Qt paints every dirty widget of a
// window in one pass and then flushes the pass to the window system, so once
// the event loop comes round again after the first Paint event the frame has
// been sent; a round trip to the X server then makes sure it has arrived.
// The widgets painted in that pass are counted, to check the frame was the
// whole window and not a part of it.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window, QWidget *background)
        : window_(window), background_(background)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == window_) {
            painted_.insert(static_cast<QWidget *>(watched));
            if (!seen_) {
                seen_ = true;
                QMetaObject::invokeMethod(this, [this] { Done(); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Done()
    {
        done_ = true;
        WaitForXServer();
        const bench::Clock::time_point painted = bench::Clock::now();
        const long long wall = bench::WallMicroseconds();
        const long long launch = bench::LaunchMicroseconds();
        const long rss = bench::StatusKilobytes("VmRSS");
        const long hwm = bench::StatusKilobytes("VmHWM");
        if (const char *copy = std::getenv("BENCH_SMAPS")) {
            QFile in(QStringLiteral("/proc/self/smaps"));
            QFile out(QString::fromLocal8Bit(copy));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
        }
        const double sinceLaunch = launch < 0 ? -1.0 : double(wall - launch) / 1000.0;

        int unpainted = 0;
        QList<QWidget *> widgets = window_->findChildren<QWidget *>();
        widgets.append(window_);
        for (QWidget *w : widgets)
            if (w->isVisible() && !w->visibleRegion().isEmpty() && !painted_.contains(w))
                ++unpainted;
        int background = 0;
#ifdef BENCH_MAIN_WINDOW
        if (auto *back = qobject_cast<BackgroundImage *>(background_.data()))
            background = painted_.contains(back) && back->isPictureReady() ? 1 : 0;
#endif
        std::printf("since_main_ms=%.3f since_launch_ms=%.3f rss_kb=%ld hwm_kb=%ld "
                    "unpainted=%d background=%d\n",
                    bench::MillisecondsBetween(mainStart, painted), sinceLaunch, rss, hwm,
                    unpainted, background);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget *window_;
    QPointer<QWidget> background_;
    QSet<QWidget *> painted_;
    bool seen_ = false;
    bool done_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
#ifdef BENCH_MAIN_WINDOW
    if (!startup::BeforeApplication())
        return 1;
    QApplication app(argc, argv);
    if (!startup::AfterApplication())
        return 1;
    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    QWidget &window = FrmMain;
    QWidget *background = FrmMain.Back;
#else
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("english-test"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QWidget window;
    QLabel label(QStringLiteral("Тест по английскому языку"), &window);
    label.move(20, 20);
    // Over the whole screen, as the main window is: the same area to paint.
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->geometry());
    QWidget *background = nullptr;
#endif

    FirstPaint firstPaint(&window, background);
    window.show();
#ifdef BENCH_MAIN_WINDOW
    FrmMain.activateWindow();
#endif
    return app.exec();
}
