#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QtGlobal>

#include <cstdint>

class QKeyEvent;

// Which key presses are new and which only continue a key held down.
//
// A held key repeats. On X11 Qt flags a repeat only where it recognises the
// release and press pair of one, which it does only when both are already
// waiting when it reads the release, and with a busy event loop
// (the clock ticking) most pairs arrive one at a time, as an ordinary release
// followed by an ordinary press. X gives both events of such a pair the same
// time stamp, while a person cannot release a key and press it again within a
// few milliseconds; so a press that follows its key's release within
// kRepeatGapMs continues the same hold.
//
// Each hold is numbered when it begins. When something new comes up (a box, a
// screen of the test) the number reached is noted, and from then on presses of
// holds that began before it are not delivered at all: a key held down acts
// once, where it was first pressed, and a new box only takes presses that began
// after it appeared.
//
// On Windows a key-down message says whether the key was down before it: set
// on every repeat of a held key, clear on a real press, as the window system
// keeps the state of the keys itself, whatever sent them. So there a press
// continues a hold exactly when it comes flagged (Repeats::Flagged), and the
// time stamps are no help: they tell when the program took the events from its
// queue, so after the program was held up for a moment the release of a key
// and the next real press of it come out a millisecond or two apart, and a
// repeat can come out long after the press before.
//
// Qt's own flag on Windows is not the window system's: Qt calls a press a
// repeat when it saw no release since the key's last press. A release can be
// lost on the way: Enter that closes a box at its press is released while the
// box still has the keyboard, and the release goes to the box and is gone
// with it (Wine loses it so). Qt then flags the next real press of Enter, half
// a second later, as a repeat. So the gate (HeldKeys) takes the flag from the
// key-down messages themselves (WindowsKeyDowns).
class KeyHoldTracker {
public:
    // Presses of the same key at most this far after its release continue the hold.
    static constexpr std::uint64_t kRepeatGapMs = 10;

    enum class Repeats {
        Flagged,         // only as the window system flags them (Windows)
        FlaggedOrPaired, // also as a release and a press at once (X11)
    };
#ifdef Q_OS_WIN
    static constexpr Repeats kWindowSystemRepeats = Repeats::Flagged;
#else
    static constexpr Repeats kWindowSystemRepeats = Repeats::FlaggedOrPaired;
#endif
    explicit KeyHoldTracker(Repeats repeats = kWindowSystemRepeats) : repeats_(repeats) {}

    // A press of `key` at `timestamp` (milliseconds; 0 when unknown); `flagged`
    // when the window system marked it as a repeat. Returns whether the press
    // belongs to a hold that began after the last NewScreen().
    bool Press(std::uint64_t key, std::uint64_t timestamp, bool flagged);
    // Whether a press of `key` at `timestamp` would continue a hold (a repeat),
    // whenever that hold began.
    bool Continues(std::uint64_t key, std::uint64_t timestamp, bool flagged) const;
    void Release(std::uint64_t key, std::uint64_t timestamp, bool flagged);
    // Something new has come up: keys down now no longer count for it.
    void NewScreen();
    // The keyboard went to another window, or away from the program: a release
    // may have gone unseen on the way, so no key counts as down any more. Holds
    // keep their numbers and release times, so repeats are still known.
    void KeyboardMoved();

private:
    struct Hold {
        std::uint64_t began = 0; // number of the hold; 0: began before anything was seen
        std::uint64_t releasedAt = 0;
        bool down = false;
    };
    Repeats repeats_;
    QHash<std::uint64_t, Hold> holds_;
    std::uint64_t lastHold_ = 0;
    std::uint64_t screenFrom_ = 0;
};

// Windows' own word on which key presses are new: the key-down messages that
// say the key was up before, counted by scan code as they reach the program.
// Qt turns a message into a key event at once or a little later, after more
// messages; so a press of a key with a new key-down not taken by a press yet
// is new, even where Qt flags it as a repeat, and every other press keeps
// Qt's flag (also where no messages are counted: on other window systems, and
// for key events that come from no message).
class WindowsKeyDowns : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // A key-down message of `scanCode` that says the key was up before.
    void NewKeyDown(quint32 scanCode) { ++seen_[scanCode]; }
    // The flag for a press of `scanCode` that Qt flagged as `qtFlagged`:
    // false when a new key-down of the key came since the last press taken.
    bool Flagged(quint32 scanCode, bool qtFlagged);

private:
    QHash<quint32, std::uint64_t> seen_;  // new key-downs, by scan code
    QHash<quint32, std::uint64_t> taken_; // of those, how many presses took
};

// The application's gate for key presses. It watches every key event the
// window system delivers to a window of the program, before any widget sees it,
// and drops presses that only continue a key held down since before the
// current box or screen came up. A window or box that is shown or activated
// counts as new by itself; the main window also says when its screen changes.
//
// A key that is a shortcut (F1, F2, F3, Ctrl+P, Ctrl+Q) never reaches the
// window as a press when it fires: Qt first asks the focused object with a
// shortcut-override event, then fires the shortcut instead. The gate decides on
// that event: a press that only continues a hold, or one held since before the
// screen, is taken as overridden, so the shortcut does not fire and the press
// goes on to the window, which does nothing with it. So a held shortcut key
// acts once, where it was first pressed.
class HeldKeys : public QObject {
    Q_OBJECT
public:
    // Installs the gate on the application the first time it is called.
    static HeldKeys &Instance();
    // The current window shows something new: keys held down now must be
    // released and pressed again before they act.
    static void NewScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HeldKeys(QObject *parent);
    // Whether the press `key` is a repeat, as the window system says.
    bool Flagged(const QKeyEvent *key);
    KeyHoldTracker tracker_;
    WindowsKeyDowns keyDowns_;
    // A press decided on at its shortcut-override event: whether it is let
    // through, and whether it begins a hold although flagged as a repeat.
    struct Decision {
        bool through = false;
        bool fresh = false;
    };
    // By key; the press itself follows unless a shortcut fired.
    QHash<std::uint64_t, Decision> decided_;
    bool resending_ = false;
};
