"""The SCORM packages in a test LMS that treats them as Moodle does, in a real browser engine.

Usage: /usr/bin/python3 moodle_test.py ENGINE PACKAGE.zip ENGLISH_PACKAGE.zip ANSWERS
(ENGINE: chromium, webkit or firefox; webkit needs a display, so run it under xvfb-run)

The platform (moodle/): a player page made by the server with its launch values in itself and
sent cacheable, as Moodle's, whose window.API checks values against Moodle's formats and commits
as Moodle's player does (one synchronous form-encoded POST of what changed, with the stored
interactions sent again on a launch's first commit; a beacon while the page is left), a course
page that "Exit activity" goes to, and a server that is real PHP (Debian's php-cli, its built-in
server, max_input_vars 1000) parsing the commits and keeping the attempts. The launch is decided
as Moodle decides it: entry "resume" only after exit "suspend", a completed attempt opened again
in review mode, the address the manifest's href and the item's parameters. The student leaves by
"Exit activity".

- 300 refused answers typed at once, then two answers on one line, then the first half; the
  student leaves, comes back, finishes. Nothing PHP received was cut, no commit carries more
  than 500 values, every accepted step is stored, the refusals past those kept are counted, and
  the attempt is completed with full marks. "Run again" after the end says that the run is not
  recorded, and no call follows LMSFinish.
- The completed attempt opened in review: the finished run shown read-only, nothing written.
  Launched normally (as a platform without review would), the same, and a run started from
  there is not recorded.
- The English package opens in English from its manifest.
- Blank lines are no answers, and a switch of language asks first once an answer is given; the
  abandoned run's answer is not judged against the new run.
- An accepted answer padded far past the size of suspend_data, and answers padded with control
  characters: the resumed run is at the same question.
- The answer still open when the student leaves is recorded at the next session.
- Unreadable suspend_data is said, and the new run is recorded in its place; a run kept as
  ended in an attempt that is not completed (its completing commit lost) is completed when
  opened again; a count of interactions that is no count writes none; a failed LMSInitialize is
  followed by no call.
- The server refuses a commit (with "false", with an HTTP error) after the player counted its
  values as sent: what it carried is stored with the next; a refused completion is said, and
  the run is completed when opened again.
- Refused answers, then a reload at once, whose new launch is made before the leaving page's
  save arrives: every refusal is stored, in order, and nothing is written over.
- The page alone in a frame sandboxed without forms and without its origin takes its answers,
  and says that the tab can keep nothing.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request
import zipfile
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, PLAIN_HTTP_NAME, wait_for  # noqa: E402
from lms_test import ERROR_CATCHER, Sco  # noqa: E402

CP = "{http://www.imsproject.org/xsd/imscp_rootv1p1p2}"
# No commit may carry more: its values, and the player's own five.
VALUES_PER_COMMIT = 500
PLAYERS_OWN = 5
HALF_WAY = 5
STEPS = ["d_obl", "Theta_alfa", "Lambda_alfa", "EJ_alfa", "E_alfa", "Theta_beta", "Lambda_beta",
         "EJ_beta", "E_beta", "Z"]


class MoodleLike:
    """PHP's built-in server on 127.0.0.1 serving the player, both packages' files and the
    router that keeps the attempts."""

    def __init__(self, package, english_package):
        self.root = tempfile.mkdtemp(prefix="rtg-moodle-")
        self.store = os.path.join(self.root, "store.json")
        self.launches = {}
        for folder, zip_path in (("sco", package), ("sco-en", english_package)):
            self.launches[folder] = self.unpack(zip_path, folder)
        os.makedirs(os.path.join(self.root, "moodle"))
        shutil.copy(os.path.join(HERE, "moodle", "player.js"), os.path.join(self.root, "moodle"))
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.origin = f"http://127.0.0.1:{port}"
        # The same server by a name that is no secure context (no Web Locks there), as a Moodle
        # served over plain http is: each engine maps the name to 127.0.0.1 (engines.py).
        self.plain_http_origin = f"http://{PLAIN_HTTP_NAME}:{port}"
        self.server = subprocess.Popen(
            ["php", "-d", "max_input_vars=1000", "-d", "display_errors=stderr",
             "-S", f"127.0.0.1:{port}", "-t", self.root, os.path.join(HERE, "moodle", "router.php")],
            env={**os.environ, "RTG_LMS_STORE": self.store},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(self.answers, "PHP's server", seconds=20)

    def unpack(self, zip_path, folder):
        """The package's files under /folder/, and its launch address as Moodle forms it: the
        resource's href, then the item's parameters after a '?' (without their own)."""
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(os.path.join(self.root, folder))
        page_path = os.path.join(self.root, folder, "rtg-weryfikator.html")
        with open(page_path, "rb") as file:
            page = file.read()
        title = page.index(b"<title>")
        with open(page_path, "wb") as file:
            file.write(page[:title] + ERROR_CATCHER + page[title:])
        root = ElementTree.parse(os.path.join(self.root, folder, "imsmanifest.xml")).getroot()
        item = root.find(f".//{CP}item")
        resource = root.find(f"{CP}resources/{CP}resource[@identifier='{item.get('identifierref')}']")
        address = resource.get("href")
        parameters = item.get("parameters") or ""
        if parameters:
            address += ("&" if "?" in address else "?") + parameters.lstrip("?")
        return f"/{folder}/{address}"

    def answers(self):
        try:
            with urllib.request.urlopen(f"{self.origin}/moodle/state.php", timeout=2):
                return True
        except OSError:
            return False

    def state(self):
        with urllib.request.urlopen(f"{self.origin}/moodle/state.php", timeout=10) as answer:
            return json.load(answer)

    def attempt(self, number):
        return self.state()["attempts"].get(str(number), {"values": {}, "interactions": {}})

    def commits_received(self):
        """Commits that reached the server: stored, held back until the next launch, refused,
        or sent to be lost."""
        state = self.state()
        return sum(len(state.get(kind, [])) for kind in ("commits", "late", "refused", "lost"))

    def commits(self, number):
        return [c for c in self.state()["commits"] if c["attempt"] == str(number)]

    def player(self, number, package="sco", origin=None, **options):
        """The player's address for an attempt, as the course page's Enter gives it; options as
        player.js reads them (True for a flag)."""
        query = {"attempt": str(number), "sco": self.launches[package]}
        query.update({key: "1" if value is True else str(value) for key, value in options.items()})
        return f"{origin or self.origin}/moodle/player.php?{urllib.parse.urlencode(query)}"

    def plant(self, number, values):
        """Values stored for an attempt as if a SCO had committed them."""
        form = {"id": "1", "a": "1", "sesskey": "test", "attempt": str(number), "scoid": "1"}
        form.update({key.replace(".", "__"): value for key, value in values.items()})
        body = urllib.parse.urlencode(form).encode()
        urllib.request.urlopen(f"{self.origin}/moodle/datamodel.php", body, timeout=10).read()

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)
        shutil.rmtree(self.root, ignore_errors=True)


def interactions(lms, number):
    stored = lms.attempt(number)["interactions"]
    rows = stored.values() if isinstance(stored, dict) else stored
    return [(row.get("id"), row.get("student_response"), row.get("result")) for row in rows]


def launch(engine, lms, number, package="sco", **options):
    lms.commits_before_launch = lms.commits_received()
    engine.goto(lms.player(number, package, **options))


def calls(engine):
    """What the player was asked, through JSON: a lone surrogate in a value, which a driver
    cannot hand over as it is, comes escaped."""
    return json.loads(engine.script("return JSON.stringify(window.calls)"))


def on_course_page(engine):
    try:
        return engine.script("return document.getElementById('course') !== null")
    except Exception:  # noqa: BLE001 (a page between two documents answers nothing)
        return False


def leave(engine, lms, what, finishes=True):
    """The student clicks "Exit activity": the window goes to the course page, the platform's
    session ends by itself, and what the player sent as the page went reaches the server."""
    engine.script("document.getElementById('exit').click()")
    wait_for(lambda: on_course_page(engine), f"the course page after {what}", seconds=15)
    if finishes:
        wait_for(lambda: any(c[0] == "LMSFinish" for c in calls(engine)),
                 f"LMSFinish after {what}", seconds=15)
    sent = engine.script("return window.sentForms.length")
    wait_for(lambda: lms.commits_received() - lms.commits_before_launch >= sent,
             f"the commits sent as the page went, after {what}", seconds=15)


def nothing_cut(engine, lms, number, what):
    """Every commit arrived whole, and none carried more than Moodle's player may send."""
    for commit in lms.commits(number):
        check(commit["sent"] == commit["received"],
              f"{what}: PHP received {commit['received']} of {commit['sent']} variables")
        check(commit["sent"] <= VALUES_PER_COMMIT + PLAYERS_OWN,
              f"{what}: a commit of {commit['sent']} variables")
    refused = engine.script("return window.refused")
    check(refused == [], f"{what}: values the player refused: {refused[:5]}")


