#pragma once

#include <QFrame>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

// What a screen reader is told beyond what it reads off the controls.
//
// Qt 6.4 has no announcement event, and its AT-SPI bridge sends a changed
// name or description without the new text, which Orca cannot speak. What
// Orca does speak without any change of focus is a notification that comes
// into view, and one inside a status bar it reads without naming its role. A
// Speaker therefore says a text by putting it into an invisible notification
// on an invisible status bar and reporting that the notification is shown.
// Neither takes the keyboard focus or the screen reader's: "where am I" goes
// on naming the focused control, and typing reaches it.
class SpeakerVoice : public QWidget {
    Q_OBJECT
public:
    explicit SpeakerVoice(QWidget *parent);
    QString text() const { return text_; }
    void setText(const QString &text) { text_ = text; }

private:
    QString text_;
};

// The status bar the voice lies on.
class SpeakerBar : public QWidget {
    Q_OBJECT
public:
    explicit SpeakerBar(QWidget *parent);
};

class Speaker : public QObject {
    Q_OBJECT
public:
    // The bar and its voice are children of `window`, one pixel each, under
    // every other control and never painted.
    explicit Speaker(QWidget *window);
    void Say(const QString &text);
    // The last text said.
    QString LastSaid() const { return lastSaid_; }
    const SpeakerVoice *Voice() const { return voice_; }

signals:
    void Said(const QString &text);

private:
    SpeakerVoice *voice_;
    QString lastSaid_;
};

// A memo whose text no accessibility client can read: it holds the answer
// key. It is a pane without text, children or value for every reader.
class SealedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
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

// The time left on the clock, numbers in words so a voice gets their grammar
// right: "Осталось двадцать четыре минуты тридцать пять секунд.",
// "Осталась одна минута.", "Осталось ноль секунд."
QString RemainingTimeText(int seconds);

// A count with its noun in words, as Russian says it: "одна минута",
// "две секунды", "семьдесят семь процентов", "двадцать один вариант".
enum class Gender { Masculine, Feminine };
QString CountInWords(int n, Gender gender, const char *one, const char *few, const char *many);
// The noun form that goes with a count: 1 минута, 2 минуты, 5 минут, 11 минут.
const char *PluralForm(int n, const char *one, const char *few, const char *many);

// The value a progress bar reads as, instead of a bare percentage, set by the
// window ("Вопрос 5 из 31"). A bar that has one is read by it alone.
void SetAccessibleValueText(QWidget *bar, const QString &text);

// A label that is its window's heading: a reader reads it as a heading, and
// not once more among the window's texts when it introduces the window.
class QLabel;
void MakeHeading(QLabel *label);

// The keys that stand in for the mouse, in one line for a listener.
QString KeysHelpText();
