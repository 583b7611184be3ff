// What a screen reader finds in the windows, what the program says to it, and
// the keys that stand in for the mouse.
#include "access/Accessibility.h"
#include "platform/Look.h"
#include "forms/Forms.h"
#include "UiTestSupport.h"
#ifdef Q_OS_WIN
#include "access/UiaNotify.h"
#endif

#include <QAccessible>
#include <QFile>
#include <QListWidget>

using engine::Control;

namespace {

enum Screen { Login, Question, Result, About };

// Brings the program to a screen: the first question for "Иванова", or the
// result of a test with every answer right.
void GoTo(Program &p, Screen screen)
{
    if (screen == Login || screen == About)
        return;
    p.LogIn(screen == Question ? QStringLiteral("Иванова") : QStringLiteral("Peek mode"));
    if (screen == Question)
        return;
    for (int q = 0; q < 31; ++q)
        p.FrmMain->Button2->click();
}

QWidget *Find(Program &p, Screen screen, const QString &name)
{
    if (screen == About)
        p.Form1->CreateControls(); // as opening the box does
    if (screen == About)
        return name == QLatin1String("Form1") ? p.Form1.get()
                                               : p.Form1->findChild<QWidget *>(name);
    if (name == QLatin1String("FrmMain"))
        return p.FrmMain.get();
    return p.FrmMain->findChild<QWidget *>(name);
}

// What the speaker says, as a screen reader finds it: the name of the
// notification reported as shown, which never claims the focus. (The offscreen
// platform has no accessibility bridge, so the event itself is checked by the
// end-to-end test.)
QStringList said;
void Listen(Program &p)
{
    QObject::connect(&p.FrmMain->Speech(), &Speaker::Said, p.FrmMain.get(), [&p](const QString &text) {
        QAccessibleInterface *iface =
            QAccessible::queryAccessibleInterface(const_cast<SpeakerVoice *>(p.FrmMain->Speech().Voice()));
        QCOMPARE(iface->role(), QAccessible::Notification);
        QVERIFY(!iface->state().focused && !iface->state().focusable);
        QCOMPARE(iface->parent()->role(), QAccessible::StatusBar);
        QCOMPARE(iface->text(QAccessible::Name), text);
        said << text;
    });
}

// Every text an accessibility client can read off an object.
QStringList TextsOf(QAccessibleInterface *iface)
{
    QStringList texts;
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                QAccessible::Help, QAccessible::Accelerator})
        texts << iface->text(t);
    if (QAccessibleTextInterface *text = iface->textInterface())
        texts << text->text(0, text->characterCount());
    if (QAccessibleValueInterface *value = iface->valueInterface())
        texts << value->currentValue().toString();
    return texts;
}

// Every object of every window, shown or hidden, as a client walking the tree
// finds it, and every widget's own interface besides.
QList<QAccessibleInterface *> EveryObject()
{
    QList<QAccessibleInterface *> all, stack;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        stack << QAccessible::queryAccessibleInterface(window);
        for (QWidget *widget : window->findChildren<QWidget *>())
            all << QAccessible::queryAccessibleInterface(widget);
    }
    while (!stack.isEmpty()) {
        QAccessibleInterface *iface = stack.takeLast();
        if (!iface || all.contains(iface))
            continue;
        all << iface;
        for (int i = 0; i < iface->childCount(); ++i)
            stack << iface->child(i);
    }
    all.removeAll(nullptr);
    return all;
}