def no_call_after_finish(engine, what):
    made = [c[0] for c in calls(engine)]
    if "LMSFinish" in made:
        after = made[made.index("LMSFinish") + 1:]
        check(after == [], f"{what}: calls after LMSFinish: {after[:5]}")


def refusals_then_finished(engine, lms, answers):
    """Attempt 1: 300 refusals at once, 100 of them with a recognised cause (enough to use up
    the attempt's budget of interactions), then half the run; left, resumed, finished; then a
    run after the end."""
    sco = Sco(engine)
    launch(engine, lms, 1)
    sco.wait_at_prompt(0, "the first prompt")
    # Enough refusals with a recognised cause to use up the attempt's budget of interactions.
    refused = [f"nie-liczba-{i:03}" for i in range(200)] + ["282,5"] * 100
    sco.enter(*refused)
    sco.wait_at_prompt(len(refused), "the prompt after 300 refusals")
    sco.enter(answers[0])
    for taken in range(1, HALF_WAY):
        sco.wait_at_prompt(len(refused) + taken, f"the prompt for {answers[taken]}")
        sco.enter(answers[taken])
    sco.wait_at_prompt(len(refused) + HALF_WAY, "the prompt half-way")
    prompt = sco.prompt()
    leave(engine, lms, "leaving half-way")
    nothing_cut(engine, lms, 1, "the first session")
    left = lms.attempt(1)["values"]
    check(left.get("cmi.core.exit") == "suspend", f"left with exit {left.get('cmi.core.exit')!r}")
    check(len(left.get("cmi.suspend_data", "")) <= 4096, "suspend_data over 4,096 characters")

    launch(engine, lms, 1)
    wait_for(lambda: sco.state() == "reading", "the resumed run", seconds=60)
    check(sco.prompt() == prompt, f"resumed at {sco.prompt()!r}, not at {prompt!r}")
    first = engine.script("return window.sentForms[0]")
    stored_before = len(interactions(lms, 1))
    echoed = sco.echoed()
    for taken in range(HALF_WAY, len(answers)):
        sco.wait_at_prompt(echoed + taken - HALF_WAY, f"the prompt for {answers[taken]}")
        sco.enter(answers[taken])
    wait_for(lambda: sco.state() == "key", "the closing request", seconds=90)
    sco.press_key()
    wait_for(lambda: sco.state() == "ended", "the end of the run")
    wait_for(lambda: any(c[0] == "LMSFinish" for c in calls(engine)), "LMSFinish at the end")
    nothing_cut(engine, lms, 1, "the resumed session")
    check(first >= PLAYERS_OWN + 5 * stored_before,
          f"the resume's first commit ({first} variables) did not send the stored interactions again")

    recorded = interactions(lms, 1)
    ids = [row[0] for row in recorded]
    accepted = [row[0] for row in recorded if row[2] == "correct"]
    check(accepted == STEPS, f"the accepted steps stored: {accepted}")
    check(("d_obl-refusals", "300", "neutral") in recorded, f"no count of d_obl's refusals: {ids[:12]}")
    check(("d_obl-comma", "282,5", "wrong") in recorded, "no refusal for a decimal comma")
    # The comma's refusals took what the attempt's budget leaves beside the steps still to come
    # and a whole run more.
    check(40 <= len(recorded) <= 60, f"{len(recorded)} interactions stored")
    values = lms.attempt(1)["values"]
    check((values.get("cmi.core.lesson_status"), values.get("cmi.core.score.raw"),
           values.get("cmi.core.score.min"), values.get("cmi.core.score.max"),
           values.get("cmi.core.exit")) == ("completed", "100", None, "100", ""),
          f"the finished attempt: {values}")
    check(json.loads(values.get("cmi.suspend_data", "{}")).get("ended") is True,
          "the kept run does not say it ended")
    check("cmi.core.session_time" not in values and values.get("cmi.core.total_time", "") != "",
          "total_time not added up")

    # A run after the end is not recorded, and the page says so.
    engine.script(Sco.FRAME + "d.getElementById('again').click()")
    sco.wait_at_prompt(0, "a run after the end")
    check("nie jest zapisywany" in sco.notice(), f"no word that the run is not recorded: {sco.notice()!r}")
    sco.enter(answers[0])
    sco.wait_at_prompt(1, "the second prompt of the run after the end")
    no_call_after_finish(engine, "a run after the end")
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")
    print(f"{engine.name}: {len(recorded)} interactions kept of 300 refusals and the run; "
          f"commits of at most {max(c['sent'] for c in lms.commits(1))} variables")
    return sco.transcript()


