#include "Main.h"

#include "About.h"
#include "Accessibility.h"
#include "Fonts.h"
#include "HeldKeys.h"
#include "TextFit.h"
#include "MainLayout.h"
#include "MessageBoxes.h"
#include "Widgets.h"
#include "bank/BankReader.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>
#include <string>
#include <vector>

using engine::Control;

namespace {

const char *const kExitCaption = "Тест: Выход";
const char *const kExitQuestion =
    "Вы ДЕЙСТВИТЕЛЬНО уверены, что хотите выйти из этой замечательной программы?\n"
    "Подумайте еще раз и, если вы все же хотите выйти, нажмите Да.";

QString ReadResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QColor FromBgr(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString FromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The option list. When it takes the focus with nothing selected it keeps no
// current row either, so the first arrow key press selects the first option
// rather than the second.
class OptionList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        if (!hadCurrent && selectionModel()->selectedIndexes().isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

QWidget *CreateWidget(const layout::Row &row, QWidget *parent)
{
    using layout::Kind;
    switch (row.kind) {
    case Kind::Image:
        return new BackgroundImage(parent);
    case Kind::SpeedButton: {
        auto *button = new FlatSpeedButton(parent);
        button->setText(QString::fromUtf8(row.text));
        button->setMargin(row.margin);
        return button;
    }
    case Kind::Label: {
        QLabel *label = row.control == Control::Label3 ? new PlainLineLabel(parent)
                                                       : new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(QString::fromUtf8(row.text));
        label->setAlignment(row.control == Control::Label1 ? Qt::AlignHCenter | Qt::AlignTop
                                                           : Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(row.control == Control::L1);
        return label;
    }
    case Kind::ListBox: {
        auto *list = new OptionList(parent);
        list->setFrameShape(QFrame::NoFrame);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setFocusPolicy(Qt::StrongFocus);
        list->setUniformItemSizes(true);
        return list;
    }
    case Kind::Edit: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    case Kind::Button: {
        auto *button = new QPushButton(QString::fromUtf8(row.text), parent);
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setFocusPolicy(Qt::NoFocus);
        return memo;
    }
    case Kind::ProgressBar:
        return new SmoothProgressBar(parent);
    case Kind::Panel: {
        if (row.control == Control::Panel2) {
            // The clock: black, with a sunken client edge and a centred caption.
            auto *clock = new QLabel(QString::fromUtf8(row.text), parent);
            clock->setTextFormat(Qt::PlainText);
            clock->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            clock->setLineWidth(2);
            clock->setAlignment(Qt::AlignCenter);
            return clock;
        }
        auto *panel = new GroupPanel(parent);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setLineWidth(1);
        return panel;
    }
    case Kind::StaticText: {
        auto *text = new FlatBevelLabel(parent);
        text->setText(QString::fromUtf8(row.text));
        text->setAlignment(Qt::AlignCenter);
        return text;
    }
    }
    return nullptr;
}

void ApplyLook(const layout::Row &row, QWidget *widget)
{
    if (row.kind != layout::Kind::Image)
        widget->setFont(UiFont(QString::fromLatin1(row.font.face), row.font.height, row.font.bold));
    QPalette palette = widget->palette();
    if (row.textColour != layout::kDefaultColour) {
        const QColor text = FromBgr(row.textColour);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Text, text);
    }
    if (row.colour != layout::kDefaultColour) {
        const QColor colour = FromBgr(row.colour);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Base, colour);
        widget->setAutoFillBackground(true);
    }
    if (row.control == Control::Panel1)
        palette.setColor(QPalette::WindowText, Qt::black); // the one-pixel border
    widget->setPalette(palette);
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Тест по английскому"));
    setFont(UiFont(QStringLiteral("MS Sans Serif"), 11));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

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

    // The bank's lines live in the hidden memo, exactly as written.
    QString bankText = ReadResource(QStringLiteral(":/bank.txt"));
    if (bankText.endsWith(QLatin1Char('\n')))
        bankText.chop(1);
    Memo->setPlainText(bankText);
    std::vector<std::string> bankLines;
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next())
        bankLines.push_back(ToUtf8(block.text()));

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
    QWidget *panel = nullptr;
    for (const layout::Row *it = layout::begin(); it != layout::end(); ++it) {
        const layout::Row &row = *it;
        QWidget *parent = row.inPanel1 ? panel : this;
        QWidget *widget = CreateWidget(row, parent);
        widget->setObjectName(QString::fromLatin1(row.name));
        ApplyLook(row, widget);
        widget->setVisible(row.visible);
        widgets_[static_cast<int>(row.control)] = widget;
        if (row.control == Control::Panel1)
            panel = widget;
    }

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

    // On a screen with more than one device pixel to a pixel the picture drawn
    // at twice the density stays sharp; only the one needed is decoded.
    Back->setImage(QImage(devicePixelRatioF() > 1.0 ? QStringLiteral(":/background@2x.jpg")
                                                    : QStringLiteral(":/background.jpg")));

    // Tab order: the option list first, then the name box and the buttons.
    QWidget::setTabOrder(LB, Edit1);
    QWidget::setTabOrder(Edit1, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);

    ApplyLayout();
}

QWidget *TFrmMain::WidgetOf(Control control) const
{
    return widgets_[static_cast<int>(control)];
}

void TFrmMain::PlaceControl(Control control)
{
    const layout::Row &row = layout::RowOf(control);
    QWidget *widget = WidgetOf(control);
    if (row.rect.isNull()) {
        widget->setGeometry(rect());
        return;
    }
    QRect r = row.inPanel1 ? row.rect
                           : AnchoredRect(row.rect, row.anchors, layout::kDesignClient,
                                          layout::LaidOutExtent(size(), zoom_));
    r = layout::Zoomed(r, zoom_);
    if (!row.fixedSize) {
        // A label sized to its text; unanchored across, it stays centred where it was.
        const QSize hint = widget->sizeHint();
        const int width = hint.width();
        if (!(row.anchors & (AkLeft | AkRight)))
            r.moveLeft(r.left() + (r.width() - width) / 2);
        r.setWidth(width);
        r.setHeight(std::max(r.height(), hint.height()));
    }
    widget->setGeometry(r);
}

void TFrmMain::ApplyLayout()
{
    const double zoom = layout::ZoomFor(size());
    if (zoom != zoom_) {
        zoom_ = zoom;
        ApplyZoomedFonts();
    }
    for (const layout::Row *row = layout::begin(); row != layout::end(); ++row)
        PlaceControl(row->control);
}

void TFrmMain::ApplyZoomedFonts()
{
    for (const layout::Row *row = layout::begin(); row != layout::end(); ++row) {
        if (row->kind == layout::Kind::Image || row->control == Control::L1)
            continue; // the question text has its own fitting
        QWidget *widget = WidgetOf(row->control);
        widget->setFont(UiFont(QString::fromLatin1(row->font.face),
                               std::max(1, layout::Zoomed(row->font.height, zoom_)), row->font.bold));
        if (auto *button = qobject_cast<FlatSpeedButton *>(widget))
            button->setMargin(layout::Zoomed(row->margin, zoom_));
    }
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
    FitQuestionText();
}

void TFrmMain::FitQuestionText()
{
    // The question text is drawn at its design size where it fits. On a small
    // screen it steps down, first so that as few written lines as possible have
    // to wrap, then so that all of it shows above the option list. The limits
    // follow the layout's zoom.
    const layout::Font design = layout::RowOf(Control::L1).font;
    const int height = LB->isVisibleTo(this) ? std::min(L1->height(), LB->y() - L1->y())
                                             : L1->height();
    const QSize room(L1->contentsRect().width(), height);
    const TextFitLimits limits{layout::Zoomed(design.height, zoom_), layout::Zoomed(15, zoom_),
                               std::max(5, layout::Zoomed(9, zoom_))};
    const int size = FittedTextSize(L1->text(), room, [&](int pixels) {
        return UiFont(QString::fromLatin1(design.face), pixels, design.bold);
    }, limits);
    if (L1->font().pixelSize() != size)
        L1->setFont(UiFont(QString::fromLatin1(design.face), size, design.bold));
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
        AskQuestion(this, QString::fromUtf8(kExitCaption), QString::fromUtf8(kExitQuestion));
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
        if (!key->isAutoRepeat())
            if (QPushButton *button = VisibleDefaultButton())
                button->click();
        return true;
    case Qt::Key_Escape:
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
    for (QWidget *w : {static_cast<QWidget *>(LB), static_cast<QWidget *>(Edit1),
                       static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button3)})
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
}

