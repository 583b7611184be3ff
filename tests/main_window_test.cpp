// The real main window, driven headless as a test taker would drive it.
#include "forms/Anchors.h"
#include "forms/RowStretch.h"
#include "platform/Fonts.h"
#include "forms/Forms.h"
#include "platform/Look.h"
#include "windows/MessageBoxes.h"
#include "UiTestSupport.h"
#include "forms/Widgets.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

using engine::Control;

namespace {

const QString kWarning = QStringLiteral("Тест: Внимание");
const QString kAbort = QStringLiteral("Тест: Прерывание");
const QString kExit = QStringLiteral("Тест: Выход");

enum Screen { Login, Question, Result };

QString VisibleSet(const TFrmMain &w)
{
    QStringList names;
    for (const form::Row &row : forms::Main())
        if (!row.parent && w.WidgetOf(Control(row.id))->isVisibleTo(&w))
            names << QString::fromLatin1(row.name);
    return names.join(QLatin1Char(' '));
}

const char *ExpectedVisible(Screen screen)
{
    switch (screen) {
    case Login:
        return "Back SpeedButton1 Label1 L1 Label2 Label3 SpeedButton3 Edit1 Button1";
    case Question:
        return "Back SpeedButton1 Label1 L1 Label3 SpeedButton2 SpeedButton3 LB ProgressBar1 "
               "Button2 Panel2";
    case Result:
        return "Back SpeedButton1 Label1 L1 Label3 SpeedButton3 ProgressBar1 Panel1 Panel2";
    }
    return "";
}

// Where a widget drawn on black draws light pixels: the box around them,
// leaving out the two outer pixels all round, where a frame goes.
QRect InkRect(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (qGray(image.pixel(x, y)) > 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}


// The background picture put together from its pieces at its own size: the
// field stretched sideways from its columns, the borders over it.
QImage WholePicture(const QString &prefix)
{
    const QImage left(prefix + QStringLiteral("-left.bmp"));
    const QImage right(prefix + QStringLiteral("-right.bmp"));
    const QImage bottom(prefix + QStringLiteral("-bottom.bmp"));
    const QImage field(prefix + QStringLiteral("-field.bmp"));
    if (left.isNull() || right.isNull() || bottom.isNull() || field.isNull())
        return {};
    const QSize size(bottom.width(), left.height());
    QImage whole = field.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.drawImage(0, 0, left);
    painter.drawImage(size.width() - right.width(), 0, right);
    painter.drawImage(0, size.height() - bottom.height(), bottom);
    return whole;
}

struct Difference {
    int largest = 0; // in levels of one colour component
    double mean = 0;
    QPoint where;
};

Difference Compare(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size())
        return {255, 255, {}};
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int diff = std::max({std::abs(qRed(p[column]) - qRed(q[column])),
                                       std::abs(qGreen(p[column]) - qGreen(q[column])),
                                       std::abs(qBlue(p[column]) - qBlue(q[column]))});
            sum += diff;
            if (diff > d.largest) {
                d.largest = diff;
                d.where = {column, row};
            }
        }
    }
    d.mean = sum / (double(x.width()) * x.height());
    return d;
}

// WCAG's relative luminance of an sRGB colour.
double RelativeLuminance(const QColor &c)
{
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// A toolkit text is Russian when its words, without the mnemonic mark and the
// shortcut after the tab, have Cyrillic letters and no Latin ones.
bool IsRussian(const QString &text)
{
    const QString words = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    bool cyrillic = false;
    for (const QChar c : words) {
        if (c.unicode() < 0x80 && c.isLetter())
            return false;
        cyrillic |= c.script() == QChar::Script_Cyrillic;
    }
    return cyrillic;
}

// Opens a widget's own context menu as a right click would and returns the
// texts of its items (separators left out), closing the menu again. Some
// widgets open the menu and return, others wait in it until it closes.
QStringList ContextMenuTexts(QWidget *widget)
{
    QStringList texts;
    bool seen = false;
    const auto takeMenu = [&texts, &seen] {
        QWidget *popup = QApplication::activePopupWidget();
        if (seen || !popup)
            return;
        seen = true;
        for (QAction *action : popup->actions())
            if (!action->isSeparator())
                texts << action->text();
        popup->close();
    };
    QTimer timer; // stops with the function, whichever kind the widget is
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, takeMenu);
    timer.start(0);
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    takeMenu();
    return texts;
}

