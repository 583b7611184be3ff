#include "windows/About.h"

#include "access/Accessibility.h"
#include "Credits.h"
#include "forms/Forms.h"
#include "forms/Zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

#ifndef ENGLISH_TEST_CONTACT_EMAIL
#define ENGLISH_TEST_CONTACT_EMAIL "english-test@example.org"
#endif

namespace {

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

// The same authors made the interface and wrote the program: they are named
// once, under «Интерфейс и программирование:».
bool SameAuthors(const Credits &credits)
{
    const QString authors = Part(credits.programAuthors);
    return !authors.isEmpty() && authors == Part(credits.interfaceAuthors);
}

// «2026 г. Иванов Пётр, 10-А класс, школа № 12», the empty parts left out; the
// authors are left out too where the lines above name them as the only ones.
QString YearLine(const Credits &credits)
{
    QString year = Part(credits.year);
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(year).hasMatch())
        year += QStringLiteral(" г.");
    const QString authors =
        SameAuthors(credits) ? QString() : Capitalised(Part(credits.programAuthors));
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
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const form::Form &description = forms::About();
    setObjectName(QString::fromLatin1(description.name));
    setWindowTitle(QString::fromUtf8(description.title));
    setFixedSize(description.client);
    // The box has no caption bar, so its title is never seen; a screen reader
    // introduces it by its heading, without the brackets, and says its own
    // keys (the main window's do nothing here).
    for (const form::Row &row : description)
        if (row.id == int(forms::AboutControl::Label1))
            setAccessibleName(QString::fromUtf8(row.text).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
    setAccessibleDescription(QStringLiteral("Enter или Escape — закрыть."));
}

TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    // Built the first time it is needed, so that the program starts without
    // it; building it takes a few milliseconds, far below what a click notices.
    if (form_)
        return;
    form_ = std::make_unique<form::Built>(forms::About(), this);
    using forms::AboutControl;
    Panel1 = form_->get<QWidget>(AboutControl::Panel1);
    Label1 = form_->get<QLabel>(AboutControl::Label1);
    Label2 = form_->get<QLabel>(AboutControl::Label2);
    Label3 = form_->get<QLabel>(AboutControl::Label3);
    Label4 = form_->get<QLabel>(AboutControl::Label4);
    Label5 = form_->get<QLabel>(AboutControl::Label5);
    Button1 = form_->get<QPushButton>(AboutControl::Button1);
    Memo1 = form_->get<QPlainTextEdit>(AboutControl::Memo1);
    form_->LayOut(size(), 1.0);

    SetCredits(credits_);
    MakeHeading(Label1); // the box is named by it already
    SetFittedText(Label5, Label5->text() + QString::fromUtf8(ENGLISH_TEST_CONTACT_EMAIL));
    // A reader reads the box's labels of three words and more: "E-Mail: ..."
    // is two.
    Label5->setAccessibleName(QStringLiteral("Адрес электронной почты: ") +
                              QString::fromUtf8(ENGLISH_TEST_CONTACT_EMAIL));

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Memo1->installEventFilter(this);
    Button1->setFocus();
}

void TForm1::SetCredits(const Credits &credits)
{
    credits_ = credits;
    if (!form_)
        return; // put in when the box is built
    // Named once: the two roles on the first line, the names on the second.
    if (SameAuthors(credits)) {
        SetFittedText(Label3, QStringLiteral("Интерфейс и программирование:"));
        SetFittedText(Label2, Part(credits.programAuthors));
    } else {
        SetFittedText(Label3, AuthorLine(QStringLiteral("Интерфейс"), credits.interfaceAuthors));
        SetFittedText(Label2, AuthorLine(QStringLiteral("Программирование"), credits.programAuthors));
    }
    SetFittedText(Label4, YearLine(credits));
}

void TForm1::setVisible(bool visible)
{
    if (visible)
        CreateControls();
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
    // The controls as they are now, their fitted widths among them.
    setFixedSize(zoom::Zoomed(width(), zoom), zoom::Zoomed(height(), zoom));
    Panel1->setGeometry(rect());
    for (QWidget *child : Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->setGeometry(zoom::Zoomed(child->geometry(), zoom));
        QFont font = child->font();
        font.setPixelSize(std::max(1, zoom::Zoomed(font.pixelSize(), zoom)));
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
