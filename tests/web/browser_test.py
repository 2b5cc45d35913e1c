"""The page in a real browser, used as a student uses it.

Usage: /usr/bin/python3 browser_test.py PAGE EXPECTED_OUTPUT ANSWERS SCREENSHOT_DIR

Opens the page from disk in headless Chromium, types the typical run's answers (the first one
during a pause, ahead of its question), and checks the transcript against the program's own
output with each answer echoed after its prompt, that there are 21 pauses of about 2 s, the key
that ends the run (held down and pressed again, it starts nothing), the transcript saved as a
file and printed alone, a new run started on purpose, and that nothing reached the console's
errors or the network; axe-core finds no accessibility violation at the start, at a prompt, at
the key wait or at the end, in the light or the dark colour scheme. A second run is reloaded, as a phone reloads a discarded tab, after an
answer typed ahead, at a prompt and after the end, and goes on with the same transcript. Saves
screenshots at desktop and phone width, and of the end.
"""
import os
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402
from chromium import (console_errors, forget_network_so_far, network_requests,  # noqa: E402
                      observed, page_url, start_browser, state, transcript, wait_for)

PAUSES = 21
PAUSE_MS = 2000
# The observer notes each change when the page next runs its callbacks, which on a busy machine
# can be a while after the change. The page itself never ends a pause early; this only catches
# a pause skipped or cut short. (How exact the pauses are is the benchmark's business.)
SHORTEST_PAUSE_MS = 0.9 * PAUSE_MS
PHONE_WIDTH = 320
# How long keys that must change nothing are given to show that they changed something.
SETTLE_S = 0.5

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
    """How long each pause lasted, from its start to the next change of state."""
    lengths = []
    for (name, start), (_, end) in zip(states, states[1:]):
        if name == "pausing":
            lengths.append(end - start)
    return lengths


def type_answer(driver, answer):
    field = driver.find_element(By.ID, "entry")
    field.send_keys(answer + Keys.ENTER)


def echoed(driver):
    """How many entries a reading has taken (each is echoed into the transcript)."""
    return driver.execute_script("return document.querySelectorAll('#transcript .entry').length")


def hold_enter(driver, repeats):
    """Enter pressed and held: one key-down, then the keyboard's auto-repeats, then the release."""
    enter = {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
             "nativeVirtualKeyCode": 13}
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "text": "\r", **enter})
    for _ in range(repeats):
        driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                               {"type": "keyDown", "text": "\r", "autoRepeat": True, **enter})
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", **enter})


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core",
                   "axe.min.js")


def audit(driver, moment):
    """axe-core's accessibility rules over the page as it stands, in the light and the dark
    colour scheme: every violation is a failure."""
    if not os.path.exists(AXE):
        check(False, f"no axe-core at {AXE}: run npm ci in tests/web")
        return
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        with open(AXE, encoding="utf-8") as source:
            driver.execute_script(source.read())
    for scheme in ("light", "dark"):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})
        violations = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']}).then((results) => done("
            "  results.violations.map((v) => `${v.id} (${v.impact}): `"
            "    + v.nodes.map((n) => n.target.join(' ')).join(', '))));")
        check(not violations, f"accessibility {moment}, {scheme}: {violations}")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def stored(driver):
    """How many items local storage holds, and the keys of the tab's session storage."""
    return tuple(driver.execute_script(
        "return [localStorage.length, Object.keys(sessionStorage)]"))


def reload_and_compare(driver, wanted_state, when):
    before = transcript(driver)
    driver.refresh()
    wait_for(lambda: state(driver) == wanted_state, f"the run restored {when}")
    after = transcript(driver)
    check(after == before, f"reloaded {when}, the transcript differs:\n  before {before[-200:]!r}"
                           f"\n  after  {after[-200:]!r}")


def run_through_from(driver, answers, taken_so_far, at_first_prompt=None):
    """Answers each remaining prompt as it comes, then waits for the closing request;
    `at_first_prompt` is called at the first of those prompts, before it is answered."""
    for taken, answer in enumerate(answers[taken_so_far:], start=taken_so_far):
        wait_for(lambda: state(driver) == "reading" and echoed(driver) == taken,
                 f"the prompt for {answer}", seconds=60)
        if at_first_prompt and taken == taken_so_far:
            at_first_prompt()
        type_answer(driver, answer)
    wait_for(lambda: state(driver) == "key", "the closing request", seconds=60)


def run_through(driver, answers):
    # The first answer goes in during the opening pauses, before its question is asked.
    wait_for(lambda: state(driver) == "pausing", "the first pause")
    type_answer(driver, answers[0])
    run_through_from(driver, answers, 1, lambda: audit(driver, "waiting at a prompt"))


