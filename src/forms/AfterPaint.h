#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Work that would hold up a window's first frame, done once the window is on
// the screen: each time `painted` is painted while `needed` says the work is
// still to do, `work` runs `delay` milliseconds later. The work itself checks
// that it is still wanted then; it may be asked for more than once.
class AfterPaint : public QObject {
public:
    // A child of `painted`, so it goes with the widget.
    AfterPaint(QWidget *painted, int delay, std::function<bool()> needed, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int delay_;
    std::function<bool()> needed_;
    std::function<void()> work_;
};