def reviewed(engine, lms, finished_transcript):
    """Attempt 1 again: completed, so Moodle reviews it."""
    sco = Sco(engine)
    before = lms.attempt(1)
    commits_before = len(lms.commits(1))
    launch(engine, lms, 1)
    wait_for(lambda: sco.state() == "ended", "the kept run shown in review", seconds=60)
    shown = sco.transcript()
    check(shown.startswith("Program weryfikujący") and "Z = 42" in shown,
          f"review does not show the finished run: {shown[-200:]!r}")
    check("tylko do odczytu" in sco.text_of("ended"), "review does not say it is read-only")
    check(engine.script(Sco.FRAME + "return ['entry-line', 'again', 'save', 'print', 'languages']"
                        ".map((id) => d.getElementById(id).hidden)") == [True, True, False, False, True],
          "review: the entry line, Run again or the switch is offered, or Save or Print is not")
    engine.screenshot(f"{engine.screenshots}/moodle-{engine.name}-review.png")
    leave(engine, lms, "leaving the review", finishes=False)
    written = [c for c in calls(engine) if c[0] == "LMSSetValue"]
    check(written == [], f"review wrote to the attempt: {written[:5]}")
    after = lms.attempt(1)
    for key in ("cmi.suspend_data", "cmi.core.lesson_status", "cmi.core.exit", "cmi.core.score.raw"):
        check(after["values"].get(key) == before["values"].get(key), f"review changed {key}")
    check(after["interactions"] == before["interactions"], "review changed the interactions")
    nothing_cut(engine, lms, 1, "the review")
    check(len(lms.commits(1)) == commits_before, "review committed")
    check(finished_transcript.startswith(shown[:200]), "review shows another run")


