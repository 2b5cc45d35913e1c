// One run of the program: the host it runs on, and what the course platform is told.
import { entry, form, notice, prompt } from './elements.js';
import { keptRun } from './kept-run.js';
import { language, words } from './language.js';
import { lms } from './platform.js';
import { currentPrompt, dropLastLine, lastLine, promptOutsideReading, setState, show, showEnd,
         showReadOnlyEnd, showSummary, speak } from './view.js';

// Made when the program first writes: a legacy encoding's decoder has tables to load, which
// would hold back the program's start.
let decoder = null;
const encoder = new TextEncoder();
// The entries the program judged are the student's, in the UTF-8 they were handed over in.
const typedText = new TextDecoder();

// One run of the program. Lines entered go into a queue whenever they are entered; a reading
// takes them in order and echoes each as it takes it, as a console shows typed-ahead input.
// A kept run is replayed: its lines are entered at once and the pauses it served are skipped,
// so that the same engine shows the same transcript and goes on live where the run was.
// readOnly: the kept run is only shown, up to where it stopped, and nothing more is asked.
export function newRun(kept, readOnly) {
  const record = { lines: kept ? kept.lines.slice() : [], pauses: kept ? kept.pauses : 0,
                   ended: kept ? kept.ended : false, language };
  // What the course platform is told of this run, when it records it.
  const tracker = lms && !readOnly && lms.recording() ? lms.track(kept) : null;
  // A run left for another (a new language chosen half-way) says and keeps nothing more, and
  // its program waits for ever where it was, to be dropped with it.
  let abandoned = false;
  const never = () => new Promise(() => {});
  let pausesToSkip = readOnly ? Infinity : record.pauses;
  const lines = record.lines.slice();
  // Lines of a restored run are replayed, not answered again.
  const replayed = record.lines.length;
  let lineIndex = 0;  // of record.lines, the next to be taken
  let latency = 0;
  let pendingBytes = null;  // the rest of a line longer than a reading asked for
  let lineEntered = null;
  let keyPressed = null;
  // A kept run replayed was heard when it was written: a screen reader is told only where it
  // goes on, the question it waits at.
  let replaying = Boolean(kept);
  // The answers accepted, [step, entry], for the summary at the end.
  const accepted = [];

  // A long replay lets the browser draw and take input every so many lines.
  const linesBetweenBreaths = 200;
  let linesTaken = 0;
  function breathe() {
    linesTaken += 1;
    return linesTaken % linesBetweenBreaths === 0
      ? new Promise((resolve) => setTimeout(resolve, 0)) : null;
  }

  // Where a restored run had refused answers left out, a note stands in their place, and the
  // prompt is shown again as after a refusal.
  function showLeftOut() {
    while (typeof lines[0] === 'number') {
      const refused = lines.shift();
      show(words.leftOut(refused) + '\n' + lastLine, 'left-out', true);
      if (tracker) {
        tracker.leftOut(refused);
      }
      lineIndex += 1;
    }
  }

  function takeLine(size) {
    if (!pendingBytes) {
      const line = lines.shift();
      if (tracker) {
        tracker.taken(line, lineIndex, latency);
      }
      lineIndex += 1;
      show(line + '\n', 'entry', true);
      pendingBytes = encoder.encode(line + '\n');
    }
    const taken = pendingBytes.subarray(0, size);
    pendingBytes = taken.length < pendingBytes.length ? pendingBytes.subarray(taken.length) : null;
    return taken;
  }

  // A kept run shown read-only has been shown as far as it goes.
  function shownWhole() {
    showSummary(accepted);
    showReadOnlyEnd();
    return never();
  }

  const host = {
    arguments: () => (record.language === 'pl' ? [] : ['--lang=' + record.language]),
    outputIsTerminal: () => true,
    write(stream, bytes) {
      if (!abandoned) {
        decoder = decoder || new TextDecoder('windows-1250');
        const text = decoder.decode(bytes);
        show(text, stream === 2 ? 'diagnostic' : '', replaying);
      }
    },
    // An answer judged, as the program tells it: for the course platform, which records it
    // and keeps the run with it at once, so that nothing judged waits for a later commit or
    // for the page's going.
    judged(answer) {
      const entered = typedText.decode(answer.entry);
      if (answer.accepted) {
        accepted.push([answer.step, entered]);
      }
      if (tracker && !abandoned &&
          tracker.judged(answer.step, entered, answer.accepted, answer.cause)) {
        lms.keep(tracker, record);
      }
    },
    // The page is given no arguments that ask for the usage; were it, it would show it.
    say(stream, bytes) {
      host.write(stream, bytes);
      return true;
    },
    async read(size) {
      if (abandoned) {
        return never();
      }
      if (!pendingBytes && tracker) {
        tracker.exhausted();
        // An answer accepted since the last reading has moved the run on: it is kept, with
        // the pauses served since (not while a kept run is replayed).
        if (tracker.movedOn() && lineIndex > replayed) {
          lms.keep(tracker, record);
        }
      }
      showLeftOut();
      latency = 0;
      if (!pendingBytes && lines.length === 0) {
        if (readOnly) {
          return shownWhole();
        }
        prompt.textContent = currentPrompt();
        if (replaying) {
          replaying = false;
          speak(currentPrompt());
        }
        setState('reading', '');
        const shownAt = performance.now();
        await new Promise((resolve) => { lineEntered = resolve; });
        latency = performance.now() - shownAt;
      } else if (!pendingBytes) {
        await breathe();
      }
      return abandoned ? never() : takeLine(size);
    },
    async sleep(milliseconds) {
      if (pausesToSkip > 0) {
        pausesToSkip -= 1;
        return;
      }
      prompt.textContent = promptOutsideReading();
      setState('pausing', words.pausing);
      const end = performance.now() + milliseconds;
      for (let left = milliseconds; left > 0; left = end - performance.now()) {
        await new Promise((resolve) => setTimeout(resolve, left));
      }
      if (abandoned) {
        return never();
      }
      record.pauses += 1;
      keptRun.write(record);
      setState('running', '');
    },
    async waitForKey() {
      if (readOnly) {
        // A record, not a run: its last line, the request for a key, is not shown.
        dropLastLine();
        return shownWhole();
      }
      if (tracker && !abandoned && !lms.complete(tracker, { ...record, ended: true })) {
        notice.textContent = words.notCompleted;
      }
      if (record.ended) {
        return;
      }
      if (replaying) {
        replaying = false;
        speak(lastLine);
      }
      // Nothing is asked now: the entry line, and a phone's keyboard with it, go away.
      form.hidden = true;
      entry.blur();
      setState('key', words.key);
      await new Promise((resolve) => { keyPressed = resolve; });
      keyPressed = null;
      record.ended = true;
      keptRun.write(record);
    },
    // The key that ended the run may still be down, repeat or be pressed again: focus goes to
    // the transcript, where keys only scroll, so that the run is never started anew by it.
    // The buttons are a Tab away, or a click or a tap. They are taller than the entry line
    // they replace, so the transcript is scrolled to its end again.
    finished() {
      if (abandoned) {
        return;
      }
      if (tracker) {
        lms.finish();
      }
      showSummary(accepted);
      showEnd(words.ended, true);
    },
    failed(error) {
      if (abandoned) {
        return;
      }
      show('\n' + String(error) + '\n', 'diagnostic');
      host.finished();
    },
  };

  return {
    host,
    record,
    tracker,
    // Whether the run is still going: started, and not yet ended.
    underWay: () => !readOnly && !record.ended && document.body.dataset.state !== 'ended',
    // Whether the student has answered anything: a blank line is no answer.
    answered: () => record.lines.some((line) => typeof line === 'number' || line.trim() !== ''),
    abandon() {
      abandoned = true;
      lineEntered = null;
      keyPressed = null;
      if (tracker) {
        tracker.drop();
      }
    },
    enter(line) {
      lines.push(line);
      record.lines.push(line);
      keptRun.write(record);
      if (lineEntered) {
        const resume = lineEntered;
        lineEntered = null;
        resume();
      }
    },
    // Any key but a lone modifier, a click or a tap ends the key wait.
    press() {
      if (keyPressed) {
        keyPressed();
        return true;
      }
      return false;
    },
  };
}
