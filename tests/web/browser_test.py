"""The page in a real browser engine, used as a student uses it.

Usage: /usr/bin/python3 browser_test.py ENGINE PAGE EXPECTED_OUTPUT ANSWERS SCREENSHOT_DIR
                                        EXPECTED_ENGLISH_OUTPUT
(ENGINE: chromium, webkit or firefox; webkit needs a display, so run it under xvfb-run)

The same scenario in every engine. It types the typical run's answers (the first one during a
pause, ahead of its question), and checks the transcript against the program's own output with
each answer echoed after its prompt, that there are 21 pauses of about 2 s, the key that ends
the run (held down where the driver can repeat a key, and pressed again: it starts nothing),
the transcript saved as a file and printed alone, a new run started on purpose, and that
nothing reached the console's errors, the network, cookies or local storage. axe-core finds no
accessibility violation at the start, at a prompt, at the key wait or at the end, in the light
or the dark colour scheme. A second run is reloaded, as a phone reloads a discarded tab, after
an answer typed ahead, at a prompt and after the end, and goes on with the same transcript.
Saves screenshots, named after the engine, at desktop and phone width, and of the end in the
light and the dark colour scheme. At phone width with text at 200 %, the page reflows: nothing
scrolls sideways, and the heading and the entry line yield their room to the transcript. What
the tab keeps is checked when it comes back tampered with, long (replayed in linear time) or too
big to keep. The English edition: opened by its address (#en), a whole run in English with the
page's own words in English too and no accessibility violation, kept on reload, and a switch of
language half-way that starts a new run in the other language and says so. Last, the page in an
engine without DecompressionStream, as on older phones: it inflates its program itself and the
run goes on as anywhere; and a page whose program was damaged says so and ends.
"""
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from page_server import PageServer  # noqa: E402

PAUSES = 21
PAUSE_MS = 2000
# The observer notes each change when the page next runs its callbacks, which on a busy machine
# can be a while after the change. The page itself never ends a pause early; this only catches
# a pause skipped or cut short. (How exact the pauses are is the benchmark's business.)
SHORTEST_PAUSE_MS = 0.9 * PAUSE_MS
# A phone's width; an engine whose window cannot be as narrow is checked as narrow as it goes.
PHONE_WIDTH = 320
# How long keys that must change nothing are given to show that they changed something.
SETTLE_S = 0.5
# Keys that only modify others: alone, none of them is the key that ends the run.
MODIFIER_KEYS = ("Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "Fn", "FnLock",
                 "Hyper", "Super", "Symbol", "SymbolLock")
KEPT_RUN = "rtg-weryfikator-run"
LANGUAGE = "rtg-weryfikator-language"


def expected_screen(output, answers):
    """The program's output with each answer shown after the prompt that reads it."""
    screen = ""
    rest = output
    for answer in answers:
        prompt_end = rest.index("= \n") + 2
        screen += rest[:prompt_end] + answer + "\n"
        rest = rest[prompt_end:]
    return screen + rest


def pauses_of(states):
    """How long each pause may have lasted: from the last moment the page was seen free before it
    began to the next change of state. Under a busy machine a pause's start may be recorded late;
    a pause shorter than this was surely cut short."""
    lengths = []
    for (name, _, free_before), (_, end, _) in zip(states, states[1:]):
        if name == "pausing":
            lengths.append(end - free_before)
    return lengths


def echoed(engine):
    """How many entries a reading has taken (each is echoed into the transcript)."""
    return engine.script("return document.querySelectorAll('#transcript .entry').length")


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core",
                   "axe.min.js")


def axe_violations(engine):
    """axe-core's accessibility rules over the page as it stands: each violation, with where."""
    if not engine.script("return typeof axe !== 'undefined'"):
        with open(AXE, encoding="utf-8") as source:
            engine.script(source.read())
    with engine.long_scripts():
        return engine.script(
            "const results = await axe.run(document, {resultTypes: ['violations']});"
            "return results.violations.map((v) => `${v.id} (${v.impact}): `"
            "  + v.nodes.map((n) => n.target.join(' ')).join(', '));")


