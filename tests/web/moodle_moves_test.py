"""What a student does in Moodle around the activity, in the test LMS that serves the player as
Moodle does (moodle/), in a real browser engine: nothing of it may lose or falsify a run.

Usage: /usr/bin/python3 moodle_moves_test.py ENGINE PACKAGE.zip ENGLISH_PACKAGE.zip ANSWERS
(ENGINE: chromium, webkit or firefox; webkit needs a display, so run it under xvfb-run)

- A whole run entered from the course page; at the closing request for a key the entry line is
  put away; the student leaves there by "Exit activity": the attempt is completed with the run
  kept as finished. Back shows the player again from the browser's cache, with the values of its
  first opening: the page says so, runs nothing and writes nothing. Entered again, the attempt is
  reviewed as a record (no language switch shown, no request for a key, nothing written, no
  time added); launched normally (as a platform without review does), the run is finished.
- Left at the first question, answered on another device, then Back on the first: nothing of
  the other device's run is written over, in any engine.
- Preview of a new attempt: the attempt is left "browsed", not completed, and Enter then starts
  a run.
- A long answer ending in an emoji, and one with a lone surrogate: every save reaches the
  server, each response cut at a whole character.
- A run resumed: the question asked is in view. The switch of language asks with the safe
  answer focused, each answer in both languages.
- Two tabs of one attempt: the second says so and records nothing; likewise on a Moodle served
  over plain http, where there are no Web Locks.
- Platforms that misbehave: LMSGetLastError stuck at non-zero, LMSGetValue answering null: each
  works. A kept run in a language the page has not locks no student out: the page says it
  cannot read it, and the new run is recorded in its place.
"""
import json
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from lms_test import Sco  # noqa: E402
from moodle_test import (MoodleLike, calls, interactions, launch, leave, nothing_cut,  # noqa: E402
                         on_course_page)


def displayed(sco, element_id):
    return sco.script("const e = d.getElementById(arguments[0]);"
                      "return e.getClientRects().length > 0 && getComputedStyle(e).visibility"
                      " !== 'hidden'", element_id)


def on_player_page(engine):
    try:
        return engine.script("return document.getElementById('sco') !== null")
    except Exception:  # noqa: BLE001 (a page between two documents answers nothing)
        return False


def course_page(engine, lms, number):
    engine.goto(f"{lms.origin}/moodle/course.php?" + urllib.parse.urlencode(
        {"attempt": str(number), "sco": lms.launches["sco"]}))
    wait_for(lambda: on_course_page(engine), "the course page")


def click_on_course_page(engine, lms, link):
    lms.commits_before_launch = len(lms.state()["commits"])
    engine.script("document.getElementById(arguments[0]).click()", link)
    wait_for(lambda: on_player_page(engine), f"the player after {link}")


def whole_run_to_the_key(sco, answers):
    for taken, answer in enumerate(answers):
        sco.wait_at_prompt(taken, f"the prompt for {answer}")
        sco.enter(answer)
    wait_for(lambda: sco.state() == "key", "the closing request for a key", seconds=120)


def still_on(engine, marker):
    try:
        return engine.script("return window[arguments[0]] === true", marker)
    except Exception:  # noqa: BLE001 (a page between two documents answers nothing)
        return False


def press_back(engine):
    """Back, as a student presses it: pressed again should the course page stay where it is
    (once, under a machine the other checks kept busy, Chromium left the course page shown
    for 90 s after Back, with no sign of why)."""
    for _ in range(3):
        engine.script("window.before_back = true; history.back()")
        try:
            wait_for(lambda: not still_on(engine, "before_back"), "Back to leave the course page")
            return
        except AssertionError:
            where = engine.script("return location.href")
            print(f"{engine.name}: the course page stayed after Back, at {where}")
    raise AssertionError("Back pressed three times left the course page where it was")


