// The form builder on a small form of its own: what widget each row becomes,
// how the window is named, and what a zoomed layout gives each control.
#include "access/Accessibility.h"
#include "forms/Form.h"
#include "forms/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <iterator>
#include <stdexcept>

using form::Align;
using form::Font;
using form::Frame;
using form::Kind;
using form::Row;

namespace {

// The values follow the order of kRows, from Heading at 0 to Inside at 8. The tests use them to
// ask the built form for a widget or its row.
enum Id { Heading, Clock, Static, Name, Plain, Speed, Fitted, Group, Inside };

// Its size differs from the form's 11, so a control that shows 20 took its row's font and not the
// window's.
constexpr Font kFace{"Microsoft Sans Serif", 20, false};

// A rect is relative to the row's parent: Inside at (20, 30) on Group at (100, 200) stands at
// (120, 230) in the window. The captions with tags in them would show as markup in a label left to
// guess its text format.
const Row kRows[] = {
    {.id = Heading, .name = "Heading", .rect = {10, 10, 200, 24}, .heading = true,
     .text = "[о \"примере\"]"},
    {.id = Clock, .name = "Clock", .rect = {10, 40, 100, 30}, .align = Align::CentreBoth,
     .frame = Frame::Sunken, .text = "00:00"},
    {.id = Static, .name = "Static", .rect = {120, 40, 50, 24}, .align = Align::CentreBoth,
     .frame = Frame::Flat, .text = "0%"},
    {.id = Name, .name = "Name", .rect = {10, 80, 300, 24}, .typedText = true,
     .text = "<b>Имя</b>"},
    {.id = Plain, .name = "Plain", .rect = {10, 110, 300, 24}, .font = kFace, .text = "<i>x</i>"},
    {.id = Speed, .name = "Speed", .kind = Kind::SpeedButton, .rect = {320, 10, 80, 40},
     .font = kFace, .margin = 9, .text = "[выход]"},
    {.id = Fitted, .name = "Fitted", .rect = {10, 140, 300, 100}, .font = kFace,
     .fittedText = true, .text = "Вопрос"},
    {.id = Group, .name = "Group", .kind = Kind::Panel, .rect = {100, 200, 200, 100},
     .frame = Frame::Line},
    {.id = Inside, .name = "Inside", .parent = "Group", .rect = {20, 30, 100, 20},
     .text = "внутри"},
};

// The 400 by 300 client size is the design size that the zoom test scales. Rows that give no font
// are expected to have the 11 pixels given here.
const form::Form kForm{"Sample", "Образец", {400, 300}, {"MS Sans Serif", 11, false},
                       kRows, std::size(kRows), "Enter — закрыть."};

} // namespace

