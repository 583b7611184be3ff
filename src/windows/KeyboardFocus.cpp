#include "windows/KeyboardFocus.h"

#include "access/HeldKeys.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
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
    // with the next control as Qt would have it.
    QWidget *focused = window_->focusWidget();
    const bool hadFocus = focused && (focused == widget || widget->isAncestorOf(focused));
    widget->setVisible(false);
    if (hadFocus) {
        if (QWidget *moved = window_->focusWidget())
            moved->clearFocus();
        // The screen reader's focus goes with it, to the window: otherwise the
        // reader would still hold the hidden control and take its return (the
        // name box, after "Завершить") for no change at all.
        if (QAccessible::isActive() && window_->isVisible()) {
            QAccessibleEvent event(window_, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void KeyboardFocus::ReturnFromModal()
{
    // Without a window manager nothing gives the keyboard back to the main
    // window when a box closes; ask for it, so the test taker can type on.
    if (window_->isVisible())
        window_->activateWindow();
    // A key that closed the box, still held, must not act on the window.
    HeldKeys::NewScreen();
}