def audit(engine, moment):
    """axe-core's accessibility rules over the page as it stands, in the light and the dark
    colour scheme: every violation is a failure."""
    if not os.path.exists(AXE):
        check(False, f"no axe-core at {AXE}: run npm ci in tests/web")
        return
    for scheme in ("light", "dark"):
        engine.emulate(scheme=scheme)
        violations = axe_violations(engine)
        check(not violations, f"{engine.name}, accessibility {moment}, {scheme}: {violations}")
    engine.emulate()


def stored(engine):
    """How many items local storage holds, the keys of the tab's session storage, and the
    cookies."""
    return tuple(engine.script(
        "return [localStorage.length, Object.keys(sessionStorage).sort(), document.cookie]"))


def reload_and_compare(engine, wanted_state, when):
    """The transcript after a reload is the one the page showed as it went: read at pagehide,
    since a pause may end, and the run go on, between a look at the page and the reload."""
    engine.script("addEventListener('pagehide', () => sessionStorage.setItem('rtg-test-before',"
                  " document.getElementById('transcript').textContent))")
    engine.reload()
    wait_for(lambda: engine.state() == wanted_state, f"the run restored {when}")
    before = engine.script("const before = sessionStorage.getItem('rtg-test-before');"
                           "sessionStorage.removeItem('rtg-test-before'); return before")
    after = engine.transcript()
    check(after == before, f"reloaded {when}, the transcript differs:\n  before {before[-200:]!r}"
                           f"\n  after  {after[-200:]!r}")


def answer_prompts(engine, answers, first, last, at_first_prompt=None):
    """Answers the prompts from the one for answers[first] up to the one for answers[last - 1],
    each as it comes; `at_first_prompt` is called at the first of them, before it is answered."""
    for taken in range(first, last):
        wait_for(lambda: engine.state() == "reading" and echoed(engine) == taken,
                 f"the prompt for {answers[taken]}", seconds=60)
        if at_first_prompt and taken == first:
            at_first_prompt()
        engine.type_line(answers[taken])


def run_through_from(engine, answers, taken_so_far, at_first_prompt=None):
    """Answers each remaining prompt as it comes, then waits for the closing request."""
    answer_prompts(engine, answers, taken_so_far, len(answers), at_first_prompt)
    wait_for(lambda: engine.state() == "key", "the closing request", seconds=60)


def end_with_keys(engine, shown, answers, screenshots):
    """The student holds Enter at the closing request, so that it repeats (where the driver can
    repeat a key; elsewhere Enter is pressed once), then presses Enter twice and an arrow key:
    the run ends, and none of it starts a new one. Before that, the modifier keys alone end
    nothing. The summary comes only with the end."""
    check(summary_table(engine) is None, "a summary is shown before the end")
    for key in MODIFIER_KEYS:
        engine.script("document.activeElement.dispatchEvent(new KeyboardEvent('keydown',"
                      " {key: arguments[0], bubbles: true, cancelable: true}))", key)
    time.sleep(SETTLE_S)
    check(engine.state() == "key", "a modifier key alone ended the run")
    if engine.repeats_keys:
        engine.hold_enter(repeats=5)
    else:
        engine.press("Enter")
    wait_for(lambda: engine.state() == "ended", "the end of the run")
    check("Program zakończył działanie." in engine.text_of("ended"),
          "the end of the run is not announced")
    summary_shown(engine, answers)
    check(engine.script("const view = document.getElementById('scroller');"
                        "return view.scrollTop + view.clientHeight >= view.scrollHeight - 1"),
          "the transcript's last lines are hidden below the end's buttons")
    engine.screenshot(f"{screenshots}/page-{engine.name}-ended.png")
    engine.emulate(scheme="dark")
    engine.screenshot(f"{screenshots}/page-{engine.name}-ended-dark.png")
    engine.emulate()
    for key in ("Enter", "Enter", "ArrowUp"):
        engine.press(key)
    time.sleep(SETTLE_S)
    check(engine.state() == "ended", "keys after the end started a new run")
    check(engine.transcript() == shown, "the finished transcript was not kept")
    check(engine.active_id() == "scroller", "focus did not go to the transcript at the end")
    engine.emulate(medium="print")
    outline = engine.script("return getComputedStyle(document.activeElement).outlineStyle")
    check(outline == "none", f"printed with the focus outline: {outline}")
    engine.emulate()
    audit(engine, "at the end")


