// On a real X server: after each kind of change the window makes, what the
// server shows of the window is what the window painted. The window's image
// reaches the server through shared memory, and between frames the window
// waits for the server to have read the last one; that wait must leave every
// pixel on the screen as it was painted.
#include "UiTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>

#include <cstdlib>

namespace {

const QString kAbort = QStringLiteral("Тест: Прерывание");

// The window's pixels as the X server has them.
QImage Shown(TFrmMain &w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window painted again, at the screen's density.
QImage Painted(TFrmMain &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ by more than `levels` in a colour.
int Differing(const QImage &a, const QImage &b, int levels)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(p[x]) - qRed(q[x])) > levels ||
                std::abs(qGreen(p[x]) - qGreen(q[x])) > levels ||
                std::abs(qBlue(p[x]) - qBlue(q[x])) > levels)
                ++count;
    }
    return count;
}

} // namespace

class X11FramesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        // A caret that blinks would differ between the two pictures.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    void theServerShowsEveryFrame_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the login screen") << "login";
        QTest::newRow("the first question") << "first";
        QTest::newRow("an answer chosen") << "answer";
        QTest::newRow("the next question") << "next";
        QTest::newRow("a clock tick") << "tick";
        QTest::newRow("the focus gone from the options") << "away";
        QTest::newRow("the focus back on the options") << "back";
        QTest::newRow("the abort box closed over an answer") << "box";
        QTest::newRow("the result") << "result";
    }

    void theServerShowsEveryFrame()
    {
        QFETCH(QString, change);
        Program p;
        TFrmMain &w = *p.FrmMain;
        if (change != "login") {
            p.LogIn(QStringLiteral("Иванова Мария"));
            w.Timer1->stop(); // no tick of its own between the two pictures
        }
        // Each change a frame after the last, as from a person.
        if (change == "answer" || change == "next" || change == "away" || change == "back" ||
            change == "box") {
            QTest::qWait(50);
            PressKey(&w, Qt::Key_Tab); // to the options
            QCOMPARE(QApplication::focusWidget(), w.LB);
            QTest::qWait(50);
            PressKey(&w, Qt::Key_Down);
            QVERIFY(w.LB->currentItem());
        }
        if (change == "away" || change == "back") {
            QTest::qWait(50);
            PressKey(&w, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != w.LB);
        }
        if (change == "back") {
            QTest::qWait(50);
            PressKey(&w, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), w.LB);
        }
        if (change == "next") {
            QTest::qWait(50);
            PressKey(&w, Qt::Key_Return);
        } else if (change == "tick") {
            QTest::qWait(50);
            w.Timer1Timer();
        } else if (change == "box") {
            bool asked = false;
            WhenBox(kAbort, [&](QWidget *box) {
                asked = true;
                BoxButton(box, QMessageBox::No)->click();
            });
            QTest::qWait(50);
            w.SpeedButton2->click();
            QVERIFY(asked);
            QTRY_COMPARE(QApplication::focusWidget(), w.LB);
        } else if (change == "result") {
            for (int i = 0; i < 31; ++i) {
                QTest::qWait(20);
                PressKey(&w, Qt::Key_Return);
            }
            QTRY_VERIFY(w.Panel1->isVisible());
        }
        QTest::qWait(300); // painted, handed over, and the wait after it done
        const QImage shown = Shown(w);
        const QImage painted = Painted(w);
        QCOMPARE(shown.size(), painted.size());
        // The background is drawn a part at a time on the screen and whole
        // here, a level apart at most.
        QCOMPARE(Differing(shown, painted, 2), 0);
    }
};

QTEST_MAIN(X11FramesTest)
#include "x11_frames_test.moc"
