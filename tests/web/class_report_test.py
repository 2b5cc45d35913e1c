"""The teacher's class report page, in a real browser engine, reading Moodle's Interactions
report downloads.

Usage: /usr/bin/python3 class_report_test.py ENGINE PAGE PACKAGE.zip ENGLISH_PACKAGE.zip
         SAMPLES_DIR SCREENSHOT_DIR
(ENGINE: chromium, webkit or firefox; webkit needs a display, so run it under xvfb-run)

The class is made by runs through the program: each student's lines are replayed by the SCORM
package's page in the Moodle-like test LMS (tests/web/moodle), whose bridge records the
interactions as in a course, and the LMS writes the report as Moodle does: Polish or English
headers, every column or a subset, responses HTML-escaped, a student with no attempt. The page
must give the counts and every student's row as the class was designed; read the two samples
Moodle's own player gave; say one sentence for a report of responses only, an empty file, a
file that is no report, another activity's report, a zip, zero bytes and an old .xls; read
the ODS and Excel downloads, as Moodle writes them and as LibreOffice saves them again; save
the students' table as CSV; read and draw the class itself where the browser gives it no worker; send nothing; and
pass axe-core.
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from browser_test import audit, contrast, controls_seen_and_named  # noqa: E402
from moodle_test import MoodleLike, Sco, launch, leave  # noqa: E402

TYPICAL = ["282", "7.2", "447.63", "70.69", "2.812", "17550", "6.4", "62.8685", "3.1619",
           "19737", "42"]
STEPS = ["d_obl", "Theta_alfa", "Lambda_alfa", "EJ_alfa", "E_alfa", "Theta_beta", "Lambda_beta",
         "EJ_beta", "E_beta", "Z"]
# The class: (key, name, email, the lines of each attempt). 63.6510 is the wavelength a
# calculator in grads gives for 7.2 degrees; 6.4 at K-alpha's angle is the other line's.
CLASS = [
    ("anna", "Anna Kowalska", "anna@example.edu", [TYPICAL, ["282", "7,2", "7.2"]]),
    ("bartosz", "Bartosz Żak", "bartosz@example.edu",
     [["282", "6.4", "7.2", "63.6510", "70.69"] + TYPICAL[4:]]),
    ("celina", "Celina O'Neill", "celina@example.edu", [['<b>"x"</b>', "282", "7.2"]]),
    ("dawid", "Dawid Nowak", "dawid@example.edu", []),
    ("ewa", "Ewa Lis", "ewa@example.edu", [["abc", "abc", "abc", "abc", "abc", "282"]]),
]
# What the page must count, for each step: right first time, refused in radians, in grads, with
# the other line's angle, with a comma, otherwise, never reached; each student's latest attempt.
LATEST_STEPS = {
    "d_obl": [2, 0, 0, 0, 0, 2, 1],
    "Theta_alfa": [1, 0, 0, 1, 1, 0, 2],
    "Lambda_alfa": [0, 0, 1, 0, 0, 0, 4],
    **{step: [1, 0, 0, 0, 0, 0, 4] for step in STEPS[3:]},
}
# Every attempt: Anna's first (the typical run, radians at Lambda_alfa) counts as well.
EVERY_STEP = {
    "d_obl": [3, 0, 0, 0, 0, 2, 1],
    "Theta_alfa": [2, 0, 0, 1, 1, 0, 2],
    "Lambda_alfa": [0, 1, 1, 0, 0, 0, 4],
    **{step: [2, 0, 0, 0, 0, 0, 4] for step in STEPS[3:]},
}
# Students, attempts, completed, not completed, not attempted: each student's latest attempt.
SUMMARY = ["5", "5", "1", "3", "1"]
# Each student's best attempt, as the gradebook has it (the default view): Anna's first, the
# typical run, finished with radians refused at Lambda_alfa.
BEST_SUMMARY = ["5", "5", "2", "2", "1"]
BEST_STEPS = {
    "d_obl": [2, 0, 0, 0, 0, 2, 1],
    "Theta_alfa": [2, 0, 0, 1, 0, 0, 2],
    "Lambda_alfa": [0, 1, 1, 0, 0, 0, 3],
    **{step: [2, 0, 0, 0, 0, 0, 3] for step in STEPS[3:]},
}
# Each student's row, latest attempts, by name: name, attempt, progress, accepted values,
# refusals, causes, refused answers.
STUDENTS = {
    "pl": [
        ["Anna Kowalska", "2", "2/10", "282", "7.2"] + [""] * 8 + ["1", "przecinek",
                                                                  "Theta_alfa: 7,2"],
        ["Bartosz Żak", "1", "10/10", "282", "7.2", "70.69"] + TYPICAL[4:] +
        ["2", "grady, kąt drugiej linii", "Theta_alfa: 6.4 | Lambda_alfa: 63.6510"],
        ["Celina O'Neill", "1", "2/10", "282", "7.2"] + [""] * 8 + ["1", "", 'd_obl: <b>"x"</b>'],
        ["Dawid Nowak", "-", "0/10"] + [""] * 10 + ["0", "", ""],
        ["Ewa Lis", "1", "1/10", "282"] + [""] * 9 + ["5", "", "d_obl: abc | d_obl: abc | d_obl: abc"],
    ],
}
# Without the responses, the accepted values, the refused answers and the counts of refusals
# left out of the record are not in the report.
STUDENTS["no responses"] = [row[:3] + [""] * 10 + [refusals, causes, ""] for row, refusals, causes in
                            zip(STUDENTS["pl"], ["1", "2", "1", "0", "3"],
                                ["przecinek", "grady, kąt drugiej linii", "", "", ""])]
# From an .xlsx, or an ODS that a spreadsheet saved again, a typed number is the number it
# holds: Bartosz's 63.6510 is 63.651 there (Moodle's own ODS keeps what was typed).
STUDENTS["as numbers"] = [[cell.replace("63.6510", "63.651") for cell in row]
                          for row in STUDENTS["pl"]]
# The class sorted by progress, most first.
BY_PROGRESS = ["Bartosz Żak", "Anna Kowalska", "Celina O'Neill", "Ewa Lis", "Dawid Nowak"]


def class_reports(engine, lms):
    """Each student's attempts run through the program, then the report in several forms."""
    sco = Sco(engine)
    for key, _, _, attempts in CLASS:
        for number, lines in enumerate(attempts, 1):
            attempt = f"{key}/{number}"
            run = {"v": 2, "language": "pl", "lines": lines, "pauses": 1000, "ended": False,
                   "recorded": 0}
            lms.plant(attempt, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                                "cmi.suspend_data": json.dumps(run)})
            launch(engine, lms, attempt)
            done = "key" if lines[-1] == "42" else "reading"
            wait_for(lambda: sco.state() == done, f"{attempt} replayed", seconds=60)
            leave(engine, lms, f"{attempt} replayed")
    roster = json.dumps([[key, name, email] for key, name, email, _ in CLASS])
    reports = {}
    for language, columns in (("pl", "qras"), ("en", "qras"), ("pl", "qs"), ("en", "sq"),
                              ("pl", "rs"), ("en", "r")):
        query = urllib.parse.urlencode({"roster": roster, "lang": language, "columns": columns})
        with urllib.request.urlopen(f"{lms.origin}/moodle/report.php?{query}", timeout=10) as answer:
            reports[(language, columns)] = answer.read().decode("utf-8")
    # The ODS and Excel downloads of the default report, as Moodle writes them, and each as
    # LibreOffice saves it again in the other format.
    for office in ("ods", "xlsx"):
        query = urllib.parse.urlencode({"roster": roster, "lang": "pl", "columns": "qras",
                                        "format": office})
        with urllib.request.urlopen(f"{lms.origin}/moodle/report.php?{query}", timeout=10) as answer:
            reports[office] = answer.read()
    reports["ods as xlsx"] = resaved(reports["ods"], "ods", "xlsx")
    reports["xlsx as ods"] = resaved(reports["xlsx"], "xlsx", "ods")
    return reports


