"""The SCORM package in a course platform, in a real browser engine.

Usage: /usr/bin/python3 lms_test.py ENGINE PACKAGE.zip ANSWERS SCREENSHOT_DIR
(ENGINE: chromium, webkit or firefox; webkit needs a display, so run it under xvfb-run)

The platform is a parent page whose window.API is scorm-again's SCORM 1.2 runtime (npm
scorm-again, pinned), with the package's page in a frame below it, all served from 127.0.0.1 by
a small server here that answers the runtime's commits and keeps them. scorm-again is more
lenient than Moodle, so what was committed is checked against Moodle's own rules here.

- Half-way, the frame is removed: LMSFinish is called once, and the last commit has exit
  "suspend", a status other than completed, and suspend_data within 4,096 characters.
- Relaunched with entry "resume" and that state: the same prompt and the same transcript; the
  run finished: "completed", exit "", a session_time Moodle takes, an interaction for every
  judged answer (with the recognised cause of the refusal in its id), and commits.
- A new attempt in the same tab starts from the beginning, whatever the tab keeps.
- 300 refused answers typed at once: suspend_data still fits, and the run resumes at the same
  prompt, with a note where the refused answers were.
- A platform whose calls fail: the run goes on, and the page says so once.
- Alone (no platform) and under a parent of another origin: the page runs, with no error.
- Nothing but the platform's own commits goes to the network.
Screenshots of the page in the platform's frame at 1280 and 360 px wide.
"""
import json
import os
import re
import sys
import threading
import time
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402

SCORM_RUNTIME = os.path.join(HERE, "node_modules", "scorm-again", "dist", "scorm12.min.js")
PAGE = "rtg-weryfikator.html"
SUSPEND_DATA_LIMIT = 4096
# Moodle's patterns for SCORM 1.2 (mod/scorm/datamodels/scorm_12.js).
CMI_TIMESPAN = re.compile(r"^([0-9]{2,4}):([0-9]{2}):([0-9]{2})(\.[0-9]{1,2})?$")
EXITS = ("time-out", "suspend", "logout", "")
# Where the typical run is left half-way: after its first five answers.
HALF_WAY = 5
# What the teacher sees of the typical run: each answer's id and result.
TYPICAL_INTERACTIONS = [
    ("d_obl", "correct"), ("Theta_alfa", "correct"), ("Lambda_alfa-RAD", "wrong"),
    ("Lambda_alfa", "correct"), ("EJ_alfa", "correct"), ("E_alfa", "correct"),
    ("Theta_beta", "correct"), ("Lambda_beta", "correct"), ("EJ_beta", "correct"),
    ("E_beta", "correct"), ("Z", "correct")]
# Errors in the page are noted where the page's own script can see them.
ERROR_CATCHER = (b"<script>window.__errors = [];"
                 b"addEventListener('error', (e) => __errors.push(String(e.message)));"
                 b"addEventListener('unhandledrejection', (e) => __errors.push(String(e.reason)));"
                 b"</script>\n")


