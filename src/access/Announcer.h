#pragma once

#include "engine/View.h"

#include <QObject>
#include <QString>

class QLabel;
class QListWidget;
class QLineEdit;
class QTimer;
class QWidget;
class SmoothProgressBar;
class Speaker;

namespace engine {
class TestEngine;
}
namespace form {
class Built;
}

// What the main window says by itself, and when (Announcer.cpp holds every
// text it says): each screen once it is up, the result read whole, the time
// left on request and as a warning near the end, the bars' values. The
// window tells it what happened; it says it through a Speaker.
class Announcer : public QObject {
    Q_OBJECT
public:
    // The controls are the main window's, looked up in `form`; the time left
    // is the engine's.
    Announcer(QWidget *window, const form::Built &form, const engine::TestEngine &engine);

    const Speaker &Voice() const { return *speaker_; }

    // The screen's text (the rules, a question or the result) was set: the
    // screen is read once everything on it is up.
    void ScreenTextSet();
    // The result is about to come into view: its panel is read whole.
    void ResultShowing();
    // A bar's value or length changed.
    void BarChanged(engine::Control bar);
    // The clock ticked; `running`: it goes on.
    void ClockTicked(bool running);
    // Back on the login screen after the result.
    void BackAtLogin();
    // On request: the screen's text, and the time left.
    void ReadScreen();
    void SayTimeLeft();

private:
    void AnnounceScreen(bool onRequest);
    void SayWarning();
    QString ScreenText() const;
    QString ResultText() const;
    QString PercentInWords() const;
    QString OptionsGuide() const;

    QWidget *window_;
    const form::Built &form_;
    const engine::TestEngine &engine_;
    Speaker *speaker_;
    QLabel *L1_, *Label2_, *Label4_, *Label5_, *Label6_, *Label7_, *StaticText1_, *Panel2_;
    QListWidget *LB_;
    QLineEdit *Edit1_;
    QWidget *Panel1_;
    SmoothProgressBar *ProgressBar1_;
    QTimer *announceTimer_;
    QTimer *warningTimer_;
    QString pendingWarning_;
};