def finished_on_a_normal_launch(engine, lms, answers):
    """Attempt 1 launched normally, as a platform without review does: the finished run is
    shown, and a run started from there is not recorded."""
    sco = Sco(engine)
    before = lms.attempt(1)
    launch(engine, lms, 1, mode="normal")
    wait_for(lambda: sco.state() == "ended", "the finished run shown on a normal launch", seconds=60)
    check("Z = 42" in sco.transcript(), "a normal launch does not show the finished run")
    check(not engine.script(Sco.FRAME + "return d.getElementById('again').hidden"),
          "a finished run on a normal launch offers no new run")
    engine.script(Sco.FRAME + "d.getElementById('again').click()")
    sco.wait_at_prompt(0, "a run after the finished one")
    check("nie jest zapisywany" in sco.notice(), f"no word that the run is not recorded: {sco.notice()!r}")
    sco.enter(answers[0], "abc")
    sco.wait_at_prompt(2, "the run after the finished one, at its third prompt")
    leave(engine, lms, "leaving the run after the finished one", finishes=False)
    written = [c[1] for c in calls(engine) if c[0] == "LMSSetValue"]
    check(written == [], f"a run after a finished one wrote {written[:5]}")
    after = lms.attempt(1)
    check(after["interactions"] == before["interactions"] and
          after["values"].get("cmi.suspend_data") == before["values"].get("cmi.suspend_data"),
          "a run after a finished one changed the attempt")


