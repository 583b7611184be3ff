#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

// What a screen reader is told beyond what it reads off the controls.
//
// Qt 6.4 has no announcement event, and its AT-SPI bridge sends a changed
// name or description without the new text, which Orca cannot speak. What
// every screen reader does speak is the object that receives the focus. A
// Speaker therefore says a text by handing the screen reader's focus, not the
// keyboard's, to one of two invisible text objects that carry it; the two take
// turns, so the same text can be said twice in a row. The keyboard focus and
// everything on screen stay as they are; the next real focus change or
// selection in the option list takes the reader back to the control.
class SpeakerVoice : public QWidget {
    Q_OBJECT
public:
    explicit SpeakerVoice(QWidget *parent);
    QString text() const { return text_; }
    void setText(const QString &text) { text_ = text; }
    bool isSpeaking() const { return speaking_; }
    void setSpeaking(bool speaking) { speaking_ = speaking; }

private:
    QString text_;
    bool speaking_ = false;
};

class Speaker : public QObject {
    Q_OBJECT
public:
    // The voices are children of `window`, one pixel each, under every other
    // control and never painted.
    explicit Speaker(QWidget *window);
    void Say(const QString &text);
    // The last text said.
    QString LastSaid() const { return lastSaid_; }

signals:
    void Said(const QString &text);

private:
    SpeakerVoice *voices_[2];
    int next_ = 0;
    QString lastSaid_;
};

// Registers the accessible interfaces of the program's own widgets (the
// speaker's voices, the background picture). Call once, before the windows
// are created.
void InstallAccessibleFactory();

// A text written over several lines for the eye, as one line for the ear:
// lines trimmed and joined with a blank, a word broken with a hyphen at a line
// end joined again, empty lines dropped.
QString SpokenText(const QString &text);

// The focusable pane Qt 6.4 builds for a plain frame says "frame" to a screen
// reader, as if it were a window; this one is a group of controls.
class GroupPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// The time left on the clock in words: "Осталось 24 минуты 35 секунд.",
// "Осталась 1 минута.", "Осталось 0 секунд."
QString RemainingTimeText(int seconds);

// The keys that stand in for the mouse, in one line for a listener.
QString KeysHelpText();
