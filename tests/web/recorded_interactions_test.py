"""The interactions a course platform records for known runs, against those recorded before.

Usage: /usr/bin/python3 recorded_interactions_test.py ENGINE PACKAGE.zip PACKAGE_EN.zip EXPECTED.json
       [--record]

Each run of a table (answers given one at a time at each prompt, typed ahead all at once, lines
of several entries, refusals past what an attempt records one by one, an attempt left half-way
and resumed) goes through the page in the test platform's frame (lms_test.py's), and its
interactions' ids, types, results and responses must be exactly those kept in EXPECTED.json:
the teacher's counts and old downloads read alike whatever changes in how the page learns them.
The program's pauses are shortened in the page, since only what is recorded counts here.
With --record, the file is written instead, from what this page records.
"""
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from script_checks import check, finish  # noqa: E402
from engines import ENGINES, wait_for  # noqa: E402
from lms_test import LmsServer, Sco, interactions_of, launch, leave, resumed_state  # noqa: E402

DATA = os.path.join(HERE, "..", "data")
# The program's pauses and the page's other waits run this many times as fast.
SPEED_UP = (b"<script>(() => { const speed = 40; const now = performance.now.bind(performance);"
            b"const begun = now(); performance.now = () => begun + (now() - begun) * speed;"
            b"const wait = window.setTimeout.bind(window);"
            b"window.setTimeout = (fn, ms, ...rest) => wait(fn, (ms || 0) / speed, ...rest); })();"
            b"</script>\n")


def answers_in(name):
    with open(os.path.join(DATA, name), encoding="ascii") as file:
        return file.read().split("\n")[:-1]


EVERY_REFUSAL = answers_in("every_refusal_answers.txt")
TYPICAL = answers_in("typical_answers.txt")
# Refusals past what an attempt records one by one: plain ones beyond the first few at a step,
# recognised causes throughout, and more than the attempt's room for interactions.
CROWDED = (["1"] * 6 + ["2,5"] * 3 + ["282"] + ["6.4"] * 4 + ["9"] * 5 + ["7.2"]
           + ["447.63"] * 12 + ["63.65"] * 12 + ["75"] * 30 + ["70.69"] + TYPICAL[4:])
# Several entries to a line: a refusal and an answer, an entry that is no number with the rest of
# its line, answers to two questions at once, and two wrong numbers of the anode at once.
SEVERAL_TO_A_LINE = ["abc 282", "282 7,2", "5 7.2 447.63", "70.69 2.812", "17550 6.4 62.8685",
                     "3.1619 19737 41 x", "42"]

# name: (English?, answers, how they are given: "prompt" one at each prompt, "ahead" all at once,
# or the number of answers after which the attempt is left and resumed)
RUNS = {
    "every refusal": (False, EVERY_REFUSAL, "prompt"),
    "every refusal, English": (True, EVERY_REFUSAL, "prompt"),
    "typed ahead": (False, EVERY_REFUSAL, "ahead"),
    "crowded": (False, CROWDED, "ahead"),
    "several to a line": (False, SEVERAL_TO_A_LINE, "prompt"),
    "left and resumed": (False, EVERY_REFUSAL, 14),
}


def recorded(commit):
    return [{field: found.get(field) for field in ("id", "type", "result", "student_response")}
            for found in interactions_of(commit)]


def run(engine, server, answers, given):
    sco = Sco(engine)
    launch(engine, server)
    if given == "ahead":
        sco.wait_at_prompt(0, "the first prompt")
        sco.enter(*answers)
    elif given == "prompt":
        sco.answer_prompts(answers, 0, len(answers))
    else:
        sco.answer_prompts(answers, 0, given)
        sco.wait_at_prompt(given, "the prompt where the attempt is left")
        leave(engine, server, "leaving half-way")
        launch(engine, server, resumed_state(server.last_commit()))
        sco.wait_at_prompt(given, "the resumed attempt")
        sco.answer_prompts(answers, given, len(answers))
    wait_for(lambda: sco.state() == "key", "the closing request", seconds=120)
    check(sco.errors() == [], f"errors in the page: {sco.errors()}")
    interactions = recorded(server.last_commit())
    leave(engine, server, "the end")
    return interactions


def main(engine_name, package, package_en, expected_path, *options):
    servers = {False: LmsServer(package, SPEED_UP), True: LmsServer(package_en, SPEED_UP)}
    engine = ENGINES[engine_name]()
    found = {}
    try:
        for name, (english, answers, given) in RUNS.items():
            server = servers[english]
            engine.goto(f"{server.origin}/lms/parent.html")
            begun = time.monotonic()
            found[name] = run(engine, server, answers, given)
            print(f"{engine.name}: {name}: {len(found[name])} interactions "
                  f"({time.monotonic() - begun:.0f} s)")
    finally:
        engine.quit()
        for server in servers.values():
            server.close()
    if "--record" in options:
        with open(expected_path, "w", encoding="utf-8") as file:
            json.dump(found, file, ensure_ascii=False, indent=1)
            file.write("\n")
        return 0
    with open(expected_path, encoding="utf-8") as file:
        expected = json.load(file)
    for name in RUNS:
        wanted, got = expected.get(name, []), found[name]
        differences = [f"  #{i}: expected {w}, found {g}"
                       for i, (w, g) in enumerate(zip(wanted, got)) if w != g]
        check(not differences and len(wanted) == len(got),
              f"{name}: {len(got)} interactions, {len(wanted)} expected\n" + "\n".join(differences))
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
