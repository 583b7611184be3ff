#include "windows/MessageBoxes.h"

#include "engine/View.h"
#include "forms/Texts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// QMessageBox answers No on Escape and on a close request; a question here
// must be answered with one of its buttons.
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The question boxes open now, innermost last.
QList<QPointer<QuestionBox>> &OpenQuestions()
{
    static QList<QPointer<QuestionBox>> open;
    return open;
}

// QMessageBox wraps its text at about 500 pixels; a line of the program's texts
// stays one line, as the texts are written, while it fits on the screen.
void KeepLinesWhole(QMessageBox &box)
{
    QLabel *label = MessageTextLabel(box);
    if (!label)
        return;
    int widest = 0;
    const QFontMetrics fm(label->font());
    for (const QString &line : box.text().split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const QScreen *screen = box.screen();
    const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest + 2, limit));
}

// Taking a box's window down takes a while; done a moment after the box has
// closed, it does not hold up the frame that shows the window under it again.
constexpr int kTakeDownAfterMs = 250;

// Runs `box` until it closes; false when it went with its owner meanwhile.
// One still there is taken down soon after.
bool RunThenTakeDown(QMessageBox *box)
{
    const QPointer<QMessageBox> open = box;
    box->exec();
    if (!open)
        return false;
    QTimer::singleShot(kTakeDownAfterMs, box, &QObject::deleteLater);
    return true;
}

} // namespace

QLabel *MessageTextLabel(QMessageBox &box)
{
    // QMessageBox has no accessor for it; its other labels (the icon, the
    // informative text) hold other texts.
    const QString text = box.text();
    if (text.isEmpty())
        return nullptr;
    for (QLabel *label : box.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

void ShowWarningBox(QWidget *owner, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(engine::kWarningCaption),
                                text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    KeepLinesWhole(*box);
    RunThenTakeDown(box);
}

bool AskQuestion(QWidget *owner, const QString &caption, const QString &text)
{
    auto *box = new QuestionBox(QMessageBox::Question, caption, text,
                                QMessageBox::Yes | QMessageBox::No, owner);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    // The texts ask the test taker to press "Да", whatever the system's language.
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8(forms::kYes));
    box->button(QMessageBox::No)->setText(QString::fromUtf8(forms::kNo));
    KeepLinesWhole(*box);
    const QPointer<QuestionBox> open = box;
    OpenQuestions().append(open);
    const bool answered = RunThenTakeDown(box); // not when it went with its owner
    OpenQuestions().removeAll(open);
    return answered && box->clickedButton() == box->button(QMessageBox::Yes);
}

void CloseOpenQuestions()
{
    // Closing a box ends its event loop once control gets back to it; no button
    // has been clicked, so AskQuestion returns false.
    const QList<QPointer<QuestionBox>> open = OpenQuestions();
    for (const QPointer<QuestionBox> &box : open)
        if (box && box->isVisible())
            box->done(QMessageBox::No);
}
