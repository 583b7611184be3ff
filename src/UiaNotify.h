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
