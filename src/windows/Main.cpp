#include "windows/Main.h"

#include "windows/About.h"
#include "access/Accessibility.h"
#include "platform/Fonts.h"
#include "forms/Forms.h"
#include "access/HeldKeys.h"
#include "windows/MessageBoxes.h"
#include "forms/TextFit.h"
#include "forms/Widgets.h"
#include "forms/Zoom.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::Control;

namespace {

QString FromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString ReadResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The window is made frameless from the start, as FormCreate asks: changing
// the flags of a window that already has its controls costs a re-parenting.
TFrmMain::TFrmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    InstallAccessibleFactory();

    CreateControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(engine::TestEngine::kNormalInterval);

    connect(SpeedButton1, &QAbstractButton::clicked, this, &TFrmMain::SpeedButton1Click);
    connect(Button1, &QAbstractButton::clicked, this, &TFrmMain::Button1Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &TFrmMain::SpeedButton2Click);
    connect(Button2, &QAbstractButton::clicked, this, &TFrmMain::Button2Click);
    connect(Button3, &QAbstractButton::clicked, this, &TFrmMain::Button3Click);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TFrmMain::SpeedButton3Click);
    // "[@]" stands on a light part of the field: a darker one under it keeps
    // its white caption readable.
    Back->setShadeUnder(SpeedButton3);

    // The bank's lines live in the hidden memo, exactly as written.
    std::vector<std::string> bankLines;
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next())
        bankLines.push_back(ToUtf8(block.text()));
    // Each question's text, as the test puts it into L1, for one text size a kind.
    questionTexts_ = QuestionTextsOf(bankLines);

    engine::View &view = *this;
    engine_ = std::make_unique<engine::TestEngine>(
        view, std::move(bankLines), ToUtf8(ReadResource(QStringLiteral(":/rules.txt"))));

    HeldKeys::Instance();
    SetUpAccessibility();
    SetUpShortcuts();

    qApp->installEventFilter(this);
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    qApp->removeEventFilter(this);
}

void TFrmMain::CreateControls()
{
    form_ = std::make_unique<form::Built>(forms::Main(), this);
    for (std::size_t i = 0; i < form_->size(); ++i)
        widgets_[form_->row(i).id] = form_->widget(i);

    Back = static_cast<BackgroundImage *>(WidgetOf(Control::Back));
    SpeedButton1 = static_cast<FlatSpeedButton *>(WidgetOf(Control::SpeedButton1));
    Label1 = static_cast<QLabel *>(WidgetOf(Control::Label1));
    L1 = static_cast<QLabel *>(WidgetOf(Control::L1));
    LB = static_cast<QListWidget *>(WidgetOf(Control::LB));
    Edit1 = static_cast<QLineEdit *>(WidgetOf(Control::Edit1));
    Button1 = static_cast<QPushButton *>(WidgetOf(Control::Button1));
    Label2 = static_cast<QLabel *>(WidgetOf(Control::Label2));
    Label3 = static_cast<PlainLineLabel *>(WidgetOf(Control::Label3));
    SpeedButton2 = static_cast<FlatSpeedButton *>(WidgetOf(Control::SpeedButton2));
    Memo = static_cast<QPlainTextEdit *>(WidgetOf(Control::Memo));
    ProgressBar1 = static_cast<SmoothProgressBar *>(WidgetOf(Control::ProgressBar1));
    Button2 = static_cast<QPushButton *>(WidgetOf(Control::Button2));
    Panel1 = static_cast<QFrame *>(WidgetOf(Control::Panel1));
    Label4 = static_cast<QLabel *>(WidgetOf(Control::Label4));
    Label5 = static_cast<QLabel *>(WidgetOf(Control::Label5));
    ProgressBar2 = static_cast<SmoothProgressBar *>(WidgetOf(Control::ProgressBar2));
    StaticText1 = static_cast<QLabel *>(WidgetOf(Control::StaticText1));
    Label6 = static_cast<QLabel *>(WidgetOf(Control::Label6));
    Button3 = static_cast<QPushButton *>(WidgetOf(Control::Button3));
    Label7 = static_cast<QLabel *>(WidgetOf(Control::Label7));
    Panel2 = static_cast<QLabel *>(WidgetOf(Control::Panel2));
    SpeedButton3 = static_cast<FlatSpeedButton *>(WidgetOf(Control::SpeedButton3));
}

