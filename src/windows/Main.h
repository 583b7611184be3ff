#pragma once

#include "access/Announcer.h"
#include "engine/TestEngine.h"
#include "engine/View.h"
#include "forms/Form.h"
#include "forms/TextFit.h"
#include "forms/Widgets.h"
#include "forms/WindowPages.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class BackgroundImage;
class Speaker;
class FlatSpeedButton;
class KeyboardFocus;
class PlainLineLabel;
class PointerPause;
class SmoothProgressBar;
class TForm1;

// The full-screen main window in which the whole test takes place.
class TFrmMain : public QWidget, private engine::View {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The about box that "[@]" opens; the window does not own it.
    void SetAboutBox(TForm1 *aboutBox) { aboutBox_ = aboutBox; }

    // The controls, as the form declares them.
    BackgroundImage *Back;
    FlatSpeedButton *SpeedButton1;
    QLabel *Label1;
    QLabel *L1;
    QListWidget *LB;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QLabel *Label2;
    PlainLineLabel *Label3;
    FlatSpeedButton *SpeedButton2;
    QPlainTextEdit *Memo;
    SmoothProgressBar *ProgressBar1;
    QPushButton *Button2;
    QFrame *Panel1;
    QLabel *Label4;
    QLabel *Label5;
    SmoothProgressBar *ProgressBar2;
    QLabel *StaticText1;
    QLabel *Label6;
    QPushButton *Button3;
    QLabel *Label7;
    QTimer *Timer1;
    QLabel *Panel2;
    FlatSpeedButton *SpeedButton3;

    // The widget of a control of the layout.
    QWidget *WidgetOf(engine::Control control) const;
    const engine::TestEngine &Engine() const { return *engine_; }
    // What the window says to a screen reader beyond the controls' own texts.
    const Speaker &Speech() const { return announcer_->Voice(); }

public slots:
    void FormCreate();
    void SpeedButton1Click();
    void Button1Click();
    void SpeedButton2Click();
    void Button2Click();
    void Button3Click();
    void Timer1Timer();
    void SpeedButton3Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // View operations for the test engine.
    void SetVisible(engine::Control control, bool visible) override;
    void SetCaption(engine::Control control, const std::string &caption) override;
    std::string Caption(engine::Control control) const override;
    std::string EditText() const override;
    void SetEditText(const std::string &text) override;
    void FocusEdit() override;
    void ClearItems() override;
    void AddItem(const std::string &text) override;
    int SelectedIndex() const override;
    void SelectItem(int index) override;
    void SetMax(engine::Control bar, int max) override;
    int Max(engine::Control bar) const override;
    void SetPosition(engine::Control bar, int position) override;
    int Position(engine::Control bar) const override;
    void StepIt(engine::Control bar) override;
    void SetTimerEnabled(bool enabled) override;
    void SetTimerInterval(int milliseconds) override;
    void WarningBox(const std::string &text) override;
    bool QuestionBox(const std::string &caption, const std::string &text) override;

    void CreateControls();
    void ApplyLayout();
    void CoverScreen();
    SmoothProgressBar *Bar(engine::Control bar) const;
    void FitQuestionText();
    void PrepareQuestionSizes();
    void WarmGlyphCaches();
    void DrawHiddenControls();
    // What the question text's sizes follow besides the room: the form's size, the zoom.
    QuestionTextScale QuestionScale() const;
    // The room for the question text, beside the option list or without it.
    QSize QuestionRoom(bool besideList) const;
    QFont QuestionFont(int pixels) const;

    // Keys for what the mouse and the eye reach.
    void SetUpShortcuts();

    std::unique_ptr<form::Built> form_;
    std::unique_ptr<KeyboardFocus> keys_; // Enter, Escape and the focus
    QuestionTexts questionTexts_;
    // The size of every question and of every text to read, for the layout
    // as it is; worked out once the window has been painted, or when needed.
    std::optional<QuestionTextSizes> questionSizes_;
    bool glyphsWarmed_ = false;
    TextAreaCache questionArea_; // what L1's text covers, for repainting only that
    WindowPages pages_{this}; // the window's image made resident when shown
    std::unique_ptr<engine::TestEngine> engine_;
    TForm1 *aboutBox_ = nullptr;
    Announcer *announcer_ = nullptr; // what the window says by itself
    PointerPause *pointer_ = nullptr; // the pointer forgotten while a screen changes
    double zoom_ = 1.0; // the layout's zoom (Zoom.h)
};
