"""The program's arguments, as a build of it answers them (the native program, the .exe under
Wine, the node form): --help (also -h and /?, in the language asked for however it is
spelt) and --version on standard output with status 0; anything else one line (in both languages
where none was chosen and the argument names neither) and then the usage on standard error, with
status 2. None of them reads standard input.

Usage: python3 command_line_test.py [--crlf] VERSION -- COMMAND..."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from script_checks import check, finish  # noqa: E402

ANSWERS = b"282\n7.2\n"
USAGE_START = {"pl": "Użycie: rtg-weryfikator ".encode("cp1250"), "en": b"Usage: rtg-weryfikator "}


def run(command, arguments, crlf):
    """Runs the program with a pipe for standard input that holds a few answers and stays open
    (a program that read it would wait for more); says what it wrote, how it ended, and what
    was left in the pipe."""
    read_end, write_end = os.pipe()
    os.write(write_end, ANSWERS)
    try:
        done = subprocess.run(command + arguments, stdin=read_end, capture_output=True, timeout=120)
        os.set_blocking(read_end, False)
        try:
            left = os.read(read_end, 4096)
        except BlockingIOError:
            left = b""
    finally:
        os.close(read_end)
        os.close(write_end)
    unix = (lambda data: data.replace(b"\r\n", b"\n")) if crlf else (lambda data: data)
    return done.returncode, unix(done.stdout), unix(done.stderr), left


# Arguments, the language of the answer, and what is wrong (None: a usage on standard output).
REFUSED = [
    # No language chosen: the line in Polish, then in English.
    (["--bogus"], "pl", b"rtg-weryfikator: nieznany argument: --bogus\n"
                        b"rtg-weryfikator: unknown argument: --bogus\n"),
    # An argument that names English: in English.
    (["--lang=eng"], "en", b"rtg-weryfikator: unknown language (choose --lang=pl or --lang=en): "
                           b"--lang=eng\n"),
    (["--lang=xx"], "pl", "rtg-weryfikator: nieznany język".encode("cp1250")),
    (["--lang=en", "--lang=pl"], "en",
     b"rtg-weryfikator: the language was chosen more than once: --lang=pl\n"),
    (["--lang=en", "--lang=en"], "en", b"rtg-weryfikator: the language was chosen more than once"),
    (["--lang=en", "--help", "extra"], "en", b"rtg-weryfikator: unknown argument: extra\n"),
    # Not UTF-8: whatever the platform makes of the bytes, they come back as harmless text.
    ([b"--j\xe9zyk\x1b[2J".decode("utf-8", "surrogateescape")], "pl",
     b"rtg-weryfikator: nieznany argument: --j"),
]


def main(argv):
    separator = argv.index("--")
    options = argv[1:separator]
    crlf = "--crlf" in options
    version = [option for option in options if option != "--crlf"][0]
    # Where the arguments reach the program as the bytes typed (not through a code page), a byte
    # that is not UTF-8 is shown as its value, as the native program shows it.
    refused = REFUSED + ([] if crlf else [
        ([b"--x\xff".decode("utf-8", "surrogateescape")], "pl",
         b"rtg-weryfikator: nieznany argument: --x\\xFF\nrtg-weryfikator: unknown argument: --x\\xFF\n")])
    command = argv[separator + 1:]

    usage = {}
    for language, arguments in (("pl", ["--help"]), ("en", ["--lang=en", "--help"]),
                                ("pl", ["-h"]), ("en", ["--lang", "EN", "/?"]),
                                ("en", ["--lang=English", "-h"])):
        status, out, err, left = run(command, arguments, crlf)
        check(status == 0, f"{arguments}: status {status}")
        check(out.startswith(USAGE_START[language]), f"{arguments}: {out[:80]!r}")
        check(b"--lang=en" in out and b"--version" in out and b"2 - " in out,
              f"{arguments}: the usage names the options and the statuses: {out!r}")
        check(err == b"", f"{arguments}: standard error {err!r}")
        check(left == ANSWERS, f"{arguments}: standard input was read ({left!r} left)")
        usage[language] = out

    status, out, err, left = run(command, ["--version"], crlf)
    check((status, out, err) == (0, f"rtg-weryfikator {version}\n".encode(), b""),
          f"--version: {status} {out!r} {err!r}")
    check(left == ANSWERS, f"--version: standard input was read ({left!r} left)")

    for arguments, language, complaint in refused:
        status, out, err, left = run(command, arguments, crlf)
        lines, _, rest = err.partition(b"\n\n")
        check(status == 2, f"{arguments}: status {status}")
        check(out == b"", f"{arguments}: standard output {out!r}")
        check((lines + b"\n").startswith(complaint), f"{arguments}: {lines!r}")
        check(all(32 <= byte < 127 for line in lines.split(b"\n") for byte in line.split(b": ")[-1]),
              f"{arguments}: the argument is shown as printable ASCII: {lines!r}")
        check(rest == usage.get(language, b"?"), f"{arguments}: not the usage after: {rest!r}")
        check(left == ANSWERS, f"{arguments}: standard input was read ({left!r} left)")

    return finish(f" ({5 + 1 + len(refused)} command lines)")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
