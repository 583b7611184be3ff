/*
 * Tells a screen reader what the plain widgets do not say, and builds the Russian sentences it
 * speaks. Speaker keeps two SpeakerVoice widgets and, for each text, fills one and sends an
 * accessibility focus event for it. The reader then queries that widget through the
 * VoiceAccessible which Factory makes, and gets the text as the name and the speaking flag as the
 * focus. For this the factory must be installed before Qt builds an interface for a voice. The
 * text functions at the end share no state with the speaker.
 */
#include "Accessibility.h"

#include "Widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include <algorithm>

namespace {

// A voice: a plain pane named with the words it is saying, focusable for the
// reader. A pane's role is not spoken, a label's would be ("label").
class VoiceAccessible : public QAccessibleWidget {
public:
    explicit VoiceAccessible(SpeakerVoice *voice) : QAccessibleWidget(voice, QAccessible::Client)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<SpeakerVoice *>(widget())->text();
        return {};
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        // The widget itself takes no keyboard focus, so the base state would not report it as
        // focused; the speaking flag stands in and agrees with the focus event Say sends.
        s.focused = static_cast<SpeakerVoice *>(widget())->isSpeaking();
        s.readOnly = true;
        return s;
    }
};

// The background picture is a picture, not an empty pane.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Фоновый рисунок");
        return QAccessibleWidget::text(t);
    }
};

// Null leaves the object to other factories and to Qt's own interfaces. Qt asks again with the
// names of the base classes, so className need not be the object's most derived class.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("SpeakerVoice"))
        return new VoiceAccessible(static_cast<SpeakerVoice *>(object));
    if (className == QLatin1String("BackgroundImage"))
        return new PictureAccessible(static_cast<QWidget *>(object));
    if (className == QLatin1String("GroupPanel"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

// Russian plural of a count: 1 минута, 2 минуты, 5 минут, 21 минута, 11 минут.
QString Counted(int n, const char *one, const char *few, const char *many)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char *word = many;
    // 11 to 14 keep the "many" form whatever their last digit: 112 gives tens 12 and stays "many",
    // while 21 gives units 1 and takes "one".
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

SpeakerVoice::SpeakerVoice(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(1, 1);
}

Speaker::Speaker(QWidget *window) : QObject(window)
{
    // Side by side: a reader takes two objects of the same kind, name and
    // place for one.
    int x = 0;
    for (SpeakerVoice *&voice : voices_) {
        voice = new SpeakerVoice(window);
        voice->setObjectName(QStringLiteral("Speaker"));
        voice->move(x++, 0);
        voice->lower();
        voice->show();
    }
}

void Speaker::Say(const QString &text)
{
    lastSaid_ = text;
    SpeakerVoice *voice = voices_[next_];
    SpeakerVoice *other = voices_[1 - next_];
    next_ = 1 - next_;
    // The other voice is silenced first and the new text set before the event goes out, so a
    // reader that queries during the event finds one focused voice with the right name.
    other->setSpeaking(false);
    voice->setText(text);
    voice->setSpeaking(true);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(voice, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    emit Said(text);
}

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Factory);
    installed = true;
}

QString SpokenText(const QString &text)
{
    QString spoken;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The size test guards the look at the character before the hyphen. A dash after a blank,
        // or a next line starting with a capital or a digit, keeps the hyphen and gets a blank.
        if (spoken.endsWith(QLatin1Char('-')) && spoken.size() > 1 && spoken.at(spoken.size() - 2).isLetter() &&
            line.at(0).isLower())
            spoken.chop(1); // "разре-" + "шения"
        else if (!spoken.isEmpty())
            spoken += QLatin1Char(' ');
        spoken += line;
    }
    return spoken;
}

QString RemainingTimeText(int seconds)
{
    seconds = std::max(0, seconds);
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    QStringList parts;
    if (minutes > 0)
        parts << Counted(minutes, "минута", "минуты", "минут");
    // Zero seconds are dropped after whole minutes, so 120 gives "2 минуты", but kept when there
    // are no minutes, so the sentence has at least one count.
    if (rest > 0 || minutes == 0)
        parts << Counted(rest, "секунда", "секунды", "секунд");
    // The verb agrees with the first count: "осталась 1 минута", "осталось 5 минут".
    const int first = minutes > 0 ? minutes : rest;
    // 1260 seconds are 21 minutes and take "Осталась"; 660 are 11 and take "Осталось".
    const bool one = first % 10 == 1 && first % 100 != 11;
    return (one ? QStringLiteral("Осталась ") : QStringLiteral("Осталось ")) +
           parts.join(QLatin1Char(' ')) + QLatin1Char('.');
}

QString KeysHelpText()
{
    return QStringLiteral("Клавиши: F2 — прочитать правила или вопрос, F3 — сколько осталось "
                          "времени, F1 — о программе, Ctrl+P — прервать тест, Ctrl+Q — выход.");
}