def english_package(engine, lms):
    sco = Sco(engine)
    launch(engine, lms, 2, package="sco-en")
    wait_for(lambda: sco.state() in ("pausing", "reading"), "the English package's run")
    check(sco.transcript().startswith("Calculation verifier") and
          engine.script(Sco.FRAME + "return d.documentElement.lang") == "en",
          f"the English package does not open in English: {sco.transcript()[:80]!r}")
    check(sco.notice() == "", f"the English package says something: {sco.notice()!r}")
    leave(engine, lms, "leaving the English package")


def blank_lines_and_a_switch(engine, lms, answers):
    """Attempt 3: Enter on an empty line, then two answers on one line, then another; a switch in
    the pause after it asks, and the new run's answers are recorded after the abandoned one's,
    whose last answer was accepted before the switch, and is recorded too."""
    sco = Sco(engine)
    launch(engine, lms, 3)
    sco.wait_at_prompt(0, "the first prompt")
    engine.script(Sco.FRAME + "d.getElementById('language-en').click()")
    check(engine.script(Sco.FRAME + "return d.getElementById('switch-question').hidden") and
          sco.transcript().startswith("Calculation verifier"),
          "with nothing answered the switch asked, or did not switch")
    engine.script(Sco.FRAME + "d.getElementById('language-pl').click()")
    sco.wait_at_prompt(0, "the first prompt, in Polish again")
    # Two answers on one line: 6.4 is the K-beta line's angle, offered at K-alpha's question.
    sco.enter("", "", "   ", f"{answers[0]} 6.4")
    sco.wait_at_prompt(4, "the prompt after blank lines and two answers on one line")
    sco.enter(answers[1])
    wait_for(lambda: sco.state() == "pausing", "the pause after the answer")
    engine.script(Sco.FRAME + "d.getElementById('language-en').click()")
    check(not engine.script(Sco.FRAME + "return d.getElementById('switch-question').hidden"),
          "the switch did not ask after an answer")
    engine.script(Sco.FRAME + "d.getElementById('switch-yes').click()")
    sco.wait_at_prompt(0, "the English run's first prompt")
    sco.enter(answers[0])
    sco.wait_at_prompt(1, "the English run's second prompt")
    leave(engine, lms, "leaving after the switch")
    recorded = interactions(lms, 3)
    check(recorded == [("d_obl", answers[0], "correct"), ("Theta_alfa-other-line", "6.4", "wrong"),
                       ("Theta_alfa", answers[1], "correct"), ("d_obl", answers[0], "correct")],
          f"after blank lines, two answers on a line and a switch: {recorded}")
    nothing_cut(engine, lms, 3, "blank lines")
    no_call_after_finish(engine, "blank lines and a switch")