class LmsServer:
    """The platform's server: the parent page, the runtime, the package's files, and the
    commits, which it keeps. Every request is noted with its referrer. The script given goes
    into the page, at its top."""

    def __init__(self, package, script=b""):
        with zipfile.ZipFile(package) as archive:
            files = {f"/sco/{name}": archive.read(name) for name in archive.namelist()}
        page = files[f"/sco/{PAGE}"]
        title = page.index(b"<title>")
        files[f"/sco/{PAGE}"] = page[:title] + ERROR_CATCHER + script + page[title:]
        with open(os.path.join(HERE, "lms", "parent.html"), "rb") as file:
            files["/lms/parent.html"] = file.read()
        with open(SCORM_RUNTIME, "rb") as file:
            files["/lms/scorm12.min.js"] = file.read()
        self.commits = []
        self.requests = []
        server = self

        class Handler(BaseHTTPRequestHandler):
            def note(self):
                server.requests.append((self.command, self.path, self.headers.get("Referer", "")))

            def answer(self, status, body, kind):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):  # noqa: N802 (the name http.server calls)
                self.note()
                path = self.path.split("?")[0]
                kind = "text/javascript" if path.endswith(".js") else "text/html; charset=utf-8"
                if path in files:
                    self.answer(200, files[path], kind)
                else:
                    self.answer(404, b"", "text/plain")

            def do_POST(self):  # noqa: N802
                self.note()
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                if self.path.split("?")[0] == "/commit":
                    server.commits.append(json.loads(body or b"{}"))
                self.answer(200, b'{"result": true, "errorCode": 0}', "application/json")

            def log_message(self, *args):
                pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        port = self.httpd.server_address[1]
        self.origin = f"http://127.0.0.1:{port}"
        self.other_origin = f"http://localhost:{port}"
        self.sco = f"{self.origin}/sco/{PAGE}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def last_commit(self):
        return self.commits[-1] if self.commits else {}

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Sco:
    """The page in the platform's frame, asked through the parent (they share an origin)."""

    FRAME = "const frame = document.getElementById('sco');" \
            "const d = frame && frame.contentDocument;"

    def __init__(self, engine):
        self.engine = engine

    def script(self, body, *args):
        return self.engine.script(self.FRAME + body, *args)

    def state(self):
        return self.script("return d && d.body ? d.body.dataset.state || '' : ''")

    def text_of(self, element_id):
        return self.script("return d.getElementById(arguments[0]).innerText", element_id)

    def transcript(self):
        return self.text_of("transcript")

    def prompt(self):
        return self.text_of("prompt")

    def notice(self):
        return self.text_of("notice")

    def echoed(self):
        return self.script("return d.querySelectorAll('#transcript .entry').length")

    def errors(self):
        return self.script("return frame.contentWindow.__errors || []")

    def enter(self, *lines):
        self.script("const entry = d.getElementById('entry');"
                    "const form = d.getElementById('entry-line');"
                    "for (const line of arguments) { entry.value = line; form.requestSubmit(); }",
                    *lines)

    def press_key(self):
        self.script("d.dispatchEvent(new KeyboardEvent('keydown', {key: 'q', bubbles: true}))")

    def answer_prompts(self, answers, first, last):
        for taken in range(first, last):
            wait_for(lambda: self.state() == "reading" and self.echoed() == taken,
                     f"the prompt for {answers[taken]}", seconds=60)
            self.enter(answers[taken])

    def wait_at_prompt(self, echoed, what):
        wait_for(lambda: self.state() == "reading" and self.echoed() == echoed, what, seconds=90)


def launch(engine, server, state=None, failing=False):
    engine.script("window.calls = []; launch(arguments[0], arguments[1], arguments[2])",
                  server.sco, state, failing)


def leave(engine, server, what):
    """The student leaves: the frame goes; the platform's session must end by itself."""
    engine.script("leave()")
    wait_for(lambda: "LMSFinish" in engine.script("return window.calls"),
             f"LMSFinish after {what}", seconds=15)
    time.sleep(0.5)  # a second LMSFinish, were there one, would come now
    finishes = engine.script("return window.calls").count("LMSFinish")
    check(finishes == 1, f"{what}: LMSFinish called {finishes} times")


def resumed_state(commit):
    """What a platform hands back for a suspended attempt: its data, with entry "resume"."""
    state = {key: value for key, value in commit.items()
             if key in ("cmi.suspend_data", "cmi.core.lesson_status")
             or key.startswith("cmi.interactions.")}
    state["cmi.core.entry"] = "resume"
    return state


def check_as_moodle(commit, what):
    """What Moodle would refuse, though scorm-again takes it."""
    data = commit.get("cmi.suspend_data", "")
    check(len(data) <= SUSPEND_DATA_LIMIT, f"{what}: suspend_data of {len(data)} characters")
    check(commit.get("cmi.core.exit", "") in EXITS, f"{what}: exit {commit.get('cmi.core.exit')!r}")
    session_time = commit.get("cmi.core.session_time")
    if session_time is not None:
        check(CMI_TIMESPAN.match(session_time), f"{what}: session_time {session_time!r}")
    for key, value in commit.items():
        if key.endswith(".latency"):
            check(CMI_TIMESPAN.match(value), f"{what}: {key} {value!r}")
        if key.endswith(".student_response"):
            check(len(value) <= 255, f"{what}: {key} of {len(value)} characters")


