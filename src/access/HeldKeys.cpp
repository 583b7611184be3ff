#include "access/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <QWidget>

bool KeyHoldTracker::Continues(std::uint64_t key, std::uint64_t timestamp, bool flagged) const
{
    const auto found = holds_.constFind(key);
    const bool known = found != holds_.cend();
    if (flagged) {
        // A repeat. Of a key whose first press was never seen, the hold counts as
        // begun before anything else (number 0). Where only flagged presses
        // repeat, one that comes longer than any repeat delay after the key's
        // last press begins a new hold: the release in between was lost.
        if (repeats_ == Repeats::FlaggedOrPaired || !known || timestamp == 0 ||
            found->pressedAt == 0)
            return true;
        return std::uint32_t(timestamp - found->pressedAt) <= kLongestRepeatDelayMs;
    }
    if (!known)
        return false;
    // A second press without a release: repeats reported as presses alone.
    if (found->down)
        return true;
    // The release and press of one repeat. The difference is taken in 32 bits,
    // so that X's time stamps, which wrap there, still compare.
    return repeats_ == Repeats::FlaggedOrPaired && timestamp != 0 && found->releasedAt != 0 &&
           std::uint32_t(timestamp - found->releasedAt) <= kRepeatGapMs;
}

bool KeyHoldTracker::Press(std::uint64_t key, std::uint64_t timestamp, bool flagged)
{
    const bool continues = Continues(key, timestamp, flagged);
    Hold &hold = holds_[key];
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

namespace {

// The physical key where the window system names it, so that a hold stays one
// hold while modifiers change the key it types.
std::uint64_t KeyId(const QKeyEvent *key)
{
    return key->nativeScanCode() ? (std::uint64_t(1) << 32) | key->nativeScanCode()
                                 : std::uint64_t(std::uint32_t(key->key()));
}

} // namespace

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
        const bool flagged = key->isAutoRepeat();
        const bool continues = tracker_.Continues(id, key->timestamp(), flagged);
        const bool through = tracker_.Press(id, key->timestamp(), flagged);
        decided_.insert(id, Decision{through, flagged && !continues});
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
            const bool flagged = key->isAutoRepeat();
            decision.fresh = flagged && !tracker_.Continues(id, key->timestamp(), flagged);
            decision.through = tracker_.Press(id, key->timestamp(), flagged);
        }
        decided_.remove(id);
        if (!decision.through)
            return true; // held since before what is on screen now
        if (decision.fresh) {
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
