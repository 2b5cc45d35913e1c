"""The key wait of a build that reads the key at its controlling terminal (the native program,
the node form), with its answers piped in: the terminal's signal keys and the signals that end a
program keep their effect there, and the terminal comes back as it was.

Usage: python3 key_wait_signals_test.py ANSWERS -- COMMAND...

Each case is a whole run on a pseudo-terminal of its own (all side by side, since each sits out
the run's pauses) that reaches the key wait, and then gets a key or a signal."""
import os
import pty
import signal
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from script_checks import check, finish  # noqa: E402

# The key wait's request, as the Polish and the English edition make it.
KEY_REQUESTS = (
    "Naciśnij dowolny klawisz aby zamknąć program.".encode("cp1250"),
    b"Press any key to close the program.",
)


def asks_for_key(output):
    return any(request in output for request in KEY_REQUESTS)

# What is done at the key wait, and how the program must end: with a status, or by a signal.
CASES = [
    ("a letter", "key", b"q", ("status", 0)),
    ("Ctrl+C", "key", b"\x03", ("signal", signal.SIGINT)),
    ("Ctrl+\\", "key", b"\x1c", ("signal", signal.SIGQUIT)),
    ("SIGHUP", "signal", signal.SIGHUP, ("signal", signal.SIGHUP)),
    ("SIGTERM", "signal", signal.SIGTERM, ("signal", signal.SIGTERM)),
]


def raw(fd):
    return not termios.tcgetattr(fd)[3] & termios.ICANON


def as_new(fd, fresh):
    return termios.tcgetattr(fd) == fresh


def run_case(case, answers, command, results):
    name, kind, what, wanted = case
    master, slave = pty.openpty()
    fresh = termios.tcgetattr(slave)
    read_end, write_end = os.pipe()

    def controlling_terminal():
        os.setsid()
        fd = os.open(os.ttyname(slave), os.O_RDWR)  # becomes the controlling terminal
        os.close(fd)

    with open(answers, "rb") as answers_file:
        child = subprocess.Popen(command, stdin=answers_file, stdout=write_end,
                                 stderr=subprocess.DEVNULL, preexec_fn=controlling_terminal,
                                 pass_fds=(slave,))
    os.close(write_end)
    output = b""
    deadline = time.monotonic() + 150
    while not asks_for_key(output) and time.monotonic() < deadline:
        chunk = os.read(read_end, 4096)
        if not chunk:
            break
        output += chunk
    while not raw(master) and time.monotonic() < deadline:
        time.sleep(0.01)
    reached = asks_for_key(output) and raw(master)
    if reached:
        if kind == "key":
            os.write(master, what)
        else:
            child.send_signal(what)
    try:
        status = child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        status = child.wait()
    ended = ("signal", -status) if status < 0 else ("status", status)
    results[name] = (reached, ended, wanted, as_new(master, fresh))
    for fd in (master, slave, read_end):
        os.close(fd)


def main(argv):
    answers = argv[1]
    command = argv[argv.index("--") + 1:]
    results = {}
    threads = [threading.Thread(target=run_case, args=(case, answers, command, results))
               for case in CASES]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for name, _, _, _ in CASES:
        reached, ended, wanted, restored = results[name]
        check(reached, f"{name}: the key wait was not reached with the terminal held")
        check(ended == wanted, f"{name}: ended with {ended}, expected {wanted}")
        check(restored, f"{name}: the terminal was not given back as it was")
    return finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