# The steps of the typical run, as the program names them, each with the answer it accepted
# (the third typed is refused: a calculator in radians).
STEPS = ["d_obl", "Theta_alfa", "Lambda_alfa", "EJ_alfa", "E_alfa", "Theta_beta", "Lambda_beta",
         "EJ_beta", "E_beta", "Z"]


def summary_table(engine):
    """The summary below the transcript: its caption and its rows' cells, header first."""
    return engine.script(
        "const table = document.getElementById('summary');"
        "if (table.hidden) return null;"
        "return [table.caption.textContent,"
        "        [...table.rows].map((row) => [...row.cells].map((cell) =>"
        "          cell.tagName + ' ' + cell.textContent))]")


def summary_shown(engine, answers):
    """At the end, a table of each step with the answer accepted, and the day; none before."""
    accepted = answers[:2] + answers[3:]
    table = summary_table(engine)
    today = engine.script("return new Date().toLocaleDateString('pl-PL')")
    check(table == [f"Przyjęte odpowiedzi, {today}",
                    [["TH Krok", "TH Odpowiedź"]] +
                    [[f"TD {step}", f"TD {answer}"] for step, answer in zip(STEPS, accepted)]],
          f"the summary at the end: {table}")
    return (f"\nPrzyjęte odpowiedzi, {today}\nKrok\tOdpowiedź" +
            "".join(f"\n{step}\t{answer}" for step, answer in zip(STEPS, accepted)))


def saved_and_printed(engine, shown, answers):
    """Saved as a UTF-8 text file, from memory, with the summary below the transcript; printed,
    the transcript and the summary stand alone."""
    summary = summary_shown(engine, answers)
    saved = engine.download("save", "rtg-weryfikator-przebieg.txt")
    check(saved.decode("utf-8") == shown + summary,
          f"the saved file is not the transcript and its summary: {saved.decode('utf-8')[-300:]!r}")
    engine.emulate(medium="print")
    hidden = engine.script(
        "return ['header', 'footer'].map((name) =>"
        " getComputedStyle(document.querySelector(name)).display)")
    check(hidden == ["none", "none"], f"printed with the header and footer: {hidden}")
    engine.emulate()


def new_run_on_purpose(engine, output, answers):
    """A new run only on purpose: Tab to the button, then Enter."""
    for _ in range(3):
        if engine.active_id() == "again":
            break
        engine.press("Tab")
    check(engine.active_id() == "again", "the new-run button cannot be reached with Tab")
    engine.press("Enter")
    wait_for(lambda: engine.state() == "pausing", "the new run's first pause")
    fresh = engine.transcript()
    check(fresh.startswith(output[:60]) and answers[1] not in fresh,
          f"the new run does not start afresh: {fresh[:120]!r}")
    check(summary_table(engine) is None, "the last run's summary is shown in the new one")
    check(engine.active_id() == "entry", "focus is not in the entry line of the new run")
    check(engine.script("return document.querySelector('link[rel=icon]').href")
          .startswith("data:"), "the page has no icon of its own")
    audit(engine, "at the start")