def resaved(data, suffix, office):
    """A spreadsheet opened by LibreOffice and saved in the other format."""
    with tempfile.TemporaryDirectory(prefix="rtg-office-") as folder:
        source = os.path.join(folder, f"report.{suffix}")
        with open(source, "wb") as file:
            file.write(data)
        saved = os.path.join(folder, "saved")
        subprocess.run(["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless",
                        "--convert-to", office, "--outdir", saved, source],
                       check=True, capture_output=True, timeout=300)
        with open(os.path.join(saved, f"report.{office}"), "rb") as file:
            return file.read()


def load(engine, text, name="report.txt", through="drop", raw=None):
    """The file given to the page as a teacher gives it: dropped on the page, or chosen in the
    file picker."""
    engine.script(
        "const [text, name, through, raw] = arguments;"
        "const bytes = raw === null ? [text] : [new Uint8Array(raw)];"
        "const transfer = new DataTransfer();"
        "transfer.items.add(new File(bytes, name, {type: 'text/plain'}));"
        "document.getElementById('message').textContent = 'waiting';"
        "if (through === 'drop') {"
        "  document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,"
        "                                                    cancelable: true}));"
        "} else {"
        "  const input = document.getElementById('file');"
        "  input.files = transfer.files;"
        "  input.dispatchEvent(new Event('change', {bubbles: true}));"
        "}", text, name, through, raw)
    wait_for(lambda: engine.script("return document.getElementById('message').textContent") != "waiting",
             f"the page reading {name}")


def message(engine):
    return engine.script("return document.getElementById('message').textContent")


