"""The SCORM package in the Moodle app, as its data model treats a SCO, in a real browser engine.

Usage: /usr/bin/python3 moodle_app_test.py ENGINE PACKAGE.zip ENGLISH_PACKAGE.zip ANSWERS
(ENGINE: chromium or webkit, the engines of the app on Android and on iOS; webkit needs a
display, so run it under xvfb-run)

The test LMS of moodle_test.py, its player in the app's place (player.js, option app): the count
of interactions rebuilt from the stored elements ordered as text, saves only by synchronous
requests, refused while the SCO is being left (the app's Back empties the SCO's frame), and then
kept on the device; the offline sync sending each value as `value || ''`.

- Thirteen answers judged, then Back half-way: every judged answer and the run are on the site,
  and nothing was kept on the device. Opened again, the app counts 11 of the 13 stored
  interactions; the next answer is stored after the 13, none of which is written over.
- A run kept as ended in an attempt whose completion never arrived, opened offline, then synced:
  the attempt is completed with full marks, and every score the page set arrives as it was set.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from lms_test import Sco  # noqa: E402
from moodle_test import MoodleLike, interactions  # noqa: E402

COMMA_REFUSALS = 12


def back(engine, sco, what):
    """The app's Back: the SCO's frame emptied, as the app's player does when it is left."""
    engine.script("window.appBack()")
    wait_for(lambda: sco.script("return !d || !d.getElementById('transcript')"),
             f"the SCO left by Back {what}", seconds=15)


def offline_tracks(engine):
    return engine.script("return window.offlineTracks")


def left_half_way_and_resumed(engine, lms, answers):
    sco = Sco(engine)
    engine.goto(lms.player(1, app=True))
    sco.wait_at_prompt(0, "the first prompt in the app")
    sco.enter(*(["282,5"] * COMMA_REFUSALS), answers[0])
    sco.wait_at_prompt(COMMA_REFUSALS + 1, "the second step's prompt in the app")
    back(engine, sco, "half-way")
    check(offline_tracks(engine) == [],
          f"leaving half-way moved the attempt to the device: {offline_tracks(engine)[:4]}")
    stored = interactions(lms, 1)
    check(stored == [("d_obl-comma", "282,5", "wrong")] * COMMA_REFUSALS +
          [("d_obl", answers[0], "correct")],
          f"the judged answers on the site after Back: {stored}")
    kept = json.loads(lms.attempt(1)["values"].get("cmi.suspend_data", "{}"))
    check(len(kept.get("lines", [])) == COMMA_REFUSALS + 1,
          f"the run kept on the site after Back: {kept}")

    engine.goto(lms.player(1, app=True))
    wait_for(lambda: sco.state() == "reading", "the run resumed in the app", seconds=60)
    counted = engine.script("return window.API.LMSGetValue('cmi.interactions._count')")
    check(counted == str(COMMA_REFUSALS + 1),
          f"the count after resuming: {counted!r} (the app rebuilt 11 of 13)")
    sco.enter(answers[1])
    sco.wait_at_prompt(COMMA_REFUSALS + 2, "the third step's prompt in the app")
    back(engine, sco, "after resuming")
    check(offline_tracks(engine) == [], "leaving the resumed run moved the attempt to the device")
    stored = interactions(lms, 1)
    check(stored == [("d_obl-comma", "282,5", "wrong")] * COMMA_REFUSALS +
          [("d_obl", answers[0], "correct"), ("Theta_alfa", answers[1], "correct")],
          f"after resuming in the app: {stored}")


def completed_offline_and_synced(engine, lms, answers):
    sco = Sco(engine)
    kept = {"v": 2, "language": "pl", "lines": answers, "pauses": 100, "ended": True,
            "recorded": len(answers)}
    lms.plant(2, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                  "cmi.suspend_data": json.dumps(kept)})
    engine.goto(lms.player(2, app=True, offline=True))
    wait_for(lambda: sco.state() == "ended", "the ended run replayed offline", seconds=90)
    tracks = dict(offline_tracks(engine))
    check(tracks.get("cmi.core.lesson_status") == "completed",
          f"the ended run was not completed offline: {tracks}")
    if not tracks:
        return
    engine.script("return window.syncOffline()")
    wait_for(lambda: lms.attempt(2)["values"].get("cmi.core.lesson_status") == "completed",
             "the synced attempt", seconds=15)
    values = lms.attempt(2)["values"]
    scores = {key: values.get(f"cmi.core.score.{key}") for key in ("raw", "max", "min")}
    check(scores in ({"raw": "100", "max": "100", "min": None},
                     {"raw": "100", "max": "100", "min": "0"}),
          f"the scores as synced: {scores}")


def main(engine_name, package, english_package_path, answers_path, screenshots):
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    lms = MoodleLike(package, english_package_path)
    engine = ENGINES[engine_name]()
    engine.screenshots = screenshots
    try:
        left_half_way_and_resumed(engine, lms, answers)
        completed_offline_and_synced(engine, lms, answers)
        errors = engine.driver_errors()
        check(not errors, f"{engine.name}: console errors: {errors}")
    finally:
        engine.quit()
        lms.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