def squeezed_at_the_same_question(engine, lms, answers):
    """Attempt 4: answers padded far past 4,096 characters in all."""
    sco = Sco(engine)
    launch(engine, lms, 4)
    sco.wait_at_prompt(0, "the first prompt")
    sco.enter("0" * 250 + answers[0])
    sco.wait_at_prompt(1, "the second prompt")
    sco.enter(answers[1] + "\v\f" * 400)
    sco.wait_at_prompt(2, "the third prompt")
    sco.enter("\v" * 300 + answers[2] + "\f" * 300)
    sco.wait_at_prompt(3, "the fourth prompt")
    prompt = sco.prompt()
    leave(engine, lms, "leaving a padded run")
    data = lms.attempt(4)["values"].get("cmi.suspend_data", "")
    check(len(data) <= 4096, f"suspend_data of {len(data)} characters")
    launch(engine, lms, 4)
    wait_for(lambda: sco.state() == "reading", "the padded run resumed", seconds=60)
    check(sco.prompt() == prompt, f"the padded run resumed at {sco.prompt()!r}, not {prompt!r}")
    check(sco.notice() == "", f"a notice on resuming a padded run: {sco.notice()!r}")
    leave(engine, lms, "leaving the padded run again")


def open_answer_recorded_later(engine, lms, answers):
    """Attempt 5: the student leaves in the pause after an answer."""
    sco = Sco(engine)
    launch(engine, lms, 5)
    sco.wait_at_prompt(0, "the first prompt")
    sco.enter(answers[0])
    wait_for(lambda: sco.state() == "pausing", "the pause after the answer")
    leave(engine, lms, "leaving in the pause")
    launch(engine, lms, 5)
    wait_for(lambda: sco.state() in ("pausing", "reading"), "the run resumed after the pause")
    sco.wait_at_prompt(1, "the resumed run's second prompt")
    leave(engine, lms, "leaving the resumed run")
    recorded = interactions(lms, 5)
    check(recorded == [("d_obl", answers[0], "correct")], f"the open answer: {recorded}")


def unreadable_and_hostile(engine, lms, answers):
    sco = Sco(engine)
    lms.plant(6, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                  "cmi.suspend_data": "{not json"})
    launch(engine, lms, 6)
    sco.wait_at_prompt(0, "a run after unreadable data")
    check("nieczytelny" in sco.notice(), f"no word of unreadable data: {sco.notice()!r}")
    sco.enter(answers[0])
    sco.wait_at_prompt(1, "the second prompt after unreadable data")
    leave(engine, lms, "leaving after unreadable data")
    kept = json.loads(lms.attempt(6)["values"].get("cmi.suspend_data", "{}"))
    check(kept.get("lines") == [answers[0]] and
          interactions(lms, 6) == [("d_obl", answers[0], "correct")],
          f"the run after unreadable data was not recorded in its place: {kept}")

    ended = {"v": 2, "language": "pl", "lines": answers, "pauses": 100, "ended": True,
             "recorded": len(answers)}
    lms.plant(10, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                   "cmi.suspend_data": json.dumps(ended)})
    launch(engine, lms, 10)
    wait_for(lambda: sco.state() == "ended", "a run kept as ended, replayed", seconds=90)
    leave(engine, lms, "leaving the run kept as ended")
    values = lms.attempt(10)["values"]
    check((values.get("cmi.core.lesson_status"), values.get("cmi.core.score.raw")) ==
          ("completed", "100"), f"a run kept as ended was not completed: {values}")

    for attempt, count in ((7, "-1"), (9, " 12")):
        launch(engine, lms, attempt, countOverride=count)
        sco.wait_at_prompt(0, f"the first prompt with a count of {count!r}")
        sco.enter("abc", answers[0])
        sco.wait_at_prompt(2, f"the second prompt with a count of {count!r}")
        leave(engine, lms, f"a count of {count!r}")
        written = [c[1] for c in calls(engine) if c[0] == "LMSSetValue" and "interactions" in c[1]]
        check(written == [], f"with a count of {count!r}, interactions written: {written[:3]}")

    launch(engine, lms, 8, failInitialize=True)
    sco.wait_at_prompt(0, "the first prompt after a failed LMSInitialize")
    sco.enter(answers[0])
    sco.wait_at_prompt(1, "the second prompt after a failed LMSInitialize")
    check("może nie zostać zapisany" in sco.notice(), "no word of the failed platform")
    leave(engine, lms, "leaving after a failed LMSInitialize", finishes=False)
    made = [c[0] for c in calls(engine)]
    check(made == ["LMSInitialize"], f"calls after a failed LMSInitialize: {made[:6]}")


