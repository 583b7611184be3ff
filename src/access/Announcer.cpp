#include "access/Announcer.h"

#include "access/Accessibility.h"
#include "access/SpokenTexts.h"
#include "engine/TestEngine.h"
#include "forms/Form.h"
#include "forms/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

using engine::Control;

namespace {

// The seconds left at which the time left is said unasked.
constexpr int kWarnings[] = {5 * 60, 60};
// How long a warning that falls while a box is open waits to try again, in ms.
constexpr int kWarningRetry = 500;

QString Text(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

Announcer::Announcer(QWidget *window, const form::Built &form, const engine::TestEngine &engine)
    : QObject(window), window_(window), form_(form), engine_(engine), speaker_(new Speaker(window)),
      L1_(form.get<QLabel>(Control::L1)), Label2_(form.get<QLabel>(Control::Label2)),
      Label4_(form.get<QLabel>(Control::Label4)), Label5_(form.get<QLabel>(Control::Label5)),
      Label6_(form.get<QLabel>(Control::Label6)), Label7_(form.get<QLabel>(Control::Label7)),
      StaticText1_(form.get<QLabel>(Control::StaticText1)),
      Panel2_(form.get<QLabel>(Control::Panel2)), LB_(form.get<QListWidget>(Control::LB)),
      Edit1_(form.get<QLineEdit>(Control::Edit1)), Panel1_(form.get<QWidget>(Control::Panel1)),
      ProgressBar1_(form.get<SmoothProgressBar>(Control::ProgressBar1)),
      announceTimer_(new QTimer(this)), warningTimer_(new QTimer(this))
{
    announceTimer_->setSingleShot(true);
    announceTimer_->setInterval(0);
    connect(announceTimer_, &QTimer::timeout, this, [this] { AnnounceScreen(false); });
    warningTimer_->setSingleShot(true);
    connect(warningTimer_, &QTimer::timeout, this, &Announcer::SayWarning);

    // Names as a listener hears them (the others are in the form's table):
    // those that repeat a caption on screen, and what says the keys.
    Edit1_->setAccessibleName(Label2_->text());
    Edit1_->setAccessibleDescription(KeysHelpText());
    Panel1_->setAccessibleName(Label4_->text());
    StaticText1_->setAccessibleDescription(Label5_->text());
}

void Announcer::ScreenTextSet()
{
    announceTimer_->start(); // once the whole question (or the result) is up
}

void Announcer::ResultShowing()
{
    // The result read whole when Tab enters the panel: a reader reads the
    // panel's labels of three words and more, so the figures go into the
    // first of them; and the whole result is the panel's description.
    Label5_->setAccessibleName(SpokenText(Label5_->text() + QLatin1Char(' ') + PercentInWords() +
                                          QStringLiteral(". ") + Label7_->text() + QLatin1Char('.')));
    Panel1_->setAccessibleDescription(ResultText());
}

void Announcer::BarChanged(Control bar)
{
    for (const say::BarText &text : say::kBars)
        if (text.bar == bar) {
            auto *b = form_.get<SmoothProgressBar>(bar);
            SetAccessibleValueText(b, text.silentEmpty && b->value() <= 0
                                          ? QString()
                                          : Text(text.text).arg(b->value()).arg(b->maximum()));
        }
}

void Announcer::ClockTicked(bool running)
{
    // Spoken warnings when 5 minutes and 1 minute are left; the screen shows
    // the clock as always. A warning that falls while the abort question is
    // open is said once the window is active again, after the reader has
    // announced the window.
    const int left = engine_.SecondsLeft();
    if (!running || !LB_->isVisibleTo(window_))
        return;
    for (const int warning : kWarnings)
        if (left == warning) {
            pendingWarning_ = RemainingTimeText(left);
            warningTimer_->start(QApplication::activeModalWidget() ? kWarningRetry : 0);
        }
}

void Announcer::SayWarning()
{
    if (!LB_->isVisibleTo(window_))
        return; // the test has ended meanwhile
    if (QApplication::activeModalWidget() || !window_->isActiveWindow()) {
        warningTimer_->start(kWarningRetry);
        pendingWarning_.clear(); // by then, the time as it is
        return;
    }
    speaker_->Say(pendingWarning_.isEmpty() ? RemainingTimeText(engine_.SecondsLeft()) : pendingWarning_);
}

void Announcer::BackAtLogin()
{
    // The name box had the reader's focus before the test and takes it back
    // now; a reader that sees its text emptied first takes the box as focused
    // already and says nothing. So the prompt is said.
    speaker_->Say(Edit1_->accessibleName());
}

void Announcer::ReadScreen()
{
    AnnounceScreen(true);
}

void Announcer::SayTimeLeft()
{
    if (Panel2_->isVisibleTo(window_))
        speaker_->Say(RemainingTimeText(engine_.SecondsLeft()));
    else
        speaker_->Say(Text(say::kTimeBeforeStart));
}

void Announcer::AnnounceScreen(bool onRequest)
{
    announceTimer_->stop();
    // The login screen is introduced by the name box when it takes the focus;
    // its text, the rules, is read on request.
    if (!onRequest && Edit1_->isVisibleTo(window_))
        return;
    const QString text = ScreenText();
    if (!text.isEmpty())
        speaker_->Say(text);
}

QString Announcer::ScreenText() const
{
    if (Panel1_->isVisibleTo(window_))
        return ResultText();
    const QString text = SpokenText(L1_->text());
    if (LB_->isVisibleTo(window_) && !text.isEmpty())
        return text + QLatin1Char(' ') + OptionsGuide();
    return text;
}

QString Announcer::PercentInWords() const
{
    // A voice reads "77%" as "семьдесят семь процент".
    const QString percent = StaticText1_->text();
    bool ok = false;
    const int value = percent.endsWith(QLatin1Char('%')) ? percent.chopped(1).toInt(&ok) : 0;
    return ok ? CountInWords(value, Gender::Masculine, say::kPercent[0], say::kPercent[1], say::kPercent[2])
              : percent;
}

QString Announcer::ResultText() const
{
    return SpokenText(QStringList{Label4_->text(), Label5_->text() + QLatin1Char(' ') + PercentInWords() + QLatin1Char('.'),
                                  Label7_->text() + QLatin1Char('.'), Label6_->text()}
                          .join(QLatin1Char('\n')));
}

QString Announcer::OptionsGuide() const
{
    // The list has the keyboard only once it was clicked or reached with Tab.
    QStringList parts;
    QString count = CountInWords(LB_->count(), Gender::Masculine, say::kOptions[0], say::kOptions[1],
                                 say::kOptions[2]);
    count[0] = count[0].toUpper();
    parts << count + QLatin1Char('.');
    const QModelIndexList selected = LB_->selectionModel()->selectedIndexes();
    parts << (selected.isEmpty() ? Text(say::kNoneChosen)
                                 : Text(say::kChosen).arg(LB_->item(selected.first().row())->text().trimmed()));
    parts << Text(LB_->hasFocus() ? say::kArrowsInList : say::kArrowsAfterTab);
    parts << Text(ProgressBar1_->value() == ProgressBar1_->maximum() ? say::kEnterEnds : say::kEnterNext);
    return parts.join(QLatin1Char(' '));
}
