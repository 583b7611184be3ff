#pragma once

class QWindow;

// The X11 requests behind giving the keyboard back when a box closes. On a
// screen with no window manager (a classroom kiosk) nothing but the program
// moves the keyboard, and asked for once the box is gone, it comes late:
// then the window shows what the box covered in one frame and paints its
// focused control again in the next, after a wait for the server to have
// read the first. Asked for as the box goes, before the box leaves the
// screen, the keyboard is the window's by the time the server uncovers it,
// and one frame shows both.
//
// Elsewhere (Windows, Wayland, a build without X11) each does nothing.
namespace x11focus {

// Whether `window` is on an X11 screen that no window manager runs: none owns
// the screen's ICCCM selection or names itself on the root window (EWMH).
// Waits for the server (a few round trips).
bool NoWindowManager(const QWindow &window);

// Asks the server to give the keyboard to `to`, then to take `box` off the
// screen, in that order and without waiting for it. False where there is no
// X11 connection.
bool HandOverThenUnmap(const QWindow &to, const QWindow &box);

} // namespace x11focus
