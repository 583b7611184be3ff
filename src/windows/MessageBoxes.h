#pragma once

#include <QString>

class QLabel;
class QMessageBox;
class QWidget;

// A modal warning owned by `owner`, captioned engine::kWarningCaption, with a
// single OK button, which OK, Enter and Escape press. Returns when it is
// dismissed.
void ShowWarningBox(QWidget *owner, const QString &text);

// A modal Yes/No question owned by `owner`. Yes is the default button; there is
// no way to cancel it, so Escape and the window's close request do nothing.
// Returns true for Yes.
bool AskQuestion(QWidget *owner, const QString &caption, const QString &text);

// Closes every question box that is open; each counts as answered No.
void CloseOpenQuestions();

// The label that shows a message box's text: the box's label child whose text
// is the box's text. Null when the box has no text.
QLabel *MessageTextLabel(QMessageBox &box);
