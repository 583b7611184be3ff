#!/usr/bin/python3
"""Keys held down on a real X server.

Runs the real program, holds keys with xdotool keydown/keyup for 20 seconds
and more (X repeats them as the keyboard would), and reads what the program
shows: the main window's controls through the accessibility bridge (AT-SPI),
the boxes through their window titles. One program run takes it through the
cases in turn; it is stopped at the end whatever happened.

Checked: a held Enter moves the test on exactly once, with the normal and the
fast clock, and also where X's repeats come as separate releases and presses;
a box comes up while Enter is held and stays until a fresh press;
the time-up warning and the blank-name warning stay while Enter is held.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi

PROGRAM = sys.argv[1]
WARNING = "Тест: Внимание"
ABORT = "Тест: Прерывание"
EXIT = "Тест: Выход"
HOLD = 20.0  # seconds a key is held in the long holds
UNPAIRED = 3.0  # seconds of repeats sent as separate releases and presses
POLL = 0.2

failures = []
started = time.monotonic()


def log(text):
    print("%6.1f s  %s" % (time.monotonic() - started, text), flush=True)


def fail(text):
    log("FAILED: " + text)
    failures.append(text)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)


# --- what the program shows -------------------------------------------------

def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "english-test":
            return app
    return None


def main_window():
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == "Тест по английскому":
            return child
    return None


def shown_controls():
    """(role, name, object) of every control of the main window on screen."""
    window = main_window()
    out = []
    if window is None:
        return out
    for i in range(window.childCount):
        child = window.getChildAtIndex(i)
        if child is None:
            continue
        try:
            if child.getState().contains(pyatspi.STATE_SHOWING):
                out.append((child.getRoleName(), child.name, child))
        except Exception:
            pass
    return out


def question():
    """Number of the question on screen (the progress bar, which reads
    "Вопрос 5 из 31"), or None."""
    for role, name, _ in shown_controls():
        found = re.fullmatch(r"Вопрос (\d+) из \d+", name or "") if role == "progress bar" else None
        if found:
            return int(found.group(1))
    return None


def on_login_screen():
    return any(role == "push button" and name == "Вход" for role, name, _ in shown_controls())


def clock():
    for role, name, _ in shown_controls():
        if role == "label" and re.fullmatch(r"\d\d:\d\d", name or ""):
            return name
    return None


def box_open(title):
    """Whether a mapped window with this title is on the X server."""
    found = xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title))
    return found.returncode == 0 and found.stdout.strip() != ""


def open_boxes():
    return [t for t in (WARNING, ABORT, EXIT) if box_open(t)]


def click(button):
    for role, name, obj in shown_controls():
        if role == "push button" and name == button:
            extents = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            xdotool("mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1")
            return
    fail("no button %r on screen" % button)


# --- checks over time ---------------------------------------------------------

def wait_for(what, condition, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            if condition():
                return True
        except Exception:
            pass
        time.sleep(POLL)
    fail("timed out waiting for " + what)
    return False


def holds_for(what, seconds, condition):
    """Checks `condition` over `seconds`; one failure names the first moment it broke."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            ok = condition()
        except Exception as error:  # the bridge can be slow to answer under load
            log("(could not read the screen: %s)" % error)
            ok = True
        if not ok:
            fail("%s: broken after %.1f s of %.1f" % (what, seconds - (end - time.monotonic()), seconds))
            return False
        time.sleep(POLL)
    return True


def type_name(name):
    xdotool("type", "--delay", "40", name)


def press_enter():
    xdotool("key", "--delay", "100", "Return")


# --- the cases ----------------------------------------------------------------

def held_enter_on_an_empty_name():
    log("held Enter on an empty name, %.0f s" % HOLD)
    xdotool("keydown", "Return")
    if wait_for("the blank-name warning", lambda: box_open(WARNING), 5):
        holds_for("the blank-name warning stays while Enter is held", HOLD,
                  lambda: box_open(WARNING))
    xdotool("keyup", "Return")
    holds_for("the blank-name warning stays after Enter is let go", 1.5,
              lambda: box_open(WARNING))
    press_enter()
    wait_for("the warning to close on a fresh press", lambda: not box_open(WARNING), 5)
    holds_for("no second warning and the login screen stays", 1.5,
              lambda: not open_boxes() and on_login_screen())


def held_enter_on_a_question(label, expected_question):
    log("held Enter on question %d, %s, %.0f s" % (expected_question - 1, label, HOLD))
    xdotool("keydown", "Return")
    wait_for("question %d" % expected_question, lambda: question() == expected_question, 5)
    seen = set()

    def one_question():
        q = question()
        seen.add(q)
        return q == expected_question and not open_boxes()

    holds_for("a held Enter answers only one question (%s)" % label, HOLD, one_question)
    xdotool("keyup", "Return")
    log("questions seen while held: %s" % sorted(x for x in seen if x is not None))
    press_enter()
    wait_for("question %d after a fresh press" % (expected_question + 1),
             lambda: question() == expected_question + 1, 5)


