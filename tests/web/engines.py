"""The three browser engines the page is tested in, behind one small interface.

- Chromium: Debian's, through chromedriver, with the DevTools protocol. The page is opened
  from disk, as a student opens a downloaded file.
- WebKit: WebKitGTK's MiniBrowser through WebKitWebDriver, on a virtual display (run it under
  xvfb-run). The page is served from 127.0.0.1 with the observer put in the copy served, since
  WebKit's driver cannot run a script before the page's own.
- Firefox: Debian's ESR, through puppeteer-core over WebDriver BiDi, by a small node bridge.
  The page is served from 127.0.0.1, since Firefox reports no requests for pages from disk.

Each engine puts the observer below in the page before the page's own script. It notes, with
the page's own clock, each change of the page's state (reading, pausing, waiting for the key)
and each text that reaches the transcript, and every error the page meets. Where a driver
cannot do a thing the scenario needs (emulate a colour scheme or print, hold a key down), the
engine does it from within the page or says it cannot.
"""
import base64
import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_server import PageServer

HERE = os.path.dirname(os.path.abspath(__file__))

# A name that reaches a test server on 127.0.0.1 but is no secure context, as a course platform
# served over plain http is not: Chromium maps it by its resolver rules, Firefox as a local
# domain, and WebKit, which has neither, sends its requests to the test server as to a proxy
# (plain_http_server). Nothing leaves the machine.
PLAIN_HTTP_NAME = "moodle.test"

OBSERVER = r"""
window.__rtg = { states: [], texts: [], errors: [] };
// A change is recorded only once the task that made it is done, which a busy machine can hold
// back; the change came after the last moment the page's thread was seen free, which each state
// records beside its own time.
let lastFree = performance.now();
setInterval(() => { lastFree = performance.now(); }, 25);
new MutationObserver((records) => {
  const now = performance.now();
  // Each change's value is what the next change found; the last one's is the current value.
  const changes = records.filter((record) => record.type === 'attributes');
  changes.forEach((record, i) => {
    const value = i + 1 < changes.length ? changes[i + 1].oldValue : record.target.dataset.state;
    window.__rtg.states.push([value, now, lastFree]);
  });
  for (const record of records) {
    if (record.type === 'attributes') {
      continue;
    } else if (record.target.id === 'transcript' && record.addedNodes.length) {
      const node = record.addedNodes[0];
      window.__rtg.texts.push([node.textContent, now, node.className || '']);
    }
  }
}).observe(document, { subtree: true, childList: true, attributes: true,
                       attributeOldValue: true, attributeFilter: ['data-state'] });
// What an engine without a console log for its driver would have shown there as errors.
(() => {
  const note = (what) => window.__rtg.errors.push(String(what));
  const consoleError = console.error.bind(console);
  console.error = (...args) => { note(args.join(' ')); consoleError(...args); };
  window.addEventListener('error', (event) => note(event.message || 'failed to load'), true);
  window.addEventListener('unhandledrejection', (event) => note(event.reason));
  document.addEventListener('securitypolicyviolation', (event) =>
    note(`refused by the page's policy: ${event.blockedURI} (${event.effectiveDirective})`));
})();
"""

# Makes the page's own rules for a colour scheme or for print apply, or not, by rewriting the
# conditions of its media rules; called with no feature, it puts every condition back.
MEDIA_FROM_WITHIN = r"""
const [feature, applies] = arguments;
window.__rtgMedia = window.__rtgMedia || new Map();
for (const [rule, condition] of window.__rtgMedia) rule.media.mediaText = condition;
window.__rtgMedia.clear();
if (!feature) return;
for (const sheet of document.styleSheets) {
  for (const rule of sheet.cssRules) {
    if (rule instanceof CSSMediaRule && rule.media.mediaText.includes(feature)) {
      window.__rtgMedia.set(rule, rule.media.mediaText);
      rule.media.mediaText = applies ? 'all' : 'not all';
    }
  }
}
"""

# DOM key names, as the scenario names keys, for selenium's drivers.
SELENIUM_KEYS = {"Enter": Keys.ENTER, "Tab": Keys.TAB, "ArrowUp": Keys.ARROW_UP,
                 "Escape": Keys.ESCAPE}


