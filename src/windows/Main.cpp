#include "windows/Main.h"

#include "windows/About.h"
#include "access/Accessibility.h"
#include "access/Announcer.h"
#include "platform/Fonts.h"
#include "forms/AfterPaint.h"
#include "forms/Forms.h"
#include "access/HeldKeys.h"
#include "windows/KeyboardFocus.h"
#include "windows/MessageBoxes.h"
#include "forms/TextFit.h"
#include "windows/QuestionTexts.h"
#include "forms/Widgets.h"
#include "forms/Zoom.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>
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
    announcer_ = new Announcer(this, *form_, *engine_);
    SetUpShortcuts();

    // The questions' sizes are worked out, and the letters drawn once, while
    // the test taker reads the rules, not before the window first shows.
    new AfterPaint(Back, 200, [this] { return !questionSizes_; }, [this] {
        if (isVisible()) {
            PrepareQuestionSizes();
            WarmGlyphCaches();
        }
    });
    keys_ = std::make_unique<KeyboardFocus>(this, std::vector<QPushButton *>{Button1, Button2, Button3},
                                            form_->tabStops());
    FormCreate();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::CreateControls()
{
    form_ = std::make_unique<form::Built>(forms::Main(), this);
    for (std::size_t i = 0; i < form_->size(); ++i)
        widgets_[form_->row(i).id] = form_->widget(i);

    Back = form_->get<BackgroundImage>(Control::Back);
    SpeedButton1 = form_->get<FlatSpeedButton>(Control::SpeedButton1);
    Label1 = form_->get<QLabel>(Control::Label1);
    L1 = form_->get<QLabel>(Control::L1);
    LB = form_->get<QListWidget>(Control::LB);
    Edit1 = form_->get<QLineEdit>(Control::Edit1);
    Button1 = form_->get<QPushButton>(Control::Button1);
    Label2 = form_->get<QLabel>(Control::Label2);
    Label3 = form_->get<PlainLineLabel>(Control::Label3);
    SpeedButton2 = form_->get<FlatSpeedButton>(Control::SpeedButton2);
    Memo = form_->get<QPlainTextEdit>(Control::Memo);
    ProgressBar1 = form_->get<SmoothProgressBar>(Control::ProgressBar1);
    Button2 = form_->get<QPushButton>(Control::Button2);
    Panel1 = form_->get<QFrame>(Control::Panel1);
    Label4 = form_->get<QLabel>(Control::Label4);
    Label5 = form_->get<QLabel>(Control::Label5);
    ProgressBar2 = form_->get<SmoothProgressBar>(Control::ProgressBar2);
    StaticText1 = form_->get<QLabel>(Control::StaticText1);
    Label6 = form_->get<QLabel>(Control::Label6);
    Button3 = form_->get<QPushButton>(Control::Button3);
    Label7 = form_->get<QLabel>(Control::Label7);
    Panel2 = form_->get<QLabel>(Control::Panel2);
    SpeedButton3 = form_->get<FlatSpeedButton>(Control::SpeedButton3);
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

QuestionTextScale TFrmMain::QuestionScale() const
{
    return {form_->rowById(int(Control::L1))->font.height, zoom_, devicePixelRatioF()};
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
    if (!questionSizes_)
        questionSizes_ = QuestionKindSizes(questionTexts_, QuestionRoom(true),
                                           [this](int pixels) { return QuestionFont(pixels); },
                                           QuestionScale());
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
        addFont(QuestionFont(questionSizes_->questions));
        addFont(QuestionFont(questionSizes_->passages));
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
    const std::optional<int> size = QuestionTextSize(
        L1->text(), questionTexts_,
        [this] {
            PrepareQuestionSizes();
            return *questionSizes_;
        },
        QuestionRoom(LB->isVisibleTo(this)), [this](int pixels) { return QuestionFont(pixels); },
        QuestionScale());
    if (size && L1->font().pixelSize() != *size)
        L1->setFont(QuestionFont(*size));
}

void TFrmMain::CoverScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->geometry());
}

void TFrmMain::FormCreate()
{
    // Over the whole screen, with no frame or caption bar (the window has none
    // from its constructor on). Without a window manager the state request
    // does nothing, so the geometry is set as well.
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
        keys_->ReturnFromModal();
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
    announcer_->BackAtLogin();
}

void TFrmMain::Timer1Timer()
{
    engine_->Timer1Timer();
    announcer_->ClockTicked(Timer1->isActive());
}

void TFrmMain::SpeedButton3Click()
{
    const bool wasEnabled = Timer1->isActive();
    SetTimerEnabled(false);
    if (aboutBox_)
        aboutBox_->exec();
    keys_->ReturnFromModal();
    SetTimerEnabled(wasEnabled);
}

void TFrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        keys_->Activated();
}

// View operations.

void TFrmMain::SetVisible(Control control, bool visible)
{
    // What else changes with a control is in its row: what is said of it, and
    // whether the question text's room changes with it.
    const form::Row &row = *form_->rowById(int(control));
    QWidget *widget = WidgetOf(control);
    if (visible) {
        if (row.spoken == form::Spoken::Result)
            announcer_->ResultShowing();
        widget->setVisible(true);
    } else {
        keys_->Hide(widget);
    }
    if (row.narrowsFittedText)
        FitQuestionText();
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
    const form::Row &row = form_->row(index);
    if (row.autoSize)
        form_->Place(index); // a label as wide as its new text
    if (row.fittedText)
        FitQuestionText();
    if (row.spoken == form::Spoken::ScreenText)
        announcer_->ScreenTextSet();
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
    return form_->get<SmoothProgressBar>(bar);
}

void TFrmMain::SetMax(Control bar, int max)
{
    Bar(bar)->setMaximum(max);
    announcer_->BarChanged(bar);
}

int TFrmMain::Max(Control bar) const
{
    return Bar(bar)->maximum();
}

void TFrmMain::SetPosition(Control bar, int position)
{
    Bar(bar)->setPosition(position);
    announcer_->BarChanged(bar);
}

int TFrmMain::Position(Control bar) const
{
    return Bar(bar)->value();
}

void TFrmMain::StepIt(Control bar)
{
    Bar(bar)->setPosition(Bar(bar)->value() + 1);
    announcer_->BarChanged(bar);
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
    keys_->ReturnFromModal();
}

bool TFrmMain::QuestionBox(const std::string &caption, const std::string &text)
{
    const bool yes = AskQuestion(this, FromUtf8(caption), FromUtf8(text));
    keys_->ReturnFromModal();
    return yes;
}

// Keyboard reach.

void TFrmMain::SetUpShortcuts()
{
    // Keys for the three flat buttons, which take no focus, and for what a
    // listener cannot see. They act only while the main window is active, so
    // never inside a message box or the about box.
    struct Key {
        QKeySequence keys;
        std::function<void()> action;
    };
    const Key keys[] = {
        {QKeySequence(Qt::Key_F1), [this] { SpeedButton3Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { SpeedButton1Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] {
             // "[прервать]" only while it is on screen.
             if (SpeedButton2->isVisibleTo(this))
                 SpeedButton2Click();
         }},
        {QKeySequence(Qt::Key_F2), [this] { announcer_->ReadScreen(); }},
        {QKeySequence(Qt::Key_F3), [this] { announcer_->SayTimeLeft(); }},
    };
    for (const Key &key : keys) {
        auto *shortcut = new QShortcut(key.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, key.action);
    }
}
