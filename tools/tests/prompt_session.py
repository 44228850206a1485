#!/usr/bin/env python3
"""Drives the prompt of norvcalc through a pseudo-terminal, as a user at a terminal would.

    prompt_session.py NORVCALC editing|plain

With "editing" (norvcalc built with libedit) a line corrected with the arrow keys must be
evaluated as corrected, over characters that are not ASCII too, the up arrow must recall it,
and the history file must hold it; in both modes a character that is not ASCII is refused with
an error that shows it, Ctrl-C drops the line being typed and keeps the session, Ctrl-D ends
it, and the commands and the exit status are checked. The editing session runs in a UTF-8
locale and in the "C" locale, which the tool reads as UTF-8. Every read has a timeout, and the
tool is killed if it outlives the session.
"""

import os
import pty
import re
import select
import signal
import sys
import tempfile
import termios
import time

READ_TIMEOUT = 30.0
LEFT = "\x1b[D"
UP = "\x1b[A"
BACKSPACE = "\x7f"
CTRL_C = "\x03"
CTRL_D = "\x04"


class Session:
    def __init__(self, tool, state_dir, locale, editing):
        self.editing = editing
        env = {name: value for name, value in os.environ.items()
               if name not in ("LANG", "LANGUAGE") and not name.startswith("LC_")}
        env.update(TERM="vt100", XDG_STATE_HOME=state_dir, HOME=state_dir, LC_ALL=locale)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(tool, [tool], env)
        self.seen = ""

    def expect(self, pattern, what):
        """Reads until `pattern` (a regular expression) appears in what the tool wrote since
        the last match; fails after READ_TIMEOUT seconds."""
        deadline = time.monotonic() + READ_TIMEOUT
        while True:
            match = re.search(pattern, self.seen)
            if match:
                self.seen = self.seen[match.end():]
                return match
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                fail(f"{what}: no {pattern!r} within {READ_TIMEOUT} s; the tool wrote {self.seen!r}")
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                fail(f"{what}: the tool ended before {pattern!r}; it wrote {self.seen!r}")
            self.seen += chunk.decode("utf-8", "replace")

    def type_line(self, keys, what, end="\r"):
        self.expect(r"> ", f"prompt before {what}")
        if self.editing:
            self.wait_for_line_editor(what)
        os.write(self.fd, (keys + end).encode())

    def wait_for_line_editor(self, what):
        """libedit writes the prompt before it takes the terminal out of canonical mode; keys
        typed in between would be edited by the terminal itself."""
        deadline = time.monotonic() + READ_TIMEOUT
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                fail(f"{what}: the line editor did not take the terminal")
            time.sleep(0.001)

    def status(self):
        """Waits for the tool to end; its exit status."""
        deadline = time.monotonic() + READ_TIMEOUT
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                return os.waitstatus_to_exitcode(status)
            try:
                if select.select([self.fd], [], [], 0.1)[0]:
                    os.read(self.fd, 4096)
            except OSError:
                pass
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        fail("the tool did not end at the end of the session")


def fail(message):
    print(f"prompt session: {message}", file=sys.stderr)
    sys.exit(1)


def refuse_foreign_characters(session):
    """2×3 and 10−4 (a Unicode minus) are refused, with the character shown."""
    for text, shown, code in (("2×3", "×", "U+00D7"), ("10−4", "−", "U+2212")):
        session.type_line(text, text)
        session.expect(re.escape(f"error 2 at '{text}'") + r"[^\n]*" +
                       re.escape(f"'{shown}' ({code}) is not an operator"), f"{text} refused")


def edit_over_characters(session):
    """Arrow keys and backspace move over, and delete, whole characters."""
    session.type_line("é=5", "a variable named é")
    session.expect(r"\n5\r\n", "é=5")
    # "1+é", one place left (before "é"), then "2*": the line is "1+2*é".
    session.type_line("1+é" + LEFT + "2*", "a line edited before é")
    session.expect(r"\n11\r\n", "1+2*é evaluated as edited")
    # "2×3", one place left, backspace deletes "×", then "*": the line is "2*3".
    session.type_line("2×3" + LEFT + BACKSPACE + "*", "× replaced by *")
    session.expect(r"\n6\r\n", "2*3 evaluated as edited")


def interrupt_and_end(tool, state_dir, locale, editing):
    """Ctrl-C drops the line being typed and keeps the variables; Ctrl-D ends the session,
    with the status of the last line."""
    session = Session(tool, state_dir, locale, editing)
    session.type_line("a=3", "an assignment")
    session.expect(r"\n3\r\n", "the assignment")
    session.type_line("a=100", "a line dropped by Ctrl-C", end=CTRL_C)
    session.type_line("a*2", "a line after Ctrl-C")
    session.expect(r"\n6\r\n", "the variable kept and the dropped line not run")
    session.type_line("", "the end of the session", end=CTRL_D)
    status = session.status()
    if status != 0:
        fail(f"exit status {status} after Ctrl-D, expected 0")


def main():
    tool, mode = sys.argv[1], sys.argv[2]
    editing = mode == "editing"
    with tempfile.TemporaryDirectory() as state_dir:
        interrupt_and_end(tool, state_dir, "C.UTF-8", editing)
        if editing:
            session = Session(tool, state_dir, "C", editing)
            edit_over_characters(session)
            session.type_line("quit", "quit")
            session.status()
        session = Session(tool, state_dir, "C.UTF-8", editing)
        refuse_foreign_characters(session)
        if editing:
            edit_over_characters(session)
            # "2*5", cursor two places left (before "*"), then "0": the line is "20*5".
            session.type_line("2*5" + LEFT + LEFT + "0", "the corrected line")
            session.expect(r"\n100\r\n", "the corrected line evaluated as corrected")
            session.type_line(UP, "the recalled line")
            session.expect(r"\n100\r\n", "the line recalled from the history")
        session.type_line("a=3; b:=a*2", "an assignment and a definition")
        session.expect(r"\n3\r\n", "the assignment")
        session.type_line("vars", "vars")
        session.expect(r"name +value +definition\r\n", "the head of the variable table")
        session.expect(r"\na +3\r\n", "the variable a in the table")
        session.expect(r"b +6 +a\*2\r\n", "the dependent variable b in the table")
        session.type_line("1/0", "a failing line")
        session.expect(r"error 9 at '0'", "the failure")
        session.type_line("quit", "quit")
        status = session.status()
        if status != 1:
            fail(f"exit status {status} after a last line that failed, expected 1")
        if editing:
            history = os.path.join(state_dir, "norvcalc", "history")
            try:
                with open(history, encoding="utf-8", errors="replace") as lines:
                    kept = lines.read()
            except OSError as error:
                fail(f"no history file {history}: {error}")
            if "20*5" not in kept or "vars" not in kept or "a*2" not in kept:
                fail(f"the history file does not hold the lines typed: {kept!r}")
            if os.stat(history).st_mode & 0o077:
                fail("the history file is readable by others")


if __name__ == "__main__":
    main()