def wait_for(condition, what, seconds=30.0):
    """Asks every 50 ms: each question is a round trip through the driver to the page."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def page_url(path):
    return "file://" + os.path.abspath(path)


def as_function_call(body, args):
    """A script body, which may await and ends with return, as one expression any driver
    evaluates; drivers await a promise that a script returns."""
    return f"(async function () {{ {body} }}).apply(null, {json.dumps(list(args))})"


class Engine:
    """What the scenario asks of a browser. The page's own questions are asked the same way in
    every engine; the rest each engine answers with what its driver has."""

    name = ""
    # Whether the driver can send a key's auto-repeat.
    repeats_keys = False

    def __init__(self):
        self.errors_before_reloads = []

    # Each engine: script, open, goto (an address of any server), reload_page, type_into_entry,
    # press, click, screenshot, resize, download, driver_errors, network_requests, quit.
    # Chromium and Firefox also print to a PDF (print_pdf); WebKit's driver cannot.
    print_pdf = None

    def type_line(self, text):
        """Types a line and Enter into the entry line once it is there to type into, as a person
        does: a new page shows it just after the program's first words."""
        wait_for(lambda: self.script(
            "return document.getElementById('entry').getClientRects().length > 0"),
            "the entry line to be shown")
        self.type_into_entry(text)

    def emulate_forced_colours(self, active):
        """Forced colours (Windows' high contrast) as the engine itself applies them, where its
        driver can ask for that; says whether it could."""
        return False

    def long_scripts(self):
        """Scripts run in it may take long (an audit of a big page); a driver that waits for a
        script however long it takes has nothing to change."""
        return contextlib.nullcontext()

    def emulate(self, scheme=None, medium=None):
        """Emulates the colour scheme ('light' or 'dark') or the medium ('print'); no argument
        puts the page back as it was."""
        if scheme:
            self.script(MEDIA_FROM_WITHIN, "prefers-color-scheme", scheme == "dark")
        elif medium:
            self.script(MEDIA_FROM_WITHIN, medium, True)
        else:
            self.script(MEDIA_FROM_WITHIN)

    def reload(self):
        """Loads the page again, as a phone does with a tab it discarded; the errors the page
        met so far are kept."""
        self.errors_before_reloads += self.observed()["errors"]
        self.reload_page()

    def page_errors(self):
        return self.errors_before_reloads + self.observed()["errors"] + self.driver_errors()

    def state(self):
        return self.script("return document.body ? document.body.dataset.state : ''")

    def transcript(self):
        """The transcript as the page shows it."""
        return self.script("return document.getElementById('transcript').innerText")

    def observed(self):
        return self.script("return window.__rtg")

    def active_id(self):
        return self.script("return document.activeElement ? document.activeElement.id : ''")

    def text_of(self, element_id):
        return self.script("return document.getElementById(arguments[0]).innerText", element_id)


# A script that never returns is given up after so long, as a guard and not a measure: most
# are quick, and a page the engine holds back (WebKit, a page between two documents) is asked
# again by the waits that retry; a long audit gets longer (see long_scripts).
SCRIPT_GUARD_SECONDS = 30
LONG_SCRIPT_GUARD_SECONDS = 300


class SeleniumEngine(Engine):
    """The part that Chromium and WebKit share: both are driven through selenium."""

    def __init__(self, driver):
        super().__init__()
        self.driver = driver
        driver.set_script_timeout(SCRIPT_GUARD_SECONDS)

    @contextlib.contextmanager
    def long_scripts(self):
        # axe over a class of 250 took more than 30 s on a machine busy with every other check.
        self.driver.set_script_timeout(LONG_SCRIPT_GUARD_SECONDS)
        try:
            yield
        finally:
            self.driver.set_script_timeout(SCRIPT_GUARD_SECONDS)

    def script(self, body, *args):
        return self.driver.execute_script("return " + as_function_call(body, args))

    def reload_page(self):
        self.driver.refresh()

    def type_into_entry(self, text):
        self.driver.find_element(By.ID, "entry").send_keys(text + Keys.ENTER)

    def choose_file(self, element_id, path):
        """A file from the disk chosen in a file input, as the file picker chooses it."""
        self.driver.find_element(By.ID, element_id).send_keys(path)

    def press(self, key):
        ActionChains(self.driver).send_keys(SELENIUM_KEYS[key]).perform()

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def resize(self, width, height):
        self.driver.set_window_size(width, height)

    def quit(self):
        self.driver.quit()