def reloaded_run(engine, answers, shown):
    """The tab is discarded and loaded again, as a phone does in the background: after an
    answer typed ahead, at a prompt in the middle of the run, and after the end. Each time the
    transcript is the same and the run goes on where it was."""
    engine.type_line(answers[0])
    reload_and_compare(engine, "pausing", "after an answer typed ahead")
    answer_prompts(engine, answers, 1, 4)
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 4,
             "the fifth prompt", seconds=60)
    prompt = engine.text_of("prompt")
    reload_and_compare(engine, "reading", "at a prompt")
    check(engine.text_of("prompt") == prompt, "the run does not go on at the same prompt")
    run_through_from(engine, answers, 4)
    engine.press("ArrowUp")
    wait_for(lambda: engine.state() == "ended", "the end of the second run")
    check(engine.transcript() == shown, "the second run's transcript differs from the first")
    reload_and_compare(engine, "ended", "after the end")
    # Saved after the reload, so that a run restored is saved whole. (Saving takes the focus
    # from the page in headless Firefox, so it comes after the keyboard's part.)
    saved_and_printed(engine, shown, answers)
    check(stored(engine) == (0, sorted([KEPT_RUN, LANGUAGE]), ""),
          f"stored beyond the tab's own run: {stored(engine)}")
    engine.click("again")
    wait_for(lambda: engine.state() == "pausing", "the third run's first pause")
    check(engine.script("return sessionStorage.getItem(arguments[0])", KEPT_RUN) is None,
          "a new run does not clear what was kept")


def kept_run_read_back(engine, output):
    """What the tab keeps comes back tampered with, or replays a long run: the first starts
    anew, saying so; the second replays quickly enough for the page to stay usable."""
    for kept, what in (
            ('{"lines":[{"toString":1}],"pauses":0,"ended":false}', "a line that is no text"),
            ('{"lines":[],"pauses":"6","ended":false}', "a count of pauses as text"),
            ("{not json", "something that is not JSON")):
        engine.script("sessionStorage.setItem(arguments[0], arguments[1])", KEPT_RUN, kept)
        engine.reload()
        wait_for(lambda: engine.state() == "pausing", f"a new run after {what} was kept")
        check("nieczytelny" in engine.text_of("notice"), f"no word of {what} kept")
        shown = engine.transcript()
        check(shown == output[:len(shown)], f"after {what} was kept, the run does not start anew")
    refused = 1000
    engine.script("sessionStorage.setItem(arguments[0], JSON.stringify("
                  "{lines: Array(arguments[1]).fill('abc'), pauses: 6, ended: false}))",
                  KEPT_RUN, refused)
    engine.reload()
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == refused,
             f"{refused} refused answers replayed", seconds=90)
    refusals = engine.script("return document.getElementById('transcript').textContent"
                             ".split('Dla programu to nie jest liczba').length - 1")
    check(refusals == refused, f"{refusals} refusals replayed instead of {refused}")
    check(engine.text_of("notice") == "", "a long kept run was taken for an unusable one")


def kept_run_too_big(engine):
    """An entry too big for the tab's storage: the run goes on, says that it is not kept whole,
    and a reload goes back to the last point that was kept."""
    engine.script("sessionStorage.removeItem(arguments[0])", KEPT_RUN)
    engine.reload()
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 0, "the first prompt",
             seconds=60)
    engine.type_line("282")
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 1, "the second prompt",
             seconds=60)
    kept_length = "const kept = sessionStorage.getItem(arguments[0]); return kept && kept.length"
    kept_before = engine.script(kept_length, KEPT_RUN)
    # As long as the entry line takes (WebKit's takes at most 512 Ki characters).
    big = engine.script("const entry = document.getElementById('entry');"
                        "entry.value = 'x'.repeat(11 * 1024 * 1024);"
                        "const taken = entry.value.length;"
                        "document.getElementById('entry-line').requestSubmit();"
                        "return taken")
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 2,
             "the refusal of the big entry", seconds=60)
    kept_after = engine.script(kept_length, KEPT_RUN)
    if kept_after > big:
        # The tab's storage took it all: kept whole, and no word.
        check(engine.text_of("notice") == "", "a word that the run is not kept, though it is")
        restored = 2
    else:
        check("za duży" in engine.text_of("notice"), "no word that the run is not kept whole")
        check(kept_after == kept_before, "what was kept before the big entry was lost")
        restored = 1
    engine.reload()
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == restored,
             "the run restored to the last point kept", seconds=60)


