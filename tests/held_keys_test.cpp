// Keys held down: the rule that tells a new press from a repeat, and the real
// windows fed with key events as the window system delivers them, repeats
// included.
#include "access/Accessibility.h"
#include "access/HeldKeys.h"
#include "platform/Look.h"
#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// What Qt does with the window system's key press before sending it: the
// shortcut-override event to the focused object, then the shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

const QString kWarning = QStringLiteral("Тест: Внимание");
const QString kAbort = QStringLiteral("Тест: Прерывание");
const QString kExit = QStringLiteral("Тест: Выход");

// X11's key code of Enter, as a real keyboard reports it.
constexpr quint32 kReturnScanCode = 36;
constexpr quint32 kSpaceScanCode = 65;

// The title of the box that is open, or empty.
QString OpenBox()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal->windowTitle() : QString();
}

// A timeline of key events sent where the window system would send them: to
// the window that has the keyboard. Every step runs from a timer of its own,
// so a step whose key opens a box (and waits in its event loop) does not hold
// up the steps after it. Time stamps are the steps' times.
class KeyScript {
public:
    explicit KeyScript(int key, quint32 scanCode, QString text,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        : key_(key), scanCode_(scanCode), text_(std::move(text)), modifiers_(modifiers)
    {
    }

    // Presses go to the shortcuts first, as Qt sends the window system's. Qt's
    // entry for that takes no scan code, so none is given at all.
    void TryShortcuts()
    {
        shortcuts_ = true;
        scanCode_ = 0;
    }

    void Press(int at, bool flagged = false) { Key(at, QEvent::KeyPress, flagged); }
    void Release(int at, bool flagged = false) { Key(at, QEvent::KeyRelease, flagged); }

    // A key held from `from` to `to`: the press, then after the usual delay of
    // 660 ms a repeat every 40 ms, then the release. X sends a repeat as a
    // release and a press with one time stamp, which Qt often cannot pair up
    // and flag; Windows sends a press flagged as a repeat.
    void Hold(int from, int to)
    {
        Press(from);
        for (int t = from + 660; t < to; t += 40)
            Step(t, [this, t] {
#ifdef Q_OS_WIN
                Send(QEvent::KeyPress, t, true);
#else
                Send(QEvent::KeyRelease, t, false);
                Send(QEvent::KeyPress, t, false);
#endif
            });
        Release(to);
    }

    void Step(int at, std::function<void()> action)
    {
        last_ = std::max(last_, at);
        QTimer::singleShot(at, Qt::PreciseTimer, qApp, std::move(action));
    }

    // Runs every step, and returns whether all ran in time with no box left
    // open at the end. A box still open then is closed, so that the test goes
    // on to its checks instead of waiting in the box.
    bool Run()
    {
        bool done = false;
        QString leftOpen;
        Step(last_ + 100, [&done, &leftOpen] {
            done = true;
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                leftOpen = box->windowTitle();
                box->done(0);
            }
        });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < last_ + 20000)
            QTest::qWait(20);
        if (!done)
            qWarning("the key script did not finish within %d ms", last_ + 20000);
        if (!leftOpen.isEmpty())
            qWarning("\"%s\" was still open at the end of the key script", qPrintable(leftOpen));
        return done && leftOpen.isEmpty();
    }

private:
    void Key(int at, QEvent::Type type, bool flagged)
    {
        Step(at, [this, at, type, flagged] { Send(type, at, flagged); });
    }

    void Send(QEvent::Type type, int at, bool flagged)
    {
        QWindow *window = QGuiApplication::focusWindow();
        if (!window)
            if (QWidget *modal = QApplication::activeModalWidget())
                window = modal->windowHandle();
        if (!window)
            return; // nothing of the program has the keyboard
        const quint64 timestamp = quint64(100000 + at);
        if (shortcuts_ && type == QEvent::KeyPress) {
            QObject *focus = window->focusObject() ? window->focusObject() : window;
            if (qt_sendShortcutOverrideEvent(focus, ulong(timestamp), key_, modifiers_, text_, flagged, 1))
                return; // a shortcut took it
        }
        QKeyEvent event(type, key_, modifiers_, scanCode_, 0, 0, text_, flagged);
        event.setTimestamp(timestamp);
        QCoreApplication::sendEvent(window, &event);
    }

    int key_;
    quint32 scanCode_;
    QString text_;
    Qt::KeyboardModifiers modifiers_;
    bool shortcuts_ = false;
    int last_ = 0;
};

