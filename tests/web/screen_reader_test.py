"""The page heard through a real screen reader, as a blind student hears it: Orca (screen_reader.py)
on the browser's window, what it speaks read from its log.

Usage: /usr/bin/python3 screen_reader_test.py ENGINE PAGE ANSWERS
(ENGINE: chromium or firefox, the engines Orca reads on Linux)

- A whole run in Polish with a refusal: each text the program writes is spoken, in order, as
  often as the transcript holds it, and nothing more is read again; neither the waiting state
  at each pause nor the page's own instruction at the key wait is spoken, nor the transcript's
  name before each text. The end is told with the buttons that follow. What is spoken in all
  stays near the transcript's length.
- A new run, and English asked for after the first answer: the question is spoken once;
  Escape goes back to the run, which is told; English asked for again, and chosen: a whole run
  in English, heard as the Polish one.

The student waits for each question to be spoken before answering, as a student listening does:
a key pressed stops Orca's speech and drops what it had still to say.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from browser_test import echoed  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

WORDS = {
    "pl": {"pausing": "Chwileczkę", "key": "Naciśnij dowolny klawisz albo dotknij strony",
           "transcript": "Przebieg programu", "ended": "Program zakończył działanie.",
           "buttons": ["Uruchom program ponownie", "Zapisz przebieg", "Drukuj"]},
    "en": {"pausing": "One moment", "key": "Press any key or tap the page",
           "transcript": "The program's dialogue", "ended": "The program has finished.",
           "buttons": ["Run the program again", "Save transcript", "Print"]},
}
SWITCH_QUESTION = "Start again in English? Your answers so far will be lost."
RESUMED = "Powrót do przebiegu."
# A refusal, typed before the first answer: not a number to the program.
REFUSED = "abc"
# What is spoken in all, against the transcript's own text: a little more, for what Orca says of
# the page as it loads and of the control in focus, and the end's words with the buttons' names.
AT_MOST_TIMES_THE_TRANSCRIPT = 1.2
BESIDE_THE_TRANSCRIPT = 600


def plain(text):
    return " ".join(text.split())


# Orca's own words for the window, the tab and the page it loads ("… frame", "… page tab",
# "Finished loading" and the title) and for the control in focus ("d_obl [pm] = entry", when a
# question renames the entry line): the page and its controls presented, not texts of the
# program's.
PRESENTED_BY_ORCA = re.compile(r"^Finished loading |\bdocument web\b|\bentry\b|"
                               r"\b(frame|page tab)\.?$")
# The page's name, which Orca says alone as the document takes the focus (the entry line put
# away at the closing request).
TITLES = ("Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia.",
          "Calculation verifier for exercise no. 2 - X-ray diffraction.")


class Listener:
    """What Orca has spoken since a mark, as one text, in the order spoken."""

    def __init__(self, reader):
        self.reader = reader
        self.start = reader.mark()

    def utterances(self):
        return self.reader.spoken()[self.start:]

    def texts(self):
        return [plain(said) for said in self.utterances() if not PRESENTED_BY_ORCA.search(said) and plain(said) not in TITLES]

    def heard(self):
        return " ".join(self.texts())

    def count(self, text):
        return count_in(self.heard(), plain(text))


def heard_in_time(condition, what, seconds=60):
    """Waits for something to be spoken; what was not is a failure, and the scenario goes on, so
    that all that was spoken is measured."""
    try:
        wait_for(condition, what, seconds=seconds)
    except AssertionError as failure:
        check(False, str(failure))


def count_in(heard, text):
    """How often text is heard as words of its own."""
    return len(re.findall(r"(?<!\w)" + re.escape(text) + r"(?!\w)", heard))


def program_lines(engine):
    """The transcript's lines that the program wrote (not the student's entries), in order."""
    written = engine.script(
        "return [...document.getElementById('transcript').childNodes]"
        ".filter((node) => !(node.classList && node.classList.contains('entry')))"
        ".map((node) => node.textContent).join('')")
    return [plain(line) for line in written.split("\n") if line.strip()]


def wait_until_heard(engine, listener, what):
    """The student answers once the question asked has been spoken as often as it was written."""
    prompt = plain(engine.script("return document.getElementById('prompt').textContent"))
    times = program_lines(engine).count(prompt)
    wait_for(lambda: listener.count(prompt) >= times, f"{what} spoken: {prompt!r}", seconds=60)


def answer_all(engine, listener, entries):
    for taken, entry in enumerate(entries):
        wait_for(lambda: engine.state() == "reading" and echoed(engine) == taken,
                 f"the prompt for {entry}", seconds=60)
        wait_until_heard(engine, listener, f"the question for {entry}")
        engine.type_line(entry)


def heard_once_through(engine, listener, language):
    """The run, from the listener's mark to its end, as the transcript has it."""
    words = WORDS[language]
    lines = program_lines(engine)
    ended = [words["ended"], *words["buttons"]]
    heard_in_time(lambda: all(listener.count(text) for text in ended),
                  f"{engine.name}, {language}: the end spoken")
    heard = listener.heard()
    where, missing = 0, []
    for line in lines:
        found = re.search(r"(?<!\w)" + re.escape(line) + r"(?!\w)", heard[where:])
        if found:
            where += found.end()
        else:
            missing.append(line)
    check(not missing, f"{engine.name}, {language}: not spoken, or out of order: {missing[:5]}")
    repeated = {line: count_in(heard, line) for line in set(lines)
                if count_in(heard, line) > lines.count(line)}
    check(not repeated, f"{engine.name}, {language}: spoken more often than written: "
                        f"{dict(list(repeated.items())[:5])}")
    for noise in (words["pausing"], words["key"]):
        check(listener.count(noise) == 0,
              f"{engine.name}, {language}: {noise!r} spoken {listener.count(noise)} times")
    check(count_in(heard, words["transcript"]) <= 1,
          f"{engine.name}, {language}: the transcript's name spoken "
          f"{count_in(heard, words['transcript'])} times")
    closing = re.search(re.escape(lines[-1]) + r".*" + re.escape(words["ended"]) + r".*" +
                        r".*".join(map(re.escape, words["buttons"])), heard)
    check(closing is not None,
          f"{engine.name}, {language}: the end is not told after the last text, with its "
          f"buttons: {heard[-300:]!r}")
    written = sum(len(line) for line in lines)
    spoken = sum(len(said) for said in listener.utterances())
    print(f"{engine.name}, {language}: {spoken} characters spoken for {written} written")
    check(spoken <= AT_MOST_TIMES_THE_TRANSCRIPT * written + BESIDE_THE_TRANSCRIPT,
          f"{engine.name}, {language}: {spoken} characters spoken for a transcript of {written}")