def first_run(engine, output, answers, screenshots):
    """The typical run, the first answer typed during the opening pauses, before its question
    is asked; returns the transcript shown at its end."""
    check(engine.script("return document.title") ==
          "Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia",
          "the title is not the program's name")
    check(engine.script("return document.documentElement.lang") == "pl", "lang")
    wait_for(lambda: engine.state() == "pausing", "the first pause")
    engine.type_line(answers[0])
    run_through_from(engine, answers, 1, lambda: (audit(engine, "waiting at a prompt"),
                                                  edges_and_parts(engine)))
    audit(engine, "at the key wait")

    shown = engine.transcript()
    wanted = expected_screen(output, answers)
    check(shown == wanted, f"{engine.name}: the transcript differs from the program's output:\n"
          + "".join(f"  shown {a!r}\n  wanted {b!r}\n"
                    for a, b in zip(shown.splitlines(), wanted.splitlines()) if a != b)
          + f"  ({len(shown)} characters shown, {len(wanted)} wanted)")
    check(f"d_obl [pm] = {answers[0]}\n" in shown,
          "the answer typed during a pause is not shown after its prompt")

    lengths = pauses_of(engine.observed()["states"])
    check(len(lengths) == PAUSES, f"{len(lengths)} pauses instead of {PAUSES}")
    short = [round(length) for length in lengths if length < SHORTEST_PAUSE_MS]
    check(not short, f"pauses cut short: {short} ms")

    engine.screenshot(f"{screenshots}/page-{engine.name}-desktop.png")
    engine.resize(PHONE_WIDTH, 740)
    engine.screenshot(f"{screenshots}/page-{engine.name}-phone.png")
    width = engine.script("return window.innerWidth")
    check(engine.script("return document.documentElement.scrollWidth <= window.innerWidth"),
          f"the page is wider than a {width} px window")
    # At the closing request nothing is asked: the entry line and a phone's keyboard go away.
    check(engine.active_id() != "entry" and
          not engine.script("return document.getElementById('entry-line').getClientRects().length"),
          "at the closing request the entry line is offered, or has the focus")
    large_text_reflows(engine, screenshots)
    return shown


def large_text_reflows(engine, screenshots):
    """Text at 200 % on a phone (the page's sizes follow the root font): nothing scrolls
    sideways, a long label or word wraps, and the page scrolls as a whole: at the end the
    heading has scrolled away, and a screen further back the transcript has the whole screen,
    with neither the heading nor the entry line over it."""
    engine.script("document.documentElement.style.fontSize = '32px';"
                  "window.dispatchEvent(new Event('resize'))")
    time.sleep(SETTLE_S)
    engine.screenshot(f"{screenshots}/page-{engine.name}-phone-large-text.png")
    width = engine.script("return document.documentElement.clientWidth")
    check(engine.script("return document.documentElement.scrollWidth"
                        " <= document.documentElement.clientWidth"),
          f"with large text, the page is wider than its {width} px")
    at_end = engine.script("return document.querySelector('header').getBoundingClientRect().bottom")
    check(at_end <= 0, f"with large text, the heading keeps {at_end} px at the end")
    engine.script("window.scrollBy(0, -window.innerHeight)")
    covered = engine.script(
        "const header = document.querySelector('header').getBoundingClientRect();"
        "const footer = document.querySelector('footer').getBoundingClientRect();"
        "return header.bottom > 0 || footer.top < window.innerHeight")
    check(not covered, "with large text, reading back, the heading or the entry line covers"
                       " the transcript")
    engine.script("document.documentElement.style.fontSize = '';"
                  "window.dispatchEvent(new Event('resize'))")


def page_language(engine):
    """The document's language, its title, and the words on the page's own controls."""
    return engine.script(
        "return [document.documentElement.lang, document.title,"
        " document.getElementById('heading').textContent,"
        " document.getElementById('submit').textContent,"
        " document.getElementById('save').textContent,"
        " document.getElementById('language-en').getAttribute('aria-pressed')]")