def back_after_exit(engine, lms, sco, where, number):
    """Back from the course page, the player marked page_before_back. Chromium and Firefox load the player again from their HTTP
    cache, with the values of its first opening: the page says so and asks nothing. WebKit keeps
    the player whole in its back/forward cache, unload handler and all, and shows the same page
    again, left where it was: it too says so, asks nothing and writes nothing, whatever the
    attempt holds by now."""
    stored = lms.attempt(number)
    commits = len(lms.commits(number))
    press_back(engine)
    # A guard, not a measure: on a machine the other checks keep busy a page can take long.
    wait_for(lambda: on_player_page(engine), "the player shown again by Back", seconds=90)
    live = engine.script("return window.page_before_back === true")
    stale = engine.script("return window.launchValues.def['cmi.core.lesson_status']")
    print(f"{engine.name}: after Back, {where}, the player is "
          + ("the same page, kept whole" if live else
             f"loaded again from the cache, with lesson_status {stale!r}"))
    if live:
        wait_for(lambda: sco.state() == "ended", "the page kept whole, after Back", seconds=15)
        check("historii" in sco.notice() and not displayed(sco, "entry-line"),
              f"the page kept whole goes on after Back: {sco.notice()!r}")
        engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-after-back.png")
        leave(engine, lms, "leaving after Back", finishes=False)
        check(lms.attempt(number) == stored and len(lms.commits(number)) == commits,
              "the page kept whole wrote to the attempt after Back")
        return
    wait_for(lambda: sco.state() in ("ended", "reading"), "the page after Back", seconds=60)
    check(sco.state() == "ended" and "historii" in sco.notice(),
          f"after Back the page runs ({sco.state()!r}) or does not say why not: {sco.notice()!r}")
    check(not displayed(sco, "entry-line"), "after Back the entry line is offered")
    engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-after-back.png")
    leave(engine, lms, "leaving after Back", finishes=False)
    made = sorted({c[0] for c in calls(engine)})
    check(made == [], f"after Back the page called the platform: {made}")


def left_at_the_key_then_back(engine, lms, answers):
    """Attempt 1, entered from the course page."""
    sco = Sco(engine)
    course_page(engine, lms, 1)
    click_on_course_page(engine, lms, "enter")
    whole_run_to_the_key(sco, answers)
    check(not displayed(sco, "entry-line"), "at the request for a key the entry line is shown")
    check(sco.script("return d.activeElement !== d.getElementById('entry')"),
          "at the request for a key the entry line has the focus (a phone's keyboard stays up)")
    engine.script("window.page_before_back = true")
    leave(engine, lms, "leaving at the request for a key")
    finished = lms.attempt(1)
    values = finished["values"]
    kept = json.loads(values.get("cmi.suspend_data", "{}"))
    check((values.get("cmi.core.lesson_status"), values.get("cmi.core.exit"), kept.get("ended")) ==
          ("completed", "", True),
          f"left at the request for a key: status {values.get('cmi.core.lesson_status')!r}, exit "
          f"{values.get('cmi.core.exit')!r}, the kept run ended: {kept.get('ended')!r}")
    check(values.get("cmi.core.total_time", "").endswith(".00") or "." in values.get(
        "cmi.core.total_time", ""), f"total_time {values.get('cmi.core.total_time')!r}")
    commits = len(lms.commits(1))
    back_after_exit(engine, lms, sco, "at the request for a key", 1)
    check(lms.attempt(1) == finished and len(lms.commits(1)) == commits,
          "after Back the finished attempt changed")

    # Entered again: the finished attempt reviewed, as a record.
    click_on_course_page(engine, lms, "enter")
    wait_for(lambda: sco.state() == "ended", "the review", seconds=60)
    shown = sco.transcript()
    check("Z = 42" in shown, f"the review does not show the run: {shown[-200:]!r}")
    check("klawisz" not in shown.rstrip().splitlines()[-1],
          f"the review ends with the request for a key: {shown.rstrip().splitlines()[-1]!r}")
    check("Wpisz wynik" not in sco.text_of("instructions"),
          f"the review's subtitle asks for a result: {sco.text_of('instructions')!r}")
    check(not displayed(sco, "languages"), "the review shows the language switch")
    check(not displayed(sco, "entry-line") and not displayed(sco, "again"),
          "the review offers the entry line or a new run")
    engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-review.png")
    leave(engine, lms, "leaving the review", finishes=False)
    written = [c[1] for c in calls(engine) if c[0] == "LMSSetValue"]
    check(written == [], f"the review wrote {written}")
    after = lms.attempt(1)
    check(after["interactions"] == finished["interactions"] and
          {k: v for k, v in after["values"].items() if k != "cmi.core.total_time"} ==
          {k: v for k, v in finished["values"].items() if k != "cmi.core.total_time"},
          "the review changed the attempt")
    check(after["values"].get("cmi.core.total_time") == values.get("cmi.core.total_time"),
          f"the review added its time: {values.get('cmi.core.total_time')!r} became "
          f"{after['values'].get('cmi.core.total_time')!r}")

    # Launched normally, as a platform without review does: the run is finished, not live.
    launch(engine, lms, 1, mode="normal")
    wait_for(lambda: sco.state() == "ended", "the finished run on a normal launch", seconds=60)
    check("Z = 42" in sco.transcript(), "a normal launch does not show the finished run")
    leave(engine, lms, "leaving the normal launch", finishes=False)
    written = [c[1] for c in calls(engine) if c[0] == "LMSSetValue"]
    check(written == [], f"a normal launch of the finished run wrote {written}")
    check(lms.attempt(1)["interactions"] == finished["interactions"],
          "a normal launch changed the finished attempt's interactions")