QString ResourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplyClassicLook();
        InstallToolkitTranslation();
    }

    void init() { said.clear(); }

    void controlsHaveNamesAndRoles_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("description"); // "*": any non-empty one

        auto row = [](const char *tag, Screen screen, const char *control, const char *name,
                      QAccessible::Role role, const char *description) {
            QTest::newRow(tag) << int(screen) << QString::fromLatin1(control)
                               << QString::fromUtf8(name) << int(role)
                               << QString::fromUtf8(description);
        };
        // What the name box says about the keys, written out: a key named
        // wrongly here is a key a listener presses in vain.
        const char *const keys = "Клавиши: F2 — прочитать правила или вопрос, F3 — сколько осталось "
                                 "времени, F1 — о программе, Ctrl+P — прервать тест, Ctrl+Q — выход.";
        row("login: window", Login, "FrmMain", "Тест по английскому", QAccessible::Client, "");
        row("login: title", Login, "Label1", "Тест по английскому языку", QAccessible::StaticText, "");
        row("login: prompt", Login, "Label2", "Введите имя:", QAccessible::StaticText, "");
        row("login: name box", Login, "Edit1", "Введите имя:", QAccessible::EditableText, keys);
        row("login: enter", Login, "Button1", "Вход", QAccessible::Button, "");
        row("login: exit", Login, "SpeedButton1", "выход", QAccessible::Button, "Выйти из программы, Ctrl+Q");
        row("login: about", Login, "SpeedButton3", "о программе", QAccessible::Button, "Сведения об авторах, F1");
        row("login: picture", Login, "Back", "Фоновый рисунок", QAccessible::Graphic, "");
        row("question: options", Question, "LB", "Варианты ответа", QAccessible::List, "*");
        row("question: next", Question, "Button2", "Следующий!", QAccessible::Button, "");
        row("question: abort", Question, "SpeedButton2", "прервать", QAccessible::Button, "Прервать тест, Ctrl+P");
        row("question: name", Question, "Label3", "[Иванова]", QAccessible::StaticText, "Имя");
        row("question: clock", Question, "Panel2", "25:00", QAccessible::StaticText, "Оставшееся время, F3");
        row("question: progress", Question, "ProgressBar1", "Вопрос 1 из 31", QAccessible::ProgressBar,
            "Пройдено вопросов");
        row("login: bank", Login, "Memo", "Вопросы теста", QAccessible::Client, "");
        row("result: panel", Result, "Panel1", "ТЕСТ ОКОНЧЕН.", QAccessible::Grouping,
            "ТЕСТ ОКОНЧЕН. Процент правильных ответов: сто процентов. Оценка: 5. Позовите преподавателя, пожалуйста!");
        row("result: percent and grade", Result, "Label5",
            "Процент правильных ответов: сто процентов. Оценка: 5.", QAccessible::StaticText, "");
        row("result: percent", Result, "StaticText1", "100%", QAccessible::StaticText, "Процент правильных ответов:");
        row("result: grade", Result, "Label7", "Оценка: 5", QAccessible::StaticText, "");
        row("result: call", Result, "Label6", "Позовите преподавателя, пожалуйста!", QAccessible::StaticText, "");
        row("result: correct", Result, "ProgressBar2", "Правильных ответов: 31 из 31", QAccessible::ProgressBar,
            "Правильных ответов");
        row("result: finish", Result, "Button3", "Завершить", QAccessible::Button, "");
        row("about: box", About, "Form1", "о программе \"Тест по английскому  языку\"", QAccessible::Dialog,
            "Enter или Escape — закрыть.");
        row("about: heading", About, "Label1", "[о программе \"Тест по английскому  языку\"]", QAccessible::Heading, "");
        row("about: memo", About, "Memo1", "От авторов", QAccessible::EditableText, "");
        row("about: ok", About, "Button1", "OK", QAccessible::Button, "Закрыть, Enter или Escape");
    }

    void controlsHaveNamesAndRoles()
    {
        QFETCH(int, screen);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, description);
        Program p;
        GoTo(p, Screen(screen));
        QWidget *widget = Find(p, Screen(screen), control);
        QVERIFY2(widget, qPrintable(control));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(int(iface->role()), role);
        if (description == QLatin1String("*"))
            QVERIFY(!iface->text(QAccessible::Description).isEmpty());
        else
            QCOMPARE(iface->text(QAccessible::Description), description);
    }

    // Every control a listener can reach or read says what it is.
    void everyShownControlHasAName_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("login") << int(Login);
        QTest::newRow("question") << int(Question);
        QTest::newRow("result") << int(Result);
    }

    void everyShownControlHasAName()
    {
        QFETCH(int, screen);
        Program p;
        GoTo(p, Screen(screen));
        for (QWidget *widget : p.FrmMain->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(p.FrmMain.get()) || qobject_cast<SpeakerVoice *>(widget) ||
                qobject_cast<SpeakerBar *>(widget))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            if (!iface || widget->objectName().isEmpty() ||
                widget->objectName().startsWith(QLatin1String("qt_")))
                continue; // the parts Qt builds inside a list or memo
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && label->text().isEmpty())
                continue; // an empty caption shows nothing, and says nothing
            QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(widget->objectName()));
        }
    }

    void optionsAreNamedAsShown()
    {
        Program p;
        GoTo(p, Question);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.FrmMain->LB);
        QCOMPARE(list->childCount(), 7);
        QAccessibleInterface *first = list->child(0);
        QCOMPARE(first->role(), QAccessible::ListItem);
        QCOMPARE(first->text(QAccessible::Name), p.FrmMain->LB->item(0)->text());
    }

    // The speaker says the question, the result and the warnings, and leaves
    // the keyboard focus where it was.
    void speaksEveryQuestionAndTheResult()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Peek mode"));
        for (int q = 0; q < 31; ++q) {
            QTRY_COMPARE(said.size(), q + 1);
            QVERIFY(said.last().startsWith(SpokenText(w.L1->text()) + QLatin1Char(' ')));
            QVERIFY(said.last().contains(QRegularExpression(QStringLiteral("^\\d+\\.(\\d\\.)? "))));
            // Then the options: how many, the one chosen (here, the marked one).
            QVERIFY(said.last().contains(QStringLiteral(" вариант")));
            QVERIFY2(said.last().contains(QStringLiteral("Выбран ответ ") +
                                          w.LB->currentItem()->text().trimmed() + QLatin1Char('.')),
                     qPrintable(said.last()));
            PressKey(&w, Qt::Key_Return);
        }
        QTRY_COMPARE(said.size(), 32);
        QCOMPARE(said.last(), QStringLiteral("ТЕСТ ОКОНЧЕН. Процент правильных ответов: сто процентов. "
                                             "Оценка: 5. Позовите преподавателя, пожалуйста!"));
        QVERIFY(p.NoControlFocused());
        QCOMPARE(w.Speech().LastSaid(), said.last());
        // "Завершить": the login screen, its prompt said.
        PressKey(&w, Qt::Key_Return);
        QCOMPARE(said.last(), QStringLiteral("Введите имя:"));
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
    }

    void readsAReadingPassageWhole()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Peek mode"));
        for (int q = 0; q < 29; ++q)
            w.Button2->click();
        QTRY_VERIFY(!said.isEmpty() && said.last().startsWith(QStringLiteral("20.")));
        // Every written line of the passage is in what is said.
        for (const QString &line : w.L1->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(said.last().contains(line.trimmed()), qPrintable(line));
    }

    void warnsAtFiveMinutesAndOneMinute()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        bool timeUp = false;
        WhenBox(QStringLiteral("Тест: Внимание"), [&](QWidget *box) {
            timeUp = true;
            BoxButton(box, QMessageBox::Ok)->click();
        });
        p.LogIn(QStringLiteral("Ученик"));
        Ticks(w, 1200);
        QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("Осталось пять минут.")), 2000);
        Ticks(w, 240);
        QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("Осталась одна минута.")), 2000);
        // Each said once, nothing in between.
        QCOMPARE(said.count(QStringLiteral("Осталось пять минут.")), 1);
        QCOMPARE(said.indexOf(QStringLiteral("Осталась одна минута.")),
                 said.indexOf(QStringLiteral("Осталось пять минут.")) + 1);
        // The clock shows what it always shows.
        QVERIFY(w.Panel2->text().contains(QLatin1Char(':')));
        // The time runs out as always.
        Ticks(w, 61);
        QVERIFY(timeUp);
        QVERIFY(w.Edit1->isVisible());
    }

    // The abort question is no pause: a warning that falls while it is open is
    // said after it, with the time as it is then.
    void warningDuringTheAbortQuestionComesAfterIt()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        bool timeUp = false;
        WhenBox(QStringLiteral("Тест: Внимание"), [&](QWidget *box) {
            timeUp = true;
            BoxButton(box, QMessageBox::Ok)->click();
        });
        p.LogIn(QStringLiteral("Ученик"));
        Ticks(w, 1170); // 5:30 left
        bool asked = false;
        WhenBox(QStringLiteral("Тест: Прерывание"), [&](QWidget *box) {
            asked = true;
            Ticks(w, 131); // about 3:19 left, past the five minutes
            QTest::qWait(600); // the warning waits for the box, however long
            QVERIFY(!said.contains(QStringLiteral("Осталось пять минут.")));
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QVERIFY(asked);
        const QRegularExpression later(
            QStringLiteral("^Остал(ось|ась) (одна|две|три) минут[аы]? [а-я ]+ секунд.*"));
        QTRY_VERIFY_WITH_TIMEOUT(said.indexOf(later) >= 0, 3000);
        Ticks(w, w.Engine().SecondsLeft() - 60);
        QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("Осталась одна минута.")), 2000);
        Ticks(w, 61);
        QVERIFY(timeUp);
        QVERIFY(w.Edit1->isVisible());
        const int delayed = said.indexOf(later);
        QVERIFY2(delayed > 0, qPrintable(said.join(QLatin1Char('|'))));
        QVERIFY(delayed < said.indexOf(QStringLiteral("Осталась одна минута.")));
        QVERIFY(!said.contains(QStringLiteral("Осталось пять минут.")));
    }

    void keysReadTheScreenAndTheClock()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused, w.Edit1);
        PressKey(&w, Qt::Key_F2);
        QCOMPARE(said.last(), SpokenText(ResourceText(QStringLiteral(":/rules.txt"))));
        QVERIFY(said.last().contains(QStringLiteral("только с разрешения преподавателя.")));
        QVERIFY(said.last().endsWith(QStringLiteral("8. На выполнение теста отводится 25 минут.")));
        PressKey(&w, Qt::Key_F3);
        QVERIFY(said.last().contains(QStringLiteral("двадцать пять минут")));
        QCOMPARE(QApplication::focusWidget(), focused);

        p.LogIn(QStringLiteral("Иванова"));
        PressKey(&w, Qt::Key_F3);
        QCOMPARE(said.last(), QStringLiteral("Осталось двадцать пять минут."));
        PressKey(&w, Qt::Key_F3); // the same text again is said again
        QCOMPARE(said.count(QStringLiteral("Осталось двадцать пять минут.")), 2);
        PressKey(&w, Qt::Key_F2);
        QVERIFY(said.last().startsWith(SpokenText(w.L1->text()) + QLatin1Char(' ')));
        QVERIFY(p.NoControlFocused());
        QCOMPARE(w.Panel2->text(), QStringLiteral("25:00"));
    }