def main(page, expected_path, answers_path, screenshots):
    with open(expected_path, "rb") as file:
        output = file.read().decode("cp1250")
    with open(answers_path, encoding="ascii") as file:
        answers = file.read().split()
    url = page_url(page)

    driver = start_browser()
    try:
        forget_network_so_far(driver)
        driver.get(url)
        check(driver.title.startswith("Weryfikator obliczeń"), f"title: {driver.title}")
        check(driver.execute_script("return document.documentElement.lang") == "pl", "lang")
        run_through(driver, answers)
        audit(driver, "at the key wait")

        shown = transcript(driver)
        wanted = expected_screen(output, answers)
        check(shown == wanted, "the transcript differs from the program's output:\n"
              + "".join(f"  shown {a!r}\n  wanted {b!r}\n"
                        for a, b in zip(shown.splitlines(), wanted.splitlines()) if a != b)
              + f"  ({len(shown)} characters shown, {len(wanted)} wanted)")
        check(f"d_obl [pm] = {answers[0]}\n" in shown,
              "the answer typed during a pause is not shown after its prompt")

        lengths = pauses_of(observed(driver)["states"])
        check(len(lengths) == PAUSES, f"{len(lengths)} pauses instead of {PAUSES}")
        short = [round(length) for length in lengths if length < SHORTEST_PAUSE_MS]
        check(not short, f"pauses cut short: {short} ms")

        driver.save_screenshot(f"{screenshots}/page-desktop.png")
        driver.set_window_size(PHONE_WIDTH, 740)
        driver.save_screenshot(f"{screenshots}/page-phone.png")
        check(driver.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth"),
            f"the page is wider than a {PHONE_WIDTH} px phone")
        check(driver.switch_to.active_element.get_attribute("id") == "entry",
              "focus is not in the entry line")

        # The student holds Enter at the closing request, so that it repeats, then presses it
        # again and an arrow key: the run ends, and none of it starts a new one.
        hold_enter(driver, repeats=5)
        wait_for(lambda: state(driver) == "ended", "the end of the run")
        check("Program zakończył działanie." in driver.find_element(By.ID, "ended").text,
              "the end of the run is not announced")
        for key in (Keys.ENTER, Keys.ENTER, Keys.ARROW_UP):
            driver.switch_to.active_element.send_keys(key)
        time.sleep(SETTLE_S)
        check(state(driver) == "ended", "keys after the end started a new run")
        check(transcript(driver) == shown, "the finished transcript was not kept")
        check(driver.switch_to.active_element.get_attribute("id") == "scroller",
              "focus did not go to the transcript at the end")
        driver.save_screenshot(f"{screenshots}/page-ended.png")
        audit(driver, "at the end")

        # Saved as a UTF-8 text file, from memory.
        downloads = tempfile.mkdtemp(prefix="rtg-downloads-")
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
        driver.find_element(By.ID, "save").click()
        saved = os.path.join(downloads, "rtg-weryfikator-przebieg.txt")
        wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, "the saved file")
        with open(saved, "rb") as file:
            check(file.read().decode("utf-8") == shown, "the saved file is not the transcript")

        # Printed, the transcript stands alone.
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        hidden = driver.execute_script(
            "return ['header', 'footer'].map((name) =>"
            " getComputedStyle(document.querySelector(name)).display)")
        check(hidden == ["none", "none"], f"printed with the header and footer: {hidden}")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

        # A new run only on purpose: Tab to the button, then Enter.
        for _ in range(3):
            if driver.switch_to.active_element.get_attribute("id") == "again":
                break
            ActionChains(driver).send_keys(Keys.TAB).perform()
        check(driver.switch_to.active_element.get_attribute("id") == "again",
              "the new-run button cannot be reached with Tab")
        driver.switch_to.active_element.send_keys(Keys.ENTER)
        wait_for(lambda: state(driver) == "pausing", "the new run's first pause")
        fresh = transcript(driver)
        check(fresh.startswith(output[:60]) and answers[1] not in fresh,
              f"the new run does not start afresh: {fresh[:120]!r}")
        check(driver.switch_to.active_element.get_attribute("id") == "entry",
              "focus is not in the entry line of the new run")
        check(driver.execute_script(
            "return document.querySelector('link[rel=icon]').href.startsWith('data:')"),
            "the page has no icon of its own")
        audit(driver, "at the start")

        # The tab is discarded and loaded again, as a phone does in the background: after an
        # answer typed ahead, at a prompt in the middle of the run, and after the end. Each time
        # the transcript is the same and the run goes on where it was.
        type_answer(driver, answers[0])
        reload_and_compare(driver, "pausing", "after an answer typed ahead")
        for taken, answer in enumerate(answers[1:4], start=1):
            wait_for(lambda: state(driver) == "reading" and echoed(driver) == taken,
                     f"the prompt for {answer} after reloading", seconds=60)
            type_answer(driver, answer)
        wait_for(lambda: state(driver) == "reading" and echoed(driver) == 4,
                 "the fifth prompt", seconds=60)
        prompt = driver.find_element(By.ID, "prompt").text
        reload_and_compare(driver, "reading", "at a prompt")
        check(driver.find_element(By.ID, "prompt").text == prompt,
              "the run does not go on at the same prompt")
        run_through_from(driver, answers, 4)
        driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ARROW_UP)
        wait_for(lambda: state(driver) == "ended", "the end of the second run")
        check(transcript(driver) == shown, "the second run's transcript differs from the first")
        reload_and_compare(driver, "ended", "after the end")
        check(stored(driver) == (0, ["rtg-weryfikator-run"]),
              f"stored beyond the tab's own run: {stored(driver)}")
        driver.find_element(By.ID, "again").click()
        wait_for(lambda: state(driver) == "pausing", "the third run's first pause")
        check(driver.execute_script("return sessionStorage.length") == 0,
              "a new run does not clear what was kept")

        errors = console_errors(driver)
        check(not errors, f"console errors: {errors}")
        requests = network_requests(driver, url)
        check(not requests, f"network requests: {requests}")
        check(driver.get_cookies() == [], "cookies were set")
        check(stored(driver)[0] == 0, "something was stored beyond the tab")
    finally:
        driver.quit()

    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
