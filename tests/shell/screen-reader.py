#!/usr/bin/env python3
"""The book read by a real screen reader: Orca, in a session of its own (a message bus, the
accessibility bus, a virtual screen with a window manager), speaking to the stand-in speech
server of tests/speech, which records every word. The reader is driven with the keys a blind
reader uses, and what Orca says is checked after each. It runs twice: once with Orca started
alone, as from a terminal (the accessibility bus says only that it is enabled), once as a
desktop starts it (the bus also says a screen reader is enabled), and once turned on the
desktop's way while the reader already runs, with the caret moved on.

    /usr/bin/python3 tests/shell/screen-reader.py PROGRAM [--table] [--alone | --desktop | --later]

--table prints what Orca said at each step instead of checking it. Exits 77 (skipped) where
Orca or the session's tools are not installed, or where an Orca of the user's own runs (it is left alone).
Writes nothing outside a temporary folder but the lock by which its sessions take turns.
"""

import fcntl
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SPEECH_SERVER = os.path.join(HERE, "..", "speech", "speechserver.py")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TOOLS = ["orca", "pgrep", "dbus-run-session", "dbus-send", "Xvfb", "openbox", "xdotool", "xprop"]
INSIDE = "AMBERVALE_SCREEN_READER_SESSION"
# Orca runs once for a user on the whole machine, whatever session it is in: a second one either
# refuses to start or, with --replace, kills the first. Sessions of this test (from other builds
# of the program too) take turns through this lock.
TURNS = "/tmp/ambervale-screen-reader.lock"
WAYS = ("alone", "desktop", "later")


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def check_tools():
    for tool in TOOLS:
        if not shutil.which(tool):
            skip("%s is not installed (Debian: orca procps dbus-daemon dbus-bin xvfb openbox xdotool x11-utils)" % tool)
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip("the accessibility bus is not installed (Debian: at-spi2-core)")


