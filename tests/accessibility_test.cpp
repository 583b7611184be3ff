// What a screen reader finds in the windows, what the program says to it, and
// the keys that stand in for the mouse.
#include "Accessibility.h"
#include "Fonts.h"
#include "Look.h"
#include "Forms.h"
#include "bank/BankReader.h"
#include "TextFit.h"
#include "UiTestSupport.h"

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

// What the speaker says, as a screen reader finds it: the name of the voice
// that claims the reader's focus. (The offscreen platform has no accessibility
// bridge, so the focus event itself is checked by the end-to-end test.)
QStringList said;
void Listen(Program &p)
{
    QObject::connect(&p.FrmMain->Speech(), &Speaker::Said, p.FrmMain.get(), [&p](const QString &text) {
        QString heard;
        for (SpeakerVoice *voice : p.FrmMain->findChildren<SpeakerVoice *>()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(voice);
            if (iface->state().focused) {
                QVERIFY(heard.isEmpty()); // one voice at a time
                heard = iface->text(QAccessible::Name);
            }
        }
        QCOMPARE(heard, text);
        said << heard;
    });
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
        const QByteArray keys = KeysHelpText().toUtf8();
        row("login: window", Login, "FrmMain", "Тест по английскому", QAccessible::Client, "");
        row("login: title", Login, "Label1", "Тест по английскому языку", QAccessible::StaticText, "");
        row("login: prompt", Login, "Label2", "Введите имя:", QAccessible::StaticText, "");
        row("login: name box", Login, "Edit1", "Введите имя:", QAccessible::EditableText, keys.constData());
        row("login: enter", Login, "Button1", "Вход", QAccessible::Button, "");
        row("login: exit", Login, "SpeedButton1", "выход", QAccessible::Button, "Выйти из программы, Ctrl+Q");
        row("login: about", Login, "SpeedButton3", "о программе", QAccessible::Button, "Сведения об авторах, F1");
        row("login: picture", Login, "Back", "Фоновый рисунок", QAccessible::Graphic, "");
        row("question: options", Question, "LB", "Варианты ответа", QAccessible::List, "*");
        row("question: next", Question, "Button2", "Следующий!", QAccessible::Button, "");
        row("question: abort", Question, "SpeedButton2", "прервать", QAccessible::Button, "Прервать тест, Ctrl+P");
        row("question: name", Question, "Label3", "[Иванова]", QAccessible::StaticText, "Имя");
        row("question: clock", Question, "Panel2", "25:00", QAccessible::StaticText, "Оставшееся время, F3");
        row("question: progress", Question, "ProgressBar1", "Пройдено вопросов", QAccessible::ProgressBar, "");
        row("result: panel", Result, "Panel1", "ТЕСТ ОКОНЧЕН.", QAccessible::Grouping, "");
        row("result: percent", Result, "StaticText1", "100%", QAccessible::StaticText, "Процент правильных ответов:");
        row("result: grade", Result, "Label7", "Оценка: 5", QAccessible::StaticText, "");
        row("result: call", Result, "Label6", "Позовите преподавателя, пожалуйста!", QAccessible::StaticText, "");
        row("result: correct", Result, "ProgressBar2", "Правильных ответов", QAccessible::ProgressBar, "");
        row("result: finish", Result, "Button3", "Завершить", QAccessible::Button,
            "ТЕСТ ОКОНЧЕН. Процент правильных ответов: 100%. Оценка: 5. Позовите преподавателя, пожалуйста!");
        row("about: box", About, "Form1", "о программе \"Тест по английскому  языку\"", QAccessible::Dialog, keys.constData());
        row("about: heading", About, "Label1", "[о программе \"Тест по английскому  языку\"]", QAccessible::StaticText, "");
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
            if (!widget->isVisibleTo(p.FrmMain.get()) || qobject_cast<SpeakerVoice *>(widget))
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
            QCOMPARE(said.last(), SpokenText(w.L1->text()));
            QVERIFY(said.last().contains(QRegularExpression(QStringLiteral("^\\d+\\.(\\d\\.)? "))));
            PressKey(&w, Qt::Key_Return);
        }
        QTRY_COMPARE(said.size(), 32);
        QCOMPARE(said.last(), QStringLiteral("ТЕСТ ОКОНЧЕН. Процент правильных ответов: 100%. "
                                             "Оценка: 5. Позовите преподавателя, пожалуйста!"));
        QVERIFY(p.NoControlFocused());
        QCOMPARE(w.Speech().LastSaid(), said.last());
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
        bool timeUp = false;
        WhenBox(QStringLiteral("Тест: Внимание"), [&](QWidget *box) {
            timeUp = true;
            BoxButton(box, QMessageBox::Ok)->click();
        });
        p.LogIn(QStringLiteral("Fast forward"));
        QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("Осталась 1 минута.")), 30000);
        const int five = said.indexOf(QStringLiteral("Осталось 5 минут."));
        QVERIFY(five > 0);
        QVERIFY(five < said.indexOf(QStringLiteral("Осталась 1 минута.")));
        // The clock shows what it always shows.
        QVERIFY(p.FrmMain->Panel2->text().contains(QLatin1Char(':')));
        // The time runs out as always.
        QTRY_VERIFY_WITH_TIMEOUT(timeUp && p.FrmMain->Edit1->isVisible(), 30000);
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
        p.LogIn(QStringLiteral("Fast forward"));
        QTRY_VERIFY_WITH_TIMEOUT(w.Engine().SecondsLeft() <= 330, 30000);
        bool asked = false;
        WhenBox(QStringLiteral("Тест: Прерывание"), [&](QWidget *box) {
            asked = true;
            QTRY_VERIFY_WITH_TIMEOUT(w.Engine().SecondsLeft() < 200, 10000);
            QVERIFY(!said.contains(QStringLiteral("Осталось 5 минут.")));
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QVERIFY(asked);
        QTRY_VERIFY_WITH_TIMEOUT(timeUp && w.Edit1->isVisible(), 30000);
        const QRegularExpression later(QStringLiteral("^Остал(ось|ась) [1-3] минут[аы]? \\d+ секунд.*"));
        const int delayed = said.indexOf(later);
        QVERIFY2(delayed > 0, qPrintable(said.join(QLatin1Char('|'))));
        QVERIFY(delayed < said.indexOf(QStringLiteral("Осталась 1 минута.")));
        QVERIFY(!said.contains(QStringLiteral("Осталось 5 минут.")));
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
        QVERIFY(said.last().contains(QStringLiteral("25 минут")));
        QCOMPARE(QApplication::focusWidget(), focused);

        p.LogIn(QStringLiteral("Иванова"));
        PressKey(&w, Qt::Key_F3);
        QCOMPARE(said.last(), QStringLiteral("Осталось 25 минут."));
        PressKey(&w, Qt::Key_F3); // the same text again is said again
        QCOMPARE(said.count(QStringLiteral("Осталось 25 минут.")), 2);
        PressKey(&w, Qt::Key_F2);
        QCOMPARE(said.last(), SpokenText(w.L1->text()));
        QVERIFY(p.NoControlFocused());
        QCOMPARE(w.Panel2->text(), QStringLiteral("25:00"));
    }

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
        QTest::newRow("25:00") << 1500 << QStringLiteral("Осталось 25 минут.");
        QTest::newRow("24:35") << 1475 << QStringLiteral("Осталось 24 минуты 35 секунд.");
        QTest::newRow("21:01") << 1261 << QStringLiteral("Осталась 21 минута 1 секунда.");
        QTest::newRow("11:11") << 671 << QStringLiteral("Осталось 11 минут 11 секунд.");
        QTest::newRow("05:00") << 300 << QStringLiteral("Осталось 5 минут.");
        QTest::newRow("01:00") << 60 << QStringLiteral("Осталась 1 минута.");
        QTest::newRow("00:42") << 42 << QStringLiteral("Осталось 42 секунды.");
        QTest::newRow("00:01") << 1 << QStringLiteral("Осталась 1 секунда.");
        QTest::newRow("00:00") << 0 << QStringLiteral("Осталось 0 секунд.");
        QTest::newRow("below") << -1 << QStringLiteral("Осталось 0 секунд.");
    }

    void timeInWords()
    {
        QFETCH(int, seconds);
        QFETCH(QString, words);
        QCOMPARE(RemainingTimeText(seconds), words);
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

    // The fitting of the question text on its own.
    void fittedTextSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("expected");
        const QString rules = ResourceText(QStringLiteral(":/rules.txt"));
        QTest::newRow("short, large room") << QStringLiteral("1. Да") << QSize(704, 296) << 19;
        QTest::newRow("empty") << QString() << QSize(704, 296) << 19;
        QTest::newRow("rules, 1024x768 room") << rules << QSize(769, 377) << 19;
        // Wrapped lines of the rules at 19 pixels unwrap at 15.
        QTest::newRow("rules, design room") << rules << QSize(704, 296) << 15;
        QTest::newRow("rules, 800x600 room") << rules << QSize(545, 209) << 10;
        QTest::newRow("no room at all") << rules << QSize(40, 10) << 9;
    }

    void fittedTextSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, room);
        QFETCH(int, expected);
        const auto font = [](int pixels) { return UiFont(QStringLiteral("Courier New"), pixels, true); };
        QCOMPARE(FittedTextSize(text, room, font, {19, 15, 9}), expected);
    }

    // One size for the questions, one for the texts to read, from the bank.
    void sharedTextSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("lineBreaks");
        QTest::addColumn<int>("expected");
        const int free = int(LineBreaks::Free), kept = int(LineBreaks::Kept);
        const QSize xga(769, 264), svga(545, 209);
        // Every question fits at the design size; long lines wrap.
        QTest::newRow("questions, 1024x768") << QStringLiteral("questions") << xga << free << 19;
        QTest::newRow("questions, 800x600") << QStringLiteral("questions") << svga << free << 19;
        // The texts to read keep their written lines: smaller, unwrapped.
        QTest::newRow("texts to read, 1024x768") << QStringLiteral("passages") << xga << kept << 15;
        QTest::newRow("texts to read wrapped, 1024x768") << QStringLiteral("passages") << xga << free << 19;
        // Too narrow for whole lines at any size: the size at which the longer fits.
        QTest::newRow("texts to read, 800x600") << QStringLiteral("passages") << svga << kept << 16;
        QTest::newRow("nothing") << QStringLiteral("none") << xga << kept << 19;
        QTest::newRow("no room at all") << QStringLiteral("questions") << QSize(40, 10) << free << 9;
    }

    void sharedTextSize()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, room);
        QFETCH(int, lineBreaks);
        QFETCH(int, expected);
        const std::string bank = ResourceText(QStringLiteral(":/bank.txt")).toStdString();
        const QuestionTexts texts = QuestionTextsOf(bank::SplitLines(bank));
        QCOMPARE(texts.questions.size() + texts.passages.size(), 31);
        const QStringList chosen = kind == QLatin1String("questions")  ? texts.questions
                                   : kind == QLatin1String("passages") ? texts.passages
                                                                       : QStringList();
        const auto font = [](int pixels) { return UiFont(QStringLiteral("Courier New"), pixels, true); };
        const TextFitLimits limits{19, 15, 9};
        const int size = SharedTextSize(chosen, room, font, limits, LineBreaks(lineBreaks));
        QCOMPARE(size, expected);
        // Each text fits at that size, and (where there was room) not one size up.
        for (const QString &text : chosen)
            QVERIFY(size == limits.smallest || TextFits(text, room, font(size)));
        if (LineBreaks(lineBreaks) == LineBreaks::Free && size < limits.largest)
            QVERIFY(!std::all_of(chosen.begin(), chosen.end(), [&](const QString &text) {
                return TextFits(text, room, font(size + 1));
            }));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
