#!/usr/bin/python3
"""The class report with big downloads (by hand; asserts nothing).

    /usr/bin/python3 bench/class_report.py [build/web/rtg-weryfikator-class-report.html]
                                           [LINES ...]

Debian's python, for Debian's selenium and Chromium. Makes Interactions report downloads of so
many lines (10,000 and 100,000 unless given), as Moodle writes them, for a class that ran the
exercise in every way the page counts (finished runs, refusals with each cause, runs left
half-way, students with no attempt), then gives each to the page through its file picker in a
fresh Chromium and reports:
- the time from the file given to the class shown;
- the longest task on the page's thread meanwhile (the page answers clicks between tasks);
- whether a click answered meanwhile: the time from a click on the language switch, made while
  the file is read, to its handler;
- the browser's memory at the end (the proportional set sizes of all its processes: a file of
  ten lines gives the browser's own).
"""
import csv
import io
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

from engines import Chromium, wait_for  # noqa: E402

STEPS = ["d_obl", "Theta_alfa", "Lambda_alfa", "EJ_alfa", "E_alfa", "Theta_beta", "Lambda_beta",
         "EJ_beta", "E_beta", "Z"]
ANSWERS = ["282", "7.2", "70.69", "2.812", "17550", "6.4", "62.8685", "3.1619", "19737", "42"]
# What students do: the steps they get through, and the refusals on the way (id suffix, value).
KINDS = [
    (10, []),
    (10, [("Lambda_alfa", "RAD", "447.63")]),
    (10, [("Theta_alfa", "comma", "7,2"), ("Lambda_alfa", "GRAD", "63.6510")]),
    (4, [("d_obl", "", "abc"), ("Theta_alfa", "other-line", "6.4")]),
    (2, []),
    (0, None),
]


def download(lines):
    """An Interactions report of so many lines (the header one of them), with every column."""
    most = 13
    header = ["Imię / Nazwisko", "Adres e-mail", "Próba", "Rozpoczęte o", "Ostatni dostęp o",
              "Wynik", "Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia"]
    for index in range(most):
        header += [f"Pytanie {index}", f"Odpowiedź {index}", f"Prawidłowa odpowiedź {index}",
                   f"Wynik {index}"]
    rows = []
    for number in range(lines - 1):
        reached, refusals = KINDS[number % len(KINDS)]
        name, email = f"Student {number:06}", f"s{number:06}@example.edu"
        if refusals is None:
            rows.append([name, email, "-", "-", "-", "-", "Nie próbowano"] + [""] * (4 * most))
            continue
        cells = []
        for step, answer in zip(STEPS[:reached], ANSWERS):
            for refused_step, cause, value in refusals:
                if refused_step == step:
                    cells += [f"{step}-{cause}" if cause else step, value, "", "wrong"]
            cells += [step, answer, "", "correct"]
        finished = reached == len(STEPS)
        rows.append([name, email, "1", "Sunday, 13 December 2026, 3:35 AM",
                     "Sunday, 13 December 2026, 3:36 AM", "100" if finished else "0",
                     "100/100" if finished else "Niepełne"] +
                    (cells + [""] * (4 * most))[:4 * most])
    out = io.StringIO()
    csv.writer(out, delimiter="\t", lineterminator="\n").writerows([header] + rows)
    return out.getvalue()


WATCH = """
window.benchLongest = 0;
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) {
    window.benchLongest = Math.max(window.benchLongest, entry.duration);
  }
}).observe({ type: 'longtask', buffered: true });
"""


def proportional_kb(pid):
    """A process's proportional set size: its own pages, and its share of those it shares (the
    resident sizes of Chromium's processes, added up, would count its libraries many times)."""
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as file:
            return next(int(line.split()[1]) for line in file if line.startswith("Pss:"))
    except (OSError, StopIteration):
        return 0


def browser_memory_mb(driver):
    """The memory of Chromium's processes (proportional set sizes), in MB."""
    tree = subprocess.run(["ps", "-e", "-o", "pid=,ppid="], capture_output=True, text=True,
                          check=True).stdout.split("\n")
    children = {}
    for line in tree:
        parts = line.split()
        if len(parts) == 2:
            children.setdefault(int(parts[1]), []).append(int(parts[0]))
    total, todo = 0, list(children.get(driver.service.process.pid, []))
    while todo:
        process = todo.pop()
        total += proportional_kb(process)
        todo += children.get(process, [])
    return total // 1024


def measure(page, lines):
    text = download(lines)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as file:
        file.write(text)
        path = file.name
    engine = Chromium()
    try:
        engine.open(page)
        wait_for(lambda: engine.script("return document.getElementById('file') !== null"), "the page")
        engine.script(WATCH)
        begun = time.monotonic()
        engine.driver.find_element("id", "file").send_keys(path)
        # A click made while the file is read, and when its handler ran.
        engine.script("window.benchClicked = performance.now();"
                      "document.getElementById('language-en').addEventListener('click', () => {"
                      "  window.benchAnswered = performance.now(); }, { once: true });"
                      "setTimeout(() => document.getElementById('language-en').click(), 0)")
        wait_for(lambda: engine.script("return !document.getElementById('results').hidden"),
                 "the class shown", seconds=600)
        shown = time.monotonic() - begun
        longest, clicked = engine.script(
            "return [window.benchLongest, window.benchAnswered - window.benchClicked]")
        rows = engine.script("return document.querySelectorAll('#students tbody tr').length")
        memory = browser_memory_mb(engine.driver)
    finally:
        engine.quit()
        os.unlink(path)
    print(f"{lines:>7} lines ({len(text) / 1e6:.1f} MB): shown after {shown:.2f} s; longest task "
          f"{longest:.0f} ms; a click answered after {clicked:.0f} ms; {rows} rows drawn; "
          f"browser {memory} MB")


def main(arguments):
    page = os.path.abspath(arguments[0] if arguments else "build/web/rtg-weryfikator-class-report.html")
    for lines in [int(argument) for argument in arguments[1:]] or [10_000, 100_000]:
        measure(page, lines)


if __name__ == "__main__":
    main(sys.argv[1:])