// The step numbers of presses that a tracker fed `script` lets through, with
// the flags of the presses set right by Windows' key-down messages as the gate
// does. Steps: "P<key>@<ms>" press, "R<key>@<ms>" release, an "f" after either
// for a repeat as Qt flags it, "N" for a new screen, "K" for the keyboard
// moving to another window, "D<key>" for a key-down message of Windows that
// says the key was up before.
QString Delivered(const QString &script,
                  KeyHoldTracker::Repeats repeats = KeyHoldTracker::Repeats::FlaggedOrPaired)
{
    KeyHoldTracker tracker(repeats);
    WindowsKeyDowns keyDowns;
    QStringList out;
    const QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QString step = steps[i];
        if (step == QLatin1String("N")) {
            tracker.NewScreen();
            continue;
        }
        if (step == QLatin1String("K")) {
            tracker.KeyboardMoved();
            continue;
        }
        if (step.startsWith(QLatin1Char('D'))) {
            keyDowns.NewKeyDown(step.mid(1).toUInt());
            continue;
        }
        const bool flagged = step.endsWith(QLatin1Char('f'));
        if (flagged)
            step.chop(1);
        const qsizetype at = step.indexOf(QLatin1Char('@'));
        const auto key = step.mid(1, at - 1).toULongLong();
        const auto time = step.mid(at + 1).toULongLong();
        if (step.startsWith(QLatin1Char('P'))) {
            if (tracker.Press(key, time, keyDowns.Flagged(quint32(key), flagged)))
                out << QString::number(i);
        } else {
            tracker.Release(key, time, flagged);
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class HeldKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplyClassicLook();
        InstallToolkitTranslation();
    }

    void newPressesAreToldFromRepeats_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("delivered");
        // X's repeats: release and press with one time stamp, 40 ms apart.
        QTest::newRow("repeats pass until a new screen")
            << "P1@1000 R1@1660 P1@1660 R1@1700 P1@1700 N R1@1740 P1@1740 R1@2000 P1@2100"
            << "0 2 4 9";
        QTest::newRow("held since before the screen")
            << "P1@1000 N R1@1660 P1@1660 R1@1700 P1@1700" << "0";
        QTest::newRow("a hold begun after the screen repeats")
            << "N P1@1000 R1@1660 P1@1660" << "1 3";
        QTest::newRow("stamps up to 10 ms apart pair up")
            << "P1@1000 N R1@1660 P1@1661 R1@1700 P1@1710 R1@1750 P1@1761" << "0 7";
        QTest::newRow("flagged by the window system")
            << "P1@1000 N R1@1660f P1@1660f R1@1700f P1@1700f R1@1900 P1@2000" << "0 7";
        QTest::newRow("repeats as presses alone")
            << "P1@1000 N P1@1660 P1@1700 R1@1800 P1@1900" << "0 5";
        QTest::newRow("keys are held apart")
            << "P1@1000 N P2@1100 R1@1660 P1@1660 R2@1760 P2@1760 R1@1800 P1@1900" << "0 2 6 8";
        QTest::newRow("a quick second press is new")
            << "P1@1000 N R1@1080 P1@1130" << "0 3";
        QTest::newRow("no time stamps: every press after a release is new")
            << "P1@0 N R1@0 P1@0 R1@0 P1@0" << "0 3 5";
        QTest::newRow("a key held since before the program started")
            << "R1@500 P1@500 P2@600f R2@800 P2@900" << "4";
        // Released while another window had the keyboard: the next press is new,
        // while repeats that come after it moved are still known.
        QTest::newRow("release unseen") << "P1@1000 N K P1@5000" << "0 3";
        QTest::newRow("repeats after the keyboard moved")
            << "P1@1000 N K R1@1660 P1@1660 R1@1700f P1@1700f" << "0";
        QTest::newRow("the keyboard moved within a repeat")
            << "P1@1000 N R1@1660 K P1@1660" << "0";
        QTest::newRow("X's time stamps wrap at 32 bits")
            << "P1@4294966000 N R1@4294967290 P1@2 R1@30 P1@80" << "0 5";
    }

    void newPressesAreToldFromRepeats()
    {
        QFETCH(QString, script);
        QFETCH(QString, delivered);
        QCOMPARE(Delivered(script), delivered);
    }

    // Where every repeat is flagged (Windows), the flag alone tells: a release
    // and a press close together are a key typed twice, read late, and a
    // repeat read late is still a repeat.
    void onlyFlaggedRepeatsContinueWhereAllAreFlagged_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("a release and a press read together")
            << "P1@1000 N R1@3000 P1@3002 R1@3004 P1@3005" << "0 3 5";
        QTest::newRow("flagged repeats")
            << "P1@1000 N P1@1660f P1@1700f R1@1800 P1@1900" << "0 5";
        // Qt flags every second press of a key whose release it did not see,
        // so one it does not flag is new, also where the gate saw no release.
        QTest::newRow("a second press without a flag")
            << "P1@1000 N P1@1660 R1@1800 P1@1900" << "0 2 4";
        QTest::newRow("a repeat read long after the press before")
            << "P1@1000 N P1@1660f P1@3500f R1@3600 P1@3700" << "0 5";
        QTest::newRow("held since before the screen") << "P1@1000 N P1@1660f" << "0";
        QTest::newRow("a key held since before the program started")
            << "P1@500f N R1@800 P1@900" << "3";
        // Enter closes a box at its press, and its release goes to the box and
        // is lost with it. Qt, which saw no release, flags the next press of
        // Enter as a repeat (a flagged release and press); Windows' key-down
        // message says the key was up, so it is new. Held on, its repeats are
        // repeats again.
        QTest::newRow("the release lost with the box that closed")
            << "D1 P1@9267 N K N D1 R1@10037f P1@10037f N R1@10700f P1@10700f R1@10740f "
               "P1@10740f"
            << "1 7";
        QTest::newRow("two key-downs read before their presses")
            << "D1 D1 P1@1000 R1@1001 N P1@1002" << "2 5";
        QTest::newRow("a held key after its key-down")
            << "D1 P1@1000 R1@1660f P1@1660f N R1@1700f P1@1700f" << "1 3";
    }

    void onlyFlaggedRepeatsContinueWhereAllAreFlagged()
    {
        QFETCH(QString, script);
        QFETCH(QString, delivered);
        QCOMPARE(Delivered(script, KeyHoldTracker::Repeats::Flagged), delivered);
    }

    void aHeldKeyMovesTheTestOnOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("space"); // Space on the focused button instead of Enter
        QTest::newRow("Enter") << QStringLiteral("Ученик") << false;
        QTest::newRow("Enter, fast clock") << QStringLiteral("Fast forward") << false;
        QTest::newRow("Space on the button") << QStringLiteral("Ученик") << true;
    }

    void aHeldKeyMovesTheTestOnOnce()
    {
        QFETCH(QString, name);
        QFETCH(bool, space);
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(name);
        QCOMPARE(w.ProgressBar1->value(), 1);
        if (space)
            w.Button2->setFocus();
        KeyScript keys = space ? KeyScript(Qt::Key_Space, kSpaceScanCode, QStringLiteral(" "))
                               : KeyScript(Qt::Key_Return, kReturnScanCode, QStringLiteral("\r"));
        int during = 0, after = 0, again = 0;
        keys.Hold(0, 3000);
        keys.Step(2900, [&] { during = w.ProgressBar1->value(); });
        keys.Step(3100, [&] { after = w.ProgressBar1->value(); });
        keys.Hold(3300, 3400);
        keys.Step(3500, [&] { again = w.ProgressBar1->value(); });
        QVERIFY(keys.Run());
        // Space clicks a button when it is released: on X11 the first repeat's
        // release already does, on Windows (no release before the key comes
        // up) only the real one.
        const bool clickAtRelease =
            space && KeyHoldTracker::kWindowSystemRepeats == KeyHoldTracker::Repeats::Flagged;
        QCOMPARE(during, clickAtRelease ? 1 : 2);
        QCOMPARE(after, 2);
        QCOMPARE(again, 3);
        QVERIFY(w.Timer1->isActive());
    }

    // Windows: Enter closes the about box at its press, and its release goes to
    // the box and is lost with it (Wine loses it so). The next Enter, a new
    // press as the window system's key-down message says, answers the question
    // although Qt flags it as a repeat; held on, it answers once. Posted as the
    // window system's own messages, which Qt's key handling reads.
    void aPressWhoseReleaseWasLostActs()
    {
#ifndef Q_OS_WIN
        QSKIP("Windows' key messages");
#else
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Ученик"));
        QTRY_VERIFY(w.isActiveWindow());
        // Enter as a keyboard sends it to the window that has the keyboard: the
        // key-down says in bit 30 whether the key was down before.
        const auto post = [](UINT message, bool wasDown) {
            QWidget *modal = QApplication::activeModalWidget();
            QWindow *window = modal ? modal->windowHandle() : QGuiApplication::focusWindow();
            if (!window)
                return;
            LPARAM lParam = 1 | (LPARAM(0x1c) << 16);
            if (wasDown)
                lParam |= LPARAM(1) << 30;
            if (message == WM_KEYUP)
                lParam |= LPARAM(3) << 30;
            PostMessageW(HWND(window->winId()), message, VK_RETURN, lParam);
        };
        KeyScript keys(Qt::Key_Return, 0x1c, QStringLiteral("\r"));
        QString box, afterBox;
        int first = 0, second = 0;
        keys.Step(0, [&w] {
            QTimer::singleShot(0, &w, [&w] {
                w.findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"))->click();
            });
        });
        keys.Step(500, [&] { box = OpenBox(); });
        keys.Step(600, [&] { post(WM_KEYDOWN, false); }); // closes the box; no key-up
        keys.Step(1100, [&] {
            afterBox = OpenBox();
            first = w.ProgressBar1->value();
        });
        keys.Step(1200, [&] { post(WM_KEYDOWN, false); });
        for (int t = 1860; t < 3000; t += 40)
            keys.Step(t, [&] { post(WM_KEYDOWN, true); });
        keys.Step(2900, [&] { second = w.ProgressBar1->value(); });
        keys.Step(3000, [&] { post(WM_KEYUP, true); });
        QVERIFY(keys.Run());
        QCOMPARE(box, QStringLiteral("Form1"));
        QCOMPARE(afterBox, QString());
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        QVERIFY(w.Timer1->isActive());
#endif
    }

    void keysThatDoNotMoveTheTestOnStillRepeat_data()
    {
        QTest::addColumn<bool>("inList"); // Down in the option list, else a letter in the name box
        QTest::newRow("Down in the option list") << true;
        QTest::newRow("a letter in the name box") << false;
    }

    void keysThatDoNotMoveTheTestOnStillRepeat()
    {
        QFETCH(bool, inList);
        Program p;
        TFrmMain &w = *p.FrmMain;
        if (inList) {
            p.LogIn(QStringLiteral("Ученик"));
            w.LB->setFocus();
        }
        KeyScript keys = inList ? KeyScript(Qt::Key_Down, 116, QString())
                                : KeyScript(Qt::Key_A, 38, QStringLiteral("a"));
        keys.Hold(0, 1500);
        QVERIFY(keys.Run());
        if (inList)
            QCOMPARE(w.LB->currentRow(), w.LB->count() - 1);
        else
            QVERIFY2(w.Edit1->text().size() > 10, qPrintable(w.Edit1->text()));
    }

    void aBoxTakesOnlyPressesBegunAfterIt_data()
    {
        QTest::addColumn<QString>("opener"); // what opens the box while Enter is held
        QTest::addColumn<QString>("caption");
        QTest::newRow("blank-name warning") << QStringLiteral("Enter") << kWarning;
        QTest::newRow("abort question") << QStringLiteral("SpeedButton2") << kAbort;
        QTest::newRow("exit question") << QStringLiteral("SpeedButton1") << kExit;
        QTest::newRow("about box") << QStringLiteral("SpeedButton3") << QStringLiteral("Form1");
    }

    void aBoxTakesOnlyPressesBegunAfterIt()
    {
        QFETCH(QString, opener);
        QFETCH(QString, caption);
        Program p;
        TFrmMain &w = *p.FrmMain;
        if (opener != QLatin1String("Enter"))
            p.LogIn(QStringLiteral("Ученик"));
        const int question = w.ProgressBar1->value();

        KeyScript keys(Qt::Key_Return, kReturnScanCode, QStringLiteral("\r"));
        QString whileHeld, afterRelease, afterFreshPress, whileFreshHeld;
        // Held from before the box: the first press answers a question (or, with
        // no name, brings up the warning), and the box comes up meanwhile.
        keys.Hold(0, 2000);
        if (opener != QLatin1String("Enter"))
            keys.Step(300, [&] {
                QTimer::singleShot(0, &w, [&w, opener] {
                    w.findChild<QAbstractButton *>(opener)->click();
                });
            });
        keys.Step(1950, [&] { whileHeld = OpenBox(); });
        keys.Step(2300, [&] { afterRelease = OpenBox(); });
        // A new press answers the box; held on, it does nothing more.
        keys.Hold(2500, 4000);
        keys.Step(2600, [&] { afterFreshPress = OpenBox(); });
        keys.Step(3950, [&] { whileFreshHeld = OpenBox(); });
        QVERIFY(keys.Run());

        QCOMPARE(whileHeld, caption);
        QCOMPARE(afterRelease, caption);
        QCOMPARE(afterFreshPress, QString());
        QCOMPARE(whileFreshHeld, QString());
        if (opener == QLatin1String("Enter") || opener == QLatin1String("SpeedButton2")) {
            // Warning closed, or the test aborted: the login screen, and the
            // still-held Enter did not bring up the warning again.
            QVERIFY(w.Edit1->isVisible());
            QVERIFY(!w.Timer1->isActive());
        } else if (opener == QLatin1String("SpeedButton1")) {
            QVERIFY(!w.isVisible()); // Enter answered Yes
        } else {
            QCOMPARE(w.ProgressBar1->value(), question + 1); // only the first press answered
            QVERIFY(w.Timer1->isActive());
        }
    }

    // The keys that are shortcuts act once while held, as every other key: a
    // repeat never fires one again, also after the box it opened has closed.
    // The test tools send the shortcut-override event before each press, as Qt
    // does for the window system's presses.
    void aHeldShortcutActsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<uint>("scanCode");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("inTest"); // on the question screen, else the login screen
        QTest::addColumn<QString>("box"); // the box it opens, or empty when it speaks
        QTest::newRow("F1") << int(Qt::Key_F1) << 67u << false << false << QStringLiteral("Form1");
        QTest::newRow("F2") << int(Qt::Key_F2) << 68u << false << false << QString();
        QTest::newRow("F2 on a question") << int(Qt::Key_F2) << 68u << false << true << QString();
        QTest::newRow("F3") << int(Qt::Key_F3) << 69u << false << true << QString();
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << 33u << true << true << kAbort;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << 24u << true << false << kExit;
    }

    void aHeldShortcutActsOnce()
    {
        QFETCH(int, key);
        QFETCH(uint, scanCode);
        QFETCH(bool, control);
        QFETCH(bool, inTest);
        QFETCH(QString, box);
        Program p;
        TFrmMain &w = *p.FrmMain;
        if (inTest) {
            p.LogIn(QStringLiteral("Ученик"));
            QTRY_COMPARE(w.Speech().LastSaid().left(2), QStringLiteral("1."));
        }
        QTRY_VERIFY(w.isActiveWindow());
        int acted = 0;
        QObject::connect(&w.Speech(), &Speaker::Said, &w, [&](const QString &) {
            if (box.isEmpty())
                ++acted;
        });
        // The box that opens is answered No (or closed) from its own event loop.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, &w, [&] {
            QWidget *opened = QApplication::activeModalWidget();
            if (!opened || !opened->isVisible() || opened->windowTitle() != box)
                return;
            ++acted;
            if (auto *question = qobject_cast<QMessageBox *>(opened))
                BoxButton(question, QMessageBox::No)->click();
            else
                static_cast<QDialog *>(opened)->reject();
        });
        if (!box.isEmpty())
            closer.start();
        KeyScript keys(key, scanCode, QString(), control ? Qt::ControlModifier : Qt::NoModifier);
        keys.TryShortcuts();
        int held = 0, again = 0;
        keys.Hold(0, 2000);
        keys.Step(2200, [&] { held = acted; });
        keys.Hold(2400, 2500); // a fresh press acts again
        keys.Step(2800, [&] { again = acted; });
        QVERIFY(keys.Run());
        QCOMPARE(held, 1);
        QCOMPARE(again, 2);
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(HeldKeysTest)
#include "held_keys_test.moc"
