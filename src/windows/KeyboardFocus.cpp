#include "windows/KeyboardFocus.h"

#include "access/HeldKeys.h"
#include "platform/X11Focus.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

KeyboardFocus::KeyboardFocus(QWidget *window, std::vector<QPushButton *> buttons,
                             const std::vector<QWidget *> &tabStops)
    : window_(window), buttons_(std::move(buttons)), tabStops_(tabStops)
{
    qApp->installEventFilter(this);
}

KeyboardFocus::~KeyboardFocus()
{
    qApp->removeEventFilter(this);
}

QPushButton *KeyboardFocus::VisibleDefaultButton() const
{
    for (QPushButton *button : buttons_)
        if (button->isVisibleTo(window_) && button->isEnabled())
            return button;
    return nullptr;
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        BoxShown(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::WindowUnblocked && closing_ && watched == window_->windowHandle()) {
        // The box is off the toolkit's list of modal windows. Hiding a modal
        // window, the toolkit then asks the server where the pointer is and
        // which window is under it, to make up an Enter for the window the
        // pointer is over: two round trips, each waiting for the unmap
        // already on its way. Only a pointer over the box gets here, and
        // leaving the box for the window under it, it makes the server send
        // that Enter itself. The box's next exec() makes it modal again.
        closing_->setModality(Qt::NonModal);
        closing_ = nullptr;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != window_)
        return QObject::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the visible default button wherever the focus is. A key
        // held down repeats, and each repeat would answer a question unseen: the
        // key gate (HeldKeys) drops the repeats the window system sends, and a
        // repeat flagged as such never counts here either.
        // Accepted whatever its sender set, so that Qt hands the press on to no
        // parent widget, where the next screen's button would take it too.
        key->accept();
        if (!key->isAutoRepeat())
            if (QPushButton *button = VisibleDefaultButton())
                button->click();
        return true;
    case Qt::Key_Escape:
        key->accept();
        return true; // the window has no cancel button
    default:
        return QObject::eventFilter(watched, event);
    }
}

void KeyboardFocus::Activated()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused == window_)
        FocusFirstTabStop();
}

void KeyboardFocus::FocusFirstTabStop()
{
    for (QWidget *w : tabStops_)
        if (w->isVisibleTo(window_) && w->isEnabled()) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
}

void KeyboardFocus::Hide(QWidget *widget)
{
    // Hiding the focused control leaves the focus with the window itself, not
    // with the next control as Qt would have it. The focus is cleared before
    // the control goes: otherwise the next control would gain it and lose it
    // again, painted and announced for nothing.
    QWidget *focused = window_->focusWidget();
    const bool hadFocus = focused && (focused == widget || widget->isAncestorOf(focused));
    if (hadFocus)
        focused->clearFocus();
    widget->setVisible(false);
    if (hadFocus) {
        // The screen reader's focus goes with it, to the window: otherwise the
        // reader would still hold the hidden control and take its return (the
        // name box, after "Завершить") for no change at all.
        if (QAccessible::isActive() && window_->isVisible()) {
            QAccessibleEvent event(window_, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void KeyboardFocus::BoxShown(QWidget *box)
{
    if (box == window_ || !box->isWindow() || !box->isModal() || !box->windowHandle())
        return;
    handedBack_ = false;
    box_ = nullptr;
    if (!x11focus::NoWindowManager(*box->windowHandle()))
        return;
    box_ = box;
    connect(box->windowHandle(), &QWindow::visibleChanged, this,
            &KeyboardFocus::BoxVisibleChanged, Qt::UniqueConnection);
}

namespace {

// A question answered Yes: the window goes on to something else.
bool AnsweredYes(QWidget *box)
{
    auto *message = qobject_cast<QMessageBox *>(box);
    return message && message->clickedButton() &&
           message->buttonRole(message->clickedButton()) == QMessageBox::YesRole;
}

} // namespace

void KeyboardFocus::BoxVisibleChanged(bool visible)
{
    // Emitted as the box starts to hide, before the toolkit unblocks the
    // window and takes the box off the screen. Were the window to change
    // after the box (a new screen), the toolkit would hand it the keyboard
    // before the change, and a screen reader would follow the focus through
    // the controls on their way out.
    QWindow *handle = window_->windowHandle();
    QWidget *box = box_;
    if (visible || !box || sender() != box->windowHandle() || !windowStays_ || AnsweredYes(box) ||
        !handle || !window_->isVisible())
        return;
    box_ = nullptr;
    if (x11focus::HandOverThenUnmap(*handle, *box->windowHandle())) {
        handedBack_ = true;
        // With the pointer over the window beside the box, the server sends
        // no Enter as the box goes (the pointer stays where it is), and the
        // toolkit's own is needed: without it the window would not know the
        // pointer is over it, and the next box would leave the button under
        // the pointer drawn as hovered.
        if (box->underMouse())
            closing_ = box->windowHandle();
    }
}

void KeyboardFocus::SetWindowStays(bool stays)
{
    windowStays_ = stays;
}

void KeyboardFocus::ReturnFromModal()
{
    // Without a window manager nothing gives the keyboard back to the main
    // window when a box closes; ask for it, so the test taker can type on,
    // unless it was asked for as the box went.
    if (window_->isVisible() && !handedBack_)
        window_->activateWindow();
    handedBack_ = false;
    closing_ = nullptr;
    // A key that closed the box, still held, must not act on the window.
    HeldKeys::NewScreen();
}