def english_edition(engine, output_en, answers, screenshots):
    """The page opened as a teacher links the English edition (#en): the program and the page
    speak English, a whole run matches the English program's output, axe finds nothing, and a
    reload keeps the language. Then a switch to Polish half-way asks first (declined, the run
    stays as it was), then starts a new run in Polish and says so; a reload keeps Polish; and
    English again by its button, before any answer, asks and says nothing."""
    engine.script("history.replaceState(null, '', location.pathname + '#en')")
    engine.reload()
    wait_for(lambda: engine.state() == "pausing", "the English run's first pause")
    lang, title, heading, submit, save, pressed = page_language(engine)
    check((lang, pressed) == ("en", "true"), f"#en: the document's language is {lang!r}")
    check(title.startswith("Calculation verifier") and "X-ray diffraction" in heading,
          f"#en: the page's title and heading are not English: {title!r}, {heading!r}")
    check((submit, save) == ("Enter", "Save transcript"), f"#en: the buttons say {submit!r}, {save!r}")
    engine.type_line(answers[0])
    run_through_from(engine, answers, 1, lambda: audit(engine, "in English, at a prompt"))
    shown = engine.transcript()
    wanted = expected_screen(output_en, answers)
    check(shown == wanted, f"{engine.name}: the English transcript differs from the program's:\n"
          + "".join(f"  shown {a!r}\n  wanted {b!r}\n"
                    for a, b in zip(shown.splitlines(), wanted.splitlines()) if a != b))
    engine.resize(1280, 900)
    engine.screenshot(f"{screenshots}/page-{engine.name}-english-desktop.png")
    engine.resize(360, 740)
    engine.screenshot(f"{screenshots}/page-{engine.name}-english-phone.png")
    check(engine.script("return document.documentElement.scrollWidth <= window.innerWidth"),
          "the English page is wider than a phone's window")
    engine.resize(1280, 900)
    engine.press("ArrowUp")
    wait_for(lambda: engine.state() == "ended", "the end of the English run")
    check("The program has finished." in engine.text_of("ended"), "the end is not in English")
    audit(engine, "in English, at the end")
    reload_and_compare(engine, "ended", "after the English run's end")
    check(page_language(engine)[0] == "en", "a reload did not keep English")

    engine.click("again")
    answer_prompts(engine, answers, 0, 2)
    wait_for(lambda: engine.state() == "reading" and echoed(engine) == 2, "the third prompt",
             seconds=60)
    # After an answer, the switch asks first, in the language chosen; "back" keeps the run.
    before = engine.transcript()
    engine.click("language-pl")
    wait_for(lambda: engine.script("return !document.getElementById('switch-question').hidden"),
             "the question before a switch that abandons answers")
    question = engine.script("const q = document.getElementById('switch-text');"
                             "return [q.textContent, q.lang, document.activeElement.id]")
    # The safe answer, back to the run, is the one Enter gives.
    check(question[0].startswith("Zacząć od nowa po polsku") and question[1:] == ["pl", "switch-no"],
          f"the question before the switch: {question}")
    # Each answer in both languages, each part marked with its own.
    parts = engine.script("return ['switch-yes', 'switch-no'].map((id) => [...document.getElementById(id)"
                          "  .querySelectorAll('[lang]')].map((part) => [part.lang, part.textContent]))")
    check(parts == [[["pl", "Zacznij od nowa po polsku"], ["en", "Start again in Polish"]],
                    [["pl", "Wróć do przebiegu"], ["en", "Back to the run"]]],
          f"the switch's answers, by language: {parts}")
    engine.click("switch-no")
    check(page_language(engine)[0] == "en" and engine.transcript() == before and
          engine.script("return location.hash") == "#en",
          "declining the switch did not keep the English run as it was")
    engine.click("language-pl")
    wait_for(lambda: engine.script("return !document.getElementById('switch-question').hidden"),
             "the question asked again")
    engine.click("switch-yes")
    wait_for(lambda: engine.state() == "pausing", "the Polish run's first pause")
    check(page_language(engine)[0] == "pl", "the switch did not make the page Polish")
    check("przerwano" in engine.text_of("notice"), "no word that the run under way was left")
    fresh = engine.transcript()
    check(fresh.startswith("Program weryfikujący") and answers[1] not in fresh,
          f"the switch did not start a new run in Polish: {fresh[:120]!r}")
    check(engine.script("return location.hash") == "", "the address still asks for English")
    engine.reload()
    wait_for(lambda: engine.state() in ("pausing", "reading"), "the Polish run after a reload")
    check(page_language(engine)[0] == "pl", "a reload did not keep Polish")
    # Nothing answered yet: the switch asks nothing and says nothing.
    engine.click("language-en")
    wait_for(lambda: engine.state() == "pausing", "the English run's first pause, again")
    check(page_language(engine)[0] == "en" and engine.transcript().startswith("Calculation verifier"),
          "the English button did not start a run in English")
    check(engine.text_of("notice") == "" and
          engine.script("return document.getElementById('switch-question').hidden"),
          f"a switch before any answer asked or said something: {engine.text_of('notice')!r}")
    check(engine.script("return location.hash") == "#en", "the address does not say English")
    # Back to Polish for what follows, as a new tab would be.
    engine.click("language-pl")
    wait_for(lambda: engine.state() == "pausing", "Polish again")


