// The host of the command-line form under node: standard input and output as bytes, as the
// native program has them, real pauses, and a key wait only where there is a terminal.
Module['rtgHost'] = (function () {
  const fs = require('fs');
  const tty = require('tty');
  const decoder = new TextDecoder('windows-1250');
  const terminal = { 1: tty.isatty(1), 2: tty.isatty(2) };

  // Pauses the whole process for a moment, for a file that another program left non-blocking.
  function nap(milliseconds) {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds);
  }

  // The status with which a shell reports a program ended by SIGPIPE, as the native program is.
  const lostReaderStatus = 141;

  // When the reader of standard output is gone, the program ends at once rather than run on
  // for nobody. False when the file could not take the whole.
  function writeAll(fd, bytes) {
    let written = 0;
    while (written < bytes.length) {
      try {
        written += fs.writeSync(fd, bytes, written);
      } catch (error) {
        if (error.code === 'EPIPE' && fd === 1) {
          process.exit(lostReaderStatus);
        }
        if (error.code !== 'EAGAIN') {
          return false;
        }
        nap(1);
      }
    }
    return true;
  }

  // Standard input is read as it comes and kept here until a reading takes it; a source much
  // faster than the student is held back rather than kept whole.
  const keepAtMost = 1 << 16;
  const chunks = [];
  let kept = 0;
  let ended = false;
  let wake = null;
  function wakeReader() {
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  // Standard input is first touched by the first reading: a run that reads nothing (--help,
  // say) leaves it as it found it.
  let listening = false;
  function listen() {
    if (listening) {
      return;
    }
    listening = true;
    process.stdin.on('data', (chunk) => {
      chunks.push(chunk);
      kept += chunk.length;
      if (kept >= keepAtMost) {
        process.stdin.pause();
      }
      wakeReader();
    });
    process.stdin.on('end', () => {
      ended = true;
      wakeReader();
    });
    process.stdin.on('error', () => {
      ended = true;
      wakeReader();
    });
  }

  async function read(size) {
    listen();
    while (chunks.length === 0 && !ended) {
      await new Promise((resolve) => {
        wake = resolve;
      });
    }
    if (chunks.length === 0) {
      return new Uint8Array(0);
    }
    const chunk = chunks[0];
    const taken = chunk.subarray(0, Math.min(size, chunk.length));
    if (taken.length === chunk.length) {
      chunks.shift();
    } else {
      chunks[0] = chunk.subarray(taken.length);
    }
    kept -= taken.length;
    if (kept < keepAtMost) {
      process.stdin.resume();
    }
    return taken;
  }

  // A timer may fire a little early; the pause lasts until its end all the same.
  async function sleep(milliseconds) {
    const end = performance.now() + milliseconds;
    for (let left = milliseconds; left > 0; left = end - performance.now()) {
      await new Promise((resolve) => setTimeout(resolve, left));
    }
  }

  // The terminal's signal keys, which keep working at the key wait as they do for the native
  // program: the raw mode that reads one key would otherwise take them for that key.
  const signalKeys = { 0x03: 'SIGINT', 0x1c: 'SIGQUIT', 0x1a: 'SIGTSTP' };
  // Signals that end the program: the terminal is given back before they take effect.
  const endingSignals = ['SIGINT', 'SIGTERM', 'SIGHUP', 'SIGQUIT'];

  // Gives the terminal back, then lets the signal take its usual effect (end or stop the
  // program); the terminal is taken again if the program goes on.
  function actOnSignal(keyboard, signal, listeners) {
    keyboard.setRawMode(false);
    if (signal !== 'SIGTSTP') {
      listeners.forEach((listener, name) => process.removeListener(name, listener));
    }
    process.kill(process.pid, signal);
    keyboard.setRawMode(true);
  }

  // One key at the controlling terminal, without Enter; none to wait for without a terminal.
  async function waitForKey() {
    let fd;
    try {
      fd = fs.openSync('/dev/tty', 'r');
    } catch (error) {
      return;
    }
    if (!tty.isatty(fd)) {
      fs.closeSync(fd);
      return;
    }
    process.stdin.pause();
    const keyboard = new tty.ReadStream(fd);
    const listeners = new Map();
    for (const signal of endingSignals) {
      listeners.set(signal, () => actOnSignal(keyboard, signal, listeners));
      process.on(signal, listeners.get(signal));
    }
    keyboard.setRawMode(true);
    for (;;) {
      const key = await new Promise((resolve) => keyboard.once('data', resolve));
      const signal = key.length === 1 ? signalKeys[key[0]] : undefined;
      if (signal === undefined) {
        break;
      }
      actOnSignal(keyboard, signal, listeners);
    }
    keyboard.setRawMode(false);
    listeners.forEach((listener, name) => process.removeListener(name, listener));
    keyboard.destroy();
    // The key is not shown: on a terminal the last line is ended, so that the shell's prompt
    // starts on a line of its own.
    if (terminal[1]) {
      writeAll(1, Buffer.from('\n'));
    }
  }

  // The program's arguments, after node's own and the script's name, as the bytes they were
  // typed in: node decodes them as UTF-8 and replaces what is not, which would hide from the
  // program what it was given. Where the system does not show them (no /proc), node's strings.
  function argumentBytes() {
    const given = process.argv.slice(2);
    try {
      const all = [];
      const line = fs.readFileSync('/proc/self/cmdline');
      for (let start = 0; start < line.length;) {
        const end = line.indexOf(0, start);
        all.push(line.subarray(start, end < 0 ? line.length : end));
        start = end < 0 ? line.length : end + 1;
      }
      const ours = all.slice(2 + process.execArgv.length);
      return ours.length === given.length ? ours.map((bytes) => new Uint8Array(bytes)) : given;
    } catch (error) {
      return given;
    }
  }

  return {
    arguments: argumentBytes,
    outputIsTerminal: () => terminal[1],
    // A terminal is given UTF-8; pipes and files get the Windows-1250 bytes unchanged. A
    // failed write has nobody to tell: the dialogue has no channel left.
    write(stream, bytes) {
      const fd = stream === 2 ? 2 : 1;
      writeAll(fd, terminal[fd] ? Buffer.from(decoder.decode(bytes), 'utf8') : bytes);
    },
    // Texts about the program itself (its usage, its version) are read by people, in UTF-8
    // wherever they go.
    say: (stream, bytes) =>
      writeAll(stream === 2 ? 2 : 1, Buffer.from(decoder.decode(bytes), 'utf8')),
    read,
    sleep,
    waitForKey,
    // The verdicts are in the dialogue the student reads; nobody else is there to be told.
    judged: () => {},
    finished: (status) => process.exit(status),
    failed(error) {
      process.stderr.write(String(error) + '\n');
      process.exit(70);
    },
  };
})();
