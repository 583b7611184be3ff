// The about box: opened from every screen, closed by its button, the clock paused.
#include "platform/Look.h"
#include "UiTestSupport.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// The values travel through the test table as ints and are cast back to Screen by the test.
enum Screen { Login, Question, Result };

// Brings the program to a screen.
void GoTo(Program &p, Screen screen)
{
    if (screen == Login)
        return;
    // Result builds on Question: the name is entered first, and the 31 clicks below then lead from
    // the first question to the result.
    p.LogIn(QStringLiteral("Peek mode"));
    if (screen == Question)
        return;
    for (int q = 0; q < 31; ++q)
        p.FrmMain->Button2->click();
}

// What tells the screens apart.
QString ScreenState(const TFrmMain &w)
{
    // A hidden control leaves its field empty but keeps its separator, so the six fields stay in
    // place: Panel1 alone gives "||result|" and then the clock, the progress and the timer.
    // isVisibleTo asks about visibility within the main window, whether or not that window itself
    // is on the screen.
    return QStringList{w.Edit1->isVisibleTo(&w) ? QStringLiteral("login") : QString(),
                       w.LB->isVisibleTo(&w) ? QStringLiteral("question") : QString(),
                       w.Panel1->isVisibleTo(&w) ? QStringLiteral("result") : QString(),
                       w.Panel2->text(), QString::number(w.ProgressBar1->value()),
                       w.Timer1->isActive() ? QStringLiteral("running") : QStringLiteral("stopped")}
        .join(QLatin1Char('|'));
}

} // namespace

