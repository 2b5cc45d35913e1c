"""Ctrl+Z under a wrapper that does not exec the program: the shell's terminal comes back.

Usage: python3 stop_under_wrapper_test.py [--tries N] -- PROGRAM [ARGUMENTS...]

An interactive dash on a pseudo-terminal, as a new user's shell, runs the program under
`sh -c 'PROGRAM; echo STATUS=$?'`. Ctrl+Z stops the whole job: the wrapper at once, so that
dash takes the terminal back while the program is still giving it back. Once the program is
seen stopped, dash's terminal must have its line mode and echo again; and (the first time) `fg`
must bring the program back, taking answers as before.
Repeated, since the program and dash race each time; nothing here measures time.
"""
import os
import pty
import re
import select
import signal
import sys
import time

PROMPT = b"$ "


class Session:
    """dash -i on a new pseudo-terminal, with a clean environment."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # One processor for the whole session, so that the program and dash take turns
            # the way a busy machine makes them do, rather than run side by side.
            os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
            os.execve("/usr/bin/dash", ["dash", "-i"],
                      {"PATH": "/usr/bin:/bin", "TERM": "xterm", "PS1": "$ ", "ENV": ""})
        self.seen = b""

    def read_until(self, pattern, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not re.search(pattern, self.seen):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"timed out waiting for {what}; the screen ends "
                                     f"{self.seen[-300:]!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError(f"the terminal closed waiting for {what}")
                self.seen += chunk
        return self.seen

    def send(self, data):
        os.write(self.fd, data)

    def mark(self):
        self.seen = b""

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def program_processes(session_leader, program):
    """The program's processes in the session that dash leads: (pid, state)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as file:
                stat = file.read()
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                command = file.read().split(b"\0")
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        state, session = fields[0], int(fields[3])
        if session == session_leader and os.path.basename(command[0]) == os.path.basename(program[0].encode()):
            found.append((int(entry), state))
    return found


def wait_until_stopped(session_leader, program, what):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = program_processes(session_leader, program)
        if found and all(state == "T" for _, state in found):
            return
        time.sleep(0.01)
    raise AssertionError(f"the program was never seen stopped {what}")


def one_try(program, attempt, then_fg):
    session = Session()
    try:
        session.read_until(re.escape(PROMPT), "dash's prompt")
        command = " ".join(program).encode()
        session.mark()
        session.send(b"sh -c '" + command + b"; echo STATUS=$?'\n")
        session.read_until(rb"STATUS=\$\?'\r\n", "dash's echo of the command")
        session.mark()
        # The program holds the terminal once it has written its first words.
        session.read_until(rb"[A-Za-z]{4,}", "the program's first words")
        session.send(b"\x1a")
        wait_until_stopped(session.pid, program, f"(try {attempt})")
        # dash reports the job stopped and prompts; words the program was writing when Ctrl+Z
        # came may still come in the middle of that report's line, or follow its prompt.
        session.read_until(rb"Stopped[\s\S]*\n" + re.escape(PROMPT),
                           f"dash's prompt after Ctrl+Z (try {attempt})")
        session.mark()
        session.send(b"stty -a; echo DONE\n")
        screen = session.read_until(rb"\nDONE\r?\n", f"stty's answer (try {attempt})")
        modes = screen.decode("ascii", "replace")
        for mode in ("icanon", "echo"):
            if re.search(rf"(^|\s)-{mode}(\s|$)", modes) or not re.search(rf"(^|\s){mode}(\s|$)", modes):
                raise AssertionError(f"try {attempt}: dash's terminal is left without {mode}:\n{modes}")
        if b"stty -a; echo DONE" not in screen:
            raise AssertionError(f"try {attempt}: dash's command was not echoed: {screen!r}")
        session.read_until(re.escape(PROMPT) + rb"$", "dash's prompt after stty")
        if not then_fg:
            return
        session.mark()
        session.send(b"fg\n")
        # Back where it was: the program goes on to its first question and takes an answer.
        session.read_until(rb"d_obl \[pm\] = $", f"the program's question after fg (try {attempt})",
                           seconds=60)
        session.mark()
        session.send(b"282\r")
        session.read_until(rb"282\r\n(.|\n)*K-", f"the program's answer after fg (try {attempt})",
                           seconds=60)
    finally:
        session.close()


def main(arguments):
    tries = 20
    if arguments[:1] == ["--tries"]:
        tries = int(arguments[1])
        arguments = arguments[2:]
    program = arguments[arguments.index("--") + 1:]
    failures = 0
    for attempt in range(1, tries + 1):
        try:
            one_try(program, attempt, then_fg=attempt == 1)
        except AssertionError as error:
            failures += 1
            print(f"FAILED: {error}")
    print(f"{tries - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
