#!/usr/bin/python3
"""The web page against the native program, side by side in one run (by hand; asserts nothing).

    /usr/bin/python3 bench/web.py [build/web/rtg-weryfikator.html] [build/release/rtg-weryfikator]

Debian's python, for Debian's selenium; the page's start-up and Lighthouse need the pinned tools
of bench/package.json (npm ci in bench). Reports for each the file size, the time to the first
text, each pause's deviation from 2 s, the time from an answer to the reply, and the memory
(the page's JavaScript heap; the native program's peak RSS). In the page,
an answer is typed the moment its reading starts, the time runs from the Enter key to the
reply's text in the page, and to the next frame that shows it.

For the page's start-up, bench/startup.mjs sets its first contentful paint and its first text
beside a one-word page's, cold and warm, in one Chromium; the page's shell alone (its markup and
style, without the program) is measured beside it in the same run, which shows how much of the
difference is the program's.
Lighthouse then scores the page served from 127.0.0.1 (it refuses pages from disk).
"""
import contextlib
import io
import json
import os
import re
import subprocess
import tempfile
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, HERE)

from selenium.webdriver.common.by import By  # noqa: E402

import pacing  # noqa: E402
from page_server import PageServer  # noqa: E402

TOOLS = os.path.join(HERE, "node_modules")
STARTUP_ROUNDS = 100
from engines import Chromium, page_url, wait_for  # noqa: E402

# Notes, with the page's clock, each Enter in the entry line and the frame after each text.
TIMING = r"""
window.__bench = { enters: [], frames: [] };
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') window.__bench.enters.push(performance.now());
}, true);
new MutationObserver(() => {
  requestAnimationFrame(() => window.__bench.frames.push(performance.now()));
}).observe(document, { subtree: true, childList: true });
"""


def figures(values):
    return (f"min {min(values):+.2f}, median {statistics.median(values):+.2f}, "
            f"max {max(values):+.2f} ms")


RELOADS = 5


def first_texts(engine, url):
    """The first text after navigation, and after the page's file was read, for a cold load in
    a new browser and then for reloads."""
    loads = []
    for _ in range(1 + RELOADS):
        engine.driver.get(url)
        wait_for(lambda: engine.observed()["texts"], "the first text")
        first = engine.observed()["texts"][0][1]
        read = engine.driver.execute_script(
            "return performance.getEntriesByType('navigation')[0].responseEnd")
        loads.append((first, first - read))
    return loads


def page_run(page):
    engine = Chromium()
    driver = engine.driver
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIMING})
    try:
        loads = first_texts(engine, page_url(page))
        driver.get(page_url(page))
        echoed = "return document.querySelectorAll('#transcript .entry').length"
        for taken, answer in enumerate(pacing.ANSWERS):
            wait_for(lambda: engine.state() == "reading"
                     and driver.execute_script(echoed) == taken, f"prompt {taken}", 60)
            driver.find_element(By.ID, "entry").send_keys(answer + "\n")
        wait_for(lambda: engine.state() == "key", "the closing request", 60)
        time.sleep(0.2)
        log = engine.observed()
        bench = driver.execute_script("return window.__bench")
        heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    finally:
        driver.quit()

    texts = log["texts"]
    states = log["states"]
    pauses = [end - start - pacing.PAUSE_S * 1000
              for (name, start), (_, end) in zip(states, states[1:]) if name == "pausing"]
    replies, frames = [], []
    for enter in bench["enters"]:
        reply = next(t for _, t, kind in texts if t >= enter and kind != "entry")
        replies.append(reply - enter)
        frames.append(next(f for f in bench["frames"] if f >= reply) - enter)
    return {"loads": loads, "pauses": pauses, "replies": replies, "frames": frames,
            "heap": heap}


def startup(page, other):
    """The first contentful paint and first text, cold and warm, of two pages against a one-word
    page's, in one run."""
    result = subprocess.run(["node", os.path.join(HERE, "startup.mjs"), page, other,
                             str(STARTUP_ROUNDS)],
                            capture_output=True, text=True, check=True, cwd=HERE)
    return json.loads(result.stdout)