def table(engine, table_id):
    return engine.script(
        "return [...document.querySelectorAll(`#${arguments[0]} tbody tr`)].map((row) =>"
        " [...row.children].map((cell) => cell.textContent))", table_id)


def summary(engine):
    return engine.script("return [...document.querySelectorAll('#summary dd')].map((d) => d.textContent)")


def redrawn(engine, action):
    """Does action, then waits for the class to be drawn again: the page asks the worker that
    keeps the class for what to draw."""
    drawings = "return document.getElementById('results').dataset.drawn || ''"
    before = engine.script(drawings)
    shown = not engine.script("return document.getElementById('results').hidden")
    action()
    if shown:  # with no class shown, there is nothing to draw again
        wait_for(lambda: engine.script(drawings) != before, "the class drawn again")


def choose(engine, attempts):
    redrawn(engine, lambda: engine.script(
        "const radio = document.querySelector(`input[name=attempts][value=${arguments[0]}]`);"
        "radio.checked = true; radio.dispatchEvent(new Event('change', {bubbles: true}))", attempts))


def check_class(engine, what, rows="pl"):
    """The class, each student's latest attempt, then each one's best, which the view is left
    at."""
    check(message(engine) == "", f"{what}: a message: {message(engine)!r}")
    choose(engine, "best")
    check(summary(engine) == BEST_SUMMARY, f"{what}: the class, best attempts {summary(engine)}")
    steps = {row[0]: [int(cell) for cell in row[1:]] for row in table(engine, "steps")}
    check(steps == BEST_STEPS, f"{what}: the steps' counts, best attempts:\n  {steps}")
    anna = [row[:4] for row in table(engine, "students") if row[0] == "Anna Kowalska"]
    check(anna == [["Anna Kowalska", "1", "Zakończone", "10/10"]],
          f"{what}: Anna's best attempt {anna}")
    choose(engine, "latest")
    check(summary(engine) == SUMMARY, f"{what}: the class {summary(engine)}")
    steps = {row[0]: [int(cell) for cell in row[1:]] for row in table(engine, "steps")}
    check(list(steps) == STEPS, f"{what}: the steps {list(steps)}")
    check(steps == LATEST_STEPS, f"{what}: the steps' counts, latest attempts:\n  {steps}")
    # Shown: name, attempt, status, progress, step reached, refusals, causes, the accepted values,
    # the refused answers.
    shown = table(engine, "students")
    students = [row[:2] + [row[3]] + row[7:17] + row[5:7] + row[17:] for row in shown]
    reached = {row[0]: row[4] for row in shown}
    check(reached == {"Anna Kowalska": "Lambda_alfa", "Bartosz Żak": "", "Celina O'Neill": "Lambda_alfa",
                      "Dawid Nowak": "", "Ewa Lis": "Theta_alfa"}, f"{what}: the steps reached {reached}")
    check(students == STUDENTS[rows], f"{what}: the students' rows:\n  " +
          "\n  ".join(map(str, students)))
    bartosz = [row[2] for row in table(engine, "students") if row[0] == "Bartosz Żak"]
    check(bartosz == ["Zakończone"],
          f"{what}: the status of an attempt with a score: {bartosz}")
    choose(engine, "best")


def edges_and_news(engine, before_a_file):
    """What a low-vision or blind teacher needs beyond axe. Before a file: what both pages owe
    (controls_seen_and_named), the file button among the controls and the message line the
    region for news. With a class: what was read said to a screen reader; each bar of the
    chart edged at 3:1 or more and named beside its value, light and dark."""
    if before_a_file:
        controls_seen_and_named(engine, "button, .file-button", "message")
        return
    news = engine.text_of("spoken")
    check(news.startswith("Przeczytane pliki: report.txt. Studentów: 5, podejść: 5"),
          f"{engine.name}: what was read, as a screen reader is told it: {news!r}")
    for scheme in ("light", "dark"):
        engine.emulate(scheme=scheme)
        # The chart's rectangles after the legend's seven keys are its bars.
        bars = engine.script(
            "const page = getComputedStyle(document.body).backgroundColor;"
            "return [...document.querySelectorAll('#chart rect')].slice(7).map((bar) =>"
            "  [getComputedStyle(bar).stroke, page, bar.nextElementSibling.textContent])")
        faint = [bar for bar in bars if contrast(bar[0], bar[1]) < 3]
        check(bars and not faint, f"{engine.name}, {scheme}: chart bars edged below 3:1: {faint[:3]}")
        unnamed = [bar[2] for bar in bars if not re.fullmatch(r"\d+ \D+", bar[2])]
        check(not unnamed, f"{engine.name}, {scheme}: bars named by colour alone: {unnamed[:3]}")
    engine.emulate()


