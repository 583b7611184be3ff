#pragma once

#include <QObject>

#include <vector>

class QPushButton;
class QWidget;

// Where the keyboard goes in the main window. Enter presses the one button
// on screen, wherever the focus is, and Escape does nothing: an
// application-wide filter, so that no control's own handling of the keys
// comes first. A window activated with no control focused gives the focus to
// its first tab stop; a hidden control leaves the focus with the window; a
// closed box gives the keyboard back.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FocusFirstTabStop();

    QWidget *window_;
    std::vector<QPushButton *> buttons_;
    const std::vector<QWidget *> &tabStops_;
};
