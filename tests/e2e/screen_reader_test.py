#!/usr/bin/env python3
"""A whole test taken by keyboard alone with the Orca screen reader listening.

    screen_reader_test.py PATH/TO/english-test PATH/TO/bank.txt

Starts its own Xvfb, a private D-Bus session (dbus-run-session) with the AT-SPI
bus, Orca with its speech logged, and the program; drives the program with
xdotool and checks what Orca says: the window and the name prompt, the rules
on request, every question's stem before its options, every option as it is
selected, the time on request, the result, the warnings at 5 minutes and 1
minute left (with the fast clock), the time-up box, the about box and the
exit question. Everything it starts is stopped at the end, also on failure.

Orca refuses to start beside any other process named orca of the same user,
and its --replace would end that one, which may be the user's own screen
reader. So the D-Bus session, Orca and the program run in a PID namespace of
their own (unshare), where no other Orca can be seen; the namespace ends with
everything in it when the test ends. Nothing outside it is ever signalled.

Exits 77 (skipped), saying why, when Orca, the AT-SPI bus or the X tools are
missing, or when no PID namespace can be made and another Orca runs.
With ENGLISH_TEST_KEEP_LOGS set, the logs (Orca's among them) are kept.
"""

import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

SKIP = 77
FAST_FORWARD = "Fast forward"
BUS_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher",
                 "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


def fail(message):
    raise AssertionError(message)


def stop(process, name, grace=5.0):
    """Ends a process started in a session of its own, and all it started."""
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        print(f"{name} did not end on SIGTERM; killing it", file=sys.stderr)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


# ----------------------------------------------------------------- the bank