def generated_reports(engine, reports, screenshots):
    check(engine.script("return document.querySelector('input[name=attempts]:checked').value")
          == "best", "the default view is not each student's best attempt, as the gradebook's")
    edges_and_news(engine, before_a_file=True)
    load(engine, reports[("pl", "qras")])
    edges_and_news(engine, before_a_file=False)
    check_class(engine, "every column, Polish headers")
    news = engine.text_of("spoken")
    check(news.startswith("Pokazano: najwyższe każdego studenta"),
          f"{engine.name}: a change of view, as a screen reader is told it: {news!r}")
    engine.screenshot(f"{screenshots}/class-report-{engine.name}.png")
    audit(engine, "on the class report")
    choose(engine, "all")
    steps = {row[0]: [int(cell) for cell in row[1:]] for row in table(engine, "steps")}
    check(steps == EVERY_STEP, f"the steps' counts, every attempt:\n  {steps}")
    rows = table(engine, "students")
    check([row[:2] for row in rows] == [["Anna Kowalska", "1"], ["Anna Kowalska", "2"],
                                        ["Bartosz Żak", "1"], ["Celina O'Neill", "1"],
                                        ["Dawid Nowak", "-"], ["Ewa Lis", "1"]],
          f"every attempt: the rows {[row[:2] for row in rows]}")
    choose(engine, "latest")
    redrawn(engine, lambda: engine.script(
        "document.querySelector('#students button[data-sort=progress]').click()"))
    order = [row[0] for row in table(engine, "students")]
    check(order == BY_PROGRESS, f"sorted by progress: {order}")
    redrawn(engine, lambda: engine.script(
        "document.querySelector('#students button[data-sort=name]').click()"))
    engine.emulate(medium="print")
    printed = engine.script("return ['drop', 'tools', 'results'].map((id) =>"
                            " getComputedStyle(document.getElementById(id)).display)")
    check(printed[:2] == ["none", "none"] and printed[2] != "none",
          f"printed with the file's controls, or without the results: {printed}")
    engine.emulate()
    printed_to_pdf(engine, screenshots)
    saved = engine.download("save", "rtg-weryfikator-studenci.csv").decode("utf-8")
    # For a Polish spreadsheet: split at ';', decimal commas.
    check(saved.startswith("\ufeff\"Imię i nazwisko\";\"Adres e-mail\";\"Podejście\""),
          f"the CSV's header: {saved[:80]!r}")
    check('"Bartosz Żak";"bartosz@example.edu";"1";"Zakończone";"10 / 10";"";"282";"7,2";"70,69"'
          in saved,
          "the CSV lacks a student's row, or its numbers are not as a Polish spreadsheet reads them")
    check(saved.count("\r\n") == 6, f"the CSV has {saved.count(chr(13) + chr(10))} lines")
    for key, what, rows in ((("en", "qras"), "every column, English headers", "pl"),
                            (("pl", "qs"), "question and result, Polish", "no responses"),
                            (("en", "sq"), "result and question, English", "no responses")):
        load(engine, reports[key], through="picker")
        check_class(engine, what, rows)
    for key in (("pl", "rs"), ("en", "r")):
        load(engine, reports[key])
        check("Summary of question i Summary of result" in message(engine),
              f"{key}: no word to tick the summaries of question and result: {message(engine)!r}")
        check(engine.script("return document.getElementById('results').hidden"),
              f"{key}: results shown without the questions")


def office_files(engine, reports):
    """Moodle's ODS and Excel downloads of the class, and each saved again by LibreOffice in
    the other format: the same class as the text download."""
    for key, name, rows in (("ods", "report.ods", "pl"), ("xlsx", "report.xlsx", "as numbers"),
                            ("ods as xlsx", "resaved.xlsx", "as numbers"),
                            ("xlsx as ods", "resaved.ods", "as numbers")):
        load(engine, None, name, raw=list(reports[key]))
        check_class(engine, f"the {key} download", rows)


def without_a_worker(engine, page, reports):
    """Where the browser gives the page no worker, the page reads and keeps the class itself, and
    draws it as the worker would have had it drawn."""
    engine.open(page)
    wait_for(lambda: engine.script("return document.getElementById('file') !== null"),
             "the page set up again")
    engine.script("window.Worker = undefined")
    load(engine, reports[("pl", "qras")])
    check_class(engine, "without a worker")


