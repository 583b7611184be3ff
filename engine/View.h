#pragma once

#include <string>

namespace engine {

// The caption of every warning box.
inline constexpr const char *kWarningCaption = "Тест: Внимание";

// The controls of the main window that the test flow works with.
enum class Control {
    Back,
    SpeedButton1,
    Label1,
    L1,
    LB,
    Edit1,
    Button1,
    Label2,
    Label3,
    SpeedButton2,
    Memo,
    ProgressBar1,
    Button2,
    Panel1,
    Label4,
    Label5,
    ProgressBar2,
    StaticText1,
    Label6,
    Button3,
    Label7,
    Panel2,
    SpeedButton3,
};

// Everything the test flow asks of the window. The main window implements it on
// real widgets; the engine's tests implement it on a recording fake.
// All texts are UTF-8.
class View {
public:
    virtual ~View() = default;

    virtual void SetVisible(Control control, bool visible) = 0;

    // Caption of a label, panel, static text or push button.
    virtual void SetCaption(Control control, const std::string &caption) = 0;
    virtual std::string Caption(Control control) const = 0;

    // The name box.
    virtual std::string EditText() const = 0;
    virtual void SetEditText(const std::string &text) = 0;
    virtual void FocusEdit() = 0;

    // The option list.
    virtual void ClearItems() = 0;
    virtual void AddItem(const std::string &text) = 0;
    virtual int SelectedIndex() const = 0; // -1 when nothing is selected
    virtual void SelectItem(int index) = 0;

    // Progress bars (ProgressBar1, ProgressBar2).
    virtual void SetMax(Control bar, int max) = 0;
    virtual int Max(Control bar) const = 0;
    virtual void SetPosition(Control bar, int position) = 0;
    virtual int Position(Control bar) const = 0;
    virtual void StepIt(Control bar) = 0;

    // The clock's timer. Enabling a running timer leaves it running as it is.
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual void SetTimerInterval(int milliseconds) = 0;

    // Modal warning with the caption kWarningCaption and an OK button;
    // returns when it is dismissed.
    virtual void WarningBox(const std::string &text) = 0;

    // Modal Yes/No question, Yes the default, no way to cancel it;
    // returns true for Yes.
    virtual bool QuestionBox(const std::string &caption, const std::string &text) = 0;
};

} // namespace engine