def read_bank(path):
    """The blocks of the bank: (stem lines, option texts, marked index)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    blocks, cursor = [], 0
    while cursor < len(lines) and len(blocks) < 31:
        stem = []
        while lines[cursor] != "---":
            stem.append(lines[cursor])
            cursor += 1
        cursor += 1
        options, marked = [], -1
        while lines[cursor] != "---":
            if lines[cursor].startswith("*"):
                marked = len(options)
            options.append(lines[cursor][1:])
            cursor += 1
        cursor += 1
        blocks.append((stem, options, marked))
    return blocks


def spoken(lines):
    """A text written over several lines as one line for the ear."""
    out = ""
    for raw in lines:
        line = raw.strip()
        if not line:
            continue
        if (out.endswith("-") and len(out) > 1 and out[-2].isalpha()
                and line[0].islower()):
            out = out[:-1]
        elif out:
            out += " "
        out += line
    return out


def squeeze(text):
    return " ".join(text.split())


def marked_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line for line in f.read().split("\n") if line.startswith("*")]


UNITS = ["ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"]
TEENS = ["десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать",
         "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"]
TENS = ["", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
        "восемьдесят", "девяносто"]


def words(n):
    """0 to 100 in words, masculine."""
    if n == 100:
        return "сто"
    if n < 10:
        return UNITS[n]
    if n < 20:
        return TEENS[n - 10]
    return TENS[n // 10] + (" " + UNITS[n % 10] if n % 10 else "")


def plural(n, one, few, many):
    if 11 <= n % 100 <= 14:
        return many
    return one if n % 10 == 1 else few if 2 <= n % 10 <= 4 else many


# ------------------------------------------------------------ Orca's speech

class SpeechLog:
    """Reads Orca's debug output through a pseudo-terminal, so Orca writes
    it line by line rather than in 8 KB blocks, and keeps what it said."""

    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{", re.S)

    def __init__(self, path):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.device = os.ttyname(self.slave)
        self.path = path
        self.text = ""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        with open(self.path, "w", encoding="utf-8", errors="replace") as out:
            while True:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    return
                if not data:
                    return
                chunk = data.decode("utf-8", errors="replace")
                out.write(chunk)
                with self.lock:
                    self.text += chunk

    def size(self):
        with self.lock:
            return len(self.text)

    def raw(self, start):
        with self.lock:
            return self.text[start:]

    def said(self):
        with self.lock:
            text = self.text
        return [squeeze(m.group(1)) for m in self.SPOKEN.finditer(text)]

    def close(self):
        for fd in (self.slave, self.master):
            try:
                os.close(fd)
            except OSError:
                pass


class Listener:
    def __init__(self, log, orca=None):
        self.log = log
        self.orca = orca
        self.mark = 0  # what was said before the last action is not looked at

    def wait_for(self, what, timeout=15.0, exact=False):
        """Waits until Orca says a text containing `what` (or equal to it, or
        matching it when it is a compiled pattern) after the mark, and moves
        the mark past it. Returns what was said."""
        deadline = time.monotonic() + timeout
        want = what if isinstance(what, re.Pattern) else squeeze(what)
        while True:
            said = self.log.said()
            for i in range(self.mark, len(said)):
                s = said[i]
                if isinstance(want, re.Pattern):
                    hit = want.search(s)
                elif exact:
                    hit = s.rstrip(".") == want.rstrip(".")
                else:
                    hit = want in s
                if hit:
                    self.mark = i + 1
                    return s
            if self.orca is not None and self.orca.poll() is not None:
                fail(f"Orca ended (exit status {self.orca.returncode}) before it said {want!r}")
            if time.monotonic() > deadline:
                recent = "\n  ".join(said[max(self.mark - 3, 0):][-25:])
                fail(f"Orca did not say {want!r} within {timeout:.0f} s; it said:\n  {recent}")
            time.sleep(0.05)


    def where_am_i(self):
        """Orca's "where am I" (KP_Enter), once Orca is idle: Qt's bridge waits
        only a short time for Orca's word on a key and hands it on to the
        program when Orca is late, where KP_Enter is Enter."""
        deadline = time.monotonic() + 10
        size, since = self.log.size(), time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - since < 0.5:
            time.sleep(0.05)
            if self.log.size() != size:
                size, since = self.log.size(), time.monotonic()
        key("KP_Enter")

    def count(self, what, start):
        """How many things said from `start` on contain `what`."""
        return sum(what in s for s in self.log.said()[start:])


class AccessibleTree:
    """The program's objects as any client of the AT-SPI bus finds them."""

    def __init__(self, marked):
        import pyatspi
        self.pyatspi = pyatspi
        self.marked = marked

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "english-test":
                return app
        fail("the program is not on the accessibility bus")

    def check(self, where):
        """No text of any object, shown or hidden, holds a marked bank line,
        and the only object that says it is focused is shown."""
        pyatspi = self.pyatspi
        seen, focused = 0, []
        stack = [self.application()]
        while stack:
            obj = stack.pop()
            seen += 1
            texts = [obj.name or "", obj.description or ""]
            try:
                text = obj.queryText()
                texts.append(text.getText(0, -1))
            except NotImplementedError:
                pass
            for t in texts:
                for line in self.marked:
                    if line in t:
                        fail(f"{where}: {obj.getRoleName()} {obj.name!r} exposes the marked "
                             f"bank line {line!r}")
            states = obj.getState()
            if states.contains(pyatspi.STATE_FOCUSED):
                focused.append((obj.getRoleName(), obj.name,
                                states.contains(pyatspi.STATE_SHOWING)))
            stack.extend(obj.getChildAtIndex(i) for i in range(obj.childCount))
        hidden = [f for f in focused if not f[2]]
        if hidden or len(focused) > 1:
            fail(f"{where}: objects that say they are focused: {focused!r}")
        if seen < 20:
            fail(f"{where}: only {seen} objects found on the accessibility bus")


# ------------------------------------------------------------ the test run

def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.12)  # separate presses, never an auto-repeat


def hold(name, seconds):
    """Holds a key down; the X server repeats it as a keyboard does."""
    subprocess.run(["xdotool", "keydown", name], check=True)
    time.sleep(seconds)
    subprocess.run(["xdotool", "keyup", name], check=True)
    time.sleep(0.12)


