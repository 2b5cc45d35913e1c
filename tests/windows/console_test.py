"""The Windows build's console path under Wine, on a terminal that tmux renders.

Usage: python3 console_test.py keys|run|arguments|ahead|lookalikes|interrupt PROGRAM PROBE DATA_DIR
         -- WINE_COMMAND...

"keys" presses each kind of key at the key wait, with standard input on the console and
redirected from a file; "run" goes through the whole exercise; "arguments" answers the arguments
in a console of the program's own (as Explorer or a shortcut opens one, closing with the program),
where it waits for a key before it ends, and in a shell's console, where it does not; "ahead"
types two answers during the opening texts on a terminal left as Wine leaves it (below);
"lookalikes" types characters that look like digits, signs and blanks, each refused as it is on
every other system; "interrupt" presses Ctrl+C at a question and at the wait for a key, which ends the program
as Ctrl+C ends a Windows console program, with no word of the input ending. PROGRAM
is rtg-weryfikator.exe, PROBE the key-wait probe (it announces the wait, waits for one key and
says so), DATA_DIR the tests' data, and WINE_COMMAND how to start a Windows program.

Wine's console on a Unix terminal keeps the terminal's line discipline while the program is not
reading, so it would echo keys as they are typed, turn Enter into Ctrl+J and Ctrl+C into a Unix
signal. A Windows console's keyboard has no such discipline (Ctrl+C is a key that the console
acts on); so that Wine shows what Windows shows, each program is started on a terminal without
line mode, echo, CR-to-LF translation or signal keys, and the terminal is made sane again
afterwards. "ahead" keeps the terminal's line discipline, as a student's terminal has it
under Wine: the answers typed ahead reach the console with each Enter as Ctrl+J, and must still
come out after their prompts, each on its line, as they do on Linux.
"""
import os
import re
import shlex
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402

WIDTH = 200
PANE_BOUND = 180  # seconds: longer than a whole run
def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_until(condition, seconds=60.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)  # each look at the screen starts a tmux client
    return False


class Terminal:
    """A tmux pane on a server of its own, running one shell command."""

    def __init__(self, command, line_discipline=False):
        self.socket = f"rtg-wine-{os.getpid()}-{time.monotonic_ns()}"
        # Bounded, so that nothing is left running in Wine's prefix if this test is stopped: the
        # pane closes after a while whatever happens, and its hangup ends the program. (Not with
        # timeout(1), which would put the program in the background of its own terminal.)
        script = (f"(sleep {PANE_BOUND}; tmux -L {self.socket} kill-server) >/dev/null 2>&1 & "
                  f"{'' if line_discipline else 'stty -icanon -echo -icrnl -isig; '}"
                  f"{command}; echo EXIT=$?; stty sane; "
                  "read -t 1 -r -n 50 rest; echo \"LEFT=[$rest]\"; wait")
        self.tmux("new-session", "-d", "-x", str(WIDTH), "-y", "60", "bash", "--norc", "-c", script)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-")

    def press(self, *keys):
        self.tmux("send-keys", *keys)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def wait_for(self, text, seconds=60.0):
        return wait_until(lambda: text in self.screen(), seconds)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def ends_cleanly(terminal, what):
    check(terminal.wait_for("EXIT="), f"{what}: the program did not end")
    screen = terminal.screen()
    check("EXIT=0" in screen, f"{what}: exit status is not 0:\n{screen}")
    check(terminal.wait_for("LEFT="), f"{what}: no report of leftovers")
    check("LEFT=[]" in terminal.screen(), f"{what}: part of the key was left behind")


KEYS = [("letter", "a"), ("enter", "Enter"), ("escape", "Escape"), ("f5", "F5"),
        ("arrow_up", "Up"), ("polish_letter", "ż")]


def key_wait_cases(probe, answers, wine):
    direct = f"{wine} {shlex.quote(probe)}"
    # Redirected as Windows redirects it: the console stays, standard input is a file.
    redirected = (f"{wine} cmd /c {shlex.quote(windows_path(probe) + ' < ' + windows_path(answers))}")
    for how, command in (("console", direct), ("stdin_from_a_file", redirected)):
        for name, key in KEYS:
            what = f"key wait, {how}, {name}"
            terminal = Terminal(command)
            try:
                if not terminal.wait_for("[czekam na klawisz]"):
                    check(False, f"{what}: the wait was not announced:\n{terminal.screen()}")
                    continue
                time.sleep(0.5)
                check("[klawisz]" not in terminal.screen(), f"{what}: it did not wait")
                terminal.press(key)
                check(terminal.wait_for("[klawisz]", 20), f"{what}: the key did not end the wait")
                ends_cleanly(terminal, what)
            finally:
                terminal.close()