def start_chromium(width=1280, height=900, screen_reader=None):
    """A fresh headless Chromium with its own profile, logging the console and the network, with
    the observer in every page before the page's own script. For a screen reader, it has a
    window on the reader's display instead, and tells the reader what its pages hold."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="rtg-chromium-")
    shown = (["--force-renderer-accessibility"] if screen_reader else ["--headless=new"])
    for flag in (*shown, "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 f"--host-resolver-rules=MAP {PLAIN_HTTP_NAME} 127.0.0.1",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    service = Service("/usr/bin/chromedriver", env=(
        {**os.environ, **screen_reader.browser_environment()} if screen_reader else None))
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": OBSERVER})
    return driver


class Chromium(SeleniumEngine):
    name = "chromium"
    repeats_keys = True

    def __init__(self, plain_http_server=None, screen_reader=None):
        super().__init__(start_chromium(screen_reader=screen_reader))
        self.url = None

    def open(self, page):
        self.url = page_url(page)
        self.driver.get_log("performance")  # what the browser loaded at start is its own
        self.driver.get(self.url)

    def goto(self, url):
        self.url = url
        self.driver.get(url)

    def print_pdf(self, path):
        """The page printed as the browser prints it, to a PDF: its own page size and margins."""
        printed = self.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
        with open(path, "wb") as file:
            file.write(base64.b64decode(printed["data"]))

    def hold_enter(self, repeats):
        """Enter pressed and held: one key-down, then the keyboard's auto-repeats, then the
        release."""
        enter = {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                 "nativeVirtualKeyCode": 13}
        send = self.driver.execute_cdp_cmd
        send("Input.dispatchKeyEvent", {"type": "keyDown", "text": "\r", **enter})
        for _ in range(repeats):
            send("Input.dispatchKeyEvent",
                 {"type": "keyDown", "text": "\r", "autoRepeat": True, **enter})
        send("Input.dispatchKeyEvent", {"type": "keyUp", **enter})

    def emulate_forced_colours(self, active):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "forced-colors", "value": "active" if active else "none"}],
            "media": ""})
        return True

    def emulate(self, scheme=None, medium=None):
        features = [{"name": "prefers-color-scheme", "value": scheme}] if scheme else []
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                    {"features": features, "media": medium or ""})

    def download(self, button_id, name):
        folder = tempfile.mkdtemp(prefix="rtg-downloads-")
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        self.click(button_id)
        return read_download(os.path.join(folder, name))

    def driver_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]

    def network_requests(self):
        """Every request made since the page was opened, beyond loading the page itself; data:
        and blob: URLs (the page's own memory) never leave the page, and the browser's own
        pages (a new tab page, say, which some versions open beside it) are not the page's
        doing."""
        requests = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            params = message["params"]
            url = params["request"]["url"]
            if is_browsers_own(params.get("documentURL", "")) or is_browsers_own(url):
                continue
            if url != self.url and not url.startswith(("data:", "blob:")):
                requests.append(url)
        return requests


# The schemes of the browser's own pages and tools, which no page can request.
BROWSERS_OWN_SCHEMES = ("chrome:", "chrome-untrusted:", "chrome-extension:", "chrome-search:",
                        "devtools:", "about:", "edge:")


def is_browsers_own(url):
    return url.startswith(BROWSERS_OWN_SCHEMES)


def read_download(path):
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the saved file")
    with open(path, "rb") as file:
        return file.read()


class ServedEngine(Engine):
    """An engine that gets the page from a server of our own on 127.0.0.1, which notes every
    request; a request for anything but the page is the page reaching for the network."""

    server = None

    def serve(self, page, observer=None):
        self.server = PageServer(page, observer)
        return self.server.url

    def served_requests(self):
        return self.server.requests_beyond_page() if self.server else []

    def stop_serving(self):
        if self.server:
            self.server.close()


class WebKit(SeleniumEngine, ServedEngine):
    name = "webkit"
    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, plain_http_server=None):
        options = webdriver.WebKitGTKOptions()
        options.binary_location = self.MINIBROWSER
        options.add_argument("--automation")
        # The driver's processes take the proxy from the environment they start in.
        saved = {key: os.environ.get(key) for key in ("http_proxy", "no_proxy")}
        if plain_http_server:
            os.environ.update(http_proxy=plain_http_server, no_proxy="127.0.0.1,localhost")
        try:
            super().__init__(webdriver.WebKitGTK(options=options))
        finally:
            for key, value in saved.items():
                if value is None:
                    os.environ.pop(key, None)
                else:
                    os.environ[key] = value
        self.driver.set_window_size(1280, 900)

    def open(self, page):
        self.driver.get(self.serve(page, OBSERVER))

    def goto(self, url):
        self.driver.get(url)

    def download(self, button_id, name):
        """WebKit's driver has no say over downloads, so the file the page makes is taken as
        the page hands it to the browser: the blob it makes, under the name it gives."""
        self.script(r"""
          window.__rtgSaved = {};
          const makeUrl = URL.createObjectURL;
          URL.createObjectURL = (blob) => { window.__rtgSaved.blob = blob; return makeUrl(blob); };
          HTMLAnchorElement.prototype.click = function () {
            window.__rtgSaved.name = this.download;
          };""")
        self.click(button_id)
        # A page may make the file a moment after the click (the class report asks its worker).
        wait_for(lambda: self.script("return window.__rtgSaved.name === arguments[0]", name),
                 f"the page to hand the browser {name}", seconds=30)
        saved = self.script(r"""
          const saved = window.__rtgSaved;
          if (saved.name !== arguments[0] || !saved.blob) return null;
          return [saved.blob.type, Array.from(new Uint8Array(await saved.blob.arrayBuffer()))];
          """, name)
        if not saved:
            raise AssertionError(f"the page handed the browser no file named {name}")
        if saved[0] not in ("text/plain;charset=utf-8", "text/csv;charset=utf-8"):
            raise AssertionError(f"the saved file's type is {saved[0]}")
        return bytes(saved[1])

    def driver_errors(self):
        return []

    def network_requests(self):
        return self.served_requests() + self.script(r"""
          return performance.getEntriesByType('resource').map((entry) => entry.name)
            .filter((name) => !name.startsWith('data:') && !name.startsWith('blob:'));""")

    def quit(self):
        try:
            super().quit()
        finally:
            self.stop_serving()


class Firefox(ServedEngine):
    """Firefox ESR through the node bridge: one JSON command a line, one JSON answer a line."""

    name = "firefox"
    repeats_keys = True

    def __init__(self, plain_http_server=None, screen_reader=None):
        super().__init__()
        self.downloads = tempfile.mkdtemp(prefix="rtg-downloads-")
        environment = dict(os.environ, PUPPETEER_SKIP_DOWNLOAD="1",
                           **(screen_reader.browser_environment() if screen_reader else {}))
        self.bridge = subprocess.Popen(
            ["node", os.path.join(HERE, "firefox_bridge.mjs")], cwd=HERE, env=environment,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        # For a screen reader, a window on the reader's display, its pages told to the reader.
        self.ask("launch", downloads=self.downloads, observer=OBSERVER, width=1280, height=900,
                 plainHttpName=PLAIN_HTTP_NAME, headless=screen_reader is None)

    def ask(self, op, **arguments):
        self.bridge.stdin.write(json.dumps({"op": op, **arguments}) + "\n")
        self.bridge.stdin.flush()
        answer = self.bridge.stdout.readline()
        if not answer:
            raise AssertionError(f"the Firefox bridge ended at {op}")
        answer = json.loads(answer)
        if "error" in answer:
            raise AssertionError(f"Firefox, {op}: {answer['error']}")
        return answer.get("value")

    def script(self, body, *args):
        return self.ask("evaluate", expression=as_function_call(body, args))

    def open(self, page):
        self.ask("goto", url=self.serve(page))

    def goto(self, url):
        self.ask("goto", url=url)

    def reload_page(self):
        self.ask("reload")

    def type_into_entry(self, text):
        self.ask("type", selector="#entry", text=text)
        self.press("Enter")

    def press(self, key):
        self.ask("press", key=key)

    def hold_enter(self, repeats):
        """Puppeteer marks each key-down after the first as the key's auto-repeat."""
        for _ in range(1 + repeats):
            self.ask("down", key="Enter")
        self.ask("up", key="Enter")

    def click(self, element_id):
        self.ask("click", selector="#" + element_id)

    def choose_file(self, element_id, path):
        self.ask("upload", selector="#" + element_id, path=path)

    def screenshot(self, path):
        self.ask("screenshot", path=path)

    def resize(self, width, height):
        self.ask("viewport", width=width, height=height)

    def print_pdf(self, path):
        self.ask("pdf", path=path)

    def download(self, button_id, name):
        self.click(button_id)
        return read_download(os.path.join(self.downloads, name))

    def driver_errors(self):
        return self.ask("errors")

    def network_requests(self):
        return self.served_requests() + [
            url for url in self.ask("requests") if not url.startswith(("data:", "blob:"))
            and url.split("#")[0] != self.server.url]  # the page itself, at #en say

    def quit(self):
        try:
            self.ask("close")
            self.bridge.stdin.close()
            self.bridge.wait(timeout=30)
        finally:
            if self.bridge.poll() is None:
                self.bridge.kill()
            self.stop_serving()
            shutil.rmtree(self.downloads, ignore_errors=True)


ENGINES = {engine.name: engine for engine in (Chromium, WebKit, Firefox)}
