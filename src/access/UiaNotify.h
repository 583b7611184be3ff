#pragma once

#include <QString>

class QWidget;

// Says a text to UI Automation screen readers (those on Windows 10 1709 and
// later speak a notification event without any change of focus), raised on
// the top-level window of `widget`. The functions are looked up in
// uiautomationcore.dll when first needed, so the program runs where they are
// missing. Returns whether the notification was raised: false where the
// functions are missing, no client listens, the window has no native handle
// yet, or a call fails. Never blocks on a client.
bool RaiseUiaNotification(QWidget *widget, const QString &text);

// For the tests: makes the element a notification of `text` on the window of
// `widget` is raised on and asks it what a screen reader would ask (its
// interfaces, name, type, options and host). Returns whether every answer is
// right.
bool SpeechProviderAnswers(QWidget *widget, const QString &text);