def held_enter_with_unpaired_repeats(expected_question):
    """Enter held while X sends its repeats as a release and a press a
    millisecond or two apart, as it does when the program is busy and Qt reads
    them one at a time: Qt cannot flag them as repeats, and only the program's
    key gate, told of each new screen, keeps them from answering."""
    log("held Enter %s, repeats unpaired, %.0f s" % (
        "on question %d" % (expected_question - 1) if expected_question > 1 else "at the login",
        UNPAIRED))
    pairs = int(UNPAIRED / 0.04)
    # xdotool waits 12 ms after each key unless told otherwise.
    steps = ["keydown", "--delay", "0", "Return", "sleep", "0.3"]
    for _ in range(pairs):
        steps += ["keyup", "--delay", "0", "Return", "sleep", "0.001",
                  "keydown", "--delay", "0", "Return", "sleep", "0.04"]
    xdotool(*steps)
    seen = question()
    xdotool("keyup", "Return")
    if seen != expected_question:
        fail("unpaired repeats of a held Enter answered more than one question: question %s "
             "instead of %d" % (seen, expected_question))
        return
    holds_for("the question stays after Enter is let go", 0.5,
              lambda: question() == expected_question)
    press_enter()
    wait_for("question %d after a fresh press" % (expected_question + 1),
             lambda: question() == expected_question + 1, 5)


def held_enter_while_the_abort_question_comes_up(at_question):
    log("Enter held while the abort question comes up")
    xdotool("keydown", "Return")
    wait_for("question %d" % (at_question + 1), lambda: question() == at_question + 1, 5)
    time.sleep(1.0)
    click("прервать")
    if wait_for("the abort question", lambda: box_open(ABORT), 5):
        holds_for("the abort question stays while Enter is held", 5.0,
                  lambda: box_open(ABORT) and question() == at_question + 1)
    xdotool("keyup", "Return")
    holds_for("the abort question stays after Enter is let go", 1.0, lambda: box_open(ABORT))
    press_enter()  # Yes
    wait_for("the login screen after Yes", lambda: not box_open(ABORT) and on_login_screen(), 5)
    holds_for("no warning after the abort", 1.5, lambda: not open_boxes())


def held_enter_through_time_up():
    log("Enter held from the login with the fast clock through time-up")
    type_name("Fast forward")
    xdotool("keydown", "Return")
    held_from = time.monotonic()
    wait_for("question 1", lambda: question() == 1, 5)
    seen = set()

    def first_question_until_time_up():
        if box_open(WARNING):
            return True
        q = question()
        seen.add(q)
        return q == 1 or q is None

    holds_for("a held Enter answers nothing with the fast clock", 2.0, first_question_until_time_up)
    if wait_for("the time-up warning", lambda: box_open(WARNING), 40):
        log("time-up after %.1f s" % (time.monotonic() - held_from))
        # Held on for at least five seconds more, and the whole hold at least HOLD.
        rest = max(5.0, HOLD - (time.monotonic() - held_from))
        holds_for("the time-up warning stays while Enter is held", rest,
                  lambda: box_open(WARNING))
    log("questions seen before time-up: %s" % sorted(x for x in seen if x is not None))
    log("Enter held %.1f s" % (time.monotonic() - held_from))
    xdotool("keyup", "Return")
    holds_for("the time-up warning stays after Enter is let go", 2.0, lambda: box_open(WARNING))
    press_enter()
    wait_for("the login screen after the warning",
             lambda: not box_open(WARNING) and on_login_screen(), 5)
    holds_for("no second warning after time-up", 1.5, lambda: not open_boxes())


def exit_by_keyboard(program):
    log("exit: \"[выход]\", then Enter answers Yes")
    click("выход")
    if wait_for("the exit question", lambda: box_open(EXIT), 5):
        press_enter()
    try:
        status = program.wait(timeout=10)
        if status != 0:
            fail("the program ended with status %d" % status)
    except subprocess.TimeoutExpired:
        fail("the program did not end after Yes to the exit question")


def main():
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([PROGRAM], env=env)
    try:
        if not wait_for("the main window on the accessibility bus", on_login_screen, 30):
            return 1
        time.sleep(0.5)
        log("the program is up")

        def log_in_with_a_held_enter():
            type_name("Student")
            held_enter_with_unpaired_repeats(1)

        def hold_on_a_question():
            held_enter_on_a_question("normal clock", 3)
            first_tick = clock()
            time.sleep(1.5)
            if clock() == first_tick:
                fail("the clock does not run (%s)" % first_tick)

        # Each case starts where the one before left the program: after a
        # failure the rest would only report its consequences.
        for case in (held_enter_on_an_empty_name,
                     log_in_with_a_held_enter,
                     hold_on_a_question,
                     lambda: held_enter_with_unpaired_repeats(5),
                     lambda: held_enter_while_the_abort_question_comes_up(6),
                     held_enter_through_time_up,
                     lambda: exit_by_keyboard(program)):
            case()
            if failures:
                break
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    code = main()
    log("%d check(s) failed" % len(failures) if failures else "all checks passed")
    sys.exit(code)