def reloaded_after_refusals(engine, lms, answers):
    """Attempt 11: two answers, two refusals, and F5 at once; the reload's launch values are
    made before the leaving page's save arrives."""
    sco = Sco(engine)
    launch(engine, lms, 11, lateBeacons=True)
    sco.wait_at_prompt(0, "the first prompt before the reload")
    sco.enter(answers[0], answers[1])
    sco.wait_at_prompt(2, "the prompt after two answers")
    sco.enter("447.63", "1")
    sco.wait_at_prompt(4, "the prompt after two refusals")
    launch(engine, lms, 11, lateBeacons=True)
    wait_for(lambda: sco.state() == "reading" and sco.echoed() == 4, "the reloaded run", seconds=60)
    sco.enter(answers[3])
    sco.wait_at_prompt(5, "the prompt after the reload's answer")
    leave(engine, lms, "leaving after the reload")
    launch(engine, lms, 12)  # the last leaving page's late save arrives with this launch
    recorded = interactions(lms, 11)
    check(recorded == [("d_obl", answers[0], "correct"), ("Theta_alfa", answers[1], "correct"),
                       ("Lambda_alfa-RAD", "447.63", "wrong"), ("Lambda_alfa", "1", "wrong"),
                       ("Lambda_alfa", answers[3], "correct")],
          f"refusals before a reload: {recorded}")


def refused_commits(engine, lms, answers):
    """Attempts 13 and 14: the server refuses the commit that carries the second answer, with
    "false" and with an HTTP error, after the player has counted it as sent. Attempt 15: a run
    whose completing commit is refused, then opened again."""
    sco = Sco(engine)
    for number, how in ((13, "false"), (14, "500")):
        launch(engine, lms, number, refuseCarrying="Theta_alfa", refuseHow=how)
        sco.wait_at_prompt(0, f"the first prompt, the server to refuse by {how}")
        sco.enter(answers[0], answers[1])
        sco.wait_at_prompt(2, f"the third prompt after a refusal by {how}")
        check("może nie zostać zapisany" in sco.notice(), f"a refusal by {how} not said: {sco.notice()!r}")
        sco.enter(answers[2], answers[3])
        sco.wait_at_prompt(4, f"the fifth prompt after a refusal by {how}")
        leave(engine, lms, f"leaving after a refusal by {how}")
        recorded = interactions(lms, number)
        check(recorded == [("d_obl", answers[0], "correct"), ("Theta_alfa", answers[1], "correct"),
                           ("Lambda_alfa-RAD", answers[2], "wrong"),
                           ("Lambda_alfa", answers[3], "correct")],
              f"after a commit refused by {how}: {recorded}")

    kept = {"v": 2, "language": "pl", "lines": answers, "pauses": 100, "ended": False,
            "recorded": len(answers)}
    lms.plant(15, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                   "cmi.suspend_data": json.dumps(kept)})
    launch(engine, lms, 15, refuseCarrying="completed")
    wait_for(lambda: sco.state() == "key", "the closing request, its completion refused", seconds=90)
    check("ze strony kursu" in sco.notice(), f"a refused completion not said: {sco.notice()!r}")
    sco.press_key()
    wait_for(lambda: sco.state() == "ended", "the end of the run whose completion was refused")
    leave(engine, lms, "leaving the run whose completion was refused")
    check(lms.attempt(15)["values"].get("cmi.core.lesson_status") == "incomplete",
          "the refused completion was stored")
    launch(engine, lms, 15)
    wait_for(lambda: sco.state() in ("key", "ended"), "the run opened again", seconds=90)
    values = lms.attempt(15)["values"]
    check((values.get("cmi.core.lesson_status"), values.get("cmi.core.score.raw")) ==
          ("completed", "100"), f"the run opened again was not completed: {values}")
    leave(engine, lms, "leaving the completed run")