// View operations.

void TFrmMain::SetVisible(Control control, bool visible)
{
    QWidget *widget = WidgetOf(control);
    if (control == Control::Panel1 && visible) // the result, for Tab to the button
        Button3->setAccessibleDescription(ResultText());
    if (control == Control::LB) {
        SetShown(widget, visible);
        FitQuestionText(); // the list covers the lower part of the question text
        return;
    }
    SetShown(widget, visible);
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
    if (hadFocus)
        if (QWidget *moved = focusWidget())
            moved->clearFocus();
}

void TFrmMain::SetCaption(Control control, const std::string &caption)
{
    QWidget *widget = WidgetOf(control);
    const QString text = FromUtf8(caption);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    if (!layout::RowOf(control).fixedSize)
        PlaceControl(control);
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
}

int TFrmMain::Max(Control bar) const
{
    return Bar(bar)->maximum();
}

void TFrmMain::SetPosition(Control bar, int position)
{
    Bar(bar)->setPosition(position);
}

int TFrmMain::Position(Control bar) const
{
    return Bar(bar)->value();
}

void TFrmMain::StepIt(Control bar)
{
    Bar(bar)->setPosition(Bar(bar)->value() + 1);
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

    // Names as a listener hears them: the words on screen, without the
    // brackets of the flat buttons; descriptions say what a control is for.
    Edit1->setAccessibleName(Label2->text());
    Edit1->setAccessibleDescription(KeysHelpText());
    LB->setAccessibleName(QStringLiteral("Варианты ответа"));
    LB->setAccessibleDescription(QStringLiteral(
        "Стрелки вверх и вниз выбирают ответ, Enter — следующий вопрос, F2 — прочитать вопрос."));
    SpeedButton1->setAccessibleName(QStringLiteral("выход"));
    SpeedButton1->setAccessibleDescription(QStringLiteral("Выйти из программы, Ctrl+Q"));
    SpeedButton2->setAccessibleName(QStringLiteral("прервать"));
    SpeedButton2->setAccessibleDescription(QStringLiteral("Прервать тест, Ctrl+P"));
    SpeedButton3->setAccessibleName(QStringLiteral("о программе"));
    SpeedButton3->setAccessibleDescription(QStringLiteral("Сведения об авторах, F1"));
    Label3->setAccessibleDescription(QStringLiteral("Имя"));
    ProgressBar1->setAccessibleName(QStringLiteral("Пройдено вопросов"));
    ProgressBar2->setAccessibleName(QStringLiteral("Правильных ответов"));
    Panel1->setAccessibleName(Label4->text());
    StaticText1->setAccessibleDescription(Label5->text());
    Panel2->setAccessibleDescription(QStringLiteral("Оставшееся время, F3"));
    Memo->setAccessibleName(QStringLiteral("Вопросы теста"));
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

QString TFrmMain::ResultText() const
{
    return SpokenText(QStringList{Label4->text(), Label5->text() + QLatin1Char(' ') +
                                      StaticText1->text() + QLatin1Char('.'),
                                  Label7->text() + QLatin1Char('.'), Label6->text()}
                          .join(QLatin1Char('\n')));
}

QString TFrmMain::ScreenText() const
{
    return Panel1->isVisibleTo(this) ? ResultText() : SpokenText(L1->text());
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
        speaker_->Say(QStringLiteral("На выполнение теста отводится 25 минут; время пойдёт после входа."));
}
