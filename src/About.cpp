#include "About.h"

#include "Credits.h"
#include "Accessibility.h"
#include "Fonts.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <qdrawutil.h>

#ifndef ENGLISH_TEST_CONTACT_EMAIL
#define ENGLISH_TEST_CONTACT_EMAIL "english-test@example.org"
#endif

namespace {

// A panel with a raised outer and a lowered inner bevel.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        qDrawShadeRect(&painter, rect(), palette(), false, 1);
        qDrawShadeRect(&painter, rect().adjusted(1, 1, -1, -1), palette(), true, 1);
    }
};

QLabel *MakeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

// Right edge that no label passes: the heading's and the button's.
constexpr int kLabelRightEdge = 449;

// Sets a one-line label's text, widening the label up to the right edge and ending
// a text that is still too long in "…", so that no letter is ever cut in half.
void SetFittedText(QLabel *label, const QString &text)
{
    const int room = kLabelRightEdge - label->x();
    const QFontMetrics fm(label->font());
    QString shown = text;
    if (fm.horizontalAdvance(text) > room) {
        // «Иванова Мария, 10-А…», never «Иванова Мария, …».
        const QChar ellipsis(0x2026);
        QString kept = fm.elidedText(text, Qt::ElideRight, room);
        if (kept.endsWith(ellipsis))
            kept.chop(1);
        while (!kept.isEmpty() && (kept.back().isSpace() || kept.back().isPunct()))
            kept.chop(1);
        shown = kept + ellipsis;
    }
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
    label->resize(std::clamp(label->sizeHint().width(), label->width(), room), label->height());
}

// One part of a credit line: blanks and line breaks of a build setting become single blanks.
QString Part(const QString &text)
{
    return text.simplified();
}

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// «2026 г. Иванов Пётр, 10-А класс, школа № 12», the empty parts left out.
QString YearLine(const Credits &credits)
{
    QString year = Part(credits.year);
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(year).hasMatch())
        year += QStringLiteral(" г.");
    const QString authors = Capitalised(Part(credits.programAuthors));
    QString line = year.isEmpty() || authors.isEmpty() ? year + authors
                                                       : year + QLatin1Char(' ') + authors;
    for (const QString &more : {Part(credits.schoolClass), Part(credits.school)}) {
        if (more.isEmpty())
            continue;
        if (!line.isEmpty())
            line += QStringLiteral(", ");
        line += more;
    }
    return line;
}

// «Интерфейс: команда разработчиков»; nothing at all when no one is named.
QString AuthorLine(const QString &what, const QString &authors)
{
    const QString names = Part(authors);
    return names.isEmpty() ? QString() : what + QStringLiteral(": ") + names;
}

QString MemoText()
{
    QFile file(QStringLiteral(":/about_memo.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

Credits BuiltInCredits()
{
    return {QString::fromUtf8(ENGLISH_TEST_CREDIT_INTERFACE),
            QString::fromUtf8(ENGLISH_TEST_CREDIT_PROGRAM),
            QString::fromUtf8(ENGLISH_TEST_CREDIT_YEAR),
            QString::fromUtf8(ENGLISH_TEST_CREDIT_CLASS),
            QString::fromUtf8(ENGLISH_TEST_CREDIT_SCHOOL)};
}

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(462, 323);
    setFont(UiFont(QStringLiteral("MS Sans Serif"), 11));

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->setFont(UiFont(QStringLiteral("Microsoft Sans Serif"), 19));

    Label1 = MakeLabel(Panel1, "Label1", QRect(12, 8, 437, 24),
                       QStringLiteral("[о программе \"Тест по английскому  языку\"]"));
    Label1->setFont(UiFont(QStringLiteral("Microsoft Sans Serif"), 19, true));
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(navy);

    Label2 = MakeLabel(Panel1, "Label2", QRect(16, 72, 386, 24), QString());
    Label3 = MakeLabel(Panel1, "Label3", QRect(16, 48, 411, 24), QString());
    Label4 = MakeLabel(Panel1, "Label4", QRect(16, 96, 426, 24), QString());
    SetCredits(BuiltInCredits());
    Label5 = MakeLabel(Panel1, "Label5", QRect(16, 128, 247, 24), QString());
    // The address is a build setting too: its label is as wide as it needs, within the box.
    SetFittedText(Label5, QStringLiteral("E-Mail: ") + QString::fromUtf8(ENGLISH_TEST_CONTACT_EMAIL));

    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(224, 288, 225, 25);
    Button1->setFont(UiFont(QStringLiteral("MS Sans Serif"), 11, true));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 168, 425, 97);
    Memo1->setFont(UiFont(QStringLiteral("Courier New"), 16));
    Memo1->setPlainText(MemoText());
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    QPalette face = Memo1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    Memo1->setPalette(face);
    Memo1->installEventFilter(this);

    QWidget::setTabOrder(Button1, Memo1);
    Button1->setFocus();

    // The box has no caption bar, so its title is never seen; a screen reader
    // introduces it by its heading, without the brackets, and says the keys.
    QString heading = Label1->text();
    heading.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    setAccessibleName(heading);
    setAccessibleDescription(KeysHelpText());
    Panel1->setAccessibleName(heading);
    Memo1->setAccessibleName(QStringLiteral("От авторов"));
    Button1->setAccessibleDescription(QStringLiteral("Закрыть, Enter или Escape"));
}

void TForm1::SetCredits(const Credits &credits)
{
    SetFittedText(Label3, AuthorLine(QStringLiteral("Интерфейс"), credits.interfaceAuthors));
    SetFittedText(Label2, AuthorLine(QStringLiteral("Программирование"), credits.programAuthors));
    SetFittedText(Label4, YearLine(credits));
}

void TForm1::setVisible(bool visible)
{
    // Centred on the screen the first time; later openings keep that place.
    if (visible && !placed_) {
        QScreen *s = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                : QGuiApplication::primaryScreen();
        if (s) {
            const QRect area = s->geometry();
            FitToScreen(area.size());
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        placed_ = true;
    }
    // Every opening starts on the button, so Enter and Escape close the box.
    if (visible)
        Button1->setFocus();
    QDialog::setVisible(visible);
}

void TForm1::FitToScreen(const QSize &screen)
{
    // A screen with fewer pixels than the box (large desktop text on a small
    // screen) gets the box zoomed down, its controls and fonts with it, like
    // the main window's layout.
    const double zoom = std::min({1.0, double(screen.width()) / width(),
                                  double(screen.height()) / height()});
    if (zoom >= 1.0)
        return;
    auto zoomed = [zoom](int length) { return int(std::lround(length * zoom)); };
    setFixedSize(zoomed(width()), zoomed(height()));
    Panel1->setGeometry(rect());
    for (QWidget *child : Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = child->geometry();
        const int left = zoomed(r.left()), top = zoomed(r.top());
        child->setGeometry(left, top, zoomed(r.left() + r.width()) - left,
                           zoomed(r.top() + r.height()) - top);
        QFont font = child->font();
        font.setPixelSize(std::max(1, zoomed(font.pixelSize())));
        child->setFont(font);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Inside the memo Enter and Escape do nothing; the box closes from its button.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