def printed_to_pdf(engine, screenshots):
    """The report printed to a PDF and read back: A4 landscape, every column of the students'
    table with its last values, nothing to click."""
    if engine.print_pdf is None:
        print(f"{engine.name}: its driver prints no PDF; the print style is checked above")
        return
    path = os.path.join(screenshots, f"class-report-{engine.name}.pdf")
    engine.print_pdf(path)
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    check(size and abs(float(size[1]) - 841.89) < 2 and abs(float(size[2]) - 595.28) < 2,
          f"printed on {size and size[0]}, not A4 landscape")
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout
    missing = [word for word in STEPS + ["Postęp", "Przyczyny", "19737", "Theta_alfa: 6.4",
                                         "Lambda_alfa: 63.6510", "Kto potrzebuje pomocy"]
               if word not in text]
    check(not missing, f"{engine.name}: the printed report lacks {missing}")
    shown = [word for word in ("English", "Wybierz plik", "Zapisz tabelę", "Drukuj") if word in text]
    check(not shown, f"{engine.name}: the printed report shows {shown}")


def tsv(text):
    """A download's rows, as Moodle's fputcsv wrote them."""
    return list(csv.reader(io.StringIO(text), delimiter="\t"))


def as_text(rows, delimiter="\t", line_end="\n"):
    out = io.StringIO()
    csv.writer(out, delimiter=delimiter, lineterminator=line_end).writerows(rows)
    return out.getvalue()


def altered(text, change):
    """The download with its rows changed by change(header, rows)."""
    header, *rows = tsv(text)
    change(header, rows)
    return as_text([header] + rows)


def row_of(rows, name, attempt):
    return next(row for row in rows if row[0] == name and row[2] == attempt)


def interaction(row, index, question, response, result):
    """Question, response, right answer and result of an interaction in a download with every
    column."""
    row[7 + 4 * index:11 + 4 * index] = [question, response, "", result]


def foreign_rows(header, rows):
    """Rows that are not ours: another activity's, and ones a student wrote from the browser's
    console, with ids and results of another shape."""
    for number, (question, result) in enumerate((("Q_gamma", "correct"), ("D_OBL", "correct"),
                                                 ("lambda_alfa", "wrong"), ("d_obl", "0.5"),
                                                 ("d_obl", "Correct")), 1):
        row = [f"Intruz {number}", f"intruz{number}@example.edu", "1", "-", "-", "0", "Niepełne"] + \
            [""] * (len(header) - 7)
        interaction(row, 0, question, "282", result)
        rows.append(row)


def second_run(header, rows):
    """Celina's attempt holds a second run, begun after a switch of language: its d_obl is right
    first time within it."""
    interaction(row_of(rows, "Celina O'Neill", "1"), 3, "d_obl", "282", "correct")


def finished_yet_incomplete(header, rows):
    """The one attempt that reached Z says Incomplete."""
    row_of(rows, "Bartosz Żak", "1")[6] = "Niepełne"


def shared_name_without_identity(header, rows):
    """No identity column, and Ewa is another Anna Kowalska."""
    for row in [header] + rows:
        del row[1]
    for row in rows:
        if row[0] == "Ewa Lis":
            row[0] = "Anna Kowalska"


def nobody_answered(header, rows):
    """Attempts opened, nothing answered in any."""
    for row in rows:
        row[7:] = [""] * (len(row) - 7)
        if row[2] != "-":
            row[5:7] = ["0", "Niepełne"]


def cut_in_a_line(text):
    return text[:text.rindex("\n", 0, len(text) - 1) + 40]


# The trust cases: each download, what the class must be (best attempts) and what the page must
# say beside it, or the sentence it must say instead.
def trust_cases(text):
    return [
        ("rows not ours", altered(text, foreign_rows), None, BEST_SUMMARY, "wiersze – 5"),
        ("two runs in an attempt", altered(text, second_run), None, BEST_SUMMARY, ""),
        ("a finished attempt saying Incomplete", altered(text, finished_yet_incomplete), None,
         BEST_SUMMARY, ""),
        ("one name, two students", altered(text, shared_name_without_identity), None,
         BEST_SUMMARY, "po kolejności ich prób"),
        ("nobody has answered", altered(text, nobody_answered), None,
         ["5", "5", "0", "4", "1"], "Nikt jeszcze nie odpowiedział"),
        ("re-saved as Unicode text", None, list(("\ufeff" + text).encode("utf-16-le")),
         BEST_SUMMARY, ""),
        ("re-saved as Windows-1250", None, list(text.encode("cp1250")), BEST_SUMMARY, ""),
        ("re-saved with ;", as_text(tsv(text), ";", "\r\n"), None, BEST_SUMMARY, ""),
        ("re-saved with ,", as_text(tsv(text), ","), None, BEST_SUMMARY, ""),
        ("a tab ending every line", text.replace("\n", "\t\n"), None, BEST_SUMMARY, ""),
    ]


