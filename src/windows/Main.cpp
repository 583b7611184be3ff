#include "windows/Main.h"

#include "access/Accessibility.h"
#include "access/Announcer.h"
#include "access/HeldKeys.h"
#include "forms/AfterPaint.h"
#include "forms/Forms.h"
#include "forms/GlyphWarmUp.h"
#include "forms/IdleSync.h"
#include "forms/PointerPause.h"
#include "forms/TextFit.h"
#include "forms/Widgets.h"
#include "forms/Zoom.h"
#include "platform/Fonts.h"
#include "windows/About.h"
#include "windows/KeyboardFocus.h"
#include "windows/MessageBoxes.h"
#include "windows/QuestionTexts.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>
#include <initializer_list>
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
    pointer_ = new PointerPause(this);
    new IdleSync(this);
    SetUpShortcuts();

    // The questions' sizes are worked out, the letters drawn once, the rules
    // laid out and the result's panel drawn off the screen while the test
    // taker reads the rules, not before the window first shows.
    new AfterPaint(Back, 200, [this] { return !questionSizes_; }, [this] {
        if (isVisible()) {
            PrepareQuestionSizes();
            WarmGlyphCaches();
            if (L1->isVisible())
                questionArea_.Of(L1); // the rules' lines, laid out before the test starts
            DrawHiddenControls();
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
    return form_->byId(static_cast<int>(control));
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
    // The image is made again for the new size at the next paint.
    pages_.Stop();
    ApplyLayout();
    questionSizes_.reset();
    if (isVisible())
        FitQuestionText();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // While the rules are fitted and the first frame is laid out.
    pages_.Start();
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

// Every letter the test can show, drawn once in every font of the window and
// in the questions' fonts while the rules are read (GlyphWarmUp.h).
void TFrmMain::WarmGlyphCaches()
{
    if (glyphsWarmed_)
        return;
    glyphsWarmed_ = true;
    QList<QFont> fonts;
    for (const QWidget *widget : findChildren<QWidget *>())
        fonts.append(widget->font());
    if (questionSizes_) {
        fonts.append(QuestionFont(questionSizes_->questions));
        fonts.append(QuestionFont(questionSizes_->passages));
    }
    // The bank's lines hold the questions and the options.
    WarmGlyphs(this, fonts, LettersToWarm(Memo->toPlainText()));
}

// The controls hidden until the test starts or ends, drawn once off the
// screen: the frame they first appear in then finds them polished, their
// texts' fonts and layouts ready and the code that draws them loaded, as the
// frames after it do. The option list is empty until then, so a list like it
// with a row in it is drawn too; of the lists, only a strip at the top.
void TFrmMain::DrawHiddenControls()
{
    const qreal ratio = devicePixelRatioF();
    const auto draw = [ratio](QWidget *control, const QRect &part) {
        QImage scratch(part.size() * ratio, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(ratio);
        control->render(&scratch, QPoint(), QRegion(part));
    };
    for (QWidget *control :
         std::initializer_list<QWidget *>{Panel1, Panel2, Label3, SpeedButton2, Button2, ProgressBar1})
        draw(control, control->rect());
    const QRect strip(0, 0, LB->width(), std::min(LB->height(), 64));
    draw(LB, strip);
    QListWidget rows;
    rows.setFont(LB->font());
    rows.setPalette(LB->palette());
    rows.setFrameStyle(LB->frameStyle());
    rows.addItem(QStringLiteral("a)b"));
    rows.resize(strip.size());
    draw(&rows, strip);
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
    // does nothing, so the geometry is set as well: first, so that the
    // window the state request makes has its place from the start, and is not
    // moved once shown (each move costs the window system a few round trips
    // before the first frame).
    CoverScreen();
    setWindowState(Qt::WindowFullScreen);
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
    pointer_->Pause();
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
    const std::size_t index = form_->indexOf(int(control));
    const form::Row &row = form_->row(index);
    auto *label = qobject_cast<QLabel *>(widget);
    if (label && row.fittedText) {
        // The question's label covers much of the screen and its text only a
        // part: what the old and the new text cover is painted again, not the
        // whole label over the background.
        const bool shown = label->isVisible();
        const QRect before = shown ? questionArea_.Of(label) : QRect();
        {
            const UpdatesHeld held({label});
            label->setText(text);
            FitQuestionText();
        }
        if (shown)
            label->update(before | questionArea_.Of(label));
    } else if (label) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    }
    if (row.autoSize)
        form_->Place(index); // a label as wide as its new text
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
    // A warning over a question (time is up) leads back to the login screen;
    // over the login screen it leaves it as it is.
    keys_->SetWindowStays(false);
    CloseOpenQuestions();
    keys_->SetWindowStays(Edit1->isVisible());
    ShowWarningBox(this, FromUtf8(text));
    keys_->SetWindowStays(true);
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