def type_text(text):
    # X delivers the letters before any key pressed after them.
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def take_the_test(program, bank, work):
    blocks = read_bank(bank)
    if len(blocks) != 31:
        fail(f"the bank has {len(blocks)} blocks, not 31")

    env = dict(os.environ)
    for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                 "QT_ENABLE_HIGHDPI_SCALING", "WAYLAND_DISPLAY", "QT_ACCESSIBILITY"):
        env.pop(name, None)
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="0",
               QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    launcher = next(p for p in BUS_LAUNCHERS if os.access(p, os.X_OK))

    log = SpeechLog(os.path.join(work, "orca.log"))
    bus = orca = app = None
    try:
        bus = subprocess.Popen([launcher, "--launch-immediately"], env=env,
                               stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "at-spi.log"), "w"),
                               start_new_session=True)
        wait_for_bus_name("org.a11y.Bus", bus)
        orca = subprocess.Popen(["orca", "--debug-file", log.device], env=env,
                                stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(work, "orca.err"), "w"),
                                start_new_session=True)
        ear = Listener(log, orca)
        ear.wait_for("Screen reader on", timeout=60)

        app = subprocess.Popen([program], env=env,
                               stdout=open(os.path.join(work, "program.log"), "w"),
                               stderr=subprocess.STDOUT, start_new_session=True)

        # Login: the window, the name box with its prompt and the keys.
        ear.wait_for("Тест по английскому", timeout=30)
        ear.wait_for("Введите имя:")
        ear.wait_for("Ctrl+Q — выход")
        tree = AccessibleTree(marked_lines(bank))
        tree.check("the login screen")
        key("F2")
        rules = ear.wait_for("1. Внимательно ознакомьтесь с заданием")
        for part in ("только с разрешения преподавателя",
                     "8. На выполнение теста отводится 25 минут."):
            if part not in rules:
                fail(f"the rules as spoken lack {part!r}: {rules!r}")
        # After what the program says by itself the reader is on the name box.
        ear.where_am_i()
        ear.wait_for("Введите имя:")
        key("F3")
        ear.wait_for("На выполнение теста отводится двадцать пять минут")
        ear.where_am_i()
        ear.wait_for("Введите имя:")

        # The letters typed reach the name box for the reader too.
        typed_from = log.size()
        type_text("Ivanova")
        ear.where_am_i()
        ear.wait_for("Ivanova")
        dropped = log.raw(typed_from).count("Event source is not locusOfFocus")
        if dropped:
            fail(f"Orca dropped {dropped} events of the name box as not its focus")

        # A whole test: Tab into the options, every option with the arrow key,
        # Enter for the next question.
        key("Return")
        correct = 0
        for number, (stem, options, marked) in enumerate(blocks, start=1):
            guide = ear.wait_for(re.compile("^" + re.escape(spoken(stem)) + " "))
            count = f"{words(len(options))} вариант"
            if count not in guide.lower():
                fail(f"question {number}: {count!r} not said: {guide!r}")
            reach = "Нажмите Tab" if number == 1 else "Стрелки вверх и вниз выбирают ответ"
            if reach not in guide:
                fail(f"question {number}: {reach!r} not said: {guide!r}")
            last = "Enter — закончить тест." if number == 31 else "Enter — следующий вопрос."
            if last not in guide:
                fail(f"question {number}: {last!r} not said: {guide!r}")
            if number == 1:
                tree.check("the first question")
                key("F3")
                ear.wait_for(re.compile(r"^Осталось (двадцать пять минут|"
                                        r"двадцать четыре минуты [а-я ]+ секунд)"))
                key("Tab")
                ear.wait_for("Варианты ответа")
            for option in options:
                key("Down")
                ear.wait_for(option.strip())
            if number == 2:
                # The chosen option is said with the question, and "where am
                # I" names it afterwards.
                key("F2")
                ear.wait_for(re.compile("^" + re.escape(spoken(stem)) + " .*Выбран ответ " +
                                        re.escape(options[-1].strip())))
                ear.where_am_i()
                ear.wait_for(options[-1].strip())
            correct += marked == len(options) - 1  # the last option stays selected
            key("Return")
        percent = round(correct / 31 * 100)  # halves to even, as the program
        grade = 5 if percent >= 90 else 4 if percent >= 75 else 3 if percent >= 60 else 2
        result = (f"ТЕСТ ОКОНЧЕН. Процент правильных ответов: {words(percent)} "
                  f"{plural(percent, 'процент', 'процента', 'процентов')}. "
                  f"Оценка: {grade}. Позовите преподавателя, пожалуйста!")
        ear.wait_for(result, exact=True)
        key("Tab")  # to "Завершить", which reads the result whole
        ear.wait_for(f"Процент правильных ответов: {words(percent)} "
                     f"{plural(percent, 'процент', 'процента', 'процентов')}. Оценка: {grade}.")
        key("Return")  # "Завершить"
        ear.wait_for("Введите имя:")

        # The fast clock: both warnings, then the time-up box read in full.
        type_text(FAST_FORWARD)
        key("Return")
        ear.wait_for(re.compile("^" + re.escape(spoken(blocks[0][0]))))
        ear.wait_for("Осталось пять минут.", timeout=40, exact=True)
        ear.wait_for("Осталась одна минута.", timeout=20, exact=True)
        ear.wait_for("Извините. Время, отведенное на тест, истекло. Попробуйте в другой раз!",
                     timeout=20)
        key("Return")
        ear.wait_for("Введите имя:")

        # The about box by its heading once, its e-mail line and its own keys.
        before = ear.mark
        key("F1")
        ear.wait_for('о программе "Тест по английскому языку" dialog')
        ear.wait_for("Enter или Escape")
        key("Escape")
        ear.wait_for("Введите имя:")
        heard = ear.log.said()[before:ear.mark]
        # From the box's introduction on (the name box may still be finishing).
        heard = heard[next(i for i, s in enumerate(heard) if "dialog" in s):]
        headings = sum(s.count('о программе "Тест') for s in heard)
        if headings != 1:
            fail(f"the about box's heading was said {headings} times: {heard!r}")
        if not any("Адрес электронной почты" in s for s in heard):
            fail(f"the about box's e-mail line was not said: {heard!r}")
        if any("Ctrl+P" in s for s in heard):
            fail(f"the about box says keys that do nothing there: {heard!r}")
        # A held F2 reads the rules once. Last, as a long hold can make Qt's
        # accessibility bridge hand Orca's own keys (KP_Enter) on to the program.
        before = ear.mark
        hold("F2", 2.0)
        key("F3")
        ear.wait_for("На выполнение теста отводится двадцать пять минут")
        times = ear.count("1. Внимательно ознакомьтесь с заданием", before)
        if times != 1:
            fail(f"a held F2 read the rules {times} times")

        key("ctrl+q")
        ear.wait_for("Вы ДЕЙСТВИТЕЛЬНО уверены, что хотите выйти из этой замечательной "
                     "программы? Подумайте еще раз и, если вы все же хотите выйти, нажмите Да.")
        key("Return")  # Да
        try:
            app.wait(15)
        except subprocess.TimeoutExpired:
            fail("the program did not end after the exit question was answered Да")
        print(f"Orca said all it should: 31 stems with their options' guide, "
              f"{sum(len(b[1]) for b in blocks)} options, {percent}% and grade {grade}, "
              "both time warnings, the boxes; 'where am I' on the focused control; "
              "a held F2 once; no marked bank line in the accessible tree.")
    finally:
        stop(app, "the program")
        stop(orca, "Orca")
        stop(bus, "the AT-SPI bus")
        log.close()