def whole_run_case(program, data, wine):
    with open(os.path.join(data, "typical_answers.txt"), encoding="ascii") as file:
        answers = file.read().split()
    with open(os.path.join(data, "typical_run.cp1250"), "rb") as file:
        output = file.read().decode("cp1250")
    terminal = Terminal(f"{wine} {shlex.quote(program)}")
    try:
        check(terminal.wait_for("Witam w programie"), "the run did not start")
        # Typed during a pause, ahead of its question.
        terminal.type(answers[0])
        terminal.press("Enter")
        check(terminal.wait_for("d_obl [pm] = " + answers[0]),
              "the answer typed during a pause is not shown after its prompt")
        rest = output[output.index("d_obl [pm] = ") + len("d_obl [pm] = "):]
        for answer in answers[1:]:
            prompt = rest[:rest.index("= \n") + 2].splitlines()[-1]
            rest = rest[rest.index("= \n") + 3:]
            # A screen line has no trailing blanks.
            check(terminal.wait_for(prompt.rstrip()), f"no prompt {prompt!r}")
            terminal.type(answer)
            terminal.press("Enter")
            check(terminal.wait_for(prompt + answer), f"{answer} not shown after {prompt!r}")
        closing = "Naciśnij dowolny klawisz aby zamknąć program."
        check(terminal.wait_for(closing), "no closing request")
        screen = terminal.screen()
        check("ZAMIAST PRZECINKA UŻYWAMY KROPKI DZIESIĘTNEJ" in screen,
              "the Polish capitals are not on screen")
        check("Jaka odległość pomiędzy płaszczyznami krystalograficznymi" in screen,
              "the Polish letters are not on screen")
        time.sleep(1)
        check("EXIT=" not in terminal.screen(), "it did not wait for the key")
        terminal.press("Up")
        ends_cleanly(terminal, "whole run")
    finally:
        terminal.close()


def typed_ahead_case(program, data, wine):
    """Two answers typed during the opening texts, on a terminal with its line discipline."""
    with open(os.path.join(data, "typical_answers.txt"), encoding="ascii") as file:
        answers = file.read().split()
    terminal = Terminal(f"{wine} {shlex.quote(program)}", line_discipline=True)
    try:
        check(terminal.wait_for("Witam w programie"), "the run did not start")
        for answer in answers[:2]:
            terminal.type(answer)
            terminal.press("Enter")
        shown = terminal.wait_for(f"Theta_alfa = {answers[1]}\n")
        screen = terminal.screen()
        check(shown and f"d_obl [pm] = {answers[0]}\n" in screen and "^J" not in screen,
              f"the answers typed ahead are not each after its prompt:\n{screen}")
        # A screen line has no trailing blanks.
        check(terminal.wait_for("Lambda_alfa [pm] ="), "the run did not go on to the third prompt")
    finally:
        terminal.close()


# Typed at the first question: look-alikes of "282", "7.2" and "7,2" (full-width digits, a
# superscript two, a full-width full stop and comma, a minus sign, an ideographic space), each
# no number on any other system; then 282 itself.
LOOKALIKES = ["\uff12\uff18\uff12", "28\u00b2", "\uff17\uff0e\uff12", "\u2212" "282",
              "282\u3000", "7\uff0c" "2"]
NOT_A_NUMBER = "Dla programu to nie jest liczba tylko ciąg znaków"


def lookalikes_case(program, wine):
    terminal = Terminal(f"{wine} {shlex.quote(program)}")
    try:
        for count, typed in enumerate(LOOKALIKES + ["282"]):
            check(wait_until(lambda: terminal.screen().count("d_obl [pm] =") == count + 1),
                  f"{typed!r}: d_obl not asked for the {count + 1}. time:\n{terminal.screen()}")
            terminal.type(typed)
            terminal.press("Enter")
        check(terminal.wait_for("Theta_alfa ="), f"282 did not lead on:\n{terminal.screen()}")
        screen = terminal.screen()
        check(screen.count(NOT_A_NUMBER) == len(LOOKALIKES),
              f"not every look-alike refused as no number:\n{screen}")
    finally:
        terminal.close()


