#include "forms/PointerPause.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kFallbackMs = 50;

} // namespace

PointerPause::PointerPause(QWidget *window)
    : QObject(window), window_(window),
      enabled_(QGuiApplication::platformName() == QLatin1String("xcb"))
{
    fallback_.setSingleShot(true);
    fallback_.setInterval(kFallbackMs);
    connect(&fallback_, &QTimer::timeout, this, [this] { Resume(); });
    window_->installEventFilter(this);
}

void PointerPause::Pause()
{
    if (!enabled_ || paused_ || !window_->underMouse())
        return;
    QWindow *handle = window_->windowHandle();
    if (!handle)
        return;
    // The toolkit's own leave: the control under the pointer is told it has
    // left, and no control shown or hidden now looks for the pointer.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle, &leave);
    paused_ = true;
    fallback_.start();
}

bool PointerPause::eventFilter(QObject *watched, QEvent *event)
{
    // The change is painted in this update; the pointer is asked for once it
    // has been handed to the window system.
    if (paused_ && watched == window_ && event->type() == QEvent::UpdateRequest)
        QTimer::singleShot(0, this, [this] { Resume(); });
    return QObject::eventFilter(watched, event);
}

void PointerPause::Resume()
{
    if (!paused_)
        return;
    paused_ = false;
    fallback_.stop();
    // A move of the pointer since has told the window already; over a box the
    // window is not under it, and the box closing tells it again.
    QWindow *handle = window_->windowHandle();
    if (!handle || !window_->isVisible() || window_->underMouse() ||
        QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const QPointF global = QCursor::pos(window_->screen());
    const QPointF local = window_->mapFromGlobal(global);
    if (!window_->rect().contains(local.toPoint()))
        return;
    QEnterEvent enter(local, local, global);
    QCoreApplication::sendEvent(handle, &enter);
}