def shell_of(page, folder):
    """The page without its scripts: what the browser paints before the program starts."""
    with open(page, encoding="utf-8") as file:
        markup = re.sub(r"<script>.*?</script>", "", file.read(), flags=re.S)
        markup = re.sub(r"<template[^>]*>.*?</template>", "", markup, flags=re.S)
    shell = os.path.join(folder, "shell.html")
    with open(shell, "w", encoding="utf-8") as file:
        file.write(markup)
    return shell


def lighthouse(page):
    """Lighthouse's scores and its first contentful paint (simulated on a slow phone)."""
    server = PageServer(page)
    try:
        result = subprocess.run(
            [os.path.join(TOOLS, ".bin", "lighthouse"), server.url, "--output=json", "--quiet",
             "--chrome-flags=--headless=new --no-sandbox --disable-gpu",
             "--only-categories=performance,accessibility,best-practices"],
            capture_output=True, text=True, check=True,
            env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"))
    finally:
        server.close()
    report = json.loads(result.stdout)
    scores = {name: round(category["score"] * 100) for name, category
              in report["categories"].items()}
    return scores, report["audits"]["first-contentful-paint"]["displayValue"], server.requests


def print_startup(page):
    if not os.path.isdir(TOOLS):
        print("start-up and Lighthouse: run npm ci in bench first")
        return
    print("first contentful paint and first text in one Chromium, mean of the middle 80 % of "
          f"{STARTUP_ROUNDS} rotating rounds")
    print(f"  {'':24}{'one word':>11}{'this':>9}{'ratio':>7}  90 % interval")
    with tempfile.TemporaryDirectory() as folder:
        shell = shell_of(page, folder)
        figures = startup(page, shell)
        word = figures["milliseconds"]["word"]
        for name, path in (("page", page), ("shell alone", shell)):
            for kind in ("coldPaint", "warmPaint", "coldText", "warmText"):
                print(f"  {name + ', ' + kind:24}{word[kind]:>8.1f} ms"
                      f"{figures['milliseconds'][path][kind]:>6.1f} ms"
                      f"{figures['ratios'][path][kind]:>7.2f}"
                      "  {:.2f} to {:.2f}".format(*figures["intervals"][path][kind]))
    scores, paint, requests = lighthouse(page)
    print("Lighthouse 12.2.3, served from 127.0.0.1: "
          + ", ".join(f"{name} {score}" for name, score in scores.items())
          + f"; first contentful paint {paint} (simulated); requests: {', '.join(requests)}")


def native_run(program):
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        rss = pacing.whole_run(program)
    return printed.getvalue(), rss


def main():
    root = os.path.join(HERE, "..", "build")
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "web", "rtg-weryfikator.html")
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "release", "rtg-weryfikator")
    exe = os.path.join(root, "windows-x64", "rtg-weryfikator.exe")

    print("file sizes")
    for name, path in (("page (.html)", page), ("node form (.js)", page[:-5] + ".js"),
                       ("native program", program), ("Windows .exe", exe)):
        if os.path.exists(path):
            print(f"  {name:22} {os.path.getsize(path):>9,} bytes")

    print_startup(page)
    web = page_run(page)
    print("page in headless Chromium")
    cold, warm = web["loads"][0], web["loads"][1:]
    print(f"  first text, cold load  {cold[0]:.1f} ms after navigation, "
          f"{cold[1]:.1f} ms after the file was read")
    print(f"  first text, reloads    median {statistics.median(w[0] for w in warm):.1f} ms after "
          f"navigation, {statistics.median(w[1] for w in warm):.1f} ms after the file was read")
    print(f"  pauses ({len(web['pauses'])}) deviation    {figures(web['pauses'])}")
    print(f"  Enter to reply text    {figures(web['replies'])}")
    print(f"  Enter to next frame    {figures(web['frames'])}")
    print(f"  JavaScript heap        {web['heap']['usedSize'] / 2**20:.2f} MiB used of "
          f"{web['heap']['totalSize'] / 2**20:.2f} MiB")

    text, rss = native_run(program)
    print("native program, same run (" + text.strip().splitlines()[0] + ")")
    print("\n".join(text.strip().splitlines()[1:]))


if __name__ == "__main__":
    main()
