#include "HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <QWidget>

bool KeyHoldTracker::Press(std::uint64_t key, std::uint64_t timestamp, bool flagged)
{
    const bool known = holds_.contains(key);
    Hold &hold = holds_[key];
    bool continues = false;
    if (flagged) {
        // A repeat. Of a key whose first press was never seen, the hold counts as
        // begun before anything else (number 0).
        continues = repeats_ == Repeats::FlaggedOrPaired || !known || timestamp == 0 ||
                    hold.pressedAt == 0 ||
                    std::uint32_t(timestamp - hold.pressedAt) <= kLongestRepeatDelayMs;
    } else if (known && hold.down) {
        // A second press without a release: repeats reported as presses alone.
        continues = true;
    } else if (repeats_ == Repeats::FlaggedOrPaired && known && timestamp != 0 &&
               hold.releasedAt != 0) {
        // The release and press of one repeat. The difference is taken in 32 bits,
        // so that X's time stamps, which wrap there, still compare.
        continues = std::uint32_t(timestamp - hold.releasedAt) <= kRepeatGapMs;
    }
    if (!continues)
        hold.began = ++lastHold_;
    hold.down = true;
    hold.pressedAt = timestamp;
    return hold.began > screenFrom_;
}

void KeyHoldTracker::Release(std::uint64_t key, std::uint64_t timestamp, bool flagged)
{
    // A flagged release is half of a repeat whose press follows at once.
    if (flagged)
        return;
    Hold &hold = holds_[key];
    hold.down = false;
    hold.releasedAt = timestamp;
}

void KeyHoldTracker::NewScreen()
{
    screenFrom_ = lastHold_;
}

void KeyHoldTracker::KeyboardMoved()
{
    for (Hold &hold : holds_)
        hold.down = false;
}

HeldKeys::HeldKeys(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this] { tracker_.KeyboardMoved(); });
}

HeldKeys &HeldKeys::Instance()
{
    static QPointer<HeldKeys> gate;
    if (!gate)
        gate = new HeldKeys(qApp);
    return *gate;
}

void HeldKeys::NewScreen()
{
    Instance().tracker_.NewScreen();
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The window system delivers a key event to a window first, which passes
        // it on to its focused widget: each event is seen here once, whole.
        if (!watched->isWindowType() || resending_)
            break;
        const auto *key = static_cast<const QKeyEvent *>(event);
        // The physical key where the window system names it, so that a hold stays
        // one hold while modifiers change the key it types.
        const std::uint64_t id = key->nativeScanCode()
                                     ? (std::uint64_t(1) << 32) | key->nativeScanCode()
                                     : std::uint64_t(std::uint32_t(key->key()));
        if (event->type() == QEvent::KeyRelease) {
            tracker_.Release(id, key->timestamp(), key->isAutoRepeat());
            break;
        }
        if (!tracker_.Press(id, key->timestamp(), key->isAutoRepeat()))
            return true; // held since before what is on screen now
        if (key->isAutoRepeat()) {
            // Flagged as a repeat, yet a new press (its key's release was lost):
            // delivered as the new press it is, so that it acts like one.
            QKeyEvent fresh(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(), false,
                            key->count());
            fresh.setTimestamp(key->timestamp());
            resending_ = true;
            QCoreApplication::sendEvent(watched, &fresh);
            resending_ = false;
            return true;
        }
        break;
    }
    case QEvent::Show:
    case QEvent::WindowActivate: {
        if (!watched->isWidgetType())
            break;
        const auto *widget = static_cast<const QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            tracker_.NewScreen();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