def lost_commit(engine, lms, answers):
    """Attempt 16: the commit that carries the second answer is lost on the way, its beacon
    too, and the player answers "true"; two answers more arrive. Opened again, the player
    counts three stored interactions (a gap where the lost one was) below the highest index,
    3: the next answer is written after them, and none is written over."""
    sco = Sco(engine)
    launch(engine, lms, 16, loseCarrying="Theta_alfa")
    sco.wait_at_prompt(0, "the first prompt, a commit to be lost")
    sco.enter(answers[0], answers[1])
    sco.wait_at_prompt(2, "the third prompt after a lost commit")
    sco.enter(answers[2], answers[3])
    sco.wait_at_prompt(4, "the fifth prompt after a lost commit")
    leave(engine, lms, "leaving after a lost commit")
    check(len(lms.state().get("lost", [])) == 1, "no commit was lost")
    launch(engine, lms, 16)
    wait_for(lambda: sco.state() == "reading" and sco.echoed() == 4,
             "the run after a lost commit, opened again", seconds=60)
    sco.enter(answers[4])
    sco.wait_at_prompt(5, "the prompt after the answer given on opening again")
    leave(engine, lms, "leaving the run opened again after a lost commit")
    stored = lms.attempt(16)["interactions"]
    recorded = {index: (row.get("id"), row.get("student_response"), row.get("result"))
                for index, row in stored.items()}
    check(recorded == {"0": ("d_obl", answers[0], "correct"),
                       "2": ("Lambda_alfa-RAD", answers[2], "wrong"),
                       "3": ("Lambda_alfa", answers[3], "correct"),
                       "4": ("EJ_alfa", answers[4], "correct")},
          f"after a lost commit, opened again: {recorded}")


def sandboxed(engine, lms, answers):
    """The page alone, served as a document sandboxed with scripts only."""
    engine.goto(f"{lms.origin}/sandboxed/rtg-weryfikator.html")
    wait_for(lambda: engine.state() == "reading", "the sandboxed page's first prompt")
    engine.type_line(answers[0])
    wait_for(lambda: engine.state() == "pausing", "the sandboxed page taking an answer")
    notice = engine.text_of("notice")
    check("nie może niczego przechować" in notice, f"the sandboxed page's notice: {notice!r}")
    check(engine.script("return window.__errors") == [], "errors in the sandboxed page")


def main(engine_name, package, english_package_path, answers_path, screenshots):
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    lms = MoodleLike(package, english_package_path)
    engine = ENGINES[engine_name]()
    engine.screenshots = screenshots
    try:
        finished = refusals_then_finished(engine, lms, answers)
        reviewed(engine, lms, finished)
        finished_on_a_normal_launch(engine, lms, answers)
        english_package(engine, lms)
        blank_lines_and_a_switch(engine, lms, answers)
        squeezed_at_the_same_question(engine, lms, answers)
        open_answer_recorded_later(engine, lms, answers)
        unreadable_and_hostile(engine, lms, answers)
        reloaded_after_refusals(engine, lms, answers)
        refused_commits(engine, lms, answers)
        lost_commit(engine, lms, answers)
        sandboxed(engine, lms, answers)
        # The commit the server refused with an HTTP error is one the browser reports.
        errors = [error for error in engine.driver_errors()
                  if "status of 500 (Internal Server Error)" not in error]
        check(not errors, f"{engine.name}: console errors: {errors}")
    finally:
        engine.quit()
        lms.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
