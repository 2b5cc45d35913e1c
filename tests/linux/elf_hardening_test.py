"""The Linux program's hardening, read back from the built file and its build.

Usage: python3 elf_hardening_test.py PROGRAM COMPILE_COMMANDS_JSON [CONTROL_FLOW_FLAG]

CONTROL_FLOW_FLAG is the processor's control-flow protection (-fcf-protection on x86, the
default, -mbranch-protection=standard on ARM64; "" where the processor has none).

Full RELRO with immediate binding, a position-independent executable, a stack that cannot be
executed and the stack protector are in the file itself. _FORTIFY_SOURCE only shows in a file
where a libc call could overflow, and this program has none, so it is read from the flags every
source was compiled with.
"""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402


def readelf(*arguments):
    return subprocess.run(["readelf", "-W", *arguments], check=True, capture_output=True,
                          text=True).stdout


def main(program, compile_commands, control_flow="-fcf-protection"):
    dynamic = readelf("-d", program)
    check(re.search(r"\(FLAGS\)\s+BIND_NOW", dynamic), "not bound at start (BIND_NOW)")
    check(re.search(r"\(FLAGS_1\)\s+Flags: NOW PIE", dynamic), "not NOW and PIE")
    segments = readelf("-l", program)
    check("GNU_RELRO" in segments, "no RELRO segment")
    stack = re.search(r"GNU_STACK(\s+\S+){5}\s+(\S+)", segments)
    check(stack and "E" not in stack.group(2), "an executable stack")
    check("DYN (Position-Independent Executable file)" in readelf("-h", program), "not PIE")
    symbols = readelf("--dyn-syms", program)
    check("__stack_chk_fail" in symbols, "no stack protector")

    with open(compile_commands) as commands:
        project = [entry for entry in json.load(commands)
                   if re.search(r"/(app|console|exercise)/[^/]+\.cpp$", entry["file"])]
    check(project, "no project sources in the compilation database")
    for entry in project:
        flags = entry["command"]
        for flag in ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong",
                     "-fstack-clash-protection", control_flow):
            if not flag:
                continue
            check(flag in flags, f"{entry['file']} built without {flag}")
    return finish(f" ({len(project)} sources)")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
