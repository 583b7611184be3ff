#pragma once

#include <QByteArray>
#include <QtGlobal>

// Start-up checks that end the program with one line on the error output and
// exit status 1, instead of the toolkit's abort or a window of empty boxes.
namespace startup {

// Call before the application object is made. From here until
// ReleaseToolkitMessages() the toolkit's own messages are held back; should it
// find no window system to connect to (a display variable naming no X server,
// Wayland without a compositor, a missing platform plugin), the program says so
// in one line and exits with status 1 before the toolkit aborts.
void HoldToolkitMessages();

// Call first, before the application object is made. Where the toolkit finds
// its fonts through fontconfig, fontconfig reads its configuration and the
// list of installed fonts (milliseconds of work that the first text would
// otherwise wait for) on a thread of its own, while the application object
// connects to the display. FontsUsable() waits for it to finish.
void StartLoadingFonts();

// Call before the application object is made. On Windows, false (after saying
// why) when the window system plugin beside the program is missing or does not
// load: the toolkit would show an English box of its own that tells the user
// to install the program again, though it was only unpacked. True elsewhere,
// where HoldToolkitMessages() catches the failure.
bool WindowSystemUsable();

// Call once the application object exists. False, after saying why in one line,
// when no font with Cyrillic letters is available: every text would show as
// empty boxes.
bool FontsUsable();

// Lets out the messages held back since HoldToolkitMessages() and passes later
// ones straight through.
void ReleaseToolkitMessages();

// The program's steps around making the application object, in their order,
// for the program and for the benchmarks that start its real window.
// Before it: the checks and the early work above; false when the program
// must stop (already said why).
bool BeforeApplication();
// After it: the stand-in fonts and their check, the held messages let out, the
// application's name, look, Russian toolkit texts and icon; false when no
// usable font was found (already said why).
bool AfterApplication();

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The command that starts the program on a virtual X screen, as it works when
// typed: the program's own path unless PATH finds it, and the packages to
// install first where xvfb-run or xauth is missing.
QByteArray VirtualScreenHint();
#endif

} // namespace startup