#ifdef Q_OS_WIN
    // The UI Automation notification on the shown window is raised or not
    // (not where uiautomationcore.dll lacks it, as in Wine 8, or no client
    // listens) without harm; a window without a native handle is not given
    // one, and the speaker goes on speaking either way.
    void uiaNotificationFailsSafely()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        const bool raised = RaiseUiaNotification(&w, QStringLiteral("Осталось двадцать пять минут."));
        qInfo("UI Automation notification raised: %s", raised ? "yes" : "no");
        QVERIFY(!RaiseUiaNotification(&w, QString()));
        QVERIFY(!RaiseUiaNotification(nullptr, QStringLiteral("Проверка")));
        QWidget unshown;
        QVERIFY(!RaiseUiaNotification(&unshown, QStringLiteral("Проверка")));
        QVERIFY(!unshown.windowHandle());
        // The element the notification is raised on answers as a named text
        // element hosted by the window, also where the call itself is missing.
        QVERIFY(SpeechProviderAnswers(&w, QStringLiteral("Осталось двадцать пять минут.")));

        PressKey(&w, Qt::Key_F3);
        QVERIFY(said.last().contains(QStringLiteral("двадцать пять минут")));
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
    }
#endif

    void keysPressTheFlatButtons()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        // Ctrl+P does nothing where "[прервать]" is not shown.
        PressKey(&w, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!QApplication::activeModalWidget());

        bool about = false;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            about = true;
            PressKey(box, Qt::Key_Escape);
        });
        PressKey(&w, Qt::Key_F1);
        QVERIFY(about);
        QVERIFY(!p.Form1->isVisible());

        p.LogIn(QStringLiteral("Иванова"));
        QTRY_VERIFY(w.isActiveWindow());
        bool asked = false;
        WhenBox(QStringLiteral("Тест: Прерывание"), [&](QWidget *box) {
            asked = true;
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(asked);
        QVERIFY(w.LB->isVisible());

        QTRY_VERIFY(w.isActiveWindow());
        bool exitAsked = false;
        WhenBox(QStringLiteral("Тест: Выход"), [&](QWidget *box) {
            exitAsked = true;
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Q,
                        Qt::ControlModifier);
        QVERIFY(exitAsked);
        QVERIFY(w.isVisible());
        // The flat buttons still take no focus: the Tab order is the form's.
        for (FlatSpeedButton *b : {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3})
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    void timeInWords_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("words");
        QTest::newRow("25:00") << 1500 << QStringLiteral("Осталось двадцать пять минут.");
        QTest::newRow("24:35") << 1475 << QStringLiteral("Осталось двадцать четыре минуты тридцать пять секунд.");
        QTest::newRow("22:02") << 1322 << QStringLiteral("Осталось двадцать две минуты две секунды.");
        QTest::newRow("21:01") << 1261 << QStringLiteral("Осталась двадцать одна минута одна секунда.");
        QTest::newRow("11:11") << 671 << QStringLiteral("Осталось одиннадцать минут одиннадцать секунд.");
        QTest::newRow("05:00") << 300 << QStringLiteral("Осталось пять минут.");
        QTest::newRow("01:00") << 60 << QStringLiteral("Осталась одна минута.");
        QTest::newRow("00:42") << 42 << QStringLiteral("Осталось сорок две секунды.");
        QTest::newRow("00:01") << 1 << QStringLiteral("Осталась одна секунда.");
        QTest::newRow("00:00") << 0 << QStringLiteral("Осталось ноль секунд.");
        QTest::newRow("below") << -1 << QStringLiteral("Осталось ноль секунд.");
    }

    void timeInWords()
    {
        QFETCH(int, seconds);
        QFETCH(QString, words);
        QCOMPARE(RemainingTimeText(seconds), words);
    }

    // Counts in words with the noun form their number takes.
    void countsInWords_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("feminine");
        QTest::addColumn<QString>("words");
        auto row = [](int n, bool feminine, const char *words) {
            QTest::newRow(words) << n << feminine << QString::fromUtf8(words);
        };
        row(0, false, "ноль процентов");
        row(1, false, "один процент");
        row(1, true, "одна минута");
        row(2, true, "две минуты");
        row(2, false, "два процента");
        row(4, false, "четыре процента");
        row(5, false, "пять процентов");
        row(10, false, "десять процентов");
        row(11, true, "одиннадцать минут");
        row(12, false, "двенадцать процентов");
        row(14, true, "четырнадцать минут");
        row(20, false, "двадцать процентов");
        row(21, true, "двадцать одна минута");
        row(22, true, "двадцать две минуты");
        row(40, false, "сорок процентов");
        row(58, false, "пятьдесят восемь процентов");
        row(71, false, "семьдесят один процент");
        row(77, false, "семьдесят семь процентов");
        row(90, false, "девяносто процентов");
        row(100, false, "сто процентов");
        row(111, false, "сто одиннадцать процентов");
        row(212, false, "двести двенадцать процентов");
        row(999, true, "девятьсот девяносто девять минут");
        row(1000, false, "1000 процентов");
    }

    void countsInWords()
    {
        QFETCH(int, n);
        QFETCH(bool, feminine);
        QFETCH(QString, words);
        const QString got = feminine ? CountInWords(n, Gender::Feminine, "минута", "минуты", "минут")
                                     : CountInWords(n, Gender::Masculine, "процент", "процента", "процентов");
        QCOMPARE(got, words);
    }

    // No accessibility client can read the answer key: not from the hidden
    // bank memo, not from any other object of any window, shown or hidden, on
    // any screen; and the memo is still the flow's store of lines.
    void noObjectGivesAwayTheKey()
    {
        QStringList marked;
        for (const QString &line : ResourceText(QStringLiteral(":/bank.txt")).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('*')))
                marked << line;
        QCOMPARE(marked.size(), 31);
        Program p;
        TFrmMain &w = *p.FrmMain;
        QVERIFY(w.Memo->toPlainText().contains(marked.first()));
        p.Form1->CreateControls();
        auto check = [&](const char *where) {
            const QList<QAccessibleInterface *> all = EveryObject();
            QVERIFY2(all.size() > 40, where);
            QVERIFY(all.contains(QAccessible::queryAccessibleInterface(w.Memo)));
            for (QAccessibleInterface *iface : all)
                for (const QString &text : TextsOf(iface))
                    for (const QString &line : marked)
                        QVERIFY2(!text.contains(line), qPrintable(QStringLiteral("%1: %2 gives %3").arg(
                                                           QLatin1String(where), iface->text(QAccessible::Name), line)));
            // Only a shown object says it has the focus, and one at most.
            int focused = 0;
            for (QAccessibleInterface *iface : all)
                if (iface->state().focused) {
                    ++focused;
                    QVERIFY2(!iface->state().invisible, qPrintable(iface->text(QAccessible::Name)));
                }
            QVERIFY2(focused <= 1, where);
        };
        check("login");
        QAccessibleInterface *memo = QAccessible::queryAccessibleInterface(w.Memo);
        QCOMPARE(memo->childCount(), 0);
        QVERIFY(!memo->textInterface() && !memo->editableTextInterface() && !memo->valueInterface());
        p.LogIn(QStringLiteral("Peek mode"));
        check("question 1");
        PressKey(&w, Qt::Key_F2);
        check("question 1 read again");
        for (int q = 0; q < 31; ++q)
            w.Button2->click();
        check("result");
        // The box's e-mail line is read as a line of three words and more.
        QAccessibleInterface *mail = QAccessible::queryAccessibleInterface(p.Form1->Label5);
        QVERIFY(mail->text(QAccessible::Name).startsWith(QStringLiteral("Адрес электронной почты: ")));
        QVERIFY(p.Form1->Label5->text().endsWith(mail->text(QAccessible::Name).section(QLatin1Char(' '), -1)));
    }

    // The question bar reads as the question on screen of all, never as a
    // percentage: it offers a reader no value to turn into one.
    void progressReadsAsQuestionOfAll()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Иванова"));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w.ProgressBar1);
        QVERIFY(!bar->valueInterface());
        for (int q = 1; q <= 31; ++q) {
            QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("Вопрос %1 из 31").arg(q));
            QCOMPARE(bar->text(QAccessible::Name), bar->text(QAccessible::Value));
            w.Button2->click();
        }
        QVERIFY(!w.ProgressBar1->text().isEmpty()); // the bar itself is as it was
    }

    // The guide after the stem: how to reach the options from where the
    // keyboard is, and what Enter does on the last question.
    void optionsGuideSaysHowToReachThem()
    {
        Program p;
        Listen(p);
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Иванова"));
        QTRY_COMPARE(said.size(), 1);
        QVERIFY(p.NoControlFocused()); // the first question comes up with no control focused
        QVERIFY2(said.last().endsWith(QStringLiteral("Ответ не выбран. Нажмите Tab, затем стрелки вверх и вниз "
                                                     "выбирают ответ. Enter — следующий вопрос.")),
                 qPrintable(said.last()));
        QString count = CountInWords(w.LB->count(), Gender::Masculine, "вариант ответа", "варианта ответа",
                                     "вариантов ответа");
        count[0] = count[0].toUpper();
        QVERIFY2(said.last().contains(QLatin1Char(' ') + count + QStringLiteral(". Ответ не выбран.")),
                 qPrintable(said.last()));
        QTest::keyClick(&w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.LB);
        QTest::keyClick(w.LB, Qt::Key_Down);
        PressKey(&w, Qt::Key_F2);
        QVERIFY2(said.last().contains(QStringLiteral("Выбран ответ ") + w.LB->currentItem()->text().trimmed() +
                                      QStringLiteral(". Стрелки вверх и вниз выбирают ответ.")),
                 qPrintable(said.last()));
        for (int q = 1; q < 31; ++q)
            w.Button2->click();
        QTRY_VERIFY(said.last().endsWith(QStringLiteral("Enter — закончить тест.")));
    }

    void textForTheEar_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("stem") << QStringLiteral("\n9. Выберите форму:\n   1)The ... comes.")
                              << QStringLiteral("9. Выберите форму: 1)The ... comes.");
        QTest::newRow("hyphen") << QStringLiteral("с разреше-\n   ния преподавателя")
                                << QStringLiteral("с разрешения преподавателя");
        QTest::newRow("dash kept") << QStringLiteral("a -\nb") << QStringLiteral("a - b");
        QTest::newRow("empty line") << QStringLiteral("a\n\nb") << QStringLiteral("a b");
        QTest::newRow("empty") << QString() << QString();
    }

    void textForTheEar()
    {
        QFETCH(QString, written);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenText(written), spoken);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