def back_after_another_device(engine, lms, answers):
    """Attempt 10: left at the first question; on another device the student answers four;
    then Back on the first."""
    sco = Sco(engine)
    course_page(engine, lms, 10)
    click_on_course_page(engine, lms, "enter")
    sco.wait_at_prompt(0, "the first prompt, before another device")
    engine.script("window.page_before_back = true")
    leave(engine, lms, "leaving before another device")
    elsewhere = {"v": 2, "language": "pl", "lines": answers[:4], "pauses": 8, "ended": False,
                 "recorded": 4, "interactions": 4}
    values = {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
              "cmi.suspend_data": json.dumps(elsewhere)}
    for index, (step, answer) in enumerate(zip(["d_obl", "Theta_alfa", "Lambda_alfa-RAD",
                                                "Lambda_alfa"], answers[:4])):
        values.update({f"cmi.interactions.{index}.id": step,
                       f"cmi.interactions.{index}.student_response": answer})
    lms.plant(10, values)
    back_after_exit(engine, lms, sco, "after another device", 10)
    kept = json.loads(lms.attempt(10)["values"].get("cmi.suspend_data", "{}"))
    check(kept.get("lines") == answers[:4], f"the other device's run was written over: {kept}")


def preview_of_a_new_attempt(engine, lms):
    """Attempt 2: Preview, then Enter."""
    sco = Sco(engine)
    course_page(engine, lms, 2)
    click_on_course_page(engine, lms, "preview")
    wait_for(lambda: sco.state() == "ended", "the preview", seconds=60)
    leave(engine, lms, "leaving the preview", finishes=False)
    status = lms.attempt(2)["values"].get("cmi.core.lesson_status")
    check(status == "browsed", f"a preview left the attempt {status!r}")
    click_on_course_page(engine, lms, "enter")
    sco.wait_at_prompt(0, "a run after the preview")
    leave(engine, lms, "leaving the run after the preview")
    status = lms.attempt(2)["values"].get("cmi.core.lesson_status")
    check(status == "incomplete", f"after the preview, a run left the attempt {status!r}")


def answers_cut_at_whole_characters(engine, lms, answers):
    """Attempt 3."""
    sco = Sco(engine)
    launch(engine, lms, 3)
    sco.wait_at_prompt(0, "the first prompt")
    sco.enter("1" * 254 + "\U0001F600", "2\ud800", answers[0])
    sco.wait_at_prompt(3, "the prompt after the long answers")
    leave(engine, lms, "leaving after the long answers")
    recorded = interactions(lms, 3)
    check(recorded[:3] == [("d_obl", "1" * 254, "wrong"), ("d_obl", "2\ufffd", "wrong"),
                           ("d_obl", answers[0], "correct")],
          f"the long answers as stored: {[(i, r[:12] if r else r, s) for i, r, s in recorded]}")
    kept = lms.attempt(3)["values"].get("cmi.suspend_data", "")
    check(kept.startswith("{") and json.loads(kept)["lines"][-1] == answers[0],
          f"the run was not kept: {kept[:80]!r}")
    nothing_cut(engine, lms, 3, "the long answers")


