#pragma once

#include "windows/About.h"
#include "windows/Main.h"
#include "forms/Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// How long WhenBox waits for its box. A box with another title that is still
// open then is closed, and the test fails with both titles, instead of waiting
// in that box until the suite's time runs out.
constexpr int kBoxWaitMs = 20000;

// Runs `action` on the modal box with the given title once it is the active
// window. The box's nested event loop runs the check, as it would run a user's
// key press. Should a check fail inside, the box is closed so the test ends.
inline void WhenBox(const QString &title, std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    auto *waited = new QElapsedTimer;
    auto *since = new QElapsedTimer;
    since->start();
    const auto stop = [poll, waited, since] {
        poll->stop();
        poll->deleteLater();
        delete waited;
        delete since;
    };
    QObject::connect(poll, &QTimer::timeout, poll, [waited, since, stop, title, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->windowTitle() != title) {
            if (since->elapsed() < kBoxWaitMs)
                return;
            // Never came: a box of another title would hold the test up.
            if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                const QByteArray message = "no box \"" + title.toUtf8() + "\" within " +
                                           QByteArray::number(kBoxWaitMs / 1000) + " s; \"" +
                                           modal->windowTitle().toUtf8() + "\" was open instead";
                QTest::qFail(message.constData(), __FILE__, __LINE__);
                dialog->done(0);
            }
            stop();
            return;
        }
        if (!waited->isValid())
            waited->start();
        if (QApplication::activeWindow() != modal && waited->elapsed() < 2000)
            return;
        stop();
        QPointer<QWidget> box = modal;
        action(modal);
        if (QTest::currentTestFailed() && box && box->isVisible())
            if (auto *dialog = qobject_cast<QDialog *>(box.data()))
                dialog->done(0);
    });
    poll->start();
}

// Sends a key press and release where a real one would go: to the focused
// widget of the window, or to the window itself when nothing has the focus.
inline void PressKey(QWidget *window, Qt::Key key)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    if (QApplication::focusWidget() && QApplication::focusWidget()->window() == window)
        target = QApplication::focusWidget();
    QTest::keyClick(target, key);
}

// Types text, Cyrillic included, into a widget key by key.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline QPushButton *BoxButton(QWidget *box, QMessageBox::StandardButton which)
{
    auto *messageBox = qobject_cast<QMessageBox *>(box);
    return messageBox ? qobject_cast<QPushButton *>(messageBox->button(which)) : nullptr;
}

// Ticks of the test clock, a second each, given at once instead of waited
// for; as from the timer, only while it runs (its own ticks may come between).
inline void Ticks(TFrmMain &w, int count)
{
    for (int i = 0; i < count && w.Timer1->isActive(); ++i)
        w.Timer1Timer();
}

// The program's two windows, as main() makes them.
struct Program {
    std::unique_ptr<TFrmMain> FrmMain = std::make_unique<TFrmMain>();
    std::unique_ptr<TForm1> Form1 = std::make_unique<TForm1>(FrmMain.get());

    Program()
    {
        FrmMain->SetAboutBox(Form1.get());
        FrmMain->show();
        if (!QTest::qWaitForWindowExposed(FrmMain.get()))
            qWarning("the main window was not exposed");
        FrmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(FrmMain.get()))
            qWarning("the main window did not become active");
    }
    ~Program()
    {
        Form1.reset();
        FrmMain.reset();
    }

    // No control of the main window has the keyboard focus.
    bool NoControlFocused() const
    {
        QWidget *focused = FrmMain->focusWidget();
        return focused == nullptr || focused == FrmMain.get();
    }

    void LogIn(const QString &name)
    {
        FrmMain->Edit1->setFocus();
        TypeText(FrmMain->Edit1, name);
        PressKey(FrmMain.get(), Qt::Key_Return);
    }
};
