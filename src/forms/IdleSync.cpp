#include "forms/IdleSync.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTimer>
#include <QWidget>

IdleSync::IdleSync(QWidget *window)
    : QObject(window), window_(window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    window_->installEventFilter(this);
    for (QWidget *widget : window_->findChildren<QWidget *>())
        widget->installEventFilter(this);
}

bool IdleSync::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) { // only widgets are watched
        const QRegion &region = static_cast<QPaintEvent *>(event)->region();
        if (!region.isEmpty()) {
            point_ = static_cast<QWidget *>(watched)->mapTo(window_, region.begin()->topLeft());
            // A paint comes inside the window's update, which hands the frame
            // over before the event loop runs this.
            if (!pending_)
                QTimer::singleShot(0, this, [this] { Sync(); });
            pending_ = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void IdleSync::Sync()
{
    if (!pending_)
        return;
    pending_ = false;
    QBackingStore *store = window_->backingStore();
    if (!store || !window_->isVisible())
        return;
    // Beginning a paint of one pixel the last frame drew makes the toolkit wait
    // for the server now; nothing is painted, and that pixel already shows what
    // the image holds.
    store->beginPaint(QRegion(point_.x(), point_.y(), 1, 1));
    store->endPaint();
}