QWidget *TFrmMain::WidgetOf(Control control) const
{
    return widgets_[static_cast<int>(control)];
}

void TFrmMain::ApplyLayout()
{
    // A window smaller than the design allows for (large desktop text on a
    // small screen) is drawn zoomed down, in the form's compact places. So
    // is one with larger desktop text (more device pixels to a pixel) that
    // is smaller than the design size, where the design's option list would
    // show only a few rows; at one device pixel to a pixel such a window
    // keeps the design's places.
    const double zoom = zoom::ZoomFor(size());
    zoom_ = zoom;
    const QSize design = forms::Main().client;
    const bool compact = zoom < 1.0 || (devicePixelRatioF() > 1.0 &&
                                        (width() < design.width() || height() < design.height()));
    form_->LayOut(zoom::LaidOutExtent(size(), zoom), zoom, compact);
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
    questionSizes_.reset();
    if (isVisible())
        FitQuestionText();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FitQuestionText();
}

TextFitLimits TFrmMain::QuestionTextLimits(bool keepDesignSize) const
{
    // The design size where the text fits; on a small screen it steps down,
    // first so that as few written lines as possible have to wrap, then so
    // that all of it shows. The limits follow the layout's zoom.
    const form::Font design = form_->rowById(int(Control::L1))->font;
    TextFitLimits limits{zoom::Zoomed(design.height, zoom_), zoom::Zoomed(15, zoom_),
                         std::max(5, zoom::Zoomed(9, zoom_))};
    // Larger desktop text (more device pixels to a pixel): though the window
    // may be zoomed down, the text stays at least as large on the screen as
    // the design size, which is the largest it has at 96 dpi.
    const double ratio = devicePixelRatioF();
    if (keepDesignSize && ratio > 1.0) {
        const int least = std::min(limits.largest, int(std::ceil(design.height / ratio)));
        limits.smallestUnwrapped = std::max(limits.smallestUnwrapped, least);
        limits.smallest = std::max(limits.smallest, least);
    }
    return limits;
}

QFont TFrmMain::QuestionFont(int pixels) const
{
    const form::Font design = form_->rowById(int(Control::L1))->font;
    return UiFont(QString::fromLatin1(design.face), pixels, design.bold);
}

QSize TFrmMain::QuestionRoom(bool besideList) const
{
    // On the question screen the option list covers the lower part of L1.
    const int height = besideList ? std::min(L1->height(), LB->y() - L1->y()) : L1->height();
    return QSize(L1->contentsRect().width(), height);
}

void TFrmMain::PrepareQuestionSizes()
{
    if (questionSizes_)
        return;
    const QSize room = QuestionRoom(true);
    const auto font = [this](int pixels) { return QuestionFont(pixels); };
    // At least as large as the design size on the screen where that fits; a
    // text that would be cut there is drawn smaller.
    const auto size = [&](const QStringList &texts, LineBreaks lineBreaks) {
        const int kept = SharedTextSize(texts, room, font, QuestionTextLimits(true), lineBreaks);
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const QString &text) {
            return TextFits(text, room, font(kept));
        });
        return fits ? kept : SharedTextSize(texts, room, font, QuestionTextLimits(false), lineBreaks);
    };
    questionSizes_ = {size(questionTexts_.questions, LineBreaks::Free),
                      size(questionTexts_.passages, LineBreaks::Kept)};
}