def trust(engine, reports):
    """Downloads as teachers really get them, or as students can make them."""
    text = reports[("pl", "qras")]
    for what, altered_text, raw, wanted, said in trust_cases(text):
        load(engine, altered_text or "", f"{what}.txt", raw=raw)
        check(message(engine) == "" and summary(engine) == wanted,
              f"{what}: {message(engine)!r}, the class {summary(engine)}")
        note = engine.text_of("note")
        read = f"Przeczytane pliki: {what}.txt."
        check(note.startswith(read), f"{what}: the file read not named: {note!r}")
        rest = note[len(read):].strip()
        check((said in rest) if said else rest == "", f"{what}: the note {note!r}")
    # Each run judged on its own: Celina's second run has d_obl right first time.
    load(engine, altered(text, second_run))
    d_obl = next(row for row in table(engine, "steps") if row[0] == "d_obl")
    check(int(d_obl[1]) == BEST_STEPS["d_obl"][0] + 1, f"two runs: d_obl right first time {d_obl}")
    # A file cut short: one sentence, and the last file's results gone.
    load(engine, text)
    load(engine, cut_in_a_line(text), "cut.txt")
    hidden = engine.script("return document.getElementById('results').hidden")
    check("urywa się" in message(engine) and hidden,
          f"a file cut short: {message(engine)!r}, the last results hidden: {hidden}")
    # What a student typed, or an identity field, must not run as a formula in the teacher's
    # spreadsheet; the identity fields come unescaped.
    def planted(header, rows):
        row = row_of(rows, "Celina O'Neill", "1")
        row[0] = '=HYPERLINK("http://example.com/x","klik")'
        row[1] = "o&#039;neill@example.edu"
        ewa = row_of(rows, "Ewa Lis", "1")
        ewa[1] = "+ewa@example.edu"
        # An accepted value typed with its sign: a number, not a formula.
        accepted = next(at for at in range(7, len(ewa), 4)
                        if ewa[at] == "d_obl" and ewa[at + 3] == "correct")
        ewa[accepted + 1] = "+" + ewa[accepted + 1]
    load(engine, altered(text, planted))
    # In English, so that the file has a name of its own among the downloads.
    engine.click("language-en")
    saved = engine.download("save", "rtg-weryfikator-students.csv").decode("utf-8")
    engine.click("language-pl")
    ewa_line = next(line for line in saved.split("\r\n") if line.startswith('"Ewa Lis"'))
    check('"1 / 10","Theta_alfa","282",' in ewa_line,
          f"Ewa's progress, step reached and accepted value signed with +: {ewa_line!r}")
    check('"\'=HYPERLINK(""http://example.com/x"",""klik"")","o\'neill@example.edu"' in saved and
          '"\'+ewa@example.edu"' in saved and '"=' not in saved and '"+' not in saved,
          f"the CSV's planted formulas or escaped identities: {saved[-400:]!r}")
    # The same file chosen again, changed since, is read again: the picker holds no file once
    # a file has been read.
    load(engine, text, through="picker")
    check(engine.script("return document.getElementById('file').value") == "",
          "the picker still holds the file read, so choosing it again would read nothing")


def load_files(engine, texts):
    """Several downloads chosen at once."""
    engine.script(
        "const transfer = new DataTransfer();"
        "arguments[0].forEach((text, index) => transfer.items.add("
        "  new File([text], `report-${index}.txt`, {type: 'text/plain'})));"
        "document.getElementById('message').textContent = 'waiting';"
        "const input = document.getElementById('file');"
        "input.files = transfer.files;"
        "input.dispatchEvent(new Event('change', {bubbles: true}));", texts)
    wait_for(lambda: message(engine) != "waiting", "the page reading the downloads")


