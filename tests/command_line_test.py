"""The program's arguments, as a build of it answers them (the native program, the .exe under
Wine, the node form, the program for another processor under qemu): --help (also -h and /?, in
the language asked for however it is spelt) and --version on standard output with status 0;
anything else one line (in both languages where none was chosen and the argument names neither)
and then the usage on standard error, with status 2. None of them reads standard input. They are
written for people: in UTF-8 on Linux even into a pipe, in Windows-1250 from the .exe. Look-alike
characters from other scripts are refused, not read as the options they resemble. A usage or a
version that cannot be written ends with status 3 and a line on standard error; a reader gone
ends the program as SIGPIPE does (141).

Usage: python3 command_line_test.py [--crlf] [--closed-output-is-null] VERSION -- COMMAND...

--crlf: the Windows build, whose texts end lines with CR LF and go out in Windows-1250.
--closed-output-is-null: a runtime that gives a closed standard stream a file of its own before
the program starts (node, Wine), so that a closed standard output cannot be told from one that
takes the text."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from script_checks import check, finish  # noqa: E402

ANSWERS = b"282\n7.2\n"
USAGE_START = {"pl": "Użycie: rtg-weryfikator ", "en": "Usage: rtg-weryfikator "}
# Arguments typed as UTF-8 text reach a Windows program as what they say, whatever its code page.
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def unwritable_output(command, arguments, how):
    """Runs the program with standard output that takes nothing: /dev/full, or closed. Says how
    it ended and what it said on standard error."""
    redirection = ">/dev/full" if how == "full" else ">&-"
    done = subprocess.run(["sh", "-c", f'"$@" {redirection}', "sh"] + command + arguments,
                          stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120,
                          env=ENVIRONMENT)
    return done.returncode, done.stderr.replace(b"\r\n", b"\n")


def lost_reader(command, arguments):
    """Runs the program with standard output a pipe whose reader is already gone, with SIGPIPE
    ignored as a parent may leave it: the program must end as SIGPIPE ends it all the same."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        done = subprocess.run(["sh", "-c", 'trap "" PIPE; "$@"; echo $? >&2', "sh"] + command +
                              arguments, stdin=subprocess.DEVNULL, stdout=write_end,
                              stderr=subprocess.PIPE, timeout=120, env=ENVIRONMENT)
    finally:
        os.close(write_end)
    return done.stderr.strip().split(b"\n")[-1]


def run(command, arguments, crlf):
    """Runs the program with a pipe for standard input that holds a few answers and stays open
    (a program that read it would wait for more); says what it wrote, how it ended, and what
    was left in the pipe."""
    read_end, write_end = os.pipe()
    os.write(write_end, ANSWERS)
    try:
        done = subprocess.run(command + arguments, stdin=read_end, capture_output=True, timeout=120,
                              env=ENVIRONMENT)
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
    (["--lang=xx"], "pl", "rtg-weryfikator: nieznany język".encode()),
    (["--lang=en", "--lang=pl"], "en",
     b"rtg-weryfikator: the language was chosen more than once: --lang=pl\n"),
    (["--lang=en", "--lang=en"], "en", b"rtg-weryfikator: the language was chosen more than once"),
    (["--lang=en", "--help", "extra"], "en", b"rtg-weryfikator: unknown argument: extra\n"),
    # Not UTF-8: whatever the platform makes of the bytes, they come back as harmless text.
    ([b"--j\xe9zyk\x1b[2J".decode("utf-8", "surrogateescape")], "pl",
     b"rtg-weryfikator: nieznany argument: --j"),
    # Look-alikes from other scripts, which a code page's best fit would turn into ASCII: refused
    # as they are refused anywhere, each shown as its UTF-8 bytes.
    (["\uff0d\uff0dhelp"], "pl", b"rtg-weryfikator: nieznany argument: \\xEF\\xBC\\x8D\\xEF\\xBC\\x8Dhelp\n"
                                b"rtg-weryfikator: unknown argument: \\xEF\\xBC\\x8D\\xEF\\xBC\\x8Dhelp\n"),
    (["--lang\uff1den"], "pl", b"rtg-weryfikator: nieznany argument: --lang\\xEF\\xBC\\x9Den\n"),
    (["--lang=\uff45\uff4e"], "pl",
     "rtg-weryfikator: nieznany język (do wyboru: --lang=pl, --lang=en): "
     "--lang=\\xEF\\xBD\\x85\\xEF\\xBD\\x8E\n".encode()),
    (["--lang=e\u0144"], "pl", "rtg-weryfikator: nieznany język".encode()),
    (["\u2010h"], "pl", b"rtg-weryfikator: nieznany argument: \\xE2\\x80\\x90h\n"),
]


def main(argv):
    separator = argv.index("--")
    options = argv[1:separator]
    crlf = "--crlf" in options
    closed_output_is_null = "--closed-output-is-null" in options
    version = [option for option in options if not option.startswith("--")][0]
    # The texts in the encoding their reader expects where the program runs.
    encoding = "cp1250" if crlf else "utf-8"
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
        check(out.startswith(USAGE_START[language].encode(encoding)), f"{arguments}: {out[:80]!r}")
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
        check((lines + b"\n").startswith(complaint.decode().encode(encoding)),
              f"{arguments}: {lines!r}")
        check(all(32 <= byte < 127 for line in lines.split(b"\n") for byte in line.split(b": ")[-1]),
              f"{arguments}: the argument is shown as printable ASCII: {lines!r}")
        check(rest == usage.get(language, b"?"), f"{arguments}: not the usage after: {rest!r}")
        check(left == ANSWERS, f"{arguments}: standard input was read ({left!r} left)")

    # The usage and the version where they cannot be written; the refusal's status stays 2.
    ways = ["full"] + ([] if closed_output_is_null else ["closed"])
    unwritable = {"pl": "rtg-weryfikator: nie udało się wypisać tekstu na standardowe wyjście\n",
                  "en": "rtg-weryfikator: could not write to standard output\n"}
    for how in ways:
        for arguments, language in ((["--help"], "pl"), (["--version", "--lang=en"], "en")):
            status, err = unwritable_output(command, arguments, how)
            check((status, err) == (3, unwritable[language].encode(encoding)),
                  f"{arguments}, standard output {how}: {status} {err!r}")
    for arguments in (["--help"], ["--version"]):
        status = lost_reader(command, arguments)
        check(status == b"141", f"{arguments} with its reader gone: status {status!r}")

    return finish(f" ({5 + 1 + len(refused)} command lines, {2 * len(ways) + 2} unwritable)")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
