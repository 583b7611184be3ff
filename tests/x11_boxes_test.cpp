// On a real X server with no window manager: each box over the main window
// closes off the screen, and the main window has the keyboard again, at the
// X server as well as in the program, on the control the test taker had or
// on the one the next screen gives. The window asks for the keyboard as the
// box goes, and the toolkit is told the box is no longer modal while it hides
// it; a box shown again must still hold the window.
#include "UiTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const QString kAbort = QStringLiteral("Тест: Прерывание");
const QString kExit = QStringLiteral("Тест: Выход");
const QString kWarning = QStringLiteral("Тест: Внимание");
const QString kAbout = QStringLiteral("Form1");

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window that has the keyboard at the X server.
xcb_window_t ServerFocus()
{
    xcb_connection_t *c = Connection();
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_NONE};
    std::free(reply);
    return focus;
}

// Whether the X server shows the window (false also once it is gone).
bool ServerShows(xcb_window_t window)
{
    xcb_connection_t *c = Connection();
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace

class X11BoxesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !Connection())
            QSKIP("needs an X server");
    }

    void theKeyboardComesBackWhenABoxCloses_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focus"); // the control that has it after
        QTest::newRow("the blank-name warning") << "blank" << "Edit1";
        QTest::newRow("the exit question answered No") << "exit" << "Edit1";
        QTest::newRow("the abort question answered No") << "abort no" << "LB";
        QTest::newRow("the abort question answered Yes") << "abort yes" << "Edit1";
        QTest::newRow("the about box over a question") << "about" << "LB";
        QTest::newRow("time up while the abort question is open") << "time up" << "Edit1";
    }

    void theKeyboardComesBackWhenABoxCloses()
    {
        QFETCH(QString, box);
        QFETCH(QString, focus);
        Program p;
        TFrmMain &w = *p.FrmMain;
        const bool onQuestion = box.startsWith(QLatin1String("abort")) || box == "about" || box == "time up";
        if (onQuestion) {
            p.LogIn(QStringLiteral("Иванова Мария"));
            QTRY_VERIFY(w.LB->isVisible());
            PressKey(&w, Qt::Key_Tab); // to the options
            QTRY_COMPARE(QApplication::focusWidget(), w.LB);
        }

        xcb_window_t boxWindow = XCB_NONE;
        bool wasShown = false;
        const auto close = [&](QWidget *b, QMessageBox::StandardButton button) {
            boxWindow = static_cast<xcb_window_t>(b->winId());
            wasShown = ServerShows(boxWindow);
            if (QPushButton *pressed = BoxButton(b, button))
                pressed->click();
            else if (auto *dialog = qobject_cast<QDialog *>(b))
                dialog->done(0);
        };
        QTest::qWait(50);
        if (box == "blank") {
            WhenBox(kWarning, [&](QWidget *b) { close(b, QMessageBox::Ok); });
            PressKey(&w, Qt::Key_Return);
        } else if (box == "exit") {
            WhenBox(kExit, [&](QWidget *b) { close(b, QMessageBox::No); });
            w.SpeedButton1->click();
        } else if (box == "abort no" || box == "abort yes") {
            WhenBox(kAbort, [&](QWidget *b) {
                close(b, box == "abort no" ? QMessageBox::No : QMessageBox::Yes);
            });
            w.SpeedButton2->click();
        } else if (box == "about") {
            WhenBox(kAbout, [&](QWidget *b) { close(b, QMessageBox::NoButton); });
            w.SpeedButton3->click();
        } else if (box == "time up") {
            // The clock runs out under the question: it goes, and the warning
            // comes in its place.
            WhenBox(kWarning, [&](QWidget *b) { close(b, QMessageBox::Ok); });
            WhenBox(kAbort, [&](QWidget *) { Ticks(w, 2000); });
            w.SpeedButton2->click();
        }
        QVERIFY(wasShown);
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QTRY_COMPARE(ServerFocus(), static_cast<xcb_window_t>(w.winId()));
        QVERIFY(!ServerShows(boxWindow));
        QWidget *expected = focus == "LB" ? static_cast<QWidget *>(w.LB) : w.Edit1;
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    // Where the pointer is as a box closes by its keys: over the box, or over
    // the window beside it. Either way the window knows afterwards that the
    // pointer is over it, so that the next box takes the hover frame off the
    // button the pointer is on.
    void thePointerIsOverTheWindowAfterABox_data()
    {
        QTest::addColumn<bool>("overBox");
        QTest::newRow("over the box") << true;
        QTest::newRow("over the window beside the box") << false;
    }

    void thePointerIsOverTheWindowAfterABox()
    {
        QFETCH(bool, overBox);
        Program p;
        TFrmMain &w = *p.FrmMain;
        QCursor::setPos(w.mapToGlobal(QPoint(10, 10))); // far from the box in the middle
        QTRY_VERIFY(w.underMouse());
        bool wasOverBox = false;
        WhenBox(kAbout, [&](QWidget *b) {
            if (overBox) {
                QCursor::setPos(b->mapToGlobal(b->rect().center()));
                wasOverBox = QTest::qWaitFor([b] { return b->underMouse(); });
            }
            qobject_cast<QDialog *>(b)->done(0);
        });
        QTest::qWait(50);
        w.SpeedButton3->click();
        QCOMPARE(wasOverBox, overBox);
        QTRY_VERIFY(w.underMouse());

        QCursor::setPos(w.SpeedButton1->mapToGlobal(w.SpeedButton1->rect().center()));
        QTRY_VERIFY(w.SpeedButton1->underMouse());
        bool hoverLeft = false;
        WhenBox(kExit, [&](QWidget *b) {
            hoverLeft = !w.SpeedButton1->underMouse();
            BoxButton(b, QMessageBox::No)->click();
        });
        w.SpeedButton1->click();
        QVERIFY(hoverLeft);
    }

    // The about box is shown again and again from the same window.
    void theAboutBoxHoldsTheWindowEachTime()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        for (int time = 0; time < 3; ++time) {
            bool modal = false;
            WhenBox(kAbout, [&](QWidget *b) {
                modal = b->windowHandle()->modality() != Qt::NonModal &&
                        QApplication::activeModalWidget() == b;
                qobject_cast<QDialog *>(b)->done(0);
            });
            QTest::qWait(50);
            w.SpeedButton3->click();
            QVERIFY2(modal, qPrintable(QStringLiteral("time %1").arg(time + 1)));
            QTRY_COMPARE(QApplication::activeWindow(), &w);
            QTRY_COMPARE(ServerFocus(), static_cast<xcb_window_t>(w.winId()));
        }
    }
};

QTEST_MAIN(X11BoxesTest)
#include "x11_boxes_test.moc"