def interactions_of(commit):
    """The interactions committed, in order: (id, result), and each one's fields."""
    found = {}
    for key, value in commit.items():
        match = re.match(r"^cmi\.interactions\.(\d+)\.(\w+)$", key)
        if match:
            found.setdefault(int(match.group(1)), {})[match.group(2)] = value
    return [found[index] for index in sorted(found)]


def typical_run_resumed(engine, server, answers, screenshots):
    sco = Sco(engine)
    launch(engine, server)
    wait_for(lambda: sco.state() == "pausing", "the first pause in the platform")
    sco.answer_prompts(answers, 0, HALF_WAY)
    sco.wait_at_prompt(HALF_WAY, "the prompt half-way")
    engine.screenshot(f"{screenshots}/lms-{engine.name}-desktop.png")
    engine.resize(360, 740)
    time.sleep(0.5)
    engine.screenshot(f"{screenshots}/lms-{engine.name}-phone.png")
    check(engine.script("return document.documentElement.scrollWidth <= window.innerWidth"),
          "the platform's page is wider than a phone")
    engine.resize(1280, 900)
    before, prompt = sco.transcript(), sco.prompt()
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")
    check(sco.notice() == "", f"a notice in the platform: {sco.notice()!r}")
    leave(engine, server, "leaving half-way")
    left = server.last_commit()
    check(left.get("cmi.core.exit") == "suspend", f"left half-way with exit {left.get('cmi.core.exit')!r}")
    check(left.get("cmi.core.lesson_status") not in ("completed", "passed"),
          f"left half-way as {left.get('cmi.core.lesson_status')!r}")
    check_as_moodle(left, "left half-way")

    launch(engine, server, resumed_state(left))
    sco.wait_at_prompt(HALF_WAY, "the resumed run at the same prompt")
    check(sco.prompt() == prompt, f"resumed at {sco.prompt()!r}, not at {prompt!r}")
    check(sco.transcript() == before, "the resumed transcript differs:\n"
          f"  before {before[-300:]!r}\n  after  {sco.transcript()[-300:]!r}")
    sco.answer_prompts(answers, HALF_WAY, len(answers))
    wait_for(lambda: sco.state() == "key", "the closing request", seconds=60)
    completed = server.last_commit()
    check(completed.get("cmi.core.lesson_status") == "completed",
          f"the closing texts shown, the status is {completed.get('cmi.core.lesson_status')!r}")
    sco.press_key()
    wait_for(lambda: sco.state() == "ended", "the end of the run")
    wait_for(lambda: "LMSFinish" in engine.script("return window.calls"), "LMSFinish at the end")
    calls = engine.script("return window.calls")
    check(calls.count("LMSFinish") == 1, f"LMSFinish {calls.count('LMSFinish')} times at the end")
    check(calls.count("LMSCommit") >= len(answers) - HALF_WAY,
          f"only {calls.count('LMSCommit')} commits for {len(answers) - HALF_WAY} answers")
    last = server.last_commit()
    check(last.get("cmi.core.lesson_status") == "completed", f"ended as {last.get('cmi.core.lesson_status')!r}")
    check(last.get("cmi.core.exit") == "", f"ended with exit {last.get('cmi.core.exit')!r}")
    check("cmi.core.session_time" in last, "no session_time")
    check_as_moodle(last, "at the end")
    recorded = interactions_of(last)
    check([(r.get("id"), r.get("result")) for r in recorded] == TYPICAL_INTERACTIONS,
          f"the interactions: {[(r.get('id'), r.get('result')) for r in recorded]}")
    check([r.get("student_response") for r in recorded] == answers,
          f"the responses: {[r.get('student_response') for r in recorded]}")
    check(all(r.get("type") == "fill-in" for r in recorded), "an interaction not fill-in")
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")
    print(f"{engine.name}: {len(server.commits)} commits; the last: suspend_data of "
          f"{len(last.get('cmi.suspend_data', ''))} characters, session_time "
          f"{last.get('cmi.core.session_time')}, {len(recorded)} interactions")


