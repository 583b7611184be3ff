#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// A screen of the window changes many controls at once. On X11 the toolkit
// asks the X server where the pointer is for every control shown or hidden
// while the pointer is over the window, and waits for each answer: five round
// trips when the first question comes, most of the time its frame takes.
//
// Pause(), called before each control is shown or hidden, lets the window
// forget the pointer for the change, as if it had left the window; once the
// change is on the screen the window is told again where the pointer is, with
// one question to the server for the whole change, after the frame rather
// than before it. The control under the pointer then gets its enter event (a
// flat button its raised frame) as it would have.
//
// Only on X11, where asking for the pointer costs a round trip; elsewhere, and
// while the pointer is not over the window, Pause() does nothing.
class PointerPause : public QObject {
public:
    // A child of `window`, a top-level widget, so it goes with it.
    explicit PointerPause(QWidget *window);

    void Pause();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Resume();

    QWidget *window_;
    bool enabled_;
    bool paused_ = false;
    // Resumes should no frame come (nothing changed on the screen).
    QTimer fallback_;
};