def resumed_in_view_and_the_switch(engine, lms, answers):
    """Attempt 4: a long transcript, left, resumed."""
    sco = Sco(engine)
    launch(engine, lms, 4)
    sco.wait_at_prompt(0, "the first prompt")
    refused = [f"x{i}" for i in range(40)]
    sco.enter(*refused, answers[0])
    sco.wait_at_prompt(len(refused) + 1, "the second prompt")
    leave(engine, lms, "leaving a long run")
    launch(engine, lms, 4)
    sco.wait_at_prompt(len(refused) + 1, "the resumed run")
    at_bottom = ("const s = d.getElementById('scroller');"
                 "return s.scrollHeight > s.clientHeight &&"
                 " s.scrollTop + s.clientHeight >= s.scrollHeight - 2")
    try:
        wait_for(lambda: sco.script(at_bottom), "the question asked in view", seconds=10)
    except AssertionError:
        where = sco.script("const s = d.getElementById('scroller');"
                           "return [s.scrollTop, s.scrollHeight - s.clientHeight]")
        check(False, f"resumed, the question asked is out of view: scrollTop {where[0]} of {where[1]}")
    engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-resumed.png")

    engine.script(Sco.FRAME + "d.getElementById('language-en').click()")
    wait_for(lambda: displayed(sco, "switch-question"), "the switch's question")
    try:
        wait_for(lambda: sco.script(at_bottom), "the question asked in view beside the switch's",
                 seconds=10)
    except AssertionError as failure:
        check(False, str(failure))
    focused = sco.script("return d.activeElement.id")
    check(focused == "switch-no", f"the switch's question focuses {focused!r}")
    yes, no = sco.text_of("switch-yes"), sco.text_of("switch-no")
    check("Start again in English" in yes and "Zacznij od nowa po angielsku" in yes and
          "Back to the run" in no and "Wróć do przebiegu" in no,
          f"the switch's answers are not in both languages: {yes!r}, {no!r}")
    engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-switch.png")
    sco.script("d.activeElement.click()")
    sco.wait_at_prompt(len(refused) + 1, "the run after the safe answer")
    leave(engine, lms, "leaving after the switch's question")


class SecondTab(Sco):
    FRAME = ("const tab = document.getElementById('tab-b').contentDocument;"
             "const frame = tab && tab.getElementById('sco');"
             "const d = frame && frame.contentDocument;")


class FirstTab(Sco):
    FRAME = SecondTab.FRAME.replace("tab-b", "tab-a")


def two_tabs(engine, lms, answers, number=5, origin=None):
    """An attempt in two players side by side, as two tabs of one browser."""
    engine.goto(f"{origin or lms.origin}/moodle/course.php?" + urllib.parse.urlencode(
        {"attempt": str(number), "sco": lms.launches["sco"]}))
    wait_for(lambda: on_course_page(engine), "the course page")
    open_tab = ("const f = document.createElement('iframe'); f.id = arguments[0];"
                "f.src = arguments[1]; f.style = 'width: 640px; height: 480px';"
                "document.body.appendChild(f)")
    engine.script(open_tab, "tab-a", lms.player(number, origin=origin))
    first = FirstTab(engine)
    first.wait_at_prompt(0, "the first tab's first prompt")
    first.enter(answers[0])
    first.wait_at_prompt(1, "the first tab's second prompt")
    engine.script(open_tab, "tab-b", lms.player(number, origin=origin))
    second = SecondTab(engine)
    wait_for(lambda: second.state() in ("ended", "reading"), "the second tab", seconds=60)
    check(second.state() == "ended" and "innej karcie" in second.notice(),
          f"the second tab runs ({second.state()!r}) or does not say why not: {second.notice()!r}")
    engine.screenshot(f"{engine.screenshots}/moodle-moves-{engine.name}-second-tab"
                      f"{'-plain-http' if origin else ''}.png")
    first.enter(answers[1])
    first.wait_at_prompt(2, "the first tab's third prompt")
    engine.script("document.getElementById('tab-b').remove()")
    engine.script("document.getElementById('tab-a').remove()")
    wait_for(lambda: any(c["beacon"] for c in lms.commits(number)), "the first tab's last save")
    recorded = interactions(lms, number)
    check(recorded == [("d_obl", answers[0], "correct"), ("Theta_alfa", answers[1], "correct")],
          f"two tabs of one attempt: {recorded}")
    kept = json.loads(lms.attempt(number)["values"].get("cmi.suspend_data", "{}"))
    check(kept.get("lines") == answers[:2], f"two tabs: the kept run {kept.get('lines')}")
    if origin:
        check(not engine.script("return window.isSecureContext"),
              f"{origin} is a secure context: the two tabs had Web Locks")


