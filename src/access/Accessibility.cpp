#include "access/Accessibility.h"

#include "access/SpokenTexts.h"
#include "forms/Widgets.h"
#ifdef Q_OS_WIN
#include "access/UiaNotify.h"
#endif

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

// The voice: a notification named with the words it is saying. It never
// takes or claims any focus.
class VoiceAccessible : public QAccessibleWidget {
public:
    explicit VoiceAccessible(SpeakerVoice *voice) : QAccessibleWidget(voice, QAccessible::Notification)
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
        s.focusable = false;
        s.focused = false;
        s.readOnly = true;
        return s;
    }
};

// The bank's memo: a pane with its name only. No text, no value, no children
// (its viewport and scroll bars would lead back to the text).
class SealedAccessible : public QAccessibleWidget {
public:
    explicit SealedAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void *interface_cast(QAccessible::InterfaceType) override { return nullptr; }
};

const char kValueText[] = "accessibleValueText";

// A progress bar read by its value text where the window gives one: Orca reads
// a bar's value as a percentage of its range, which a count of questions is
// not, and speaks it at every step. Without a value interface it does neither.
class ProgressAccessible : public QAccessibleWidget {
public:
    explicit ProgressAccessible(QWidget *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}
    QString text(QAccessible::Text t) const override
    {
        const QString value = widget()->property(kValueText).toString();
        switch (t) {
        case QAccessible::Name:
            return value.isEmpty() ? widget()->accessibleName() : value;
        case QAccessible::Value:
            return value;
        case QAccessible::Description:
            return value.isEmpty() ? QString() : widget()->accessibleName();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

const char kHeading[] = "accessibleHeading";

// A label that heads a window, named by its text.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto *label = qobject_cast<QLabel *>(widget()))
                return label->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kHeading).toBool())
        return new HeadingAccessible(widget);
    if (className == QLatin1String("SpeakerVoice"))
        return new VoiceAccessible(static_cast<SpeakerVoice *>(object));
    if (className == QLatin1String("SpeakerBar"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (className == QLatin1String("SealedMemo"))
        return new SealedAccessible(widget);
    if (className == QLatin1String("SmoothProgressBar"))
        return new ProgressAccessible(widget);
    // The background picture is a picture, not an empty pane; its name is
    // its form row's.
    if (className == QLatin1String("BackgroundImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("GroupPanel"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

const char *const kUnits[2][10] = {
    {"ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
    {"ноль", "одна", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"}};
const char *const kTeens[10] = {"десять",     "одиннадцать", "двенадцать",  "тринадцать",
                                "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать",
                                "восемнадцать", "девятнадцать"};
const char *const kTens[10] = {"",          "",          "двадцать",   "тридцать",  "сорок",
                               "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
const char *const kHundreds[10] = {"",         "сто",      "двести",  "триста",    "четыреста",
                                   "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};

// 0 to 999 in words; other numbers in digits, which no test count reaches.
QString NumberInWords(int n, Gender gender)
{
    if (n < 0 || n > 999)
        return QString::number(n);
    const int g = gender == Gender::Feminine ? 1 : 0;
    if (n == 0)
        return QString::fromUtf8(kUnits[g][0]);
    QStringList words;
    if (n >= 100)
        words << QString::fromUtf8(kHundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(kTeens[rest - 10]);
    } else {
        if (rest >= 20)
            words << QString::fromUtf8(kTens[rest / 10]);
        if (rest % 10)
            words << QString::fromUtf8(kUnits[g][rest % 10]);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

SpeakerVoice::SpeakerVoice(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(1, 1);
}

SpeakerBar::SpeakerBar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(1, 1);
}

Speaker::Speaker(QWidget *window) : QObject(window)
{
    auto *bar = new SpeakerBar(window);
    bar->setObjectName(QStringLiteral("SpeakerBar"));
    bar->lower();
    voice_ = new SpeakerVoice(bar);
    voice_->setObjectName(QStringLiteral("Speaker"));
    bar->show();
    voice_->show();
}

void Speaker::Say(const QString &text)
{
    lastSaid_ = text;
    voice_->setText(text);
    if (QAccessible::isActive()) {
        // Reported as newly shown: the reader speaks a notification that comes
        // into view, each time it does, the same text again included.
        QAccessibleEvent event(voice_, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
#ifdef Q_OS_WIN
    // Qt's UI Automation bridge has no notification of its own; the window
    // raises one for Windows screen readers.
    RaiseUiaNotification(voice_, text);
#endif
    emit Said(text);
}

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Factory);
    installed = true;
}

void MakeHeading(QLabel *label)
{
    label->setProperty(kHeading, true);
    // An interface made before it became a heading is made again.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
    if (iface && iface->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void SetAccessibleValueText(QWidget *bar, const QString &text)
{
    if (bar->property(kValueText).toString() == text)
        return;
    bar->setProperty(kValueText, text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(bar, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString SpokenText(const QString &text)
{
    QString spoken;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (spoken.endsWith(QLatin1Char('-')) && spoken.size() > 1 && spoken.at(spoken.size() - 2).isLetter() &&
            line.at(0).isLower())
            spoken.chop(1); // "разре-" + "шения"
        else if (!spoken.isEmpty())
            spoken += QLatin1Char(' ');
        spoken += line;
    }
    return spoken;
}

const char *PluralForm(int n, const char *one, const char *few, const char *many)
{
    const int tens = std::abs(n) % 100;
    const int units = std::abs(n) % 10;
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

QString CountInWords(int n, Gender gender, const char *one, const char *few, const char *many)
{
    return NumberInWords(n, gender) + QLatin1Char(' ') + QString::fromUtf8(PluralForm(n, one, few, many));
}

QString RemainingTimeText(int seconds)
{
    seconds = std::max(0, seconds);
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    QStringList parts;
    if (minutes > 0)
        parts << CountInWords(minutes, Gender::Feminine, say::kMinutes[0], say::kMinutes[1],
                              say::kMinutes[2]);
    if (rest > 0 || minutes == 0)
        parts << CountInWords(rest, Gender::Feminine, say::kSeconds[0], say::kSeconds[1],
                              say::kSeconds[2]);
    // The verb agrees with the first count.
    const int first = minutes > 0 ? minutes : rest;
    const bool one = first % 10 == 1 && first % 100 != 11;
    return QString::fromUtf8(one ? say::kLeftOne : say::kLeftMany) +
           parts.join(QLatin1Char(' ')) + QLatin1Char('.');
}

QString KeysHelpText()
{
    return QString::fromUtf8(say::kKeysHelp);
}