# The status Wine gives a program that Ctrl+C ended (STATUS_CONTROL_C_EXIT, 0xC000013A, as a
# Unix status takes its last byte).
CONTROL_C_STATUS = 0xC000013A & 0xFF


def interrupted(terminal, where):
    """Ctrl+C pressed now ends the program as it ends a console program, with no word of the
    input ending."""
    terminal.press("C-c")
    check(terminal.wait_for("EXIT=", 20), f"{where}: Ctrl+C did not end the program:\n"
                                          f"{terminal.screen()}")
    screen = terminal.screen()
    check(re.search(rf"\bEXIT={CONTROL_C_STATUS}$", screen, re.M) is not None,
          f"{where}: Ctrl+C did not end it as it ends a console program:\n{screen}")
    check("Dane wejściowe" not in screen, f"{where}: Ctrl+C was taken for the input's end:\n{screen}")


def interrupt_case(program, wine):
    terminal = Terminal(f"{wine} {shlex.quote(program)}")
    try:
        check(terminal.wait_for("d_obl [pm] ="), "the first question was not asked")
        interrupted(terminal, "at a question")
    finally:
        terminal.close()
    # The wait for a key before a console of the program's own closes: Ctrl+C is no key.
    terminal = Terminal(f"{wine} {shlex.quote(program)} --bogus")
    try:
        check(terminal.wait_for("Naciśnij dowolny klawisz"), "no wait for a key")
        interrupted(terminal, "at the wait for a key")
    finally:
        terminal.close()


# Arguments, what the program says, how it asks for the key in a console of its own, its status.
ARGUMENT_CASES = [
    (["--bogus"], "rtg-weryfikator: unknown argument: --bogus",
     "Naciśnij dowolny klawisz aby zamknąć program.", 2),
    (["--lang=en", "--help"], "Usage: rtg-weryfikator", "Press any key to close the program.", 0),
    (["--version"], "rtg-weryfikator 2", "Naciśnij dowolny klawisz aby zamknąć program.", 0),
    (["/?"], "Użycie: rtg-weryfikator", "Naciśnij dowolny klawisz aby zamknąć program.", 0),
]


def arguments_cases(program, wine):
    for arguments, said, request, status in ARGUMENT_CASES:
        shown = " ".join(arguments)
        quoted = " ".join(shlex.quote(argument) for argument in arguments)
        # Wine starts a program from a Unix shell as Explorer starts it: alone in its console.
        terminal = Terminal(f"{wine} {shlex.quote(program)} {quoted}")
        try:
            check(terminal.wait_for(request), f"{shown}, own console: no request for a key:\n"
                                              f"{terminal.screen()}")
            check(said in terminal.screen(), f"{shown}, own console: not said:\n{terminal.screen()}")
            time.sleep(1)
            check("EXIT=" not in terminal.screen(), f"{shown}, own console: it did not wait")
            terminal.press("a")
            check(terminal.wait_for(f"EXIT={status}"), f"{shown}, own console: the key did not end "
                                                       f"it with status {status}:\n{terminal.screen()}")
        finally:
            terminal.close()
        # From a shell the console stays the shell's, and nothing waits.
        windows_command = " ".join([windows_path(program)] + arguments)
        terminal = Terminal(f"{wine} cmd /c {shlex.quote(windows_command)}")
        try:
            check(terminal.wait_for(f"EXIT={status}"), f"{shown}, from a shell: did not end with "
                                                       f"status {status}:\n{terminal.screen()}")
            screen = terminal.screen()
            check(said in screen and request not in screen,
                  f"{shown}, from a shell: not said, or a key asked for:\n{screen}")
        finally:
            terminal.close()


def main(arguments):
    part, program, probe, data = arguments[:4]
    wine = " ".join(shlex.quote(part) for part in arguments[arguments.index("--") + 1:])
    if part == "keys":
        key_wait_cases(probe, os.path.join(data, "typical_answers.txt"), wine)
    elif part == "arguments":
        arguments_cases(program, wine)
    elif part == "ahead":
        typed_ahead_case(program, data, wine)
    elif part == "lookalikes":
        lookalikes_case(program, wine)
    elif part == "interrupt":
        interrupt_case(program, wine)
    else:
        whole_run_case(program, data, wine)
    return finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