def many_refusals_resumed(engine, server):
    sco = Sco(engine)
    # The tab keeps a run of the page alone; a new attempt in the platform ignores it.
    engine.script("sessionStorage.setItem('rtg-weryfikator-run', JSON.stringify("
                  "{lines: ['282', '7.2'], pauses: 6, ended: false}))")
    launch(engine, server)
    wait_for(lambda: sco.state() == "pausing", "a new attempt's first pause")
    check(sco.echoed() == 0 and sco.transcript().startswith("Program weryfikujący"),
          f"a new attempt does not start from the beginning: {sco.transcript()[:100]!r}")
    refused = [f"nie-liczba-{i:04}" for i in range(300)]
    sco.enter(*refused, "282")
    sco.wait_at_prompt(len(refused) + 1, "the prompt after 300 refusals and an answer")
    prompt = sco.prompt()
    data = server.last_commit().get("cmi.suspend_data", "")
    check(0 < len(data) <= SUSPEND_DATA_LIMIT, f"300 refusals: suspend_data of {len(data)} characters")
    print(f"{engine.name}: 300 refusals and an answer kept in {len(data)} characters")
    leave(engine, server, "leaving after 300 refusals")
    left = server.last_commit()
    check_as_moodle(left, "after 300 refusals")
    check(len(interactions_of(left)) <= 200, f"{len(interactions_of(left))} interactions kept")
    launch(engine, server, resumed_state(left))
    wait_for(lambda: sco.state() == "reading", "the run resumed after 300 refusals", seconds=60)
    check(sco.prompt() == prompt, f"resumed at {sco.prompt()!r}, not at {prompt!r}")
    check("[pominięte odrzucone odpowiedzi: 300]" in sco.transcript(),
          "no note where the refused answers were")
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")
    leave(engine, server, "leaving the resumed run")


def platform_failing(engine, server):
    """A platform whose every call fails: the run goes on as ever, and the page says once, in
    a line of its own, that the progress may not be saved."""
    sco = Sco(engine)
    launch(engine, server, failing=True)
    sco.wait_at_prompt(0, "the first prompt with a failing platform")
    sco.enter("282", "7.2")
    sco.wait_at_prompt(2, "the third prompt with a failing platform")
    check("może nie zostać zapisany" in sco.notice(), f"no word of the failing platform: {sco.notice()!r}")
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")


def alone_and_under_another_origin(engine, server):
    engine.goto(server.sco)
    wait_for(lambda: engine.state() == "pausing", "the page alone")
    check(engine.script("return document.getElementById('notice').innerText") == "",
          "the page alone says something of a platform")
    check(engine.script("return window.__errors") == [], "errors in the page alone")
    commits = len(server.commits)
    engine.goto(f"{server.other_origin}/lms/parent.html")
    launch(engine, server)
    wait_for(lambda: engine.script("return window.scoLoaded"), "the page in another origin's frame")
    time.sleep(3)  # the page's start, where it would look for the platform
    check(engine.script("return window.calls") == [],
          "the page under another origin's parent reached its API")
    check(len(server.commits) == commits, "commits from the page under another origin")
    engine.screenshot(f"{engine.screenshots}/lms-{engine.name}-other-origin.png")


def requests_are_the_platforms(server):
    allowed = {("GET", "/lms/parent.html"), ("GET", "/lms/scorm12.min.js"), ("GET", f"/sco/{PAGE}"),
               ("GET", "/favicon.ico")}
    for method, path, referrer in server.requests:
        if (method, path.split("?")[0]) in allowed:
            continue
        if method == "POST" and path.split("?")[0] == "/commit":
            check(referrer.endswith("/lms/parent.html"), f"a commit not from the platform: {referrer!r}")
            continue
        check(False, f"a request from the page: {method} {path}")


def main(engine_name, package, answers_path, screenshots):
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    server = LmsServer(package)
    engine = ENGINES[engine_name]()
    engine.screenshots = screenshots
    try:
        engine.goto(f"{server.origin}/lms/parent.html")
        typical_run_resumed(engine, server, answers, screenshots)
        many_refusals_resumed(engine, server)
        platform_failing(engine, server)
        alone_and_under_another_origin(engine, server)
        requests_are_the_platforms(server)
        errors = engine.driver_errors()
        check(not errors, f"{engine.name}: console errors: {errors}")
    finally:
        engine.quit()
        server.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
