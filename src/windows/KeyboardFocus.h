#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

class QPushButton;
class QWidget;

// Where the keyboard goes in the main window. Enter presses the one button
// on screen, wherever the focus is, and Escape does nothing: an
// application-wide filter, so that no control's own handling of the keys
// comes first. A window activated with no control focused gives the focus to
// its first tab stop; a hidden control leaves the focus with the window; a
// closed box gives the keyboard back, on an X11 screen with no window manager
// as the box goes (x11focus).
class KeyboardFocus : public QObject {
public:
    // `buttons`: those Enter presses, the first visible and enabled one;
    // `tabStops`: the window's, in the order Tab visits them.
    KeyboardFocus(QWidget *window, std::vector<QPushButton *> buttons,
                  const std::vector<QWidget *> &tabStops);
    ~KeyboardFocus() override;

    // The button Enter presses now; nullptr if none is on screen.
    QPushButton *VisibleDefaultButton() const;
    // The window became active.
    void Activated();
    // Hides a control; if it had the focus, the window keeps it.
    void Hide(QWidget *widget);
    // A box over the window closed.
    void ReturnFromModal();
    // Whether the window stays as it is when the boxes shown from now on
    // close (true until told otherwise). Only then does the keyboard go back
    // as a box goes; a box after which the window changes, or another box
    // comes, gives it back once the window is ready for it.
    void SetWindowStays(bool stays);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FocusFirstTabStop();
    void BoxShown(QWidget *box);
    void BoxVisibleChanged(bool visible);

    QWidget *window_;
    std::vector<QPushButton *> buttons_;
    const std::vector<QWidget *> &tabStops_;
    // The box now over the window, when the keyboard goes back as it closes.
    QPointer<QWidget> box_;
    // The box closing now with the pointer over it, until the toolkit takes
    // it off the list of modal windows.
    QPointer<QWindow> closing_;
    bool handedBack_ = false; // to the window, as the last box went
    bool windowStays_ = true;
};
