// On a real X server, the pointer held still over the window while its screen
// changes: afterwards the control under the pointer knows the pointer is over
// it (a flat button shows its raised frame, the cursor is its own), and a
// control hidden from under it no longer thinks so. The window forgets the
// pointer while a screen changes and asks for it once the change is painted.
#include "UiTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QWindow>

namespace {

// Puts the real pointer over the middle of `widget` (hidden or not) and waits
// until the window has been told.
bool PointAt(TFrmMain &w, QWidget *widget)
{
    const QPoint target = widget->mapTo(&w, widget->rect().center());
    QCursor::setPos(w.screen(), w.mapToGlobal(target));
    return QTest::qWaitFor([&] { return w.underMouse(); }, 5000);
}

void Answer(TFrmMain &w, int questions)
{
    for (int i = 0; i < questions; ++i)
        PressKey(&w, Qt::Key_Return);
}

} // namespace

class PointerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void theControlUnderAStillPointerKnowsIt_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("gone");
        // The first question's flat button and list, shown under the pointer.
        QTest::newRow("[прервать] with the first question") << "question" << "SpeedButton2" << "";
        QTest::newRow("the options with the first question") << "question" << "LB" << "";
        // The list goes from under the pointer, the result's button comes.
        QTest::newRow("the result's button over the options") << "result" << "Button3" << "LB";
        // Back to the login screen: the name box, an I-beam cursor over it.
        QTest::newRow("the name box after the result") << "login" << "Edit1" << "Button3";
    }

    void theControlUnderAStillPointerKnowsIt()
    {
        QFETCH(QString, screen);
        QFETCH(QString, under);
        QFETCH(QString, gone);
        Program p;
        TFrmMain &w = *p.FrmMain;
        auto *target = w.findChild<QWidget *>(under);
        QVERIFY(target);
        QWidget *hovered = target == w.LB ? w.LB->viewport() : target;
        if (screen == "login") {
            p.LogIn(QStringLiteral("Иванова Мария"));
            Answer(w, 31);
            QTRY_VERIFY(w.Panel1->isVisible());
        }
        QVERIFY(PointAt(w, target));
        if (screen == "question") {
            p.LogIn(QStringLiteral("Иванова Мария"));
        } else if (screen == "result") {
            p.LogIn(QStringLiteral("Иванова Мария"));
            // The pointer, over where the button will be, is on the options now.
            QTRY_VERIFY(w.LB->viewport()->underMouse());
            Answer(w, 31);
        } else {
            QVERIFY(PointAt(w, w.Button3));
            QTRY_VERIFY(w.Button3->underMouse());
            QVERIFY(PointAt(w, target));
            PressKey(&w, Qt::Key_Return); // "Завершить"
        }
        QTRY_VERIFY(target->isVisible());
        QTRY_VERIFY2(hovered->underMouse(), qPrintable(under));
        if (!gone.isEmpty()) {
            auto *left = w.findChild<QWidget *>(gone);
            QVERIFY(left && !left->isVisible());
            QVERIFY(!left->underMouse());
        }
        // The pointer is where the window thinks it is: no other control of
        // the screen is under it.
        for (QWidget *control : w.findChildren<QWidget *>())
            if (control->isVisible() && control->underMouse() && control != &w)
                QVERIFY2(control == hovered || control->isAncestorOf(hovered) ||
                             control == w.Back,
                         qPrintable(control->objectName()));
    }
};

QTEST_MAIN(PointerTest)
#include "pointer_test.moc"
