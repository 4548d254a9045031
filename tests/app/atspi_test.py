#!/usr/bin/python3
"""The real program as a screen reader meets it, through AT-SPI.

Keyloft is started with a private settings folder on a display of its own, on a session
bus whose accessibility bus (at-spi2-core's) has screen reading switched on, as Orca
switches it on. The keys a learner presses (xdotool) open every Practice window, and
the accessibility tree that Orca reads is walked: every control in sight that takes the
focus has a name. A lesson stopped early and a drill answer are announced: an event of
a notification carries the verdict's words and the answer with its reaction time. Qt
6.4 has no call to announce; what it passes on is a notification shown
(object:state-changed:showing), which Orca speaks.

Usage: atspi_test.py KEYLOFT_EXECUTABLE
(under with-openbox.sh, with-pulse.sh and dbus-run-session: a display, a window
manager, a sound server and a session bus of its own)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Bounds on the patience only: each wait ends as soon as what it waits for is there.
WINDOW_PATIENCE_S = 20
EVENT_PATIENCE_S = 20

# A history with something on every page of Statistics (see docs/history-format.md).
HISTORY = """keyloft-history 5
check 2026-03-01T18:30:05Z letters 5 3 1 0041:2:1:0:0045=1 0042:3:2:1 end
check 2026-03-02T19:10:00Z course 1 20 10 10 9 0 004B:5:5:0 004D:5:4:1 end
check 2026-03-03T08:15:00Z drill 20 22 5 4 0 0041:3:2:0:0042=1/412 004B:2:2:0/380 end
check 2026-03-04T21:00:00Z text 4 3 0 0043:2:2:0 0051:2:1:1 snr -3.5 end
check 2026-03-05T19:10:00Z course 2 20 10 10 10 0 004B:5:5:0 004D:5:5:0 end
"""

# Roles whose children are content (items, cells), some of them blank, not controls.
CONTAINERS_OF_ITEMS = {"list", "table", "tree", "tree table"}

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


class Events:
    """The notifications shown, each with its name as the event came."""

    def __init__(self):
        self.said = []
        self._listener = Atspi.EventListener.new(self._heard)
        self._listener.register("object:state-changed:showing")

    def _heard(self, event):
        if not event.detail1:
            return
        try:
            if event.source.get_role() != Atspi.Role.NOTIFICATION:
                return
            self.said.append(event.source.get_name())
        except GLib.Error:
            pass


def pump(seconds=0.0):
    """Runs the events that have come in, for at least seconds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(condition, patience, what):
    end = time.monotonic() + patience
    while time.monotonic() < end:
        pump()
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("gave up waiting for " + what)
    return None


def keys(*sequence):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *sequence], check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def states(accessible):
    return accessible.get_state_set()


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def active_window(app, name):
    """The window of the program called name once it is the active one."""
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if (
            window is not None
            and window.get_name() == name
            and states(window).contains(Atspi.StateType.ACTIVE)
        ):
            return window
    return None


def unnamed_controls(accessible, path=""):
    """What Orca finds in sight under accessible that takes the focus and has no name."""
    found = []
    ss = states(accessible)
    if not ss.contains(Atspi.StateType.SHOWING):
        return found
    role = accessible.get_role_name()
    here = f"{path}/{role}"
    if ss.contains(Atspi.StateType.FOCUSABLE) and not accessible.get_name().strip():
        found.append(here)
    if role in CONTAINERS_OF_ITEMS:
        return found
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            found += unnamed_controls(child, here)
    return found


def find(accessible, test):
    """The first object in sight under accessible for which test holds."""
    if not states(accessible).contains(Atspi.StateType.SHOWING):
        return None
    if test(accessible):
        return accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            hit = find(child, test)
            if hit is not None:
                return hit
    return None


def focused(window):
    return find(window, lambda a: states(a).contains(Atspi.StateType.FOCUSED))


def open_window(app, opening_keys, name, focus=None):
    """Opens the window called name by its keys; the focus lands on the control called
    focus there, when one is named."""
    keys(*opening_keys)
    window = wait_for(lambda: active_window(app, name), WINDOW_PATIENCE_S, f"the window {name}")
    if window is not None and focus is not None:
        wait_for(
            lambda: (f := focused(window)) is not None and f.get_name() == focus,
            WINDOW_PATIENCE_S,
            f"the focus on {focus!r} in {name}",
        )
    return window


def walk(window, name):
    unnamed = unnamed_controls(window)
    if unnamed:
        fail(f"{name}: controls without a name: " + ", ".join(unnamed))
    else:
        print(f"{name}: every control in sight named", flush=True)


def said_matching(events, pattern, since):
    expression = re.compile(pattern)
    return next((s for s in events.said[since:] if expression.search(s)), None)


def lesson(app, events):
    """A lesson started with Enter, copied a little, stopped with Escape: its verdict."""
    course = open_window(app, ["ctrl+r"], "Course", focus="Your copy")
    if course is None:
        return
    walk(course, "Course")
    since = len(events.said)
    keys("Return")
    # Something has sounded once the lesson has run a moment; a few characters copied.
    pump(2.0)
    typed("km")
    keys("Escape")
    verdict = wait_for(
        lambda: said_matching(events, r"Lesson 1 was stopped before its end", since),
        EVENT_PATIENCE_S,
        "the verdict of the lesson in an event",
    )
    if verdict:
        print(f"Course: the verdict announced: {verdict!r}", flush=True)
        status = find(course, lambda a: a.get_name() == verdict)
        if status is None:
            fail("Course: no text in the window says what was announced")
    # The result below it: the comparison and its table.
    walk(course, "Course, checked")
    keys("Escape")


