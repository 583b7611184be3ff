#pragma once

#include "engine/View.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A window without a toolkit: it records what the test flow sets, and answers
// message boxes from a script.
class FakeView : public engine::View {
public:
    using Control = engine::Control;

    struct Box {
        std::string caption;
        std::string text;
    };

    std::map<Control, bool> visible;
    std::map<Control, std::string> captions;
    std::map<Control, int> max;
    std::map<Control, int> position;
    std::string editText;
    bool editFocused = false;
    std::vector<std::string> items;
    int selected = -1;
    bool timerEnabled = false;
    int timerInterval = 1000;
    int timerStarts = 0; // times the timer went from off to on

    std::vector<Box> boxes; // every box shown, in order
    // Answers the next question box; it may run ticks first, as the nested
    // event loop of a real box would. Without one, the answer is No.
    std::function<bool()> answerQuestion;
    // Runs while a warning box is open.
    std::function<void()> onWarning;

    FakeView()
    {
        // The controls as the form creates them.
        for (Control c : {Control::Back, Control::SpeedButton1, Control::Label1, Control::L1,
                          Control::LB, Control::Edit1, Control::Button1, Control::Label2,
                          Control::Label3, Control::SpeedButton2, Control::ProgressBar1,
                          Control::Panel2, Control::SpeedButton3})
            visible[c] = true;
        for (Control c : {Control::Memo, Control::Button2, Control::Panel1})
            visible[c] = false;
        captions[Control::Panel2] = "00:00";
    }

    bool IsVisible(Control c) const
    {
        auto it = visible.find(c);
        return it != visible.end() && it->second;
    }

    void SetVisible(Control control, bool v) override
    {
        visible[control] = v;
        if (control == Control::Edit1 && !v)
            editFocused = false;
    }
    void SetCaption(Control control, const std::string &caption) override
    {
        captions[control] = caption;
    }
    std::string Caption(Control control) const override
    {
        auto it = captions.find(control);
        return it == captions.end() ? std::string() : it->second;
    }
    std::string EditText() const override { return editText; }
    void SetEditText(const std::string &text) override { editText = text; }
    void FocusEdit() override { editFocused = IsVisible(Control::Edit1); }
    void ClearItems() override
    {
        items.clear();
        selected = -1;
    }
    void AddItem(const std::string &text) override { items.push_back(text); }
    int SelectedIndex() const override { return selected; }
    void SelectItem(int index) override
    {
        selected = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    }
    void SetMax(Control bar, int m) override { max[bar] = m; }
    int Max(Control bar) const override
    {
        auto it = max.find(bar);
        return it == max.end() ? 100 : it->second;
    }
    void SetPosition(Control bar, int p) override { position[bar] = p; }
    int Position(Control bar) const override
    {
        auto it = position.find(bar);
        return it == position.end() ? 0 : it->second;
    }
    void StepIt(Control bar) override { position[bar] = Position(bar) + 1; }
    void SetTimerEnabled(bool enabled) override
    {
        if (enabled && !timerEnabled)
            ++timerStarts;
        timerEnabled = enabled;
    }
    void SetTimerInterval(int milliseconds) override { timerInterval = milliseconds; }
    void WarningBox(const std::string &text) override
    {
        boxes.push_back({engine::kWarningCaption, text});
        if (onWarning)
            onWarning();
    }
    bool QuestionBox(const std::string &caption, const std::string &text) override
    {
        boxes.push_back({caption, text});
        return answerQuestion ? answerQuestion() : false;
    }
};