// Draws every letter the test can show, in every font of the window and in
// the questions' fonts, into a scratch image, a little at a time from the
// event loop once this returns. The toolkit renders a glyph
// the first time it is drawn in a font and keeps it; without this the first
// question, the first tick of the clock and the result would each wait for
// their letters within their frame.
void TFrmMain::WarmGlyphCaches()
{
    if (glyphsWarmed_)
        return;
    glyphsWarmed_ = true;
    QSet<QChar> seen;
    QString letters;
    auto add = [&](const QString &text) {
        for (const QChar c : text)
            if (c.isPrint() && !c.isSpace() && !seen.contains(c)) {
                seen.insert(c);
                letters += c;
            }
    };
    // The bank's lines hold the questions and the options; the names typed
    // and the clock and result use the alphabets and the digits.
    add(Memo->toPlainText());
    add(QStringLiteral("0123456789:.,;!?%()[]-/@"));
    for (char16_t c = u'А'; c <= u'я'; ++c)
        add(QString(QChar(c)));
    add(QStringLiteral("Ёё"));
    // The name is drawn between directional isolates, cut with an ellipsis.
    letters += QChar(0x2068);
    letters += QChar(0x2069);
    letters += QChar(0x2026);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QString(QLatin1Char(c)) + QLatin1Char(char(c + ('a' - 'A'))));

    QList<QFont> fonts;
    QSet<QString> keys;
    auto addFont = [&](const QFont &font) {
        if (!keys.contains(font.key())) {
            keys.insert(font.key());
            fonts.append(font);
        }
    };
    for (const QWidget *widget : findChildren<QWidget *>())
        addFont(widget->font());
    if (questionSizes_) {
        addFont(QuestionFont(questionSizes_->first));
        addFont(QuestionFont(questionSizes_->second));
    }
    // Text is placed to fractions of a pixel along the line, and the toolkit
    // keeps a glyph's image for each quarter of a pixel: every font is drawn
    // at the four offsets. One font at one offset per turn of the event loop,
    // a millisecond or two each, so that a key pressed meanwhile is answered
    // at once.
    auto *steps = new QTimer(this);
    steps->setInterval(0);
    auto next = std::make_shared<qsizetype>(0);
    connect(steps, &QTimer::timeout, this, [this, steps, next, fonts, letters] {
        const qsizetype step = (*next)++;
        if (step >= fonts.size() * 4) {
            steps->stop();
            steps->deleteLater();
            return;
        }
        // Opaque like the window's own image, at its density, so the glyphs
        // kept are the ones the window draws.
        QImage scratch(QSize(480, 64) * devicePixelRatioF(), QImage::Format_RGB32);
        scratch.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(&scratch);
        painter.setFont(fonts[step / 4]);
        // A few letters at a time, all of them inside the image.
        for (qsizetype at = 0; at < letters.size(); at += 8)
            painter.drawText(QPointF(qreal(step % 4) / 4, 48), letters.mid(at, 8));
    });
    steps->start();
}

void TFrmMain::FitQuestionText()
{
    if (!isVisible())
        return; // fitted when shown, at the size it is shown at
    // A question keeps the size of every question, a text to read that of
    // every text to read, so the letters do not change size from one to the
    // next; any other text (the rules) gets the size at which it fits.
    const QString text = L1->text();
    const bool question = questionTexts_.questions.contains(text);
    const bool passage = !question && questionTexts_.passages.contains(text);
    int size = 0;
    if (question || passage) {
        PrepareQuestionSizes();
        size = question ? questionSizes_->first : questionSizes_->second;
    } else {
        // The test puts a question in line by line; it is fitted once whole.
        const auto isStartOf = [&](const QString &full) {
            return full.size() > text.size() && full.startsWith(text);
        };
        if (std::any_of(questionTexts_.questions.cbegin(), questionTexts_.questions.cend(), isStartOf) ||
            std::any_of(questionTexts_.passages.cbegin(), questionTexts_.passages.cend(), isStartOf))
            return;
        const QSize room = QuestionRoom(LB->isVisibleTo(this));
        const auto font = [this](int pixels) { return QuestionFont(pixels); };
        size = FittedTextSize(text, room, font, QuestionTextLimits(true));
        if (!TextFits(text, room, font(size)))
            size = FittedTextSize(text, room, font, QuestionTextLimits(false));
    }
    if (L1->font().pixelSize() != size)
        L1->setFont(QuestionFont(size));
}

void TFrmMain::CoverScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->geometry());
}

void TFrmMain::FormCreate()
{
    // No frame or caption bar, over the whole screen. Without a window manager
    // the state request does nothing, so the geometry is set as well.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowFullScreen);
    CoverScreen();
    if (QScreen *s = screen())
        connect(s, &QScreen::geometryChanged, this, [this] { CoverScreen(); });
    engine_->ResetToLogin();
}

void TFrmMain::SpeedButton1Click()
{
    const bool yes =
        AskQuestion(this, QString::fromUtf8(forms::kExitCaption), QString::fromUtf8(forms::kExitQuestion));
    if (yes)
        close();
    else
        ReturnFromModal();
}

// Each step that puts up a new screen tells the key gate, so that a key held
// down since before acts no more on it.

void TFrmMain::Button1Click()
{
    engine_->StartTest();
    HeldKeys::NewScreen();
}

void TFrmMain::SpeedButton2Click()
{
    engine_->SpeedButton2Click();
}

void TFrmMain::Button2Click()
{
    engine_->Button2Click();
    HeldKeys::NewScreen();
}