# Taken away before the page's own script runs: what older phones' browsers lack.
WITHOUT_DECOMPRESSION_STREAM = "delete window.DecompressionStream; delete Uint8Array.fromBase64;"


def without_decompression_stream(engine, page, output, answers):
    """A browser without DecompressionStream or Uint8Array.fromBase64 (older phones): the page
    decodes its program itself and inflates it with the inflater it carries, and the run goes
    as anywhere."""
    server = PageServer(page, WITHOUT_DECOMPRESSION_STREAM)
    try:
        engine.goto(server.url)
        check(engine.script("return typeof DecompressionStream + typeof Uint8Array.fromBase64")
              == "undefinedundefined", "DecompressionStream or Uint8Array.fromBase64 is still there")
        wait_for(lambda: engine.state() == "pausing", "the first pause without DecompressionStream")
        engine.type_line(answers[0])
        wait_for(lambda: "Theta_alfa = " in engine.transcript(),
                 "the K-alpha angle's prompt without DecompressionStream", seconds=60)
        shown = engine.transcript()
        check(expected_screen(output, answers).startswith(shown),
              f"without DecompressionStream, the transcript differs: {shown[-200:]!r}")
        check(f"d_obl [pm] = {answers[0]}\n" in shown,
              "without DecompressionStream, the first answer was not taken")
    finally:
        server.close()


def damaged_program(engine, page):
    """A page whose program was damaged on its way (one bit of the deflated WebAssembly flipped):
    with the browser's inflater and with the page's own, it says so and ends, with nothing
    left to answer, rather than running a different program or waiting for ever."""
    with open(page, encoding="utf-8") as file:
        text = file.read()
    start = text.index('<template id="program-wasm"')
    middle = text.index(">", start) + (text.index("</template>", start) - start) // 2
    flipped = "B" if text[middle] == "A" else "A"
    with tempfile.TemporaryDirectory() as folder:
        damaged = os.path.join(folder, "damaged.html")
        with open(damaged, "w", encoding="utf-8") as file:
            file.write(text[:middle] + flipped + text[middle + 1:])
        for taken_away in ("", WITHOUT_DECOMPRESSION_STREAM):
            server = PageServer(damaged, taken_away or None)
            try:
                engine.goto(server.url)
                wait_for(lambda: engine.state() == "ended", "the end of a damaged page's run")
                said = engine.transcript()
                check("damaged" in said or "Error" in said,
                      f"the damaged program was not said ({taken_away!r}): {said!r}")
                check(engine.script("return [document.getElementById('entry-line').hidden,"
                                    " document.getElementById('ended').hidden,"
                                    " document.getElementById('again').hidden]")
                      == [True, False, True],
                      f"a damaged program leaves an entry line or a new run ({taken_away!r})")
            finally:
                server.close()


