"""Shows how two transcripts differ, as a person reads them: both decoded from Windows-1250, a
unified diff of their lines, each line numbered, with the line ends, tabs and carriage returns
made visible and the pause and key marks left as they are.

    transcript_diff.py EXPECTED ACTUAL [LIMIT]

Prints at most LIMIT lines of diff (80 unless told) and exits 1 when the files differ."""

import difflib
import sys


def readable_lines(data):
    """The transcript's lines, decoded, each with its number and its invisible bytes shown."""
    text = data.decode("cp1250", errors="backslashreplace")
    lines = text.split("\n")
    shown = []
    for number, line in enumerate(lines, start=1):
        ending = "" if number == len(lines) else "\u23ce"  # the line end, as a return symbol
        visible = line.replace("\t", "\u2192").replace("\r", "\u240d")
        shown.append(f"{number:4} {visible}{ending}")
    return shown


def numbered_diff(expected, actual):
    """A unified diff that compares the lines' texts, not their numbers, and shows both."""
    expected_lines, actual_lines = readable_lines(expected), readable_lines(actual)
    strip = lambda lines: [line[5:] for line in lines]
    matcher = difflib.SequenceMatcher(a=strip(expected_lines), b=strip(actual_lines), autojunk=False)
    out = ["--- expected", "+++ actual"]
    for group in matcher.get_grouped_opcodes(2):
        first, last = group[0], group[-1]
        out.append(f"@@ expected lines {first[1] + 1}-{last[2]}, actual lines {first[3] + 1}-{last[4]} @@")
        for tag, a_from, a_to, b_from, b_to in group:
            if tag == "equal":
                out.extend("  " + line for line in expected_lines[a_from:a_to])
                continue
            out.extend("- " + line for line in expected_lines[a_from:a_to])
            out.extend("+ " + line for line in actual_lines[b_from:b_to])
    return out


def main(argv):
    expected_path, actual_path = argv[1], argv[2]
    limit = int(argv[3]) if len(argv) > 3 else 80
    with open(expected_path, "rb") as expected, open(actual_path, "rb") as actual:
        expected_data, actual_data = expected.read(), actual.read()
    if expected_data == actual_data:
        return 0
    lines = numbered_diff(expected_data, actual_data)
    print("\n".join(lines[:limit]))
    if len(lines) > limit:
        print(f"... {len(lines) - limit} more lines of difference")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