void TFrmMain::Button3Click()
{
    engine_->Button3Click();
    HeldKeys::NewScreen();
    // The name box had the reader's focus before the test and takes it back
    // now; a reader that sees its text emptied first takes the box as focused
    // already and says nothing. So the prompt is said.
    speaker_->Say(Edit1->accessibleName());
}

void TFrmMain::Timer1Timer()
{
    engine_->Timer1Timer();
    // Spoken warnings when 5 minutes and 1 minute are left; the screen shows
    // the clock as always.
    // A warning that falls while the abort question is open is said once the
    // window is active again, after the reader has announced the window.
    const int left = engine_->SecondsLeft();
    if (Timer1->isActive() && LB->isVisibleTo(this) && (left == 5 * 60 || left == 60)) {
        pendingWarning_ = RemainingTimeText(left);
        warningTimer_->start(QApplication::activeModalWidget() ? 500 : 0);
    }
}

void TFrmMain::SpeedButton3Click()
{
    const bool wasEnabled = Timer1->isActive();
    SetTimerEnabled(false);
    if (aboutBox_)
        aboutBox_->exec();
    ReturnFromModal();
    SetTimerEnabled(wasEnabled);
}

QPushButton *TFrmMain::VisibleDefaultButton() const
{
    for (QPushButton *button : {Button1, Button2, Button3})
        if (button->isVisibleTo(this) && button->isEnabled())
            return button;
    return nullptr;
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == Back && !questionSizes_) {
        // The questions' sizes are worked out, and the letters drawn once,
        // while the test taker reads the rules, not before the window first
        // shows.
        QTimer::singleShot(200, this, [this] {
            if (isVisible()) {
                PrepareQuestionSizes();
                WarmGlyphCaches();
            }
        });
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return QWidget::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the visible default button wherever the focus is. A key
        // held down repeats, and each repeat would answer a question unseen: the
        // key gate (HeldKeys) drops the repeats the window system sends, and a
        // repeat flagged as such never counts here either.
        // Accepted whatever its sender set, so that Qt hands the press on to no
        // parent widget, where the next screen's button would take it too.
        key->accept();
        if (!key->isAutoRepeat())
            if (QPushButton *button = VisibleDefaultButton())
                button->click();
        return true;
    case Qt::Key_Escape:
        key->accept();
        return true; // the window has no cancel button
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TFrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || focused == this)
            FocusFirstTabStop();
    }
}

void TFrmMain::FocusFirstTabStop()
{
    for (QWidget *w : form_->tabStops())
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
}

// View operations.

void TFrmMain::SetVisible(Control control, bool visible)
{
    QWidget *widget = WidgetOf(control);
    if (control == Control::Panel1 && visible) {
        // The result read whole when Tab enters the panel: a reader reads the
        // panel's labels of three words and more, so the figures go into the
        // first of them; and the whole result is the panel's description.
        Label5->setAccessibleName(SpokenText(Label5->text() + QLatin1Char(' ') + PercentInWords() +
                                             QStringLiteral(". ") + Label7->text() + QLatin1Char('.')));
        Panel1->setAccessibleDescription(ResultText());
    }
    SetShown(widget, visible);
    if (control == Control::LB)
        FitQuestionText(); // the list covers the lower part of the question text
}

