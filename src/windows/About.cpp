#include "windows/About.h"

#include "Credits.h"
#include "forms/Forms.h"
#include "forms/TextFit.h"
#include "forms/Texts.h"
#include "forms/Zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>

namespace {

// Sets a one-line label's text, widening the label up to `rightEdge` and ending
// a text that is still too long in "…", so that no letter is ever cut in half.
void SetFittedText(QLabel *label, const QString &text, int rightEdge)
{
    const int room = rightEdge - label->x();
    const QFontMetrics fm(label->font());
    QString shown = text;
    if (fm.horizontalAdvance(text) > room) {
        // «Иванова Мария, 10-А…», never «Иванова Мария, …».
        const QChar ellipsis(0x2026);
        // Each letter measured where it stands in the whole line, and the
        // start kept short of the room less the ellipsis.
        QTextLayout layout(text, label->font());
        QTextOption oneLine;
        oneLine.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(oneLine);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal before = room - QFontMetricsF(label->font()).horizontalAdvance(ellipsis);
        QString kept = LongestFittingStart(text, [&](const QString &start) {
            return line.cursorToX(int(start.size())) < before;
        });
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
        year += QString::fromUtf8(forms::kYearSuffix);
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

// The address this copy was built with, which follows "E-Mail: ".
QString ContactEmail()
{
    return QString::fromUtf8(ENGLISH_TEST_CONTACT_EMAIL);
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
    // Named and sized now; the controls come when it is first shown.
    form::SetUpWindow(forms::About(), this);
    setFixedSize(forms::About().client);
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
    Label5->setAccessibleName(Label5->accessibleName() + ContactEmail());
    LayOut(1.0);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Memo1->installEventFilter(this);
    Button1->setFocus();
}

void TForm1::LayOut(double zoom)
{
    const form::Form &description = form_->form();
    setFixedSize(zoom::Zoomed(description.client.width(), zoom),
                 zoom::Zoomed(description.client.height(), zoom));
    form_->LayOut(description.client, zoom);
    // The one-line texts are fitted to the room the layout gives them.
    SetCredits(credits_);
    SetFittedText(Label5,
                  QString::fromUtf8(form_->rowById(int(forms::AboutControl::Label5))->text) +
                      ContactEmail(),
                  LabelRightEdge());
}

int TForm1::LabelRightEdge() const
{
    // No label passes the heading's right edge, which is the button's too.
    return Label1->geometry().right() + 1;
}

void TForm1::SetCredits(const Credits &credits)
{
    credits_ = credits;
    if (!form_)
        return; // put in when the box is built
    const int edge = LabelRightEdge();
    // Named once: the two roles on the first line, the names on the second.
    if (SameAuthors(credits)) {
        SetFittedText(Label3, QString::fromUtf8(forms::kBothCredits), edge);
        SetFittedText(Label2, Part(credits.programAuthors), edge);
    } else {
        SetFittedText(Label3,
                      AuthorLine(QString::fromUtf8(forms::kInterfaceCredit), credits.interfaceAuthors),
                      edge);
        SetFittedText(Label2,
                      AuthorLine(QString::fromUtf8(forms::kProgramCredit), credits.programAuthors),
                      edge);
    }
    SetFittedText(Label4, YearLine(credits), edge);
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
    const QSize design = forms::About().client;
    const double zoom = std::min({1.0, double(screen.width()) / design.width(),
                                  double(screen.height()) / design.height()});
    if (zoom < 1.0)
        LayOut(zoom);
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