def relative_luminance(colour):
    """WCAG's relative luminance of a computed "rgb(r, g, b)" colour."""
    channels = [int(part) / 255 for part in re.findall(r"\d+", colour)[:3]]
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(first, second):
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def controls_seen_and_named(engine, controls, empty_region):
    """What both pages owe a low-vision or blind user beyond axe: the empty region for news
    (empty_region, an id) in the accessibility tree before its first message; the languages'
    name in both languages, each part marked with its own; every control (controls, a selector)
    with an edge of its own under forced colours (Windows' high contrast), the pressed language
    told apart, and axe's rules kept there too."""
    check(engine.script("return getComputedStyle(document.getElementById(arguments[0])).display",
                        empty_region) != "none",
          f"{engine.name}: the empty {empty_region} is out of the accessibility tree")
    named = engine.script("const nav = document.getElementById('languages');"
                          "const name = document.getElementById(nav.getAttribute('aria-labelledby'));"
                          "return name ? [...name.querySelectorAll('[lang]')].map((part) =>"
                          "  [part.lang, part.textContent]) : []")
    check(named == [["pl", "Język"], ["en", "Language"]], f"{engine.name}: the languages' name {named}")
    if not engine.emulate_forced_colours(True):
        print(f"{engine.name}: no forced colours to emulate; checked in Chromium")
        return
    try:
        edges = engine.script(
            "return [...document.querySelectorAll(arguments[0])].map((control) => {"
            "  const style = getComputedStyle(control);"
            "  return [control.id, parseFloat(style.borderTopWidth), style.borderTopColor]; })",
            controls)
        bare = [name for name, width, colour in edges
                if width < 1 or colour.startswith("rgba") and colour.endswith(", 0)")]
        check(not bare, f"{engine.name}, forced colours: controls without an edge: {bare}")
        colours = {name: colour for name, _, colour in edges}
        check(colours["language-pl"] != colours["language-en"],
              f"{engine.name}, forced colours: the pressed language is not told apart: {colours}")
        if os.path.exists(AXE):
            violations = axe_violations(engine)
            check(not violations, f"{engine.name}, accessibility under forced colours: {violations}")
    finally:
        engine.emulate_forced_colours(False)


def edges_and_parts(engine):
    """The page's entry line's edge at 3:1 or more against its field, light and dark (WCAG
    1.4.11); then what both pages owe (controls_seen_and_named), the status line being the
    page's region for news."""
    for scheme in ("light", "dark"):
        engine.emulate(scheme=scheme)
        edge, field = engine.script("const style = getComputedStyle(document.getElementById('entry'));"
                                    "return [style.borderTopColor, style.backgroundColor]")
        check(contrast(edge, field) >= 3, f"{engine.name}, {scheme}: the entry's edge {edge} on "
                                          f"{field} is {contrast(edge, field):.2f}:1")
    engine.emulate()
    controls_seen_and_named(engine, "button", "notice")


def main(engine_name, page, expected_path, answers_path, screenshots, expected_english_path):
    with open(expected_path, "rb") as file:
        output = file.read().decode("cp1250")
    with open(expected_english_path, "rb") as file:
        output_en = file.read().decode("ascii")
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()

    engine = ENGINES[engine_name]()
    try:
        engine.open(page)
        shown = first_run(engine, output, answers, screenshots)
        end_with_keys(engine, shown, answers, screenshots)
        new_run_on_purpose(engine, output, answers)
        reloaded_run(engine, answers, shown)
        kept_run_read_back(engine, output)
        kept_run_too_big(engine)
        english_edition(engine, output_en, answers, screenshots)

        errors = engine.page_errors()
        check(not errors, f"{engine.name}: console errors: {errors}")
        requests = engine.network_requests()
        check(not requests, f"{engine.name}: network requests: {requests}")
        # The third run keeps its own run in the tab once a pause is served; nothing else.
        local_items, _, cookies = stored(engine)
        check((local_items, cookies) == (0, ""), f"stored beyond the tab: {stored(engine)}")
        # Last, since the page comes from a server of its own.
        without_decompression_stream(engine, page, output, answers)
        damaged_program(engine, page)
    finally:
        engine.quit()

    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