def action(engine, reports):
    """Who needs help, first, least far first; what the class typed, per step; the downloads of
    both activities as one class."""
    load(engine, reports[("pl", "qras")])
    choose(engine, "best")
    helped = engine.script("return [...document.querySelectorAll('#help li')].map((li) => li.textContent)")
    check(helped == ["Dawid Nowak: bez próby", "Ewa Lis: krok Theta_alfa",
                     "Celina O'Neill: krok Lambda_alfa"],
          f"who needs help: {helped}")
    typed = engine.script("return [...document.querySelectorAll('#typed li')].map((li) => li.textContent)")
    check(typed == ["d_obl: abc ×3; <b>\"x\"</b> ×1", "Theta_alfa: 6.4 ×1 kąt drugiej linii",
                    "Lambda_alfa: 447.63 ×1 radiany; 63.6510 ×1 grady"],
          f"what they typed: {typed}")
    # On a laptop's screen, what tells who needs help is in view without scrolling sideways.
    engine.resize(1366, 768)
    hidden = engine.script(
        "const box = document.querySelector('#students').parentElement.getBoundingClientRect();"
        "const heads = [...document.querySelectorAll('#students thead th')];"
        "return arguments[0].filter((title) => !heads.some((th) => th.textContent === title &&"
        "  th.getBoundingClientRect().right <= box.right + 1))",
        ["Imię i nazwisko", "Postęp", "Krok", "Odrzucone", "Przyczyny"])
    check(hidden == [], f"at 1366 px, the students' columns missing or out of view: {hidden}")
    engine.resize(1280, 900)
    polish, english = tsv(reports[("pl", "qras")]), tsv(reports[("en", "qras")])
    without_ewa = [row for row in polish if row[0] != "Ewa Lis"]
    ewa_and_dawid = [english[0]] + [row for row in english[1:] if row[0] in ("Ewa Lis", "Dawid Nowak")]
    english_title = "Calculation verifier for exercise no. 2 - X-ray diffraction"
    ewa_and_dawid[0] = ewa_and_dawid[0][:6] + [english_title] + ewa_and_dawid[0][7:]
    load_files(engine, [as_text(without_ewa), as_text(ewa_and_dawid)])
    check(message(engine) == "" and summary(engine) == BEST_SUMMARY,
          f"both activities' downloads as one class: {message(engine)!r}, {summary(engine)}")
    # Which activity each attempt is of, and the files read; the same download chosen twice
    # counts once, and the page says so.
    activities = {row[0]: row[1] for row in table(engine, "students")}
    check(activities == {"Anna Kowalska": "polska", "Bartosz Żak": "polska",
                         "Celina O'Neill": "polska", "Dawid Nowak": "polska", "Ewa Lis": "angielska"},
          f"both activities: the activity of each row {activities}")
    note = engine.text_of("note")
    check(note.startswith("Przeczytane pliki: report-0.txt, report-1.txt."),
          f"both activities: the files read {note!r}")
    load_files(engine, [as_text(polish), as_text(polish)])
    check(summary(engine) == BEST_SUMMARY and "policzono raz (powtórzeń: 5)" in engine.text_of("note"),
          f"the same download twice: {summary(engine)}, {engine.text_of('note')!r}")


def many_students(engine, reports, screenshots):
    """A class of 250: its table drawn a hundred rows at a time, with the way to the others;
    on paper, every row."""
    header, *rows = tsv(reports[("pl", "qras")])
    big = [header] + [[f"{row[0]} {copy:03}", f"{copy:03}{row[1]}"] + row[2:]
                      for copy in range(50) for row in rows]
    load(engine, as_text(big))
    drawn = lambda: [row[0] for row in table(engine, "students")]  # noqa: E731
    first = drawn()
    check(len(first) == 100 and engine.text_of("pages-shown") == "Wiersze 1–100 z 250",
          f"a class of 250: {len(first)} rows drawn, {engine.text_of('pages-shown')!r}")
    redrawn(engine, lambda: engine.click("next"))
    check(drawn()[0] not in first and engine.text_of("pages-shown") == "Wiersze 101–200 z 250",
          f"the next rows: {engine.text_of('pages-shown')!r}")
    redrawn(engine, lambda: engine.click("previous"))
    check(drawn() == first, "back to the first rows")
    audit(engine, "on a class of 250, in pages of rows")
    if engine.print_pdf is not None:
        path = os.path.join(screenshots, f"class-report-{engine.name}-250.pdf")
        engine.print_pdf(path)
        text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True,
                              check=True).stdout
        printed = sum(1 for copy in range(50) for name in ("Ewa Lis", "Dawid Nowak")
                      if f"{name} {copy:03}" in text)
        check(printed == 100, f"{engine.name}: {printed} of 100 such rows printed")
    bigger_than_kept_beside_the_page(engine, header, rows, screenshots)


def bigger_than_kept_beside_the_page(engine, header, rows, screenshots):
    """A class of 1,200: the browser's own print command prints the rows shown and says so on
    paper; the page's Print button prints every row."""
    if engine.print_pdf is None:
        return
    big = [[f"{row[0]} {copy:03}", f"{copy:03}{row[1]}"] + row[2:] for copy in range(240)
           for row in rows]
    load(engine, as_text([header] + big))
    path = os.path.join(screenshots, f"class-report-{engine.name}-1200.pdf")

    # Each row of the students' table shows its progress ("2/10") once; nothing else does.
    def printed():
        engine.print_pdf(path)
        text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True,
                              check=True).stdout
        return " ".join(text.split()), len(re.findall(r"\b\d+/10\b", text))

    text, count = printed()
    check("Wydrukowano wiersze 1–100 z 1200" in text and count == 100,
          f"{engine.name}: the browser's print of 1,200 rows: {count} rows, "
          f"and of the rest: {text[-200:]!r}")
    engine.script("window.print = () => { window.rtgPrinted = true; }")
    engine.click("print")
    wait_for(lambda: engine.script("return window.rtgPrinted === true"), "the Print button")
    text, count = printed()
    check(count == 1200 and "Wydrukowano" not in text,
          f"{engine.name}: the Print button printed {count} of 1,200 rows")