# ----------------------------------------------------------- X and D-Bus

def wait_for_bus_name(name, owner, timeout=20.0):
    """Waits until `name` has an owner on the session bus."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if owner.poll() is not None:
            fail(f"the process that should own {name} ended (exit status {owner.returncode})")
        reply = subprocess.run(["dbus-send", "--session", "--print-reply",
                                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                               capture_output=True, text=True)
        if "boolean true" in reply.stdout:
            return
        time.sleep(0.05)
    fail(f"{name} did not appear on the session bus within {timeout:.0f} s")


ISOLATIONS = (["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"],
              ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc",
               "--kill-child"])


def isolation():
    """The command prefix that runs a command in a PID namespace of its own,
    where no other Orca is seen, or None where none can be made."""
    if shutil.which("unshare") is None:
        return None
    for prefix in ISOLATIONS:
        probe = subprocess.run(prefix + ["sh", "-c", "echo $$"], capture_output=True, text=True)
        # The first process of a new PID namespace is number 1 in it.
        if probe.returncode == 0 and probe.stdout.strip() == "1":
            return prefix
    return None


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           capture_output=True, text=True)
    return found.stdout.split()

def orca_python():
    """The interpreter Orca runs with, which has the AT-SPI bindings."""
    with open(shutil.which("orca"), "rb") as f:
        first = f.readline().decode(errors="replace")
    return first[2:].split()[0] if first.startswith("#!") and "python" in first else "python3"


def missing_tools():
    missing = [t for t in ("orca", "Xvfb", "xauth", "xdotool", "dbus-run-session")
               if shutil.which(t) is None]
    if not any(os.access(p, os.X_OK) for p in BUS_LAUNCHERS):
        missing.append("at-spi-bus-launcher")
    if shutil.which("orca"):
        # Orca's own interpreter must find the AT-SPI bindings; the test reads
        # the accessible tree with them too.
        python = orca_python()
        found = subprocess.run([python, "-c", "import pyatspi"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL).returncode == 0
        if not found:
            missing.append("python3-pyatspi")
    return missing


def start_xvfb(work):
    cookie = os.urandom(16).hex()
    auth = os.path.join(work, "Xauthority")
    open(auth, "w").close()
    subprocess.run(["xauth", "-q", "-f", auth, "add", ":0", ".", cookie], check=True)
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-auth", auth],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "xvfb.log"), "w"),
                            start_new_session=True)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                break
            number += byte
    if not number.strip():
        stop(xvfb, "Xvfb")
        fail("Xvfb did not start")
    display = ":" + number.decode().strip()
    subprocess.run(["xauth", "-q", "-f", auth, "add", display, ".", cookie], check=True)
    return xvfb, display, auth


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inside":
        # Inside the private D-Bus session.
        try:
            take_the_test(sys.argv[2], sys.argv[3], sys.argv[4])
        except AssertionError as error:
            print(f"FAIL: {error}", file=sys.stderr)
            return 1
        return 0

    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} PATH/TO/english-test PATH/TO/bank.txt", file=sys.stderr)
        return 2
    program, bank = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    missing = missing_tools()
    if missing:
        print("SKIP: the screen reader test needs " + ", ".join(missing) +
              " (Debian: orca at-spi2-core python3-pyatspi dbus xvfb xauth xdotool)")
        return SKIP

    isolated = isolation()
    if isolated is None:
        others = other_orcas()
        if others:
            print("SKIP: no PID namespace can be made here (unshare failed) and another Orca "
                  f"of this user runs (process {', '.join(others)}); Orca does not start beside "
                  "it, and that one must not be ended")
            return SKIP
        print("note: no PID namespace can be made here; Orca runs beside the other processes",
              file=sys.stderr)
        isolated = []
    else:
        # A shell as the namespace's first process, which quietly reaps the
        # processes orphaned in it.
        isolated += ["sh", "-c", '"$@" & wait $!', "sh"]

    work = tempfile.mkdtemp(prefix="english-test-orca-")
    xvfb = inside = None
    ok = False
    try:
        xvfb, display, auth = start_xvfb(work)
        env = dict(os.environ, DISPLAY=display, XAUTHORITY=auth)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        inside = subprocess.Popen(isolated + ["dbus-run-session", "--", orca_python(), os.path.abspath(__file__),
                                   "--inside", program, bank, work],
                                  env=env, start_new_session=True)
        try:
            ok = inside.wait(240) == 0
        except subprocess.TimeoutExpired:
            print("FAIL: the test took longer than 240 s", file=sys.stderr)
    except AssertionError as error:
        print(f"FAIL: {error}", file=sys.stderr)
    finally:
        stop(inside, "the D-Bus session")
        stop(xvfb, "Xvfb")
        if ok and not os.environ.get("ENGLISH_TEST_KEEP_LOGS"):
            shutil.rmtree(work, ignore_errors=True)
        elif ok:
            print(f"Logs kept in {work}")
        else:
            # Orca's own output (its errors, then the end of its debug log) and the
            # program's, for the failure message.
            for name, size in (("program.log", 3000), ("orca.err", 3000), ("orca.log", 6000)):
                path = os.path.join(work, name)
                if os.path.exists(path) and os.path.getsize(path):
                    with open(path, errors="replace") as f:
                        print(f"--- {name} (last {size} characters):\n" + f.read()[-size:],
                              file=sys.stderr)
            print(f"Logs kept in {work}", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