// Tests that open the box hand their checks to WhenBox before they click SpeedButton3, because the
// click returns only after the box has closed; the checks run meanwhile in the box's own event
// loop. A failed check leaves only the lambda, and WhenBox then closes the box. Each test makes
// its own Program, so no caret, position or clock carries over from another.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the windows are all made after the look
    // and the translation are set.
    void initTestCase()
    {
        ApplyClassicLook();
        InstallToolkitTranslation();
    }

    void opensFromEveryScreenAndReturnsToIt_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("closeKey"); // 0: click OK
        QTest::newRow("login, OK") << int(Login) << 0;
        QTest::newRow("question, Enter") << int(Question) << int(Qt::Key_Return);
        QTest::newRow("result, Escape") << int(Result) << int(Qt::Key_Escape);
        QTest::newRow("login, Escape") << int(Login) << int(Qt::Key_Escape);
    }

    // Runs once per row: notes the screen's state, opens the box, closes it in the row's way and
    // expects the same state back.
    void opensFromEveryScreenAndReturnsToIt()
    {
        QFETCH(int, screen);
        QFETCH(int, closeKey);
        Program p;
        GoTo(p, Screen(screen));
        const QString before = ScreenState(*p.FrmMain);

        // Checks in the lambda cannot fail if it never runs, so the flag proves that the box came
        // up.
        bool shown = false;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            shown = true;
            // The title alone would match another window; this makes sure it is the program's own
            // form.
            QCOMPARE(box, p.Form1.get());
            QVERIFY(!p.FrmMain->Timer1->isActive());
            // The button has the focus from the start, so the key rows send their key to it, not
            // to the memo.
            QCOMPARE(QApplication::focusWidget(), p.Form1->Button1);
            if (closeKey)
                PressKey(box, Qt::Key(closeKey));
            else
                QTest::mouseClick(p.Form1->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(p.FrmMain->SpeedButton3, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(!p.Form1->isVisible());
        // The state holds the clock's text and whether the timer runs, so a timer that was stopped
        // before the box opened must still be stopped, and a running one must run again.
        QCOMPARE(ScreenState(*p.FrmMain), before);
    }

    void looksAsDesigned()
    {
        Program p;
        TForm1 &f = *p.Form1;
        // The box is not shown in this test, so the controls have to be made by hand before they
        // are read.
        f.CreateControls();
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.size(), QSize(462, 323));
        // The two spaces before the last word belong to the expected text.
        QCOMPARE(f.Label1->text(), QStringLiteral("[о программе \"Тест по английскому  языку\"]"));
        // Only the start and the end of the address line are fixed here; what stands between them
        // is left open.
        QVERIFY(f.Label5->text().startsWith(QStringLiteral("E-Mail: ")));
        QVERIFY(f.Label5->text().endsWith(QStringLiteral("example.org")));
        for (QLabel *label : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5}) {
            QVERIFY(!label->text().isEmpty());
            // A label may reach from its own x to the box's right edge: at x = 20 in the 462-pixel
            // box, its text may take 442 pixels.
            QVERIFY2(label->sizeHint().width() <= f.width() - label->x(),
                     qPrintable(label->objectName() + QStringLiteral(" does not fit")));
        }
        QVERIFY(f.Button1->isDefault());
        QVERIFY(f.Memo1->isReadOnly());
        // With no scroll bars to show that text is hidden, the lines must fit the memo's width,
        // which memoHasFiftyFourShortLines checks.
        QCOMPARE(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(f.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void makesTheCreditLinesFromTheirParts_data()
    {
        QTest::addColumn<QStringList>("parts"); // interface, program, year, class, school
        QTest::addColumn<QStringList>("lines"); // Label3, Label2, Label4
        // With two different authors, the program's author is named twice: after the heading in
        // Label2 and again after the year in Label4.
        QTest::newRow("every part")
            << QStringList{QStringLiteral("Иванова Мария"), QStringLiteral("Петров Пётр"),
                           QStringLiteral("2026"), QStringLiteral("10-А класс"),
                           QStringLiteral("школа № 12")}
            << QStringList{QStringLiteral("Интерфейс: Иванова Мария"),
                           QStringLiteral("Программирование: Петров Пётр"),
                           QStringLiteral("2026 г. Петров Пётр, 10-А класс, школа № 12")};
        // Missing parts take their commas with them, so the line ends right after the name.
        QTest::newRow("no class or school")
            << QStringList{QStringLiteral("Иванова Мария"), QStringLiteral("Петров Пётр"),
                           QStringLiteral("2026"), QString(), QString()}
            << QStringList{QStringLiteral("Интерфейс: Иванова Мария"),
                           QStringLiteral("Программирование: Петров Пётр"),
                           QStringLiteral("2026 г. Петров Пётр")};
        // The same authors of both are named once.
        QTest::newRow("same authors, the defaults")
            << QStringList{QStringLiteral("команда разработчиков"),
                           QStringLiteral(" команда\nразработчиков"), QStringLiteral("2026"),
                           QString(), QString()}
            << QStringList{QStringLiteral("Интерфейс и программирование:"),
                           QStringLiteral("команда разработчиков"), QStringLiteral("2026 г.")};
        // The shared names move to Label2 and drop out of the year's line, so the class follows
        // the year directly, after a comma.
        QTest::newRow("same authors, class and school")
            << QStringList{QStringLiteral("Петров Пётр"), QStringLiteral("Петров Пётр"),
                           QStringLiteral("2026"), QStringLiteral("10-А класс"),
                           QStringLiteral("школа № 12")}
            << QStringList{QStringLiteral("Интерфейс и программирование:"),
                           QStringLiteral("Петров Пётр"),
                           QStringLiteral("2026 г., 10-А класс, школа № 12")};
        // A year that is not just a number gets no "г." after it. The authors' first letter
        // becomes a capital in Label4, where it follows the year, but stays small after the colon
        // in Label2.
        QTest::newRow("year in words, school only")
            << QStringList{QStringLiteral("ёжики"), QStringLiteral("ученики 9-Б"),
                           QStringLiteral("2025/26 уч. год"), QString(),
                           QStringLiteral("гимназия № 3")}
            << QStringList{QStringLiteral("Интерфейс: ёжики"),
                           QStringLiteral("Программирование: ученики 9-Б"),
                           QStringLiteral("2025/26 уч. год Ученики 9-Б, гимназия № 3")};
        // Runs of blanks, tabs and line breaks become one space and the ends are trimmed; a class
        // of one blank counts as missing.
        QTest::newRow("blanks and line breaks")
            << QStringList{QStringLiteral("  Иванова\nМария "), QStringLiteral("Пётр\tПетров"),
                           QStringLiteral(" 2026 "), QStringLiteral(" "),
                           QStringLiteral("школа\r\n№ 12")}
            << QStringList{QStringLiteral("Интерфейс: Иванова Мария"),
                           QStringLiteral("Программирование: Пётр Петров"),
                           QStringLiteral("2026 г. Пётр Петров, школа № 12")};
        // Both authors are empty and therefore equal, yet no heading appears, neither the shared
        // one nor the separate ones.
        QTest::newRow("year only")
            << QStringList{QString(), QString(), QStringLiteral("2026"), QString(), QString()}
            << QStringList{QString(), QString(), QStringLiteral("2026 г.")};
        QTest::newRow("nothing")
            << QStringList{QString(), QString(), QString(), QString(), QString()}
            << QStringList{QString(), QString(), QString()};
    }

    void makesTheCreditLinesFromTheirParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QStringList, lines);
        Program p;
        TForm1 &f = *p.Form1;
        f.CreateControls();
        // The parts are given by position, in the order named at the "parts" column.
        f.SetCredits({parts[0], parts[1], parts[2], parts[3], parts[4]});
        // Label3 stands before Label2 here, as in the "lines" column.
        QCOMPARE(QStringList({f.Label3->text(), f.Label2->text(), f.Label4->text()}), lines);
        // These lines fit, so no tooltip is needed; a shortened line carries its whole text there,
        // as the next test checks.
        for (QLabel *label : {f.Label3, f.Label2, f.Label4})
            QVERIFY(label->toolTip().isEmpty());
    }

    // A school's long names end in "…" at a whole letter; the box cuts nothing off.
    void elidesALongCreditInsteadOfCuttingIt()
    {
        Program p;
        TForm1 &f = *p.Form1;
        f.CreateControls();
        // Long enough that all three lines must be shortened, each with its heading or year in
        // front.
        const Credits long_{
            QStringLiteral("Иванова Мария Александровна, Петрова Анна Сергеевна и Сидоров Пётр"),
            QStringLiteral("Константинопольский Константин Константинович и другие"),
            QStringLiteral("2026"), QStringLiteral("11-А класс физико-математического профиля"),
            QStringLiteral("МБОУ «Средняя общеобразовательная школа № 12 с углублённым "
                           "изучением английского языка»")};
        f.SetCredits(long_);
        // The whole lines as they would read unshortened, in the order of the labels below.
        const QStringList full{QStringLiteral("Интерфейс: ") + long_.interfaceAuthors,
                               QStringLiteral("Программирование: ") + long_.programAuthors,
                               QStringLiteral("2026 г. Константинопольский Константин "
                                              "Константинович и другие, ") +
                                   long_.schoolClass + QStringLiteral(", ") + long_.school};
        const QList<QLabel *> labels{f.Label3, f.Label2, f.Label4};
        // Taken after SetCredits, so the picture shows the shortened lines; grab draws the form
        // without it being shown.
        QPixmap shot = f.grab();
        for (int i = 0; i < labels.size(); ++i) {
            QLabel *label = labels[i];
            const QString text = label->text();
            const QString name = label->objectName();
            QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(name + QStringLiteral(": ") + text));
            // The ellipsis is a single character, so dropping one leaves just the kept text.
            const QString kept = text.chopped(1);
            // "Интерфейс: " is 11 characters long. The size check alone would let that bare
            // heading pass, but the next check refuses it, since it ends in a space.
            QVERIFY2(kept.size() > 10 && full[i].startsWith(kept), qPrintable(text));
            QVERIFY2(kept.back().isLetterOrNumber(), qPrintable(text));
            QCOMPARE(label->toolTip(), full[i]);
            // The whole text fits its label, and the label the box, inside its 4-pixel bevel.
            QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(),
                     qPrintable(name));
            // right() is the label's last column, not the one after it: in a box 462 wide it may
            // be 457 at most, and the bevel starts at 458.
            QVERIFY2(label->geometry().right() < f.width() - 4, qPrintable(name));
            QVERIFY(f.rect().contains(label->geometry()));
            // Nothing is drawn between the label's end and the bevel.
            const QImage image = shot.toImage();
            // The reference colour comes from column 456 of a 462-pixel box, two columns inside
            // the bevel, at the label's middle height.
            const QRgb face = image.pixel(f.width() - 6, label->y() + label->height() / 2);
            // Covers the gap up to the bevel: for a label whose last column is 449, columns 450 to
            // 457.
            for (int x = label->geometry().right() + 1; x < f.width() - 4; ++x)
                for (int y = label->y(); y <= label->geometry().bottom(); ++y)
                    QVERIFY2(image.pixel(x, y) == face, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
        // Short names again: the whole lines, no ellipsis.
        f.SetCredits({QStringLiteral("Иванова Мария"), QStringLiteral("Петров Пётр"),
                      QStringLiteral("2026"), QString(), QString()});
        QCOMPARE(f.Label4->text(), QStringLiteral("2026 г. Петров Пётр"));
        // The same form held the long credits a moment ago, so the old tooltip must be cleared and
        // not only left unset.
        QVERIFY(f.Label4->toolTip().isEmpty());
    }

    void memoHasFiftyFourShortLines()
    {
        Program p;
        // Made ahead of the first showing, so that the document can be read before the box opens.
        p.Form1->CreateControls();
        QTextDocument *doc = p.Form1->Memo1->document();
        QCOMPARE(doc->blockCount(), 54);
        int longest = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            longest = std::max(longest, int(b.text().size()));
        QVERIFY(longest <= 41);
        // 41 characters fit the memo's width, so no line is cut off.
        bool shown = false;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *) {
            shown = true;
            const QFontMetrics fm(p.Form1->Memo1->font());
            // Measured while the box is open and laid out, against the viewport, which leaves out
            // the memo's frame. W is a wide letter, so real lines of 41 characters should need no
            // more room.
            QVERIFY(fm.horizontalAdvance(QString(41, QLatin1Char('W'))) <=
                    p.Form1->Memo1->viewport()->width());
            p.Form1->Button1->click();
        });
        QTest::mouseClick(p.FrmMain->SpeedButton3, Qt::LeftButton);
        QVERIFY(shown);
    }

    void centredOnTheScreenAndKeptThere()
    {
        Program p;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            // One pixel of slack is for rounding: a box 323 high on a screen 1080 high leaves 757
            // pixels, which cannot be halved evenly.
            QVERIFY(qAbs(box->geometry().center().x() - p.FrmMain->screen()->geometry().center().x()) <= 1);
            QVERIFY(qAbs(box->geometry().center().y() - p.FrmMain->screen()->geometry().center().y()) <= 1);
            box->move(box->pos() + QPoint(30, 20));
            p.Form1->Button1->click();
        });
        p.FrmMain->SpeedButton3->click();
        // Form1 outlives its closing, so its position can still be read here; the second showing
        // must keep it and not centre the box again.
        const QPoint moved = p.Form1->pos();
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            QCOMPARE(box->pos(), moved);
            p.Form1->Button1->click();
        });
        p.FrmMain->SpeedButton3->click();
    }

    void enterAndEscapeDoNothingInTheMemo()
    {
        Program p;
        int shown = 0;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            ++shown;
            // In a text edit the viewport takes the mouse, so the click goes there, while the
            // focus goes to the memo itself.
            QTest::mouseClick(p.Form1->Memo1->viewport(), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), p.Form1->Memo1);
            for (int i = 0; i < 5; ++i)
                PressKey(box, Qt::Key_Down);
            // With the focus in the memo, neither Escape nor the two Enter keys may reach the
            // default button or close the box.
            PressKey(box, Qt::Key_Escape);
            PressKey(box, Qt::Key_Return);
            PressKey(box, Qt::Key_Enter);
            QVERIFY(box->isVisible());
            // Back on the button, Escape closes the box.
            PressKey(box, Qt::Key_Tab);
            // Tab must leave the memo and not be taken as text, or the keyboard could not get back
            // to the button.
            QCOMPARE(QApplication::focusWidget(), p.Form1->Button1);
            PressKey(box, Qt::Key_Escape);
        });
        p.FrmMain->SpeedButton3->click();
        QCOMPARE(shown, 1);
        QVERIFY(!p.Form1->isVisible());
    }

    void keepsTheMemoWhereItWasLeft()
    {
        Program p;
        // Starting at -1 makes the checks after the first showing fail if the lambda never ran.
        int caret = -1;
        int scroll = -1;
        WhenBox(QStringLiteral("Form1"), [&](QWidget *box) {
            p.Form1->Memo1->setFocus();
            // Twenty lines down from the top takes the caret below the visible part, so the memo
            // has to scroll as well.
            for (int i = 0; i < 20; ++i)
                PressKey(box, Qt::Key_Down);
            caret = p.Form1->Memo1->textCursor().position();
            scroll = p.Form1->Memo1->verticalScrollBar()->value();
            p.Form1->Button1->click();
        });
        p.FrmMain->SpeedButton3->click();
        QVERIFY(caret > 0);
        QVERIFY(scroll > 0);
        WhenBox(QStringLiteral("Form1"), [&](QWidget *) {
            QCOMPARE(p.Form1->Memo1->textCursor().position(), caret);
            QCOMPARE(p.Form1->Memo1->verticalScrollBar()->value(), scroll);
            // The caret and the scroll position are kept, but the focus is not: it was in the memo
            // and starts on the button again.
            QCOMPARE(QApplication::focusWidget(), p.Form1->Button1);
            p.Form1->Button1->click();
        });
        p.FrmMain->SpeedButton3->click();
    }

    void pausesTheClockAndGivesBackTheInterval()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Ученик"));
        // Ticks are given directly instead of waited for. The clock counts down from 25:00, or
        // 1500 seconds, so 746 ticks leave 754, which is 12:34.
        for (int i = 0; i < 746; ++i)
            w.Timer1Timer();
        QCOMPARE(w.Panel2->text(), QStringLiteral("12:34"));

        WhenBox(QStringLiteral("Form1"), [&](QWidget *) {
            QVERIFY(!w.Timer1->isActive());
            // qWait keeps the event loop running, so a timer still active would tick here and
            // change the clock.
            QTest::qWait(1500); // longer than a tick
            QCOMPARE(w.Panel2->text(), QStringLiteral("12:34"));
            p.Form1->Button1->click();
        });
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        QCOMPARE(w.Panel2->text(), QStringLiteral("12:34"));
        QVERIFY(w.Timer1->isActive());
        // The interval starts anew when the box closes.
        QVERIFY(w.Timer1->remainingTime() > 500);
        // Waits for a real tick from the timer, which shows that the clock goes on by itself and
        // loses a single second.
        QTRY_COMPARE_WITH_TIMEOUT(w.Panel2->text(), QStringLiteral("12:33"), 3000);
    }
};

// The widgets need a QApplication, which this main creates. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