def misbehaving_platforms(engine, lms, answers):
    """A kept run resumed where LMSGetLastError never clears; a fresh attempt where LMSGetValue
    answers null; kept runs in languages the page has not."""
    sco = Sco(engine)
    launch(engine, lms, 6)
    sco.wait_at_prompt(0, "the first prompt")
    sco.enter(*answers[:2])
    sco.wait_at_prompt(2, "the third prompt")
    leave(engine, lms, "leaving before the stuck error")
    launch(engine, lms, 6, stuckError="101")
    wait_for(lambda: sco.state() == "reading", "the run under a stuck error", seconds=60)
    check(sco.echoed() == 2 and sco.notice() == "",
          f"under a stuck error the kept run was not resumed: {sco.echoed()} answers, "
          f"{sco.notice()!r}")
    sco.enter(answers[2])
    sco.wait_at_prompt(3, "the fourth prompt under a stuck error")
    leave(engine, lms, "leaving the stuck error")
    check([row[0] for row in interactions(lms, 6)] == ["d_obl", "Theta_alfa", "Lambda_alfa-RAD"],
          f"under a stuck error: {interactions(lms, 6)}")

    launch(engine, lms, 7, nullValues=True)
    sco.wait_at_prompt(0, "the first prompt where values are null")
    check(sco.notice() == "", f"where values are null: {sco.notice()!r}")
    sco.enter(answers[0])
    sco.wait_at_prompt(1, "the second prompt where values are null")
    leave(engine, lms, "leaving where values are null")
    check(interactions(lms, 7) == [("d_obl", answers[0], "correct")],
          f"where values are null: {interactions(lms, 7)}")

    for number, language in ((8, "xx"), (9, "__proto__")):
        data = json.dumps({"v": 2, "language": language, "lines": [answers[0]], "pauses": 1,
                           "ended": False, "recorded": 1})
        lms.plant(number, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                           "cmi.suspend_data": data})
        launch(engine, lms, number)
        sco.wait_at_prompt(0, f"the run after a kept run in {language!r}")
        check("nieczytelny" in sco.notice(), f"a kept run in {language!r}: {sco.notice()!r}")
        sco.enter(answers[0])
        sco.wait_at_prompt(1, f"the second prompt after a kept run in {language!r}")
        leave(engine, lms, f"leaving after a kept run in {language!r}")
        stored = lms.attempt(number)
        kept = json.loads(stored["values"].get("cmi.suspend_data", "{}"))
        check((kept.get("language"), kept.get("lines")) == ("pl", [answers[0]]) and
              interactions(lms, number) == [("d_obl", answers[0], "correct")],
              f"after a kept run in {language!r}, the new run was not recorded: {kept}, "
              f"{interactions(lms, number)}")


def main(engine_name, package, english_package, answers_path, screenshots):
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    lms = MoodleLike(package, english_package)
    engine = ENGINES[engine_name](plain_http_server=lms.origin)
    engine.screenshots = screenshots
    try:
        for scenario in (lambda: left_at_the_key_then_back(engine, lms, answers),
                         lambda: back_after_another_device(engine, lms, answers),
                         lambda: preview_of_a_new_attempt(engine, lms),
                         lambda: answers_cut_at_whole_characters(engine, lms, answers),
                         lambda: resumed_in_view_and_the_switch(engine, lms, answers),
                         lambda: two_tabs(engine, lms, answers),
                         lambda: two_tabs(engine, lms, answers, 11, lms.plain_http_origin),
                         lambda: misbehaving_platforms(engine, lms, answers)):
            try:
                scenario()
            except Exception as failure:  # noqa: BLE001 (each scenario is reported, and the rest run)
                check(False, f"{type(failure).__name__}: {str(failure).splitlines()[0]}")
        errors = engine.driver_errors()
        check(not errors, f"{engine.name}: console errors: {errors}")
    finally:
        engine.quit()
        lms.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
