"""A real screen reader for the browser tests: Orca, Debian's, on a display of its own, with the
accessibility bus and speech-dispatcher speaking through espeak-ng to no sound card. What Orca
speaks is read from its debug log as it writes it.

Each process is started here, in a process group of its own, and stopped by that group's id:
Xvfb, a session bus, the accessibility bus's launcher (which starts the bus and its registry),
speech-dispatcher (which starts its espeak-ng module) and Orca. Their home, runtime folder and
settings are a temporary folder's, so that nothing of the machine's own is read or changed.

The debug log is a pseudo-terminal handed to Orca: Orca writes its log through Python's buffer,
which a terminal makes a line's, so each line arrives as Orca writes it.
"""
import os
import pty
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import tty

from engines import wait_for

# Speech-dispatcher's own settings, as Debian installs them, with espeak-ng as the voice and
# ALSA's null device as the sound card: the machine has none, and PulseAudio is not here.
SPEECHD_SETTINGS = "/etc/speech-dispatcher"
NO_SOUND_CARD = """
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""

# A line of Orca's debug log starts with its time; a text spoken over several lines goes on in
# lines indented by as much.
LOG_LINE = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
CONTINUED = "\n" + " " * 18
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?:\{.*\}|\s.*)?$", re.S)


class ScreenReader:
    """Orca, listening to what the browser started after it shows, as a blind student's is."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="rtg-screen-reader-")
        self.processes = []
        self.lines = []
        self.lock = threading.Lock()
        self.environment = {}
        try:
            self.start()
        except BaseException:
            self.stop()
            raise

    def start_process(self, command, **options):
        process = subprocess.Popen(command, start_new_session=True, env=self.env(),
                                   stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def env(self):
        return {**os.environ, **self.environment}

    def start(self):
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.environment.update({
            "HOME": self.home, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            # Toolkits that look for these before they look on the bus.
            "GNOME_ACCESSIBILITY": "1", "ACCESSIBILITY_ENABLED": "1", "NO_AT_BRIDGE": "0",
        })
        self.start_display()
        self.start_session_bus()
        self.start_process(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.start_speech()
        self.start_orca()

    def start_display(self):
        readable, writable = os.pipe()
        self.start_process(["Xvfb", "-displayfd", str(writable), "-nolisten", "tcp",
                            "-screen", "0", "1280x1024x24"], pass_fds=(writable,),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writable)
        with os.fdopen(readable) as answer:
            number = answer.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.environment["DISPLAY"] = ":" + number

    def start_session_bus(self):
        bus = self.start_process(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                  "--print-address=1"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise AssertionError("the session bus did not start")
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_speech(self):
        settings = os.path.join(self.home, "speech-dispatcher")
        shutil.copytree(SPEECHD_SETTINGS, settings)
        with open(os.path.join(settings, "speechd.conf"), "a", encoding="utf-8") as file:
            file.write(NO_SOUND_CARD)
        socket = os.path.join(self.home, "speechd.sock")
        self.start_process(["speech-dispatcher", "--run-single", "--timeout", "0",
                            "--config-dir", settings, "--communication-method", "unix_socket",
                            "--socket-path", socket, "--log-dir", self.home,
                            "--pid-file", os.path.join(self.home, "speechd.pid")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(socket), "speech-dispatcher", seconds=30)
        self.environment["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def start_orca(self):
        log, terminal = pty.openpty()
        tty.setraw(terminal)
        self.start_process(["orca", "--debug-file", f"/proc/self/fd/{terminal}",
                            "--user-prefs", os.path.join(self.home, "orca")],
                           pass_fds=(terminal,), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        os.close(terminal)
        threading.Thread(target=self.read_log, args=(log,), daemon=True).start()
        wait_for(lambda: "Screen reader on." in self.spoken(), "Orca to start", seconds=60)

    def read_log(self, log):
        pending = ""
        while True:
            try:
                chunk = os.read(log, 65536)
            except OSError:  # the terminal's other end closed: Orca is gone
                break
            if not chunk:
                break
            pending += chunk.decode("utf-8", "replace").replace("\r", "")
            *whole, pending = pending.split("\n")
            with self.lock:
                self.lines.extend(whole)
        os.close(log)

    def spoken(self):
        """What Orca has spoken so far, each utterance as one text."""
        with self.lock:
            lines = list(self.lines)
        entries, current = [], None
        for line in lines:
            if LOG_LINE.match(line):
                if current is not None:
                    entries.append(current)
                current = None
                rest = LOG_LINE.sub("", line)
                if rest.startswith("SPEECH OUTPUT: '"):
                    current = rest
            elif current is not None:
                current += "\n" + line
        if current is not None:
            entries.append(current)
        texts = []
        for entry in entries:
            match = SPOKEN.match(entry.replace(CONTINUED, "\n"))
            if match:
                texts.append(match.group(1))
        return texts

    def mark(self):
        """Where what is spoken from now on starts."""
        return len(self.spoken())

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def browser_environment(self):
        """What a browser started from this test needs to be heard."""
        return dict(self.environment)