def samples(engine, samples_dir):
    with open(os.path.join(samples_dir, "interactions-report-every-column.txt"), encoding="utf-8") as file:
        load(engine, file.read())
    check(summary(engine) == ["3", "4", "3", "0", "0"], f"the sample, best: the class {summary(engine)}")
    choose(engine, "latest")
    check(summary(engine) == ["3", "4", "2", "1", "0"], f"the sample: the class {summary(engine)}")
    steps = {row[0]: [int(cell) for cell in row[1:]] for row in table(engine, "steps")}
    check(steps["d_obl"] == [2, 0, 0, 0, 0, 1, 0] and steps["Lambda_alfa"] == [0, 2, 0, 0, 0, 0, 1]
          and steps["Z"] == [1, 0, 0, 0, 0, 0, 2], f"the sample's steps: {steps}")
    with open(os.path.join(samples_dir, "interactions-report-response-only.txt"), encoding="utf-8") as file:
        load(engine, file.read())
    check("Summary of question i Summary of result" in message(engine),
          f"the responses-only sample: {message(engine)!r}")
    choose(engine, "best")


def program_zip():
    """A zip archive that is no spreadsheet, as the program's own zip is."""
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as made:
        made.writestr("rtg-weryfikator/README.txt", "rtg-weryfikator\n" * 50)
        made.writestr("rtg-weryfikator/rtg-weryfikator.exe", bytes(range(256)) * 40)
    return archive.getvalue()


def not_reports(engine):
    engine.click("language-en")
    for text, raw, name, words in (
            ("", None, "empty.txt", "empty"),
            ("   \n\n", None, "blank.txt", "empty"),
            ("a,b,c\n1,2,3\n", None, "grades.csv", "not a Moodle Interactions report"),
            (None, [0x50, 0x4B, 3, 4, 20, 0, 6, 0, 8, 0], "report.xlsx", "could not be read"),
            (None, list(program_zip()), "program.zip", "zip archive"),
            (None, [0] * 70000, "zeros.txt", "zero bytes"),
            (None, [0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1] + [0] * 504, "report.xls",
             "old format"),
            (None, [0xFF, 0xFE, 0, 1, 2, 3], "binary.bin", "not a Moodle Interactions report"),
            ("Name\tEmail address\tAttempt\tStarted on\tLast accessed on\tScore\tQuiz\t"
             "Question 0\tResponse 0\tRight answer 0\tResult 0\n"
             "Ann\ta@x\t1\tx\tx\t0\tCompleted\tq1_color\tblue\t\tcorrect\n", None, "other.txt",
             "another activity")):
        load(engine, text or "", name, raw=raw)
        check(words in message(engine), f"{name}: {message(engine)!r}")
        check(engine.script("return document.getElementById('results').hidden"),
              f"{name}: results shown")
    # A gigabyte file of zero bytes, and one that begins with something else, chosen from the
    # disk (each sparse, so that neither takes the disk's room): neither is read whole.
    with tempfile.TemporaryDirectory(prefix="rtg-huge-") as folder:
        for start, words in ((b"", "zero bytes"), (b"Name\t", "bigger than any")):
            path = os.path.join(folder, f"huge-{len(start)}.txt")
            with open(path, "wb") as file:
                file.write(start)
                file.truncate(1 << 30)
            engine.script("document.getElementById('message').textContent = 'waiting'")
            engine.choose_file("file", path)
            wait_for(lambda: message(engine) != "waiting", "the page given a gigabyte")
            check(words in message(engine), f"a gigabyte beginning {start!r}: {message(engine)!r}")
    engine.click("language-pl")
    check("Ten plik" in message(engine) or "To raport" in message(engine),
          f"the sentence did not follow the language: {message(engine)!r}")


def main(engine_name, page, package, english_package, samples_dir, screenshots):
    lms = MoodleLike(package, english_package)
    engine = ENGINES[engine_name]()
    engine.screenshots = screenshots
    try:
        reports = class_reports(engine, lms)
        engine.open(page)
        wait_for(lambda: engine.script("return document.readyState") == "complete", "the page")
        # Set up just after its first paint, the file input put in with its handlers.
        wait_for(lambda: engine.script("return document.getElementById('file') !== null"),
                 "the page set up")
        # What the browser asked for while the class was run in the LMS is not the page's.
        before = set(engine.network_requests())
        audit(engine, "before a report")
        generated_reports(engine, reports, screenshots)
        office_files(engine, reports)
        trust(engine, reports)
        action(engine, reports)
        many_students(engine, reports, screenshots)
        samples(engine, samples_dir)
        not_reports(engine)
        requests = [url for url in engine.network_requests() if url not in before]
        check(not requests, f"{engine.name}: network requests: {requests}")
        # The page opened again (the one request it makes), and given no worker.
        without_a_worker(engine, page, reports)
        errors = engine.driver_errors()
        check(not errors, f"{engine.name}: console errors: {errors}")
    finally:
        engine.quit()
        lms.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
