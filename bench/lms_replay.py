"""How long the page takes to replay a long kept run, alone and in a course platform.

Usage: /usr/bin/python3 bench/lms_replay.py [build/web] [lines]
(after the web build, and npm ci in tests/web; about a minute for 20,000 lines)

A platform that does not hold SCORM 1.2 to its 4,096 characters may hand back a run of any
length. The run here is LINES refused answers (20,000 unless told) at the first prompt, kept
once in the tab (the page alone) and once in the Moodle-like test LMS of tests/web (the page in
a course platform); each is loaded in headless Chromium, and the time from the launch to the
prompt read again is reported, with the ratio of the two.
"""
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from engines import ENGINES, wait_for  # noqa: E402
from moodle_test import MoodleLike, Sco, launch  # noqa: E402


def kept_run(lines):
    return {"v": 2, "language": "pl", "lines": [f"x{i}" for i in range(lines)], "pauses": 6,
            "ended": False, "recorded": lines}


def replayed_alone(engine, lms, run):
    engine.goto(f"{lms.origin}/sco/rtg-weryfikator.html")
    wait_for(lambda: engine.state() in ("pausing", "reading"), "the page alone")
    engine.script("sessionStorage.setItem('rtg-weryfikator-run', arguments[0])", json.dumps(run))
    started = time.monotonic()
    engine.reload_page()
    wait_for(lambda: engine.state() == "reading", "the replay alone", seconds=900)
    return time.monotonic() - started


def replayed_in_lms(engine, lms, run):
    lms.plant(1, {"cmi.core.lesson_status": "incomplete", "cmi.core.exit": "suspend",
                  "cmi.suspend_data": json.dumps(run)})
    engine.goto(f"{lms.origin}/moodle/player.html")
    sco = Sco(engine)
    started = time.monotonic()
    launch(engine, lms, 1)
    wait_for(lambda: sco.state() == "reading", "the replay in the platform", seconds=900)
    return time.monotonic() - started


def main(build="build/web", lines="20000"):
    run = kept_run(int(lines))
    lms = MoodleLike(os.path.join(build, "rtg-weryfikator-scorm12.zip"),
                     os.path.join(build, "rtg-weryfikator-scorm12-en.zip"))
    engine = ENGINES["chromium"]()
    try:
        alone = replayed_alone(engine, lms, run)
        in_lms = replayed_in_lms(engine, lms, run)
    finally:
        engine.quit()
        lms.close()
    print(f"replay of {lines} kept lines: alone {alone:.1f} s, in the platform {in_lms:.1f} s "
          f"({in_lms / alone:.2f} times)")


if __name__ == "__main__":
    main(*sys.argv[1:3])
