#include "access/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool KeyHoldTracker::Continues(std::uint64_t key, std::uint64_t timestamp, bool flagged) const
{
    // Where the window system flags every repeat, its flag alone tells.
    if (repeats_ == Repeats::Flagged || flagged)
        return flagged; // of a key whose first press was never seen: hold 0, from before anything
    const auto found = holds_.constFind(key);
    if (found == holds_.cend())
        return false;
    // A second press without a release: repeats reported as presses alone.
    if (found->down)
        return true;
    // The release and press of one repeat. The difference is taken in 32 bits,
    // so that X's time stamps, which wrap there, still compare.
    return timestamp != 0 && found->releasedAt != 0 &&
           std::uint32_t(timestamp - found->releasedAt) <= kRepeatGapMs;
}

bool KeyHoldTracker::Press(std::uint64_t key, std::uint64_t timestamp, bool flagged)
{
    const bool continues = Continues(key, timestamp, flagged);
    Hold &hold = holds_[key];
    if (!continues)
        hold.began = ++lastHold_;
    hold.down = true;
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

bool WindowsKeyDowns::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(eventType);
    Q_UNUSED(result);
#ifdef Q_OS_WIN
    // Bit 30 of a key-down message: the key was down before it. Bits 16 to 24:
    // the scan code and the extended-key bit, which Qt gives as the native scan
    // code of its key events.
    const auto *msg = static_cast<const MSG *>(message);
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        !(msg->lParam & (LPARAM(1) << 30)))
        NewKeyDown(quint32(msg->lParam >> 16) & 0x1ff);
#else
    Q_UNUSED(message);
#endif
    return false;
}

bool WindowsKeyDowns::Flagged(quint32 scanCode, bool qtFlagged)
{
    const std::uint64_t seen = seen_.value(scanCode);
    std::uint64_t &taken = taken_[scanCode];
    const bool fresh = taken != seen;
    taken = seen;
    return qtFlagged && !fresh;
}

HeldKeys::HeldKeys(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
#ifdef Q_OS_WIN
    qApp->installNativeEventFilter(&keyDowns_);
#endif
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

namespace {

// The physical key where the window system names it, so that a hold stays one
// hold while modifiers change the key it types.
std::uint64_t KeyId(const QKeyEvent *key)
{
    return key->nativeScanCode() ? (std::uint64_t(1) << 32) | key->nativeScanCode()
                                 : std::uint64_t(std::uint32_t(key->key()));
}

} // namespace

bool HeldKeys::Flagged(const QKeyEvent *key)
{
    return key->nativeScanCode() ? keyDowns_.Flagged(key->nativeScanCode(), key->isAutoRepeat())
                                 : key->isAutoRepeat();
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Sent to the focused object (or the window) before the press, and on to
        // its parents while none takes it: decided at the first.
        QObject *focus = QGuiApplication::focusObject();
        if (focus ? watched != focus : !watched->isWindowType())
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        const std::uint64_t id = KeyId(key);
        const bool flagged = Flagged(key);
        const bool continues = tracker_.Continues(id, key->timestamp(), flagged);
        const bool through = tracker_.Press(id, key->timestamp(), flagged);
        decided_.insert(id, Decision{through, key->isAutoRepeat() && !continues});
        if (continues || !through) {
            key->accept(); // no shortcut for it
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The window system delivers a key event to a window first, which passes
        // it on to its focused widget: each press is seen here once, whole. A
        // release is also taken where it reaches a widget straight from outside
        // (the test tools do that): seeing one twice changes nothing.
        const bool release = event->type() == QEvent::KeyRelease;
        if (resending_ || (!watched->isWindowType() && !(release && event->spontaneous())))
            break;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const std::uint64_t id = KeyId(key);
        if (release) {
            decided_.remove(id); // a press that fired a shortcut came no further
            tracker_.Release(id, key->timestamp(), key->isAutoRepeat());
            break;
        }
        const auto found = decided_.constFind(id);
        Decision decision;
        if (found != decided_.cend()) {
            decision = *found;
        } else {
            const bool flagged = Flagged(key);
            decision.fresh =
                key->isAutoRepeat() && !tracker_.Continues(id, key->timestamp(), flagged);
            decision.through = tracker_.Press(id, key->timestamp(), flagged);
        }
        decided_.remove(id);
        if (!decision.through)
            return true; // held since before what is on screen now
        if (decision.fresh) {
            // Flagged as a repeat by Qt, yet a new press (its key's release was lost):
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
