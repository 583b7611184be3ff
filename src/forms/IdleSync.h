#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// On X11 the window's image goes to the X server through shared memory, and
// the server reads it some time after the program has handed a frame over.
// Before the next paint of a part the server may still be reading, the
// toolkit waits for the server to catch up: a round trip at the start of
// nearly every frame. This makes that wait once the event loop is idle after
// a frame, so that the next frame, which follows a key press or a clock tick,
// need not. It does nothing on other platforms.
class IdleSync : public QObject {
public:
    // For `window`, a top-level window, and the widgets in it now (their paint
    // events tell what a frame drew).
    explicit IdleSync(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Sync();

    QWidget *window_;
    bool pending_ = false;
    QPoint point_; // a point the last frame drew, in the window's coordinates
};