// Each test builds a window of its own, so none depends on what another left behind. The window is
// declared before the Built made on it and so outlives it.
class FormBuilderTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The heading's role is asked of Qt's accessibility later,
    // and a plain QLabel would answer StaticText there.
    void initTestCase() { InstallAccessibleFactory(); }

    // Each label row becomes the label its frame and `typedText` ask for,
    // plain text whatever its caption looks like.
    void buildsEachLabelItsOwnWay_data()
    {
        // Enum values and flags travel as int, since a value's type must match its column's
        // exactly.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("frameShape");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("alignment");
        // A bare QLabel centres its text vertically, so AlignTop here shows that the builder sets
        // the alignment even for a row that names none. The line width of 1 is QFrame's default,
        // present without a frame too.
        QTest::newRow("label") << int(Plain) << "QLabel" << int(QFrame::NoFrame) << 1
                               << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("panel with a caption") << int(Clock) << "QLabel" << int(QFrame::WinPanel)
                                              << 2 << int(Qt::AlignCenter);
        // The flat frame does not show in QFrame's own shape, which stays NoFrame; the class name
        // is what tells this label from a plain one.
        QTest::newRow("static text") << int(Static) << "FlatBevelLabel" << int(QFrame::NoFrame)
                                     << 1 << int(Qt::AlignCenter);
        QTest::newRow("typed text") << int(Name) << "PlainLineLabel" << int(QFrame::NoFrame) << 1
                                    << int(Qt::AlignLeft | Qt::AlignTop);
    }

    void buildsEachLabelItsOwnWay()
    {
        QFETCH(int, id);
        QFETCH(QString, className);
        QFETCH(int, frameShape);
        QFETCH(int, lineWidth);
        QFETCH(int, alignment);
        QWidget window;
        const form::Built built(kForm, &window);
        auto *label = qobject_cast<QLabel *>(built.byId(id));
        QVERIFY(label);
        // The cast above also accepts subclasses of QLabel, so the exact class is compared by
        // name.
        QCOMPARE(QString::fromLatin1(label->metaObject()->className()), className);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The caption must come through whole, tags included; the row holds it as UTF-8.
        QCOMPARE(label->text(), QString::fromUtf8(built.rowById(id)->text));
        QCOMPARE(int(label->frameShape()), frameShape);
        QCOMPARE(label->lineWidth(), lineWidth);
        QCOMPARE(int(label->alignment()), alignment);
    }

    void putsAPanelsRowsOnIt()
    {
        QWidget window;
        const form::Built built(kForm, &window);
        auto *group = qobject_cast<GroupPanel *>(built.byId(Group));
        QVERIFY(group);
        QCOMPARE(group->frameStyle(), QFrame::Box | QFrame::Plain);
        // Inside names its parent by the row name "Group", and must end up a child of that widget
        // and not of the window.
        QCOMPARE(built.byId(Inside)->parentWidget(), group);
    }

    // The window's name for a screen reader is its heading without the
    // brackets, the heading reads as one, and the window says its keys.
    void namesTheWindowByItsHeading()
    {
        QWidget window;
        const form::Built built(kForm, &window);
        QCOMPARE(window.objectName(), QStringLiteral("Sample"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Образец"));
        QCOMPARE(window.accessibleName(), QStringLiteral("о \"примере\""));
        QCOMPARE(window.accessibleDescription(), QStringLiteral("Enter — закрыть."));
        // Qt keeps and owns this interface, so the test does not delete it.
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(built.byId(Heading));
        QVERIFY(heading);
        QCOMPARE(heading->role(), QAccessible::Heading);
        // Only the window's name loses the brackets; the heading itself is read with them.
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("[о \"примере\"]"));
        // A window set up before it is built has the same.
        QWidget early;
        // No row has a widget here, so the accessible name has to come from the form's rows alone.
        form::SetUpWindow(kForm, &early);
        QCOMPARE(early.accessibleName(), window.accessibleName());
        QCOMPARE(early.accessibleDescription(), window.accessibleDescription());
        QCOMPARE(early.font(), window.font());
    }

    void refusesAHeadingThatIsNoLabel()
    {
        // A heading gives the window its name, and a button marked as one makes the constructor
        // throw.
        const Row rows[] = {{.id = 0, .name = "Button", .kind = Kind::Button, .heading = true}};
        const form::Form bad{"Bad", "Bad", {100, 100}, {}, rows, std::size(rows)};
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, form::Built(bad, &window));
    }

    // A zoomed layout zooms every design length: places, fonts (a text the
    // window fits itself keeps the size the window gave it) and a flat
    // button's margin; back at full size each is the design's again.
    void zoomsEveryDesignLength_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRect>("inside");
        QTest::addColumn<int>("font");
        QTest::addColumn<int>("margin");
        // Inside's left edge is 100 * 0.5 + 20 * 0.5 = 60 and its top 100 + 15 = 115. The margin
        // of 9 gives 4.5, which rounds up to 5.
        QTest::newRow("half") << 0.5 << QRect(60, 115, 50, 10) << 10 << 5;
        // Here the left edge is 70 + 14 = 84 and the top 140 + 21 = 161; the margin of 6.3 rounds
        // down to 6.
        QTest::newRow("0.7") << 0.7 << QRect(84, 161, 70, 14) << 14 << 6;
        QTest::newRow("whole") << 1.0 << QRect(120, 230, 100, 20) << 20 << 9;
    }

    void zoomsEveryDesignLength()
    {
        QFETCH(double, zoom);
        QFETCH(QRect, inside);
        QFETCH(int, font);
        QFETCH(int, margin);
        QWidget window;
        form::Built built(kForm, &window);
        window.resize(kForm.client);
        built.LayOut(kForm.client, 0.8); // from another zoom, so that each one applies
        QFont fitted = built.byId(Fitted)->font();
        // No zoom used here turns the row's 20 into 33, so finding 33 at the end means that the
        // layout left this font alone.
        fitted.setPixelSize(33); // as the window fits it
        built.byId(Fitted)->setFont(fitted);
        // The window gets its zoomed size before the layout runs, for example 280 by 210 at 0.7.
        window.resize(zoom::Zoomed(kForm.client.width(), zoom),
                      zoom::Zoomed(kForm.client.height(), zoom));
        built.LayOut(kForm.client, zoom);
        QWidget *group = built.byId(Group);
        // pos() is relative to Group, so it is mapped to the window, where the expected rectangle
        // is given.
        QCOMPARE(QRect(group->mapTo(&window, built.byId(Inside)->pos()),
                       built.byId(Inside)->size()),
                 inside);
        QCOMPARE(built.byId(Plain)->font().pixelSize(), font);
        QCOMPARE(built.byId(Speed)->font().pixelSize(), font);
        QCOMPARE(static_cast<FlatSpeedButton *>(built.byId(Speed))->margin(), margin);
        QCOMPARE(built.byId(Fitted)->font().pixelSize(), 33);
        // 11 does not scale to a whole number at 0.5 or 0.7, so the expected size goes through the
        // same rounding as the layout's.
        QCOMPARE(window.font().pixelSize(), zoom::Zoomed(11, zoom));
        QCOMPARE(built.byId(Inside)->font().pixelSize(), zoom::Zoomed(11, zoom));
    }
};

int main(int argc, char **argv)
{
    // Widgets need the application object, so it is made before any test runs.
    QApplication app(argc, argv);
    FormBuilderTest test;
    // The result is the number of failed tests, so the exit code is 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "form_builder_test.moc"