// What the screen shows of `window`.
QImage Shown(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Takes the window `answered` questions into a test by keyboard; with -1, the
// name is typed in on the login screen and nothing more.
void GoTo(Program &p, int answered)
{
    if (answered < 0) {
        TypeText(p.FrmMain->Edit1, QStringLiteral("Иванова Мария"));
        return;
    }
    p.LogIn(QStringLiteral("Иванова Мария"));
    for (int q = 0; q < answered; ++q)
        PressKey(p.FrmMain.get(), Qt::Key_Return);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplyClassicLook();
        InstallToolkitTranslation();
    }

    void startsFullScreenOnTheLoginScreen()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.geometry(), w.screen()->geometry());
        QCOMPARE(w.windowTitle(), QStringLiteral("Тест по английскому"));
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
        QVERIFY(w.L1->text().startsWith(QStringLiteral("1. Внимательно ознакомьтесь")));
        QVERIFY(w.L1->text().endsWith(QStringLiteral("8. На выполнение теста отводится 25 минут.")));
        QCOMPARE(w.Label3->text(), QString());
        QCOMPARE(w.Edit1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(w.Back->isPictureReady());
        QCOMPARE(w.Back->geometry(), w.rect());
    }

    // The windows ask for each control as the type its row builds, or a base
    // of it; one asked for as another type, or one not in the table, is
    // caught where it is asked for, with the row and the type named.
    void controlsAreAskedForByTheirType()
    {
        QWidget window;
        const form::Built built(forms::Main(), &window);
        QCOMPARE(built.get<QLabel>(Control::L1), built.byId(int(Control::L1)));
        QCOMPARE(built.get<QLabel>(Control::Label3), built.byId(int(Control::Label3)));
        QCOMPARE(built.get<QFrame>(Control::Panel1), built.byId(int(Control::Panel1)));
        QDialog box;
        const form::Built about(forms::About(), &box);
        QCOMPARE(about.get<QPushButton>(forms::AboutControl::Button1),
                 about.byId(int(forms::AboutControl::Button1)));

        const auto fault = [](auto ask) {
            try {
                ask();
            } catch (const std::logic_error &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
        QCOMPARE(fault([&] { built.get<QPushButton>(Control::L1); }),
                 QStringLiteral("FrmMain: the form row L1 builds no QPushButton"));
        QCOMPARE(fault([&] { built.get<SmoothProgressBar>(Control::LB); }),
                 QStringLiteral("FrmMain: the form row LB builds no SmoothProgressBar"));
        QCOMPARE(fault([&] { built.get<PlainLineLabel>(Control::Label2); }),
                 QStringLiteral("FrmMain: the form row Label2 builds no PlainLineLabel"));
        QCOMPARE(fault([&] { built.get<QLabel>(99); }),
                 QStringLiteral("FrmMain: the form has no row 99 for a QLabel"));
        QCOMPARE(fault([&] { about.get<QLabel>(forms::AboutControl::Button1); }),
                 QStringLiteral("Form1: the form row Button1 builds no QLabel"));
    }

    void takesAWholeTestByKeyboardAlone()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        TypeText(QApplication::focusWidget(), QStringLiteral("  Иванова Мария "));
        PressKey(&w, Qt::Key_Return);

        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Question)));
        QCOMPARE(w.Label3->text(), QStringLiteral("[Иванова Мария]"));
        QCOMPARE(w.Panel2->text(), QStringLiteral("25:00"));
        QVERIFY(w.Timer1->isActive());
        // A coarse timer may fire each second up to 5 % late or early, and the
        // 25 minutes would not be 25 minutes.
        QCOMPARE(w.Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(p.NoControlFocused());

        // Arrow keys do nothing while the window itself has the focus.
        PressKey(&w, Qt::Key_Down);
        QCOMPARE(w.LB->selectedItems().size(), 0);

        PressKey(&w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.LB);
        for (int q = 0; q < 31; ++q) {
            // The first Down selects the first option; the right one is further on.
            const int right = w.Engine().CorrectIndex();
            for (int k = 0; k <= right; ++k)
                PressKey(&w, Qt::Key_Down);
            QCOMPARE(w.LB->currentRow(), right);
            QCOMPARE(w.Button2->text(), q == 30 ? QStringLiteral("Готово!") : QStringLiteral("Следующий!"));
            PressKey(&w, Qt::Key_Return);
        }
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Result)));
        QCOMPARE(w.StaticText1->text(), QStringLiteral("100%"));
        QCOMPARE(w.Label7->text(), QStringLiteral("Оценка: 5"));
        QCOMPARE(w.ProgressBar1->value(), 31);
        QCOMPARE(w.ProgressBar2->value(), 31);
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(p.NoControlFocused());

        PressKey(&w, Qt::Key_Return); // "Завершить"
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
        QCOMPARE(w.Edit1->text(), QString());
    }

    // Each change of the screen reaches it in one frame: nothing of the window
    // is painted while the change is being made (the progress bar used to
    // paint the window at once, halfway through the change, and the rest
    // came a frame later), and the frame after it is the whole new screen,
    // the bar's new fill and the last question's button among it.
    void eachChangeIsPaintedInOneFrame_data()
    {
        QTest::addColumn<int>("answered"); // questions answered before; -1: not logged in
        QTest::addRow("first question") << -1;
        QTest::addRow("second question") << 0;
        QTest::addRow("last question") << 29;
        QTest::addRow("result") << 30;
    }
    void eachChangeIsPaintedInOneFrame()
    {
        QFETCH(int, answered);
        Program p;
        TFrmMain &w = *p.FrmMain;
        GoTo(p, answered);
        QTest::qWait(50);

        // Counts the window's paints and keeps what the screen shows once the
        // first frame after the change is painted.
        struct FrameWatch : QObject {
            QWidget *window = nullptr;
            int paints = 0;
            QImage firstFrame;
            bool eventFilter(QObject *object, QEvent *event) override
            {
                const bool ofWindow = object->isWidgetType() &&
                                      static_cast<QWidget *>(object)->window() == window;
                if (event->type() == QEvent::Paint && ofWindow)
                    ++paints;
                else if (paints > 0 && firstFrame.isNull())
                    firstFrame = Shown(window);
                return false;
            }
        } watch;
        watch.window = &w;
        qApp->installEventFilter(&watch);
        PressKey(&w, Qt::Key_Return);
        const int paintsDuringChange = watch.paints;
        QTRY_VERIFY(!watch.firstFrame.isNull());
        QTest::qWait(100); // anything painted later would be painted by then
        qApp->removeEventFilter(&watch);
        QCOMPARE(paintsDuringChange, 0);
        QVERIFY(watch.firstFrame == Shown(&w));
    }

    // A focused control that goes with its screen takes the focus with it:
    // no other control gains it on the way (to lose it again at once, painted
    // and announced for nothing), only the control the new screen gives it to.
    void focusGoesToNoControlOnItsWay_data()
    {
        QTest::addColumn<int>("answered"); // -1: on the login screen
        QTest::addColumn<QString>("focused"); // the control with the focus before Enter
        QTest::addColumn<QString>("gains"); // the one control that gains it; empty for none
        QTest::newRow("name box, to the first question") << -1 << "Edit1" << QString();
        QTest::newRow("option list, to the result") << 30 << "LB" << QString();
        QTest::newRow("Завершить, to the login screen") << 31 << "Button3" << "Edit1";
    }

    void focusGoesToNoControlOnItsWay()
    {
        QFETCH(int, answered);
        QFETCH(QString, focused);
        QFETCH(QString, gains);
        Program p;
        TFrmMain &w = *p.FrmMain;
        GoTo(p, answered);
        if (answered >= 0)
            PressKey(&w, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);

        struct FocusWatch : QObject {
            QStringList gained;
            bool eventFilter(QObject *object, QEvent *event) override
            {
                if (event->type() == QEvent::FocusIn && object->isWidgetType())
                    gained << object->objectName();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        PressKey(&w, Qt::Key_Return);
        QTest::qWait(50);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.gained, gains.isEmpty() ? QStringList() : QStringList{gains});
    }

    void takesAWholeTestByMouse()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        QTest::mouseClick(w.Edit1, Qt::LeftButton);
        TypeText(w.Edit1, QStringLiteral("Петров"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        int expectedRight = 0;
        for (int q = 0; q < 31; ++q) {
            // Right on even questions, a wrong option on odd ones.
            const int right = w.Engine().CorrectIndex();
            const int pick = q % 2 == 0 ? right : (right == 0 ? 1 : 0);
            expectedRight += pick == right;
            QListWidgetItem *item = w.LB->item(pick);
            w.LB->scrollToItem(item);
            QTest::mouseClick(w.LB->viewport(), Qt::LeftButton, {},
                              w.LB->visualItemRect(item).center());
            QCOMPARE(w.LB->currentRow(), pick);
            QTest::mouseClick(w.Button2, Qt::LeftButton);
        }
        QCOMPARE(w.Engine().CorrectCount(), expectedRight);
        QCOMPARE(w.StaticText1->text(), QStringLiteral("52%"));
        QCOMPARE(w.Label7->text(), QStringLiteral("Оценка: 2"));
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
    }

    void enterPressesOnlyTheVisibleDefaultButton()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        // An empty name: Enter in the name box gives the warning, OK closes it.
        bool warned = false;
        WhenBox(kWarning, [&](QWidget *box) {
            warned = true;
            QCOMPARE(qobject_cast<QMessageBox *>(box)->text(),
                     QStringLiteral("Имя не введено! Введите имя!"));
            QCOMPARE(qobject_cast<QMessageBox *>(box)->icon(), QMessageBox::Warning);
            PressKey(box, Qt::Key_Escape);
        });
        TypeText(w.Edit1, QStringLiteral("   "));
        PressKey(&w, Qt::Key_Return);
        QVERIFY(warned);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
        QCOMPARE(w.Edit1->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), w.Edit1);

        p.LogIn(QStringLiteral("Ученик"));
        QCOMPARE(w.ProgressBar1->value(), 1);

        // From the option list, Enter answers and moves on.
        w.LB->setFocus();
        PressKey(&w, Qt::Key_Down);
        PressKey(&w, Qt::Key_Return);
        QCOMPARE(w.ProgressBar1->value(), 2);

        // A held-down Enter repeats; the repeats press nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        for (int i = 0; i < 5; ++i)
            QApplication::sendEvent(w.LB, &repeat);
        QCOMPARE(w.ProgressBar1->value(), 2);

        // Escape does nothing in the main window.
        PressKey(&w, Qt::Key_Escape);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Question)));
        QVERIFY(w.isVisible());
    }

    void abortQuestionIgnoresEscapeAndYesAborts()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        const int rulesSize = w.L1->font().pixelSize();
        p.LogIn(QStringLiteral("Ученик"));
        PressKey(&w, Qt::Key_Return);
        QCOMPARE(w.ProgressBar1->value(), 2);

        bool asked = false;
        WhenBox(kAbort, [&](QWidget *box) {
            asked = true;
            auto *mb = qobject_cast<QMessageBox *>(box);
            QCOMPARE(mb->icon(), QMessageBox::Question);
            QCOMPARE(mb->text(), QStringLiteral("Вы ДЕЙСТВИТЕЛЬНО хотите прервать тестирование?\n"
                                                "Ваш результат НЕ БУДЕТ засчитан!"));
            QCOMPARE(BoxButton(box, QMessageBox::Yes)->text(), QStringLiteral("Да"));
            QCOMPARE(BoxButton(box, QMessageBox::No)->text(), QStringLiteral("Нет"));
            PressKey(box, Qt::Key_Escape);
            box->close();
            QVERIFY(box->isVisible());
            PressKey(box, Qt::Key_Return); // Yes is the default
        });
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
        QVERIFY(!w.Timer1->isActive());
        QCOMPARE(w.Engine().CorrectCount(), 0);
        // The rules are put back while the option list still covers the lower
        // part of their room; they are fitted again once it has gone.
        QCOMPARE(w.L1->font().pixelSize(), rulesSize);
    }

    void clockTicksWhileTheAbortQuestionIsOpen()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Ученик"));
        WhenBox(kAbort, [&](QWidget *box) {
            // The clock's timer runs on; its tick, given here, shows.
            QVERIFY(w.Timer1->isActive());
            Ticks(w, 1);
            QCOMPARE(w.Panel2->text(), QStringLiteral("24:59"));
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Question)));
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.ProgressBar1->value(), 1);
    }

    // A closed box does not stay behind: each one asked is gone a moment later.
    void closedBoxesAreTakenDown()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        WhenBox(kWarning, [](QWidget *box) { BoxButton(box, QMessageBox::Ok)->click(); });
        PressKey(&w, Qt::Key_Return); // no name: the warning
        QVERIFY(!QApplication::activeModalWidget());
        p.LogIn(QStringLiteral("Ученик"));
        for (int i = 0; i < 3; ++i) {
            WhenBox(kAbort, [](QWidget *box) { BoxButton(box, QMessageBox::No)->click(); });
            QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        }
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Question)));
        QTRY_COMPARE_WITH_TIMEOUT(w.findChildren<QMessageBox *>().size(), 0, 5000);
    }

    void timeUpClosesAnOpenQuestion_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("abort") << kAbort;
        QTest::newRow("exit") << kExit;
    }

    void timeUpClosesAnOpenQuestion()
    {
        QFETCH(QString, caption);
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Fast forward"));
        QCOMPARE(w.Timer1->interval(), 10);
        bool timeUp = false;
        bool questionGone = false;
        int ticks = 0;
        WhenBox(caption, [&](QWidget *question) {
            // The clock runs out while the question is open (its ticks driven
            // here, the fast clock's own ones besides); the question must be
            // gone by the time the warning shows.
            QPointer<QWidget> asked = question;
            WhenBox(kWarning, [&, asked](QWidget *warning) {
                timeUp = true;
                questionGone = !asked || !asked->isVisible();
                QCOMPARE(qobject_cast<QMessageBox *>(warning)->text(),
                         QStringLiteral("Извините. Время, отведенное на тест, истекло. "
                                        "Попробуйте в другой раз!"));
                QVERIFY(!w.Timer1->isActive());
                BoxButton(warning, QMessageBox::Ok)->click();
            });
            for (; !timeUp && ticks <= 1501; ++ticks)
                w.Timer1Timer();
            QVERIFY2(timeUp, "no time-up warning after 1501 ticks");
        });
        QTest::mouseClick(caption == kAbort ? static_cast<QWidget *>(w.SpeedButton2)
                                            : static_cast<QWidget *>(w.SpeedButton1),
                          Qt::LeftButton);
        QVERIFY(timeUp);
        QVERIFY(questionGone);
        // The question counted as No: the program runs on, on the login screen.
        QVERIFY(w.isVisible());
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Login)));
        QCOMPARE(w.Edit1->text(), QString());
        QVERIFY(!w.Timer1->isActive());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void exitAsksFirst()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        p.LogIn(QStringLiteral("Ученик"));
        WhenBox(kExit, [&](QWidget *box) {
            QCOMPARE(qobject_cast<QMessageBox *>(box)->text(),
                     QStringLiteral("Вы ДЕЙСТВИТЕЛЬНО уверены, что хотите выйти из этой "
                                    "замечательной программы?\nПодумайте еще раз и, если вы "
                                    "все же хотите выйти, нажмите Да."));
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Question)));
        // With no control focused before the box, the first tab stop has it after.
        QTRY_COMPARE(QApplication::focusWidget(), w.LB);

        WhenBox(kExit, [&](QWidget *box) { PressKey(box, Qt::Key_Return); });
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // When a box closes, the keyboard is where it was before the box; where
    // no control had it, the first control of the screen in the Tab order has it.
    void focusComesBackAfterABox_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("before"); // the control focused first; empty for none
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after");
        auto row = [](const char *tag, Screen screen, const char *before, const char *box, const char *after) {
            QTest::newRow(tag) << int(screen) << QString::fromLatin1(before) << QString::fromLatin1(box)
                               << QString::fromLatin1(after);
        };
        row("login, name box, exit", Login, "Edit1", "exit", "Edit1");
        row("login, name box, about", Login, "Edit1", "about", "Edit1");
        row("question, nothing, exit", Question, "", "exit", "LB");
        row("question, nothing, abort", Question, "", "abort", "LB");
        row("question, nothing, about", Question, "", "about", "LB");
        row("question, list, abort", Question, "LB", "abort", "LB");
        row("result, nothing, exit", Result, "", "exit", "Button3");
        row("result, nothing, about", Result, "", "about", "Button3");
    }

    void focusComesBackAfterABox()
    {
        QFETCH(int, screen);
        QFETCH(QString, before);
        QFETCH(QString, box);
        QFETCH(QString, after);
        Program p;
        TFrmMain &w = *p.FrmMain;
        if (screen != Login)
            p.LogIn(QStringLiteral("Peek mode"));
        if (screen == Result)
            for (int q = 0; q < 31; ++q)
                w.Button2->click();
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Screen(screen))));
        if (before.isEmpty()) {
            QVERIFY(p.NoControlFocused());
        } else {
            w.findChild<QWidget *>(before)->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget()->objectName(), before);
        }
        const QString title = box == QLatin1String("exit")    ? kExit
                              : box == QLatin1String("abort") ? kAbort
                                                              : QStringLiteral("Form1");
        bool shown = false;
        WhenBox(title, [&](QWidget *opened) {
            shown = true;
            if (auto *dialog = qobject_cast<QMessageBox *>(opened))
                BoxButton(dialog, QMessageBox::No)->click();
            else
                PressKey(opened, Qt::Key_Escape);
        });
        QTest::mouseClick(box == QLatin1String("exit")    ? w.SpeedButton1
                          : box == QLatin1String("abort") ? w.SpeedButton2
                                                          : w.SpeedButton3,
                          Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(VisibleSet(w), QString::fromLatin1(ExpectedVisible(Screen(screen))));
        QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), 1000);
        QVERIFY2(QApplication::focusWidget(), "no control has the keyboard");
        QCOMPARE(QApplication::focusWidget()->objectName(), after);
    }

    // Each line of the exit question shows as one line, as it is written, not
    // wrapped at the width QMessageBox picks by itself.
    void exitQuestionKeepsItsLinesWhole()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        bool asked = false;
        WhenBox(kExit, [&](QWidget *box) {
            asked = true;
            auto *mb = qobject_cast<QMessageBox *>(box);
            QLabel *label = MessageTextLabel(*mb);
            QVERIFY(label);
            QVERIFY(label->isVisible());
            const QStringList lines = mb->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines[0].startsWith(QStringLiteral("Вы ДЕЙСТВИТЕЛЬНО уверены")));
            // Laid out as the label draws its text: wrapped at blanks to the
            // room inside its margins.
            const int m = label->margin();
            const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
            for (const QString &line : lines) {
                QTextLayout layout(line, label->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                int count = 0;
                for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                    l.setLineWidth(room.width());
                    ++count;
                }
                layout.endLayout();
                QVERIFY2(count == 1, qPrintable(QStringLiteral("%1 lines in %2 px: %3")
                                                    .arg(count).arg(room.width()).arg(line)));
            }
            // Both lines fit in the label's height.
            const QFontMetrics fm(label->font());
            QVERIFY(fm.boundingRect(room, Qt::TextWordWrap, mb->text()).height() <= room.height());
            BoxButton(box, QMessageBox::No)->click();
        });
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(w.isVisible());
    }

    void namesShowAsPlainText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        // What the label draws with the isolate marks taken out; empty for a name
        // too long to show whole.
        QTest::addColumn<QString>("plain");
        const QString w3000(3000, QLatin1Char('W'));
        auto row = [](const char *name, const QString &typed, const QString &plain) {
            QTest::newRow(name) << typed << QStringLiteral("[%1]").arg(typed) << plain;
        };
        row("markup", QStringLiteral("<b>x</b>"), QStringLiteral("[<b>x</b>]"));
        row("ampersand", QStringLiteral("A&B"), QStringLiteral("[A&B]"));
        row("entity", QStringLiteral("&lt;i&gt;"), QStringLiteral("[&lt;i&gt;]"));
        row("long", w3000, QString());
        row("control", QStringLiteral("a\tb\x01" "c"), QStringLiteral("[a b c]"));
        row("line breaks", QStringLiteral("a\nb\r\nc\u2028d\u0085" "e\x7f" "f"),
            QStringLiteral("[a b  c d e f]"));
        row("unclosed override", QStringLiteral("\u202E" "abc"), QStringLiteral("[\u202E" "abc]"));
        row("stray isolate end", QStringLiteral("\u2069\u202E" "abc"), QStringLiteral("[\u202E" "abc]"));
        row("unclosed isolate", QStringLiteral("\u2067" "abc \u202B" "d"),
            QStringLiteral("[\u2067" "abc \u202B" "d]"));
        row("right to left", QStringLiteral("\u05D0\u05D1 12 \u0627\u0644"),
            QStringLiteral("[\u05D0\u05D1 12 \u0627\u0644]"));
        row("long override", QStringLiteral("\u202E<i>\t") + w3000, QString());
    }

    void namesShowAsPlainText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QString, plain);
        Program p;
        TFrmMain &w = *p.FrmMain;
        w.Edit1->setText(typed);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.Label3->text(), caption);
        QCOMPARE(w.Label3->textFormat(), Qt::PlainText);
        QCOMPARE(w.Label3->height(), 25);

        const QString shown = w.Label3->displayedText();
        for (const QChar c : shown)
            QVERIFY2(c.category() != QChar::Other_Control && c != QChar(0x2028) && c != QChar(0x2029),
                     qPrintable(QStringLiteral("U+%1 drawn").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        QVERIFY(w.Label3->fontMetrics().horizontalAdvance(shown) <= w.Label3->contentsRect().width());
        if (plain.isEmpty()) {
            QVERIFY(shown.endsWith(QStringLiteral("\u2026\u2069]")));
        } else {
            QString bare = shown;
            bare.remove(QChar(0x2068)).remove(QChar(0x2069));
            QCOMPARE(bare, plain);
        }

        // Drawn left to right, "[" comes first and "]" last, whatever the name holds.
        QTextLayout layout(shown, w.Label3->font());
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1 << 20);
        layout.endLayout();
        const QFontMetricsF fm(w.Label3->font());
        const qsizetype n = shown.size();
        QCOMPARE(line.cursorToX(0), 0.0);
        QCOMPARE(line.cursorToX(1), fm.horizontalAdvance(QLatin1Char('[')));
        QCOMPARE(line.cursorToX(n), line.naturalTextWidth());
        QCOMPARE(line.cursorToX(n - 1), line.naturalTextWidth() - fm.horizontalAdvance(QLatin1Char(']')));
    }

    void anchorsFollowTheScreen_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const QSize design(959, 687), svga(800, 600), xga(1024, 768), fhd(1920, 1080), uhd(3840, 2160);
        auto row = [](const char *name, Control c, QSize s, QRect r) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(QLatin1String(name)).arg(s.width()).arg(s.height())))
                << int(c) << s << r;
        };
        // All four edges: stretches.
        row("L1", Control::L1, design, QRect(136, 96, 704, 296));
        row("L1", Control::L1, xga, QRect(136, 96, 769, 377));
        row("LB", Control::LB, uhd, QRect(136, 360, 3570, 1610));
        // Left, top and right: stretches across.
        row("Label1", Control::Label1, svga, QRect(0, 8, 800, 58));
        // Right and bottom: keeps both distances.
        row("SpeedButton1", Control::SpeedButton1, fhd, QRect(1824, 1024, 83, 39));
        row("SpeedButton2", Control::SpeedButton2, svga, QRect(592, 544, 111, 39));
        // Right only: keeps the right distance, centred vertically by fraction.
        row("SpeedButton3", Control::SpeedButton3, xga, QRect(977, 637, 41, 33));
        row("SpeedButton3", Control::SpeedButton3, svga, QRect(753, 494, 41, 33));
        // Bottom only: centred across by fraction, keeps the bottom distance.
        row("Edit1", Control::Edit1, xga, QRect(382, 528, 281, 26));
        row("Edit1", Control::Edit1, fhd, QRect(839, 840, 281, 26));
        row("Button2", Control::Button2, svga, QRect(324, 417, 153, 25));
        row("Panel2", Control::Panel2, uhd, QRect(1894, 2049, 113, 33));
        // Left, right and bottom.
        row("Label3", Control::Label3, xga, QRect(24, 712, 449, 25));
        row("ProgressBar1", Control::ProgressBar1, fhd, QRect(24, 1049, 1194, 17));
        // No anchors: centred both ways.
        row("Panel1", Control::Panel1, design, QRect(223, 256, 513, 217));
        row("Panel1", Control::Panel1, xga, QRect(255, 299, 513, 217));
        row("Panel1", Control::Panel1, svga, QRect(144, 210, 513, 217));
        row("Panel1", Control::Panel1, uhd, QRect(1662, 1036, 513, 217));
        // Left and top: stays.
        row("Memo", Control::Memo, uhd, QRect(64, 192, 809, 17));
    }

    void anchorsFollowTheScreen()
    {
        QFETCH(int, control);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        const form::Form &main = forms::Main();
        const auto row = std::find_if(main.begin(), main.end(),
                                      [&](const form::Row &r) { return r.id == control; });
        QVERIFY(row != main.end());
        QCOMPARE(AnchoredRect(row->rect.toQRect(), row->anchors, main.client, size), expected);
    }

    void resizingTheWindowMovesTheControls()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        w.setWindowState(Qt::WindowNoState);
        w.resize(1024, 768);
        QTRY_COMPARE(w.size(), QSize(1024, 768));
        QCOMPARE(w.Edit1->geometry(), QRect(382, 528, 281, 26));
        QCOMPARE(w.Panel1->geometry(), QRect(255, 299, 513, 217));
        QCOMPARE(w.Back->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(w.Back->picture().size(), QSize(1024, 768) * w.devicePixelRatioF());
        // Children of the result panel keep their places inside it.
        QCOMPARE(w.Button3->geometry(), QRect(176, 180, 161, 25));
    }

    // The field's columns spread over a row as the toolkit's smooth scaling
    // spreads them: a row of sharp steps and slow slopes, at the widths of
    // common screens and of odd ones, against the toolkit drawing the same
    // row, both with the processor's widest registers and with the 128-bit
    // ones every x86-64 processor has. Taking the centres or the weights
    // otherwise moves a step by a pixel (a hundred levels and more) or shifts
    // the slopes by a level. The toolkit draws each pixel on its own there, so
    // that it works out that pixel's centre afresh instead of adding up a
    // rounded step from where the row starts. A part of the row made on its
    // own is the same part of the whole row.
    void fieldStretchMatchesSmoothScaling_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wideRegisters"); // eight pixels at a time where the processor can
        for (const bool wide : {true, false})
            for (const int width : {100, 800, 1024, 1280, 1366, 1920, 2048, 2560, 3840})
                QTest::addRow("%d %s", width, wide ? "256-bit" : "128-bit") << width << wide;
    }
    void fieldStretchMatchesSmoothScaling()
    {
        QFETCH(int, width);
        QFETCH(bool, wideRegisters);
        constexpr int kColumns = 64;
        QImage source(kColumns, 1, QImage::Format_RGB32);
        for (int x = 0; x < kColumns; ++x) {
            const int step = (x / 8) % 2 ? 255 : 0;
            source.setPixel(x, 0, qRgb(step, x * 4, 255 - x * 3));
        }
        QImage drawn(width, 1, QImage::Format_RGB32);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            for (int x = 0; x < width; ++x) {
                painter.setClipRect(x, 0, 1, 1);
                painter.drawImage(QRectF(0, 0, width, 1), source, QRectF(0, 0, kColumns, 1));
            }
        }
        const RowStretch stretch(kColumns, width, wideRegisters);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        const auto *columns = reinterpret_cast<const std::uint32_t *>(source.constScanLine(0));
        stretch.Row(columns, row.data(), 0, width);
        for (int x = 0; x < width; ++x)
            QVERIFY2(row[std::size_t(x)] == drawn.pixel(x, 0),
                     qPrintable(QStringLiteral("pixel %1 is %2, drawn %3")
                                    .arg(x)
                                    .arg(row[std::size_t(x)], 8, 16)
                                    .arg(drawn.pixel(x, 0), 8, 16)));
        // Parts that end inside a run, or a few pixels from the row's end; the
        // pixels just past a part are left alone.
        const std::pair<int, int> parts[] = {{width / 3, std::min(width, width / 3 + 97)}, {0, 5},
                                             {width - 13, width}, {7, 8}, {width - 3, width}};
        for (const auto &[begin, end] : parts) {
            std::vector<std::uint32_t> part(std::size_t(end - begin) + 8, 0x12345678u);
            stretch.Row(columns, part.data(), begin, end);
            QVERIFY2(std::equal(part.begin(), part.begin() + (end - begin), row.begin() + begin),
                     qPrintable(QStringLiteral("pixels %1 to %2").arg(begin).arg(end)));
            QVERIFY(std::all_of(part.begin() + (end - begin), part.end(),
                                [](std::uint32_t pixel) { return pixel == 0x12345678u; }));
        }
    }

    // The background at each size the window is shown at is the whole picture
    // scaled to that size, not a copy left from an earlier size: the pieces
    // put together at the picture's own size and scaled as one image are what
    // the widget draws, with no seam where the pieces meet (the field is
    // stretched sideways from its columns in both, a little differently). Painting
    // only a part of the widget draws that part of the same picture.
    void backgroundFollowsTheWindowSize()
    {
        const QImage whole = WholePicture(QStringLiteral(":/background"));
        QCOMPARE(whole.size(), QSize(1024, 768));
        Program p;
        TFrmMain &w = *p.FrmMain;
        w.setWindowState(Qt::WindowNoState);
        for (const QSize size : {QSize(1024, 768), QSize(800, 600), QSize(1920, 1080),
                                 QSize(1366, 768), QSize(1280, 1024), QSize(2560, 1440),
                                 QSize(1024, 768)}) {
            w.resize(size);
            QTRY_COMPARE(w.size(), size);
            QCOMPARE(w.Back->size(), size);
            const QImage drawn = w.Back->picture();
            const QImage expected = size == whole.size()
                                        ? whole
                                        : whole.scaled(size, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
            QCOMPARE(drawn.size(), size);
            const Difference d = Compare(drawn, expected);
            // At the picture's own size nothing is scaled; elsewhere each piece is
            // scaled on its own to whole pixels, which moves a sharp line of it
            // by less than a fifth of a pixel.
            const bool own = size == whole.size();
            QVERIFY2(d.largest <= (own ? 3 : 40) && d.mean < (own ? 0.5 : 0.8),
                     qPrintable(QStringLiteral("picture at %1x%2 differs by up to %3 (mean %4) "
                                               "at %5,%6")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(d.largest)
                                    .arg(d.mean)
                                    .arg(d.where.x())
                                    .arg(d.where.y())));
            // Parts painted on their own, across the seams of the pieces and
            // away from the shade under "[@]".
            const QRect shade = w.Back->shadeRect();
            for (const QRect part : {QRect(0, 0, 50, size.height()),
                                     QRect(size.width() / 3, size.height() - 90, 97, 90),
                                     QRect(size.width() - 61, 10, 61, 100),
                                     QRect(101, 99, 203, 157)}) {
                QVERIFY(!part.intersects(shade));
                const QImage painted =
                    w.Back->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
                QVERIFY2(painted == drawn.copy(part),
                         qPrintable(QStringLiteral("part %1,%2 %3x%4 at %5x%6")
                                        .arg(part.x())
                                        .arg(part.y())
                                        .arg(part.width())
                                        .arg(part.height())
                                        .arg(size.width())
                                        .arg(size.height())));
            }
        }
    }

    // The background's pieces are drawn where they lie in the program file:
    // stored uncompressed, their pixels aligned and laid out as an opaque
    // image in memory (the unused byte 255), the same pixels the toolkit's
    // own reader finds in them. Other bitmaps are read by that reader.
    void bitmapsAreUsedWhereTheyLie()
    {
        for (const QString &prefix : {QStringLiteral(":/background"), QStringLiteral(":/background@2x")})
            for (const char *piece : {"-left.bmp", "-right.bmp", "-bottom.bmp", "-field.bmp"}) {
                const QString path = prefix + QLatin1String(piece);
                const QResource resource(path);
                QVERIFY2(resource.isValid(), qPrintable(path));
                QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
                const QImage image = ReadBitmap(path);
                QCOMPARE(image.format(), QImage::Format_RGB32);
                const uchar *begin = resource.data();
                QVERIFY2(image.constBits() >= begin &&
                             image.constBits() + image.sizeInBytes() <= begin + resource.size(),
                         qPrintable(path + QStringLiteral(" was copied")));
                for (qsizetype i = 3; i < image.sizeInBytes(); i += 4)
                    QVERIFY2(image.constBits()[i] == 255, qPrintable(path));
                QVERIFY2(image == QImage(path).convertToFormat(QImage::Format_RGB32),
                         qPrintable(path));
            }

        // The window icon too, its fourth byte its opacity: the same pixels,
        // clear corners and all, as the icon's 32-pixel rendering.
        const QString icon = QStringLiteral(":/icon.bmp");
        const QResource iconResource(icon);
        QVERIFY(iconResource.isValid());
        QCOMPARE(iconResource.compressionAlgorithm(), QResource::NoCompression);
        const QImage iconImage = ReadBitmap(icon, QImage::Format_ARGB32);
        QCOMPARE(iconImage.format(), QImage::Format_ARGB32);
        QVERIFY2(iconImage.constBits() >= iconResource.data() &&
                     iconImage.constBits() + iconImage.sizeInBytes() <=
                         iconResource.data() + iconResource.size(),
                 "the icon was copied");
        const QImage rendering(QStringLiteral(":/test/icon-32.png"));
        QVERIFY(!rendering.isNull());
        QCOMPARE(iconImage, rendering.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(qAlpha(iconImage.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(iconImage.pixel(16, 16)), 255);

        // A bitmap of another kind (bottom-up, 24 bits) is read, not mapped.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage other(5, 3, QImage::Format_RGB888);
        for (int y = 0; y < other.height(); ++y)
            for (int x = 0; x < other.width(); ++x)
                other.setPixelColor(x, y, QColor(40 * x, 80 * y, 7));
        const QString file = dir.filePath(QStringLiteral("other.bmp"));
        QVERIFY(other.save(file, "BMP"));
        QCOMPARE(ReadBitmap(file), other.convertToFormat(QImage::Format_RGB32));
        // Not a bitmap at all.
        QVERIFY(ReadBitmap(QStringLiteral(":/rules.txt")).isNull());
        QVERIFY(ReadBitmap(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
    }

    // The white caption of "[@]" reads on the picture wherever the window's
    // size puts it: the lightest pixel behind its text against white is at
    // least 4.5 : 1 (WCAG AA for text of its size).
    void aboutButtonCaptionHasContrast_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024),
                                 QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1440)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())))
                << size;
    }
    void aboutButtonCaptionHasContrast()
    {
        QFETCH(QSize, size);
        Program p;
        TFrmMain &w = *p.FrmMain;
        w.setWindowState(Qt::WindowNoState);
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QCOMPARE(w.SpeedButton3->palette().color(QPalette::ButtonText), QColor(Qt::white));
        // The caption's own box: the line's height, the text's width, centred.
        const QRect caption = w.SpeedButton3->captionRect();
        const int textWidth = w.SpeedButton3->fontMetrics().horizontalAdvance(w.SpeedButton3->text());
        const QRect text(caption.center().x() - textWidth / 2, caption.top(), textWidth,
                         caption.height());
        const QRect behind(w.Back->mapFrom(&w, w.SpeedButton3->mapTo(&w, text.topLeft())),
                           text.size());
        const QImage image = w.Back->grab(behind).toImage();
        QVERIFY(!image.isNull());
        double lightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lightest = std::max(lightest, RelativeLuminance(image.pixelColor(x, y)));
        const double contrast = 1.05 / (lightest + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 : 1").arg(contrast)));
        // The shade stays near the button.
        const QRect shade = w.Back->shadeRect();
        QVERIFY(shade.contains(behind));
        QVERIFY(shade.width() < 3 * w.SpeedButton3->width());
    }

    // Without its pieces the picture is not drawn: the window's colour shows and
    // nothing else changes.
    void backgroundWithoutItsPiecesIsPlain()
    {
        BackgroundImage back;
        back.setImageResource(QStringLiteral(":/no-such-picture"));
        back.resize(64, 48);
        QVERIFY(back.hasPicture());
        QVERIFY(!back.isPictureReady());
        QVERIFY(back.picture().isNull());
        const QImage shown = back.grab().toImage();
        QCOMPARE(shown.pixelColor(10, 10), back.palette().color(QPalette::Window));
    }

    void questionTextAlwaysShowsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rulesFont"); // pixel size of the rules text
        QTest::newRow("800x600") << QSize(800, 600) << 0;
        QTest::newRow("1024x768") << QSize(1024, 768) << 19;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 19;
        QTest::newRow("1024x768 at 120 dpi") << QSize(819, 614) << 0;
        QTest::newRow("1024x768 at 192 dpi") << QSize(512, 384) << 0;
    }

    // Shown whole, and through the whole test the letters do not change size
    // from one question to the next, nor from one text to read to the other.
    void questionTextAlwaysShowsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(int, rulesFont);
        Program p;
        TFrmMain &w = *p.FrmMain;
        w.setWindowState(Qt::WindowNoState);
        w.resize(size);
        QTRY_COMPARE(w.size(), size);

        // Visible: inside the label and, on the question screen, above the list.
        auto shownWhole = [&w] {
            const QFontMetrics fm(w.L1->font());
            const int height = fm.boundingRect(QRect(0, 0, w.L1->contentsRect().width(), 1 << 20),
                                               Qt::TextWordWrap, w.L1->text()).height();
            const int room = w.LB->isVisible() ? std::min(w.L1->height(), w.LB->y() - w.L1->y())
                                               : w.L1->height();
            return height <= room;
        };
        QVERIFY(shownWhole());
        if (rulesFont)
            QCOMPARE(w.L1->font().pixelSize(), rulesFont);

        p.LogIn(QStringLiteral("Ученик"));
        QSet<int> questionSizes, passageSizes;
        for (int q = 0; q < 31; ++q) {
            QVERIFY2(shownWhole(), qPrintable(QStringLiteral("question %1").arg(q + 1)));
            const bool passage = w.L1->text().count(QLatin1Char('\n')) >= 6;
            (passage ? passageSizes : questionSizes).insert(w.L1->font().pixelSize());
            QVERIFY(w.L1->font().pixelSize() >= 5);
            if (size.width() >= 1920) {
                QCOMPARE(w.L1->font().pixelSize(), 19);
            }
            w.Button2->click();
        }
        QCOMPARE(questionSizes.size(), 1);
        QCOMPARE(passageSizes.size(), 1);
        QVERIFY(*passageSizes.begin() <= *questionSizes.begin());
        w.Button3->click();
        QVERIFY(shownWhole());
        if (rulesFont)
            QCOMPARE(w.L1->font().pixelSize(), rulesFont);
    }

    void fontsHaveCyrillicStandIns()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        for (const form::Row *row = forms::Main().begin(); row != forms::Main().end(); ++row) {
            if (!row->font.face)
                continue; // the window's own font
            QWidget *widget = w.WidgetOf(Control(row->id));
            const QFontInfo info(widget->font());
            const QString wanted = FontFamilyFor(QString::fromLatin1(row->font.face));
            QVERIFY2(info.family() == wanted,
                     qPrintable(QStringLiteral("%1: %2 instead of %3")
                                    .arg(QLatin1String(row->name), info.family(), wanted)));
            if (row->fittedText) // fitted to the screen, never larger
                QVERIFY(widget->font().pixelSize() <= row->font.height);
            else
                QCOMPARE(widget->font().pixelSize(), row->font.height);
            QVERIFY(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Cyrillic));
        }
    }

    void progressBarsAreContinuousWithoutText()
    {
        SmoothProgressBar bar;
        bar.resize(102, 17);
        bar.setMaximum(31);
        QVERIFY(!bar.isTextVisible());
        bar.setPosition(31);
        QCOMPARE(bar.filledWidth(), 100);
        bar.setPosition(40); // clamped
        QCOMPARE(bar.value(), 31);
        bar.setPosition(0);
        QCOMPARE(bar.filledWidth(), 0);
    }

    void speedButtonsDrawTheirCaptionAboveTheMargin()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        // The rows left free below the drawn caption: the margin and one more
        // (the brackets reach the caption's bottom edge), or one row more where
        // a font draws them a little shorter.
        const std::pair<FlatSpeedButton *, int> buttons[] = {
            {w.SpeedButton1, 10}, {w.SpeedButton2, 10}, {w.SpeedButton3, 7}};
        for (const auto &[b, below] : buttons) {
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
            const QRect up = InkRect(b);
            QVERIFY(!up.isEmpty());
            const int free = b->height() - 1 - up.bottom();
            QVERIFY2(free >= below && free <= below + 1,
                     qPrintable(QStringLiteral("%1: %2 rows below the caption")
                                    .arg(b->objectName()).arg(free)));
            // Centred across.
            QVERIFY(std::abs(up.left() - (b->width() - 1 - up.right())) <= 1);
            // Pressed, the caption moves one pixel right and down.
            b->setDown(true);
            const QRect down = InkRect(b);
            b->setDown(false);
            QCOMPARE(down, up.translated(1, 1));
        }
        QCOMPARE(w.SpeedButton1->margin(), 9);
        QCOMPARE(w.SpeedButton3->margin(), 6);
    }
    // The edit boxes' and the scroll bars' context menus and the standard
    // buttons of a box are in Russian, whatever the system's language.
    void toolkitTextsAreRussian()
    {
        Program p;
        TFrmMain &w = *p.FrmMain;
        const QStringList nameBox = ContextMenuTexts(w.Edit1);
        QVERIFY2(nameBox.size() >= 7, qPrintable(nameBox.join(QLatin1Char('|'))));
        QVERIFY(nameBox.contains(QStringLiteral("В&ставить\tCtrl+V")));
        QStringList texts = nameBox;
        texts << ContextMenuTexts(w.Memo->viewport());
        QVERIFY(texts.size() > nameBox.size());
        const int before = texts.size();
        texts << ContextMenuTexts(w.Memo->verticalScrollBar());
        QVERIFY(texts.size() > before);

        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                               QMessageBox::No | QMessageBox::Close);
        for (QAbstractButton *button : box.buttons())
            texts << button->text();
        // "OK" is written so in Russian too (Qt's catalogue keeps it).
        QVERIFY(texts.removeAll(QStringLiteral("OK")) == 1);
        for (const QString &text : texts)
            QVERIFY2(IsRussian(text), qPrintable(texts.join(QLatin1Char('|'))));
        // Stored uncompressed, the catalogue is read where it lies in the
        // program file rather than inflated at each start.
        QCOMPARE(QResource(QStringLiteral(":/translations/qtbase_ru.qm")).compressionAlgorithm(),
                 QResource::NoCompression);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
