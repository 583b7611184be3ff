/*
 * Filters a widget's paint events to queue deferred work on a single-shot timer.
 */
#include "forms/AfterPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

AfterPaint::AfterPaint(QWidget *painted, int delay, std::function<bool()> needed,
                       std::function<void()> work)
    : QObject(painted), delay_(delay), needed_(std::move(needed)), work_(std::move(work))
{
    painted->installEventFilter(this);
}

bool AfterPaint::eventFilter(QObject *watched, QEvent *event)
{
    // With this object as the timer's context, a pending call is dropped if the object is
    // destroyed first.
    if (event->type() == QEvent::Paint && needed_())
        QTimer::singleShot(delay_, this, [this] { work_(); });
    return QObject::eventFilter(watched, event);
}
