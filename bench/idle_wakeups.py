#!/usr/bin/env python3
"""How often the built program wakes while a student sits at a prompt (run by hand; prints
figures, asserts nothing).

    python3 bench/idle_wakeups.py [path/to/rtg-weryfikator] [seconds]

Starts the program on a pseudo-terminal, waits for the first prompt, and counts the program's
voluntary context switches (each one a sleep it woke from) over the given time, 10 s unless
told; then the same over one 2-second pause, where the one wake-up at its end is expected.
"""

import os
import pty
import select
import signal
import sys
import time

PROMPT = "d_obl [pm] = ".encode("utf-8")


def context_switches(pid):
    counts = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name.endswith("ctxt_switches"):
                counts[name] = int(value)
    return counts["voluntary_ctxt_switches"], counts["nonvoluntary_ctxt_switches"]


def read_until(fd, wanted, seen=b"", bound=60.0):
    deadline = time.monotonic() + bound
    while wanted not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            seen += os.read(fd, 65536)
    return seen


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/rtg-weryfikator"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    pid, master = pty.fork()
    if pid == 0:
        os.execv(program, [program])
    seen = read_until(master, PROMPT)
    if PROMPT not in seen:
        print("the prompt never came")
        os.kill(pid, signal.SIGKILL)
        return 1
    time.sleep(0.5)  # let the last write settle
    voluntary, involuntary = context_switches(pid)
    time.sleep(seconds)
    voluntary_after, involuntary_after = context_switches(pid)
    print(f"at a prompt for {seconds:.0f} s: {voluntary_after - voluntary} voluntary and "
          f"{involuntary_after - involuntary} involuntary context switches "
          f"({(voluntary_after - voluntary) / seconds:.1f} wake-ups a second)")

    # An answer out of range brings two texts and the prompt again with no pause; a spacing in
    # range brings the K-alpha texts, whose first pause is measured.
    os.write(master, b"282\r")
    read_until(master, "K-alfa".encode("utf-8"))
    voluntary, _ = context_switches(pid)
    time.sleep(2.0)
    voluntary_after, _ = context_switches(pid)
    print(f"over 2 s of pausing: {voluntary_after - voluntary} voluntary context switches")
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