void TFrmMain::SetShown(QWidget *widget, bool visible)
{
    if (visible) {
        widget->setVisible(true);
        return;
    }
    // Hiding the focused control leaves the focus with the window itself, not
    // with the next control as Qt would have it.
    QWidget *focused = focusWidget();
    const bool hadFocus = focused && (focused == widget || widget->isAncestorOf(focused));
    widget->setVisible(false);
    if (hadFocus) {
        if (QWidget *moved = focusWidget())
            moved->clearFocus();
        // The screen reader's focus goes with it, to the window: otherwise the
        // reader would still hold the hidden control and take its return (the
        // name box, after "Завершить") for no change at all.
        if (QAccessible::isActive() && isVisible()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TFrmMain::SetCaption(Control control, const std::string &caption)
{
    QWidget *widget = WidgetOf(control);
    const QString text = FromUtf8(caption);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    const std::size_t index = form_->indexOf(int(control));
    if (form_->row(index).autoSize)
        form_->Place(index); // a label as wide as its new text
    if (control == Control::L1) {
        FitQuestionText();
        announceTimer_->start(); // once the whole question (or the result) is up
    }
}

std::string TFrmMain::Caption(Control control) const
{
    QWidget *widget = WidgetOf(control);
    if (auto *label = qobject_cast<QLabel *>(widget))
        return ToUtf8(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return ToUtf8(button->text());
    return {};
}

std::string TFrmMain::EditText() const
{
    return ToUtf8(Edit1->text());
}

void TFrmMain::SetEditText(const std::string &text)
{
    Edit1->setText(FromUtf8(text));
}

void TFrmMain::FocusEdit()
{
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFrmMain::ClearItems()
{
    LB->clear();
}

void TFrmMain::AddItem(const std::string &text)
{
    LB->addItem(FromUtf8(text));
}

int TFrmMain::SelectedIndex() const
{
    const QModelIndexList selected = LB->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TFrmMain::SelectItem(int index)
{
    if (index >= 0 && index < LB->count()) {
        LB->setCurrentRow(index);
    } else {
        LB->clearSelection();
        LB->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

SmoothProgressBar *TFrmMain::Bar(Control bar) const
{
    return bar == Control::ProgressBar2 ? ProgressBar2 : ProgressBar1;
}

void TFrmMain::SetMax(Control bar, int max)
{
    Bar(bar)->setMaximum(max);
    UpdateBarText(bar);
}

int TFrmMain::Max(Control bar) const
{
    return Bar(bar)->maximum();
}

void TFrmMain::SetPosition(Control bar, int position)
{
    Bar(bar)->setPosition(position);
    UpdateBarText(bar);
}

int TFrmMain::Position(Control bar) const
{
    return Bar(bar)->value();
}

void TFrmMain::StepIt(Control bar)
{
    Bar(bar)->setPosition(Bar(bar)->value() + 1);
    UpdateBarText(bar);
}

void TFrmMain::UpdateBarText(Control bar)
{
    // What a listener hears for a bar: the question on screen of all, or the
    // right answers of all; never a percentage of the bar's length.
    const SmoothProgressBar *b = Bar(bar);
    const QString text = bar == Control::ProgressBar2
                             ? QStringLiteral("Правильных ответов: %1 из %2").arg(b->value()).arg(b->maximum())
                         : b->value() > 0 ? QStringLiteral("Вопрос %1 из %2").arg(b->value()).arg(b->maximum())
                                          : QString();
    SetAccessibleValueText(Bar(bar), text);
}

void TFrmMain::SetTimerEnabled(bool enabled)
{
    if (!enabled)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TFrmMain::SetTimerInterval(int milliseconds)
{
    Timer1->setInterval(milliseconds);
}

void TFrmMain::WarningBox(const std::string &text)
{
    // The clock runs on while the abort or exit question is open, and time may
    // run out then: the question goes, answered No, before the warning comes, so
    // that none is left over the login screen where its answer means nothing.
    CloseOpenQuestions();
    ShowWarningBox(this, FromUtf8(text));
    ReturnFromModal();
}

bool TFrmMain::QuestionBox(const std::string &caption, const std::string &text)
{
    const bool yes = AskQuestion(this, FromUtf8(caption), FromUtf8(text));
    ReturnFromModal();
    return yes;
}

void TFrmMain::ReturnFromModal()
{
    // Without a window manager nothing gives the keyboard back to the main
    // window when a box closes; ask for it, so the test taker can type on.
    if (isVisible())
        activateWindow();
    // A key that closed the box, still held, must not act on the window.
    HeldKeys::NewScreen();
}

// Screen reader and keyboard reach.

void TFrmMain::SetUpAccessibility()
{
    speaker_ = new Speaker(this);
    announceTimer_ = new QTimer(this);
    announceTimer_->setSingleShot(true);
    announceTimer_->setInterval(0);
    connect(announceTimer_, &QTimer::timeout, this, [this] { AnnounceScreen(false); });
    warningTimer_ = new QTimer(this);
    warningTimer_->setSingleShot(true);
    connect(warningTimer_, &QTimer::timeout, this, [this] {
        if (!LB->isVisibleTo(this))
            return; // the test has ended meanwhile
        if (QApplication::activeModalWidget() || !isActiveWindow()) {
            warningTimer_->start(500);
            pendingWarning_.clear(); // by then, the time as it is
            return;
        }
        speaker_->Say(pendingWarning_.isEmpty() ? RemainingTimeText(engine_->SecondsLeft())
                                                : pendingWarning_);
    });

    // Names as a listener hears them (the others are in the form's table):
    // those that repeat a caption on screen, and what says the keys.
    Edit1->setAccessibleName(Label2->text());
    Edit1->setAccessibleDescription(KeysHelpText());
    Panel1->setAccessibleName(Label4->text());
    StaticText1->setAccessibleDescription(Label5->text());
}

void TFrmMain::SetUpShortcuts()
{
    // Keys for the three flat buttons, which take no focus, and for what a
    // listener cannot see. They act only while the main window is active, so
    // never inside a message box or the about box.
    struct Key {
        QKeySequence keys;
        void (TFrmMain::*action)();
    };
    const Key keys[] = {
        {QKeySequence(Qt::Key_F1), &TFrmMain::SpeedButton3Click},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), &TFrmMain::SpeedButton1Click},
        {QKeySequence(Qt::CTRL | Qt::Key_P), &TFrmMain::SpeedButton2Click},
        {QKeySequence(Qt::Key_F2), &TFrmMain::ReadScreen},
        {QKeySequence(Qt::Key_F3), &TFrmMain::SayTimeLeft},
    };
    for (const Key &key : keys) {
        auto *shortcut = new QShortcut(key.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const auto action = key.action;
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // "[прервать]" only while it is on screen.
            if (action == &TFrmMain::SpeedButton2Click && !SpeedButton2->isVisibleTo(this))
                return;
            (this->*action)();
        });
    }
}

QString TFrmMain::PercentInWords() const
{
    // A voice reads "77%" as "семьдесят семь процент".
    const QString percent = StaticText1->text();
    bool ok = false;
    const int value = percent.endsWith(QLatin1Char('%')) ? percent.chopped(1).toInt(&ok) : 0;
    return ok ? CountInWords(value, Gender::Masculine, "процент", "процента", "процентов") : percent;
}

QString TFrmMain::ResultText() const
{
    return SpokenText(QStringList{Label4->text(), Label5->text() + QLatin1Char(' ') + PercentInWords() + QLatin1Char('.'),
                                  Label7->text() + QLatin1Char('.'), Label6->text()}
                          .join(QLatin1Char('\n')));
}

QString TFrmMain::OptionsGuide() const
{
    // After the stem: how many options, which is chosen, how to reach them.
    // The list has the keyboard only once it was clicked or reached with Tab.
    QStringList parts;
    QString count = CountInWords(LB->count(), Gender::Masculine, "вариант ответа", "варианта ответа",
                                 "вариантов ответа");
    count[0] = count[0].toUpper();
    parts << count + QLatin1Char('.');
    const int chosen = SelectedIndex();
    parts << (chosen >= 0 ? QStringLiteral("Выбран ответ %1.").arg(LB->item(chosen)->text().trimmed())
                          : QStringLiteral("Ответ не выбран."));
    parts << (LB->hasFocus() ? QStringLiteral("Стрелки вверх и вниз выбирают ответ.")
                             : QStringLiteral("Нажмите Tab, затем стрелки вверх и вниз выбирают ответ."));
    parts << (ProgressBar1->value() == ProgressBar1->maximum()
                  ? QStringLiteral("Enter — закончить тест.")
                  : QStringLiteral("Enter — следующий вопрос."));
    return parts.join(QLatin1Char(' '));
}

QString TFrmMain::ScreenText() const
{
    if (Panel1->isVisibleTo(this))
        return ResultText();
    const QString text = SpokenText(L1->text());
    if (LB->isVisibleTo(this) && !text.isEmpty())
        return text + QLatin1Char(' ') + OptionsGuide();
    return text;
}

void TFrmMain::ReadScreen()
{
    AnnounceScreen(true);
}

void TFrmMain::AnnounceScreen(bool onRequest)
{
    announceTimer_->stop();
    // The login screen is introduced by the name box when it takes the focus;
    // its text, the rules, is read on request.
    if (!onRequest && Edit1->isVisibleTo(this))
        return;
    const QString text = ScreenText();
    if (!text.isEmpty())
        speaker_->Say(text);
}

void TFrmMain::SayTimeLeft()
{
    if (Panel2->isVisibleTo(this))
        speaker_->Say(RemainingTimeText(engine_->SecondsLeft()));
    else
        speaker_->Say(QStringLiteral("На выполнение теста отводится двадцать пять минут; время пойдёт после входа."));
}