def drill(app, events):
    """A drill started with Enter and answered with a key: the answer and its time."""
    window = open_window(app, ["ctrl+i"], "Character Drill")
    if window is None:
        return
    walk(window, "Character Drill")
    since = len(events.said)
    keys("Return")
    answered = r"^[KM]\. (Right|Right, but slow|Wrong: it was M, you pressed K) \(-?\d+ ms\)"

    # A key pressed in the pause before the character is not taken; one pressed while
    # it sounds is judged once its sound has ended. K is pressed until it is judged.
    def answer_given():
        found = said_matching(events, answered, since)
        if not found:
            keys("k")
        return found

    answer = wait_for(answer_given, EVENT_PATIENCE_S, "the drill's answer in an event")
    if answer:
        print(f"Character Drill: the answer announced: {answer!r}", flush=True)
    keys("Escape")
    wait_for(
        lambda: said_matching(events, r"% ?: \d+ of \d+ right|Ended before any answer", since),
        EVENT_PATIENCE_S,
        "the drill's result in an event",
    )
    keys("Escape")


def walk_pages(window, name):
    """Walks each page of the window's tabs, chosen as a screen reader chooses it."""
    tabs = find(window, lambda a: a.get_role_name() == "page tab list")
    if tabs is None:
        fail(f"{name}: no pages")
        return
    for i in range(tabs.get_child_count()):
        tab = tabs.get_child_at_index(i)
        if tab is None or not states(tab).contains(Atspi.StateType.SHOWING):
            continue
        tab.do_action(0)
        # Qt marks the current page's tab as focused.
        wait_for(
            lambda: states(tab).contains(Atspi.StateType.FOCUSED),
            WINDOW_PATIENCE_S,
            f"the page {tab.get_name()}",
        )
        walk(window, f"{name}, {tab.get_name()}")


def walk_window(app, opening_keys, name, focus=None):
    window = open_window(app, opening_keys, name, focus)
    if window is not None:
        walk(window, name)
    return window


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="keyloft-atspi.")
    process = None
    try:
        shutil.copy(program, os.path.join(work, "keyloft"))
        data = os.path.join(work, "data", "keyloft")
        os.makedirs(data)
        with open(os.path.join(data, "history.txt"), "w") as history:
            history.write(HISTORY)

        # Screen reading on, as a screen reader sets it: Qt puts its windows on the bus.
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        bus.call_sync(
            "org.a11y.Bus",
            "/org/a11y/bus",
            "org.freedesktop.DBus.Properties",
            "Set",
            GLib.Variant(
                "(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))
            ),
            None,
            Gio.DBusCallFlags.NONE,
            -1,
            None,
        )
        events = Events()
        environment = dict(
            os.environ,
            HOME=work,
            XDG_DATA_HOME=os.path.join(work, "data"),
            XDG_CONFIG_HOME=os.path.join(work, "config"),
        )
        process = subprocess.Popen([os.path.join(work, "keyloft")], env=environment, cwd=work)
        app = wait_for(lambda: application(process.pid), WINDOW_PATIENCE_S, "the program on the bus")
        if app is None or not wait_for(
            lambda: active_window(app, "Keyloft"), WINDOW_PATIENCE_S, "the main window"
        ):
            return 1
        walk(active_window(app, "Keyloft"), "Keyloft")

        lesson(app, events)
        drill(app, events)
        for opening_keys, name, focus in [
            (["ctrl+m"], "Practice Text", None),
            (["ctrl+l"], "Blind Copy", "Your copy"),
            (["ctrl+b"], "Band Conditions", None),
            (["ctrl+k"], "Check Copy", "Your copy"),
            (["alt+p", "g"], "Practice Guide", None),
        ]:
            if walk_window(app, opening_keys, name, focus) is not None:
                keys("Escape")

        statistics = open_window(app, ["ctrl+t"], "Statistics")
        if statistics is not None:
            walk_pages(statistics, "Statistics")
            keys("alt+a")
            if wait_for(
                lambda: find(statistics, lambda a: a.get_role_name() == "table"),
                WINDOW_PATIENCE_S,
                "the tables of Statistics",
            ):
                walk_pages(statistics, "Statistics as tables")
            keys("Escape")

        # Export Sound needs a text, typed into the main window's text area.
        main_window = wait_for(
            lambda: active_window(app, "Keyloft"), WINDOW_PATIENCE_S, "the main window"
        )
        text_area = main_window and find(main_window, lambda a: a.get_name() == "Practice text")
        if text_area is None:
            fail("no text area in the main window")
            return 1
        text_area.grab_focus()
        wait_for(
            lambda: states(text_area).contains(Atspi.StateType.FOCUSED),
            WINDOW_PATIENCE_S,
            "the focus in the text area",
        )
        typed("paris")
        if walk_window(app, ["ctrl+e"], "Export Sound") is not None:
            keys("Escape")
    finally:
        if process is not None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    print("AT-SPI test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
