// How closely the test clock keeps time, on the real main window.
//
//   clock_bench fast
//       logs in as "Fast forward" and waits for the time-up warning: the time
//       for the 1501 ticks of 10 ms against the ideal 15.01 s.
//   clock_bench normal [TICKS]
//       logs in with an ordinary name and records when each of the first TICKS
//       (30) ticks of 1000 ms arrives: the total against TICKS seconds, the
//       deviation of each interval from 1000 ms and the drift at the end.
//
// Only figures are printed; nothing is judged.

#include "BenchSupport.h"

#include "windows/About.h"
#include "windows/Main.h"
#include "platform/Startup.h"
#include "engine/TestEngine.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using bench::Clock;

// Notes when a message box comes up and presses its OK button once the box's
// own event loop runs.
class BoxWatcher : public QObject {
public:
    BoxWatcher() { qApp->installEventFilter(this); }

    bool seen = false;
    Clock::time_point shownAt;
    QString text;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !seen) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                shownAt = Clock::now();
                seen = true;
                text = box->text();
                QMetaObject::invokeMethod(
                    box,
                    [box] {
                        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                            ok->click();
                        else
                            box->done(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        if (event->type() == QEvent::Hide && seen && qobject_cast<QMessageBox *>(watched))
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// Records the arrival of every tick before the window handles it, so the tick
// that puts up the time-up warning is timed when it comes, not when the box
// has gone.
void RecordTicksFirst(TFrmMain &window, std::vector<Clock::time_point> &ticks)
{
    QObject::disconnect(window.Timer1, &QTimer::timeout, &window, &TFrmMain::Timer1Timer);
    QObject::connect(window.Timer1, &QTimer::timeout, &window,
                     [&ticks] { ticks.push_back(Clock::now()); });
    QObject::connect(window.Timer1, &QTimer::timeout, &window, &TFrmMain::Timer1Timer);
}

struct IntervalStats {
    double mean = 0;
    double min = 0;
    double max = 0;
    double meanAbsDeviation = 0;
    double maxAbsDeviation = 0;
};

IntervalStats Intervals(Clock::time_point start, const std::vector<Clock::time_point> &ticks,
                        double nominal)
{
    IntervalStats stats;
    if (ticks.empty())
        return stats;
    stats.min = 1e300;
    Clock::time_point previous = start;
    for (const Clock::time_point &tick : ticks) {
        const double interval = bench::MillisecondsBetween(previous, tick);
        const double deviation = std::fabs(interval - nominal);
        stats.mean += interval;
        stats.meanAbsDeviation += deviation;
        stats.min = std::min(stats.min, interval);
        stats.max = std::max(stats.max, interval);
        stats.maxAbsDeviation = std::max(stats.maxAbsDeviation, deviation);
        previous = tick;
    }
    stats.mean /= double(ticks.size());
    stats.meanAbsDeviation /= double(ticks.size());
    return stats;
}

void LogIn(TFrmMain &window, const QString &name)
{
    window.Edit1->setText(name);
    window.Button1->click();
}

int RunFast(TFrmMain &window)
{
    const int interval = engine::TestEngine::kFastInterval;
    const int budget = engine::TestEngine::kTimeBudgetSeconds;
    std::vector<Clock::time_point> ticks;
    ticks.reserve(std::size_t(budget) + 16);
    RecordTicksFirst(window, ticks);
    BoxWatcher watcher;

    LogIn(window, QStringLiteral("Fast forward"));
    // The timer is switched on as the login's last step.
    const Clock::time_point start = Clock::now();
    if (window.Timer1->interval() != interval)
        std::printf("note: the timer interval is %d ms, not %d\n", window.Timer1->interval(),
                    interval);

    // Safety net only: give up long after the ideal time.
    QTimer::singleShot(budget * interval * 4 + 10000, qApp, [] {
        std::printf("note: no time-up warning came\n");
        QCoreApplication::exit(1);
    });
    const int rc = QApplication::exec();

    const double ideal = double(budget) * interval;
    const double elapsed = watcher.seen ? bench::MillisecondsBetween(start, watcher.shownAt) : -1;
    const IntervalStats stats = Intervals(start, ticks, interval);
    std::printf("fast_ticks=%zu fast_elapsed_ms=%.1f fast_ideal_ms=%.1f fast_ratio=%.4f "
                "fast_excess_ms=%.1f\n",
                ticks.size(), elapsed, ideal, elapsed / ideal, elapsed - ideal);
    std::printf("fast_interval_mean_ms=%.3f fast_interval_min_ms=%.3f fast_interval_max_ms=%.3f "
                "fast_mean_abs_dev_ms=%.3f fast_max_abs_dev_ms=%.3f\n",
                stats.mean, stats.min, stats.max, stats.meanAbsDeviation, stats.maxAbsDeviation);
    const bool backOnLogin = window.Edit1->isVisibleTo(&window) && !window.LB->isVisibleTo(&window);
    std::printf("fast_warning=\"%s\" fast_back_on_login=%s\n", watcher.text.toUtf8().constData(),
                backOnLogin ? "yes" : "no");
    return rc;
}

int RunNormal(TFrmMain &window, int count)
{
    const int interval = engine::TestEngine::kNormalInterval;
    std::vector<Clock::time_point> ticks;
    ticks.reserve(std::size_t(count));
    RecordTicksFirst(window, ticks);
    QObject::connect(window.Timer1, &QTimer::timeout, qApp, [&ticks, count] {
        if (int(ticks.size()) >= count)
            QCoreApplication::quit();
    });

    LogIn(window, QStringLiteral("Иванова Мария"));
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(count * interval * 2 + 10000, qApp, [] {
        std::printf("note: the ticks stopped coming\n");
        QCoreApplication::exit(1);
    });
    const int rc = QApplication::exec();
    window.Timer1->stop();

    const double ideal = double(count) * interval;
    const double total = ticks.empty() ? -1 : bench::MillisecondsBetween(start, ticks.back());
    const IntervalStats stats = Intervals(start, ticks, interval);
    // Drift: how far the last tick is from where the ideal clock puts it.
    std::printf("normal_ticks=%zu normal_elapsed_ms=%.3f normal_ideal_ms=%.1f "
                "normal_drift_ms=%.3f\n",
                ticks.size(), total, ideal, total - double(ticks.size()) * interval);
    std::printf("normal_interval_mean_ms=%.3f normal_interval_min_ms=%.3f "
                "normal_interval_max_ms=%.3f normal_mean_abs_dev_ms=%.3f "
                "normal_max_abs_dev_ms=%.3f\n",
                stats.mean, stats.min, stats.max, stats.meanAbsDeviation, stats.maxAbsDeviation);
    std::printf("normal_seconds_left=%d normal_display=%s\n", window.Engine().SecondsLeft(),
                window.Panel2->text().toUtf8().constData());
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *mode = argc > 1 ? argv[1] : "";
    const bool fast = std::strcmp(mode, "fast") == 0;
    if (!fast && std::strcmp(mode, "normal") != 0) {
        std::fprintf(stderr, "usage: %s fast | normal [TICKS]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;

    if (!startup::BeforeApplication())
        return 1;
    QApplication app(argc, argv);
    if (!startup::AfterApplication())
        return 1;

    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    FrmMain.show();
    QCoreApplication::processEvents();

    const int rc = fast ? RunFast(FrmMain) : RunNormal(FrmMain, count);
    std::fflush(stdout);
    return rc;
}