class Speech:
    """The stand-in speech server, and what it has been asked to say."""

    def __init__(self, folder):
        self.socket = os.path.join(folder, "speech.sock")
        self.process = subprocess.Popen(
            [sys.executable, SPEECH_SERVER, "--socket", self.socket, "--log", os.path.join(folder, "speech.log"),
             "--ms-per-char", "10", "--echo"],
            stdout=subprocess.PIPE, text=True)
        self.buffer = ""
        self.records = []
        if self.read_line(10) != "ready":
            raise RuntimeError("the speech server did not start")

    def read_line(self, timeout):
        deadline = time.monotonic() + timeout
        while "\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536).decode("utf-8")
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split("\n", 1)
        return line

    def take(self, timeout):
        """Reads the next record within `timeout` seconds; False if none came."""
        line = self.read_line(timeout)
        if line is None:
            return False
        self.records.append(json.loads(line))
        return True

    def mark(self):
        return len(self.records)

    def said(self, since):
        return [r["text"] for r in self.records[since:] if r["event"] in ("speak", "char", "key") and r.get("text")]

    def wait_for(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        while not predicate():
            left = deadline - time.monotonic()
            if left <= 0 or not self.take(left):
                return False
        return True

    def settle(self, quiet, timeout):
        """Waits until nothing new has been said for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.take(min(quiet, deadline - time.monotonic())):
                return True
        return False


class Failures(list):
    def check(self, condition, message):
        if not condition:
            self.append(message)
        return condition


def start_screen(start):
    """A virtual screen with a window manager, as a reader's desktop has; False if none came."""
    # Screens that other tests start at the same moment may take the number this one was
    # given: then the next try finds another. The server does not reset when the look at it
    # below leaves, so that the window manager's connection is not dropped half made.
    for _ in range(3):
        read_end, write_end = os.pipe()
        server = start(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                       pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        # The number comes with a line end, which the server writes on its own: it ends itself
        # if the pipe is gone by then.
        with os.fdopen(read_end) as numbers:
            os.environ["DISPLAY"] = ":" + numbers.readline().strip()
        if subprocess.run(["xprop", "-root", "_XKB_RULES_NAMES"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return True
        server.terminate()
    return False


def start_accessibility_bus(desktop):
    """The accessibility bus, and with `desktop` what the desktop does when the reader turns the
    screen reader on; False if the bus did not answer."""
    deadline = time.monotonic() + 20
    command = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
               "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", "string:IsEnabled"]
    if desktop:
        command = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                   "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                   "variant:boolean:true"]
    while subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return True


BOOK_TOP = ["The Lamp in the Window", "by", "Palendor",
            "This book may be copied and given away freely, in whole or in part.", "More free e-books from Palendor"]
# The link's line as it is read: "link" after the link's text, as in a browser's page.
LINK_LINE = BOOK_TOP[4] + " link"
# The lines after the first, a Down at a time, as the book has them: an empty line is read as
# blank, as in a desktop's text.
TITLE_PAGE = BOOK_TOP[1:3] + ["blank", BOOK_TOP[3], LINK_LINE] + ["blank"] * 5 + ["A Word Before You Begin", "blank"]


def lines_of(said):
    return [text.strip() for text in said if text.strip()]


def wait_for_main_window(timeout):
    """Without a screen reader to hear it: the program's main window, larger than the splash."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Ambervale$"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True).stdout
            if any(line.startswith("WIDTH=") and int(line[6:]) > 450 for line in geometry.split()):
                return True
        time.sleep(0.2)
    return False


def run_session(program, table, way):
    desktop = way == "desktop"
    work = os.environ["AMBERVALE_SCREEN_READER_WORK"]
    debug = os.environ.get("SCREEN_READER_DEBUG")
    processes = []

    def start(arguments, **kwargs):
        process = subprocess.Popen(arguments, **kwargs)
        processes.append(process)
        return process

    failures = Failures()
    try:
        if not start_screen(start):
            print("FAIL: no virtual screen could be started")
            return 1
        # The session bus starts the accessibility bus's launcher when the setting is first
        # asked for, as on a desktop.
        if not start_accessibility_bus(desktop):
            print("FAIL: the accessibility bus did not start")
            return 1

        speech = Speech(work)
        processes.append(speech.process)
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + speech.socket

        def start_reader():
            program_log = open(os.path.join(work, "program.log"), "w")
            return start([program], env=dict(os.environ, QT_QPA_PLATFORM="xcb"), stdout=program_log,
                         stderr=subprocess.STDOUT)

        def start_orca():
            orca = ["orca"] + (["--debug-file=" + debug] if debug else [])
            orca_log = open(os.path.join(work, "orca.log"), "w")
            start(orca, stdout=orca_log, stderr=subprocess.STDOUT)
            if not speech.wait_for(lambda: speech.said(0), 60):
                print("FAIL: Orca said nothing when it started; its output:")
                with open(os.path.join(work, "orca.log")) as log:
                    print(log.read()[-2000:])
                return None
            speech.settle(1.0, 10)
            return speech.records[0].get("client")

        steps = []

        def keys(name, *presses, held=None, quiet=1.5, timeout=30, silent=False):
            since = speech.mark()
            # A modifier is held until what the key did has been read, as a reader's finger is:
            # the screen reader asks which keys were down when the caret moved.
            if held:
                subprocess.run(["xdotool", "keydown", held])
            for press in presses:
                subprocess.run(["xdotool", "key", press])
            # What a key makes Orca say can start later than a pause between two words of it
            # (on a loaded machine, seconds later): it is waited for before the quiet that ends
            # it, or it would be taken for what the next key made Orca say.
            if not silent:
                speech.wait_for(lambda: speech.said(since), timeout)
            speech.settle(quiet, timeout)
            if held:
                subprocess.run(["xdotool", "keyup", held])
            said = speech.said(since)
            steps.append((name, said))
            return said

        def say_all():
            """Orca's Say All from the caret, until the book's first paragraph is read; what was said."""
            since = speech.mark()
            subprocess.run(["xdotool", "key", "KP_Add"])
            speech.wait_for(lambda: "This is a small book, and it is meant to be read slowly."
                            in " ".join(speech.said(since)), 30)
            speech.settle(0.5, 2)
            steps.append(("Say All", speech.said(since)))
            return speech.said(since)

        def report(how, what):
            if table:
                for name, said in steps:
                    print("%s: %s" % (name, " | ".join(text.strip() for text in said if text.strip())))
            for failure in failures:
                print("FAIL: " + failure)
            if not failures:
                print("PASS (Orca %s): %s" % (how, what))
            return 1 if failures else 0

        if way == "later":
            # The reader reads without a screen reader, then turns one on as the desktop does:
            # Orca reads on from where the caret is, by arrows and by Say All.
            reader = start_reader()
            if not wait_for_main_window(90):
                print("FAIL: the main window did not show")
                return 1
            for _ in range(4):
                subprocess.run(["xdotool", "key", "Down"])
            start_accessibility_bus(True)
            if not start_orca():
                return 1
            failures.check(reader.poll() is None, "the program ended when the screen reader was turned on")
            failures.check(lines_of(keys("Down once Orca runs", "Down")) == [LINK_LINE],
                           "the first Down with Orca on did not read the line below the caret's place: %s"
                           % steps[-1][1])
            failures.check(lines_of(keys("Up once Orca runs", "Up")) == [BOOK_TOP[3]], "Up did not read the line before")
            text = " ".join(say_all())
            subprocess.run(["xdotool", "key", "Control_L"])
            failures.check("A Word Before You Begin" in text and "This is a small book" in text,
                           "Say All did not read on through the book: %r" % text[:300])
            return report("turned on while the reader ran", "Orca read on by lines and Say All from the caret's place")

        orca_client = start_orca()
        if not orca_client:
            return 1
        since = speech.mark()
        reader = start_reader()

        # The splash, then the main window with the focus in the book: its first line is read,
        # not the whole book.
        if not speech.wait_for(lambda: any("Ambervale frame" in text for text in speech.said(since)), 90):
            # Orca never met the program's window: the session, not the reading, failed.
            print("the screen reader never announced the program's window (program %s); its output:"
                  % ("running" if reader.poll() is None else "ended with %s" % reader.returncode))
            with open(os.path.join(work, "program.log")) as log:
                print(log.read()[-2000:])
            return 1
        speech.settle(2.0, 20)
        opened = speech.said(since)
        steps.append(("the window opens with the focus in the book", opened))
        failures.check(BOOK_TOP[0] in " ".join(opened), "the book's first line was not read when the window opened")
        failures.check("A Word Before You Begin" not in " ".join(opened),
                       "the whole book was read out when the window opened")

        # Line by line: each Down reads the next line, Up the one before.
        downs = [lines_of(keys("Down %d" % number, "Down")) for number in range(1, 6)]
        failures.check(all(len(said) <= 1 for said in downs), "a Down read more than one line: %s" % downs)
        failures.check([line for said in downs for line in said] == TITLE_PAGE[:5],
                       "Down x5 read %s, not the lines after the first" % downs)
        failures.check(lines_of(keys("Up", "Up")) == [BOOK_TOP[3]], "Up did not read the line before")
        keys("Down", "Down")
        # By character and by word.
        failures.check(lines_of(keys("Right", "Right")) == ["o"], "Right did not read the next character")
        failures.check(lines_of(keys("Left", "Left")) == ["M"], "Left did not read the character before")
        # Control+Right passes over the word at the caret and reads it; Control+Left goes back.
        failures.check(lines_of(keys("Control+Right", "Right", held="ctrl"))[-1:] == ["More"],
                       "Control+Right did not read the word passed over")
        failures.check(lines_of(keys("Control+Left", "Left", held="ctrl"))[-1:] == ["More"],
                       "Control+Left did not read the word before")

        # Say All reads on from here to the end, and a key stops it where it is.
        text = " ".join(say_all())
        failures.check("A Word Before You Begin" in text
                       and text.find("A Word Before You Begin") < text.find("This is a small book"),
                       "Say All did not read on through the book")
        failures.check(BOOK_TOP[0] not in text, "Say All did not start at the caret")
        stop = speech.mark()
        subprocess.run(["xdotool", "key", "Control_L"])
        speech.settle(2.0, 10)
        steps.append(("a key stops Say All", speech.said(stop)))
        failures.check(any(r["event"] == "cancel" for r in speech.records[stop:]), "the key did not stop the speech")
        # What Orca had sent on before the key reached it is cut off by the key: only what it
        # says once the key has stopped it would be reading going on.
        cancel = next((at for at in range(stop, len(speech.records)) if speech.records[at]["event"] == "cancel"),
                      len(speech.records))
        after_stop = [text for text in speech.said(cancel) if text.strip() != "left control"]
        failures.check(not after_stop, "Say All went on after the key: %s" % after_stop)
        # The caret is where the reading stopped: the next line read is further on in the book.
        below = []
        for _ in range(3):
            below = lines_of(keys("Down after Say All", "Down"))
            if below and below != ["blank"]:
                break
        failures.check(below and below[0] not in BOOK_TOP and below[0] != "A Word Before You Begin",
                       "after Say All, Down read %s, not a line where the reading stopped" % below)

        def check_title_page_lines():
            """From the top, a Down at a time: every line of the title page, the empty ones too."""
            keys("Control+Home to the title page", "Home", held="ctrl")
            read = [" ".join(lines_of(keys("Down %d on the title page" % number, "Down")))
                    for number in range(1, len(TITLE_PAGE) + 1)]
            failures.check(read == TITLE_PAGE, "Down x%d from the top read %s, not %s" % (len(TITLE_PAGE), read, TITLE_PAGE))

        def check_where_am_i():
            """Orca's key for the window's title (Insert+KP_Enter), with the caret in the book."""
            said = " ".join(keys("Insert+KP_Enter in the book", "KP_Enter", held="Insert"))
            failures.check("Ambervale" in said, "Insert+KP_Enter in the book said %r, not the window's title" % said)

        check_title_page_lines()
        check_where_am_i()

        # The link is announced as a link.
        keys("Control+Home", "Home", held="ctrl")
        tab = " ".join(keys("Tab", "Tab"))
        failures.check("More free e-books from Palendor" in tab and "link" in tab,
                       "Tab did not announce the link as a link: %r" % tab)

        # Return follows it: the page that opens is announced once it is there (the web engine is
        # started first, and with no network the page says so). Back announces the book and
        # chooses the link again, where the reader left.
        since = speech.mark()
        subprocess.run(["xdotool", "key", "Return"])
        speech.wait_for(lambda: "notification" in " ".join(speech.said(since)), 90)
        speech.settle(2.0, 20)
        opened = speech.said(since)
        steps.append(("Return on the link", opened))
        failures.check("notification" in " ".join(opened), "the page the link opened was not announced: %r" % opened)
        # After its name, its first line ("This site can't be reached" with no network).
        notices = [text.strip().rstrip(". ") for text in opened if text.strip().startswith("notification")]
        failures.check(any(". " in text for text in notices), "the page's first line was not read: %r" % opened)
        failures.check(len(notices) == 1, "the page that opened was announced more than once: %r" % opened)
        back = " ".join(keys("Alt+Left back to the book", "Left", held="alt", quiet=2.0))
        failures.check(BOOK_TOP[0] in back and "More free e-books from Palendor" in back,
                       "Back did not announce the book and the link: %r" % back)

        # Find lands on the match, in the book: back from the dialog, its line is read.
        keys("Control+Home before Find", "Home", held="ctrl")
        keys("Control+F", "ctrl+f", quiet=2.0)
        subprocess.run(["xdotool", "type", "--delay", "80", "strangers"])
        speech.settle(1.0, 10)
        found = " ".join(keys("Escape from Find", "Escape", quiet=2.0))
        failures.check("strangers" in found, "back from Find, the match's line was not read: %r" % found)

        # The book's own menu, from the keyboard. Contents takes the caret to a chapter's heading,
        # which is read, and the next line is the chapter's first.
        def menu_item(name):
            """Opens the menu and goes down it to `name`; what was said on the way."""
            said = keys("Shift+F10", "shift+F10")
            # Each time: the menu is made afresh from the same commands.
            failures.check(any(text.strip() not in ("", "left shift", "F10", "shift") for text in said),
                           "Shift+F10 opened the menu in silence")
            for _ in range(10):
                if name in " ".join(said[-2:]):
                    return said
                said = keys("Down to " + name, "Down")
            return said

        keys("Control+Home", "Home", held="ctrl")
        failures.check("Contents" in " ".join(menu_item("Contents")), "Down did not reach Contents in the menu")
        first = " ".join(keys("Right into Contents", "Right"))
        failures.check(BOOK_TOP[0] in first, "Contents did not open on the title: %r" % first)
        for _ in range(4):
            keys("Down in Contents", "Down")
        heading = "Chapter Three: Faith in the Dark Hours"
        failures.check(heading in " ".join(steps[-1][1]), "Down x4 in Contents did not read %s" % heading)
        chosen = " ".join(keys("Return on a chapter", "Return", quiet=2.0))
        failures.check(heading in chosen, "the chosen chapter's heading was not read: %r" % chosen)
        keys("Down to the blank line below the heading", "Down")
        below = lines_of(keys("Down to the chapter's text", "Down"))
        failures.check(below and below[0].startswith("There are seasons"),
                       "Down from the chosen heading read %s, not the chapter's first line" % below)

        # Colours: a group of choices where one is checked, read as such.
        failures.check("Colours" in " ".join(menu_item("Colours")), "Down did not reach Colours in the menu")
        book = " ".join(keys("Right into Colours", "Right"))
        keys("Down in Colours", "Down")
        night = " ".join(keys("Down to Night", "Down"))
        failures.check("Book" in book and "Night" in night, "Colours read %r, then %r" % (book, night))
        failures.check("not selected" in night, "Night was not read as a choice not yet made: %r" % night)
        keys("Return on Night", "Return")
        # Chosen, Night is the one checked: the menu again says so.
        menu_item("Colours")
        book = " ".join(keys("Right into Colours again", "Right"))
        keys("Down in Colours again", "Down")
        night = " ".join(keys("Down to Night again", "Down"))
        failures.check("not selected" in book and "Night" in night and "not selected" not in night
                       and "selected" in night, "after Night was chosen, Colours read %r, then %r" % (book, night))
        keys("Escape from Colours", "Escape")
        keys("Escape from the menu", "Escape")

        # Read Aloud reads on from the caret through the desktop's speech service, besides the
        # screen reader, and Escape stops it.
        since = speech.mark()
        menu_item("Read Aloud")
        subprocess.run(["xdotool", "key", "Return"])
        program_said = lambda: [r for r in speech.records[since:]
                                if r["event"] == "speak" and r.get("client") != orca_client]
        speech.wait_for(lambda: len(program_said()) >= 2, 30)
        spoken = [r["text"] for r in program_said()]
        steps.append(("Read Aloud", spoken))
        failures.check(spoken and spoken[0].startswith("There are seasons"),
                       "Read Aloud did not start at the caret: %s" % spoken[:2])
        stop = speech.mark()
        # The menu's closing names no window again over the reading. (Orca still reads the line at
        # the caret as the focus comes back to the book from the menu.)
        first = next((at for at in range(since, stop) if speech.records[at] in program_said()), stop)
        over = [r["text"] for r in speech.records[first:stop]
                if r["event"] == "speak" and r.get("client") == orca_client and r.get("text", "").strip()]
        steps.append(("Orca over Read Aloud", over))
        failures.check(not any("frame" in text for text in over), "Orca named the window over Read Aloud: %s" % over)
        keys("Escape stops reading", "Escape")
        clients = {r.get("client") for r in program_said()}
        failures.check(any(r["event"] in ("cancel", "stop") and r.get("client") in clients
                           for r in speech.records[stop:]), "Escape did not stop the reading")

        # The menu bar from the keyboard: F10 opens File on its first item, and the dialogs its
        # items open are read as they open; the print dialog names the printer chosen.
        opened = " ".join(keys("F10", "F10"))
        failures.check("Print Preview" in opened, "F10 did not read the first menu's first item: %r" % opened)
        preview = " ".join(keys("Return on Print Preview", "Return", quiet=2.5, timeout=60))
        failures.check("Print Preview" in preview and "dialog" in preview,
                       "Print Preview was not read as it opened: %r" % preview)
        # Tab goes along its toolbar, and each control says what it is for.
        heard = []
        for number in range(1, 25):
            heard.append(" ".join(keys("Tab %d in Print Preview" % number, "Tab")))
            if "Close" in heard[-1]:
                break
        controls = " | ".join(heard)
        failures.check(all(name in controls for name in ("Zoom", "Page text", "Page setup", "Print", "Close"))
                       and re.search(r"of \d+ pages?", controls)
                       and not any(text.strip() in ("", "tab") for text in heard),
                       "Tab in Print Preview did not name every control: %s" % controls)
        keys("Escape from Print Preview", "Escape", quiet=2.0)
        keys("F10 again", "F10")
        keys("Down to Print", "Down")
        printing = [text.strip() for text in keys("Return on Print", "Return", quiet=2.5, timeout=60) if text.strip()]
        # The printer chosen is said after the list's name: "Print to File (PDF)" where no
        # printer is set up.
        name = next((at for at, text in enumerate(printing) if text.startswith("Name:")), len(printing))
        failures.check("Print dialog." in printing and name + 1 < len(printing),
                       "Print was not read with its printer as it opened: %r" % printing)
        keys("Escape from Print", "Escape", quiet=2.0)

        # About opens no menu: from File, Left goes round to it and the bar keeps the keyboard.
        # The box is read whole as it opens: its title, both paragraphs, both version lines.
        keys("F10 for About", "F10")
        item = " ".join(keys("Left to About", "Left"))
        failures.check("About" in item, "Left from File did not reach About: %r" % item)
        box = " ".join(keys("Return on About", "Return", quiet=2.5, timeout=60))
        failures.check(all(part in box for part in ("About Palendor", "Palendor has spent", "This program is freeware",
                                                    "Version 11.0.0", "OK"))
                       and re.search(r"Version 11(?!\.0)", box),
                       "the About box was not read whole as it opened: %r" % box)
        keys("Return on OK", "Return", quiet=2.0)

        return report("turned on the desktop's way" if desktop else "started alone",
                      "Orca read the book by lines, characters, words and Say All, its empty lines as blank, the "
                      "window's title from the book, the link as a link, the page it opened and the book again on "
                      "Back, the line Find landed on, Contents and Colours in the book's menu, and Read Aloud spoke "
                      "from the caret, and F10 opened the menus, whose Print Preview, Print and About were read as they opened")
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                # Reaped here: the next session, which takes its turn once this one has ended,
                # must find no Orca of this one, not even an ended one.
                process.kill()
                process.wait()


def main():
    program = sys.argv[1]
    table = "--table" in sys.argv[2:]
    if os.environ.get(INSIDE):
        return run_session(program, table, os.environ[INSIDE])
    check_tools()
    turns = open(TURNS, "a")
    fcntl.flock(turns, fcntl.LOCK_EX)
    others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], stdout=subprocess.PIPE,
                            text=True).stdout.split()
    if others:
        skip("an Orca of this user's own is running (process %s): Orca runs once for a user, and this "
             "test does not end a reader's screen reader" % ", ".join(others))
    ways = [way for way in WAYS if "--" + way in sys.argv[2:]] or list(WAYS)
    status = 0
    for way in ways:
        status = status or run_fresh_session(program, way)
    return status


def run_fresh_session(program, way):
    work = tempfile.mkdtemp(prefix="screen-reader-")
    try:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                           AMBERVALE_SCREEN_READER_WORK=work)
        environment[INSIDE] = way
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "DISPLAY"):
            environment.pop(variable, None)
        return subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                              env=environment).returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
