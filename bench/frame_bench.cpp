// How long the real main window takes to show each change of a whole test,
// from the event that causes it to the end of the frame that shows it.
//
//   frame_bench
//       starts as the program does, logs in and answers all 31 questions by
//       keyboard, with a clock tick on each question and message and about
//       boxes put up and closed on the way, then exits.
//
// A frame ends when the window has painted and handed its image to the window
// system (the Expose or UpdateRequest event of the window that painted it is
// done). Prints one line of key=value figures, in milliseconds, for each kind:
//   first_question  Enter on the login screen to the first question painted
//   question        Enter on a question to the next one painted
//   result          Enter on the last question to the result screen
//   tick            a clock tick to the clock painted
//   box             a box closing to the window under it whole again: the
//                   part the box covered shown (the window system's Expose
//                   answered) and the control that gets the keyboard back
//                   painted with its focus, whichever comes later
// as KIND_ms=v1,v2,... (every frame of the run, in order). Nothing is judged.

#include "BenchSupport.h"

#include "windows/About.h"
#include "windows/Main.h"
#include "platform/Startup.h"
#include "forms/Widgets.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::Clock;

// Times every Expose and UpdateRequest of the main window in which something
// was painted.
class FrameApp : public QApplication {
public:
    using QApplication::QApplication;

    QWidget *window = nullptr;
    int frames = 0;
    Clock::time_point frameEnd;
    // Every Expose of the window, painted or not: the first one after a box
    // closes shows what the box covered.
    int exposes = 0;
    Clock::time_point exposeEnd;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (window && (type == QEvent::UpdateRequest || type == QEvent::Expose) &&
            (receiver == window || receiver == window->windowHandle())) {
            const bool outer = depth_++ == 0;
            if (outer)
                painted_ = false;
            const bool result = QApplication::notify(receiver, event);
            --depth_;
            if (outer && painted_) {
                frameEnd = Clock::now();
                ++frames;
            }
            if (outer && type == QEvent::Expose) {
                exposeEnd = Clock::now();
                ++exposes;
            }
            return result;
        }
        if (type == QEvent::Paint && depth_ > 0)
            painted_ = true;
        return QApplication::notify(receiver, event);
    }

private:
    int depth_ = 0;
    bool painted_ = false;
};

FrameApp *app = nullptr;

// The frame being waited for: its kind, when its cause came and how many
// frames there were before.
struct Pending {
    std::string kind;
    Clock::time_point start;
    int framesBefore = 0;
    int exposesBefore = 0;
    bool active = false;
} pending;

std::map<std::string, std::vector<double>> figures;

void Mark(const std::string &kind)
{
    pending = {kind, Clock::now(), app->frames, app->exposes, true};
}

// A box has gone when the window under it has shown what the box covered and
// has the keyboard again; the frame that paints the focused control comes
// then or soon after, and nothing else paints the window meanwhile.
bool BoxGone()
{
    return app->exposes > pending.exposesBefore && app->frames > pending.framesBefore &&
           QApplication::activeWindow() == app->window;
}

// Lets the window and the X server finish what they were doing, as between
// two changes a person makes or two ticks of the clock: a change that comes
// while the server is still taking the last frame waits for it.
void Idle(int milliseconds)
{
    QTimer idle;
    idle.setSingleShot(true);
    idle.start(milliseconds);
    while (idle.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Waits for the frame marked last (at most two seconds) and notes its time.
void Collect()
{
    if (!pending.active)
        return;
    bool late = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&late] { late = true; });
    guard.start(2000);
    const bool box = pending.kind == "box";
    while (!late && (box ? !BoxGone() : app->frames == pending.framesBefore))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Clock::time_point end = app->frameEnd;
    if (box && !late) {
        // The focus may be painted before the Expose comes or after it.
        Idle(30);
        end = std::max(app->frameEnd, app->exposeEnd);
    }
    if (!pending.kind.empty())
        figures[pending.kind].push_back(late ? -1.0 : bench::MillisecondsBetween(pending.start, end));
    pending.active = false;
}

// Closes each box once it has been up for a tenth of a second (surely on the
// screen: under no window manager, a box gone before it was mapped uncovers
// nothing), marking the frame of the window under it: a question is answered
// "No", anything else closed with its default.
class BoxCloser : public QObject {
public:
    BoxCloser()
    {
        connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
        poll_.start(10);
    }

private:
    void Poll()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (box != box_) {
            box_ = box;
            since_ = Clock::now();
            return;
        }
        if (!box || bench::MillisecondsBetween(since_, Clock::now()) < 100)
            return;
        Mark("box");
        auto *message = qobject_cast<QMessageBox *>(box);
        QAbstractButton *button = !message ? nullptr
                                  : message->button(QMessageBox::No)
                                      ? message->button(QMessageBox::No)
                                      : message->button(QMessageBox::Ok);
        box_ = nullptr;
        if (button)
            button->click();
        else
            box->done(0);
    }

    QTimer poll_;
    QPointer<QDialog> box_;
    Clock::time_point since_;
};

void Press(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

QWidget *Focus(TFrmMain &window)
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : &window;
}

// A change and the frame that shows it; an empty kind is waited for but not
// noted.
void Frame(const std::string &kind, const std::function<void()> &change)
{
    Idle(20);
    Mark(kind);
    change();
    Collect();
}

// A box put up by `open` and closed at once; the frame after it is closed.
void Box(const std::function<void()> &open)
{
    open();
    Collect();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!startup::BeforeApplication())
        return 1;
    FrameApp application(argc, argv);
    app = &application;
    if (!startup::AfterApplication())
        return 1;
    TFrmMain FrmMain;
    TForm1 Form1(&FrmMain);
    FrmMain.SetAboutBox(&Form1);
    FrmMain.show();
    FrmMain.activateWindow();
    application.window = &FrmMain;

    // The login screen up and settled (the questions' sizes are worked out
    // 200 ms after the first paint).
    Idle(600);

    BoxCloser closer;
    // Enter without a name: the warning, closed.
    Box([&] { Press(Focus(FrmMain), Qt::Key_Return); });

    FrmMain.Edit1->setText(QStringLiteral("Иванова Мария"));
    Frame("first_question", [&] { Press(Focus(FrmMain), Qt::Key_Return); });
    const int questions = 31;
    for (int question = 1; question <= questions; ++question) {
        FrmMain.Timer1->stop(); // the ticks come from here, one a question
        Frame("tick", [&] { FrmMain.Timer1Timer(); });
        Frame("", [&] { Press(Focus(FrmMain), Qt::Key_Down); }); // an answer, not timed
        if (question % 10 == 5) // the abort question, answered "No"
            Box([&] { FrmMain.SpeedButton2->click(); });
        if (question % 10 == 0) // the about box
            Box([&] { FrmMain.SpeedButton3->click(); });
        Frame(question == questions ? "result" : "question",
              [&] { Press(Focus(FrmMain), Qt::Key_Return); });
    }

    for (const char *kind : {"first_question", "question", "result", "tick", "box"}) {
        std::printf("%s_ms=", kind);
        const std::vector<double> &times = figures[kind];
        for (std::size_t i = 0; i < times.size(); ++i)
            std::printf("%s%.3f", i ? "," : "", times[i]);
        std::printf(" ");
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