def end_the_run(engine, listener):
    wait_for(lambda: engine.state() == "key", "the closing request", seconds=60)
    request = program_lines(engine)[-1]
    heard_in_time(lambda: listener.count(request) >= 1,
                  f"{engine.name}: the closing request spoken: {request!r}")
    engine.press("Enter")
    wait_for(lambda: engine.state() == "ended", "the end of the run")


def polish_run(engine, reader, answers):
    listener = Listener(reader)
    engine.open(engine.page)
    answer_all(engine, listener, [REFUSED, *answers])
    end_the_run(engine, listener)
    heard_once_through(engine, listener, "pl")


def switch_then_english_run(engine, reader, answers):
    engine.click("again")
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 0, "the new run's prompt",
             seconds=60)
    listener = Listener(reader)
    wait_until_heard(engine, listener, "the new run's first question")
    engine.type_line(answers[0])
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 1, "the second prompt",
             seconds=60)
    asked = Listener(reader)
    engine.click("language-en")
    heard_in_time(lambda: asked.count(SWITCH_QUESTION) >= 1,
                  f"{engine.name}: the switch's question spoken")
    engine.press("Escape")
    heard_in_time(lambda: asked.count(RESUMED) >= 1,
                  f"{engine.name}: the return to the run spoken", seconds=15)
    check(engine.script("return document.getElementById('switch-question').hidden"),
          "Escape left the switch's question open")
    check(engine.active_id() == "entry", f"after Escape the focus is on {engine.active_id()!r}")
    check(asked.count(SWITCH_QUESTION) == 1,
          f"{engine.name}: the switch's question spoken {asked.count(SWITCH_QUESTION)} times: "
          f"{asked.utterances()}")
    if engine.script("return document.getElementById('switch-question').hidden"):
        engine.click("language-en")
    wait_for(lambda: engine.script("return !document.getElementById('switch-question').hidden"),
             "the switch's question again")
    english = Listener(reader)
    engine.click("switch-yes")
    answer_all(engine, english, answers)
    end_the_run(engine, english)
    heard_once_through(engine, english, "en")


def main(engine_name, page, answers_path):
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    reader = ScreenReader()
    engine = None
    try:
        engine = ENGINES[engine_name](screen_reader=reader)
        engine.page = page
        for scenario in (polish_run, switch_then_english_run):
            try:
                scenario(engine, reader, answers)
            except Exception as failure:  # noqa: BLE001 (each scenario is reported, and the rest run)
                check(False, f"{type(failure).__name__}: {str(failure).splitlines()[0]}")
        errors = engine.page_errors()
        check(not errors, f"{engine.name}: errors: {errors}")
    finally:
        if engine:
            engine.quit()
        reader.stop()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
