'use strict';
// The page in a course platform (an LMS) that speaks SCORM 1.2: the platform's run-time API is
// an object named API in one of the windows around the page, and it is the only channel. With
// no such API the page runs alone and this does nothing.
//
// What the platform is told: that the run is under way (lesson_status "incomplete", exit
// "suspend"), the run itself in suspend_data so that another day or another device goes on where
// the student left, each judged answer as an interaction, full marks and "completed" once the
// closing texts are shown, and the time spent. A call that fails never stops or slows the run:
// the student is told once that the progress may not be saved.
//
// The bridge learns the run from the host's events: a line taken, and each answer as the program
// judged it (its step, its entry, accepted or refused, and the mistake recognised). Nothing the
// program or the page writes is ever read back.
const rtgLms = (function () {
  // SCORM 1.2's size of suspend_data, which strict platforms enforce.
  const suspendDataLimit = 4096;
  // Moodle sends a commit as one form; PHP keeps only its first 1,000 variables (max_input_vars)
  // and drops the rest without a word, and the first commit of a resumed session carries every
  // stored interaction again, five fields each. Nothing we send may come near: no commit carries
  // more than 500 values, which leaves the player's own variables and a server set lower than
  // the default their room.
  const valuesPerCommit = 500;
  // In a long burst of typed-ahead answers, a commit every so many values.
  const valuesBetweenCommits = 100;
  // Fields of one interaction: id, type, student_response, result, latency.
  const fieldsPerInteraction = 5;
  // Interactions per attempt (80): their fields, sent again by a resume's first commit, and a
  // burst's worth of values stay within a commit's values. That first commit is made at once,
  // so it carries little else.
  const interactionBudget = (valuesPerCommit - valuesBetweenCommits) / fieldsPerInteraction;
  // Below the budget, room is kept for every step the run has still to pass: its accepted
  // answer and, where refusals were left out, the line that counts them. The run's steps:
  // d_obl, four for each line, Z.
  const stepsInARun = 10;
  const interactionsKeptPerStep = 2;
  // Refusals recorded at one step: the first few, and every one whose cause was recognised.
  // Past them, the step's refusals are counted in one interaction at its acceptance.
  const plainRefusalsPerStep = 3;
  // How far up the windows the API is looked for, as SCORM 1.2's own finder does.
  const parentHops = 7;
  // What kept runs look like: 2 counts the judged answers already recorded; 1 did not.
  const keptVersion = 2;
  // An interaction's id is the step, with the mistake recognised in a refusal after it.
  const causeInId = { radians: 'RAD', grads: 'GRAD', 'other-line': 'other-line', comma: 'comma' };

  // The API in this window or one of its parents, then in the opener's; passed notes each
  // window looked in. A window of another origin throws on every look inside; it is passed by.
  function apiAbove(start, passed) {
    let current = start;
    for (let hops = 0; current && hops <= parentHops; hops += 1) {
      passed.push(current);
      try {
        const api = current.API;
        if (api && typeof api.LMSInitialize === 'function') {
          return api;
        }
      } catch (error) {
        // Another origin's window.
      }
      let parent = null;
      try {
        parent = current.parent;
      } catch (error) {
        parent = null;
      }
      if (!parent || parent === current) {
        return null;
      }
      current = parent;
    }
    return null;
  }

  function findApi(page, passed = []) {
    const found = apiAbove(page, passed);
    if (found) {
      return found;
    }
    let opener = null;
    try {
      opener = page.opener;
    } catch (error) {
      opener = null;
    }
    return opener ? apiAbove(opener, passed) : null;
  }

  // Whether the page or a window around it was shown again from the browser's history (Back or
  // Forward). Moodle's player page may be cached, and it carries its launch values in itself:
  // shown again, it hands out those of its first opening (a finished attempt as "not attempted",
  // with no run), and whatever is written over them replaces what the platform keeps now.
  function restoredFromHistory(windows) {
    return windows.some((shown) => {
      try {
        const [navigation] = shown.performance.getEntriesByType('navigation');
        return navigation.type === 'back_forward';
      } catch (error) {
        return false;
      }
    });
  }

  // Settles true once this page holds the activity for itself, false while another tab or window
  // of this browser holds it (two pages writing to one attempt would mix their runs). The hold
  // ends with the page. A browser without Web Locks cannot tell: the page takes the activity.
  function claimActivity(page) {
    return new Promise((resolve) => {
      try {
        page.navigator.locks.request(`rtg-weryfikator ${page.location.pathname}`,
                                     { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          return lock && new Promise(() => {});
        }).catch(() => resolve(true));
      } catch (error) {
        resolve(true);
      }
    });
  }

  // What may be sent: a lone half of a surrogate pair (which the player's encodeURIComponent
  // throws on, losing the whole save) becomes U+FFFD; a text cut to a length keeps whole
  // characters.
  function wellFormed(text) {
    return Array.from(text, (character) =>
      (character.length === 1 && (character.charCodeAt(0) & 0xF800) === 0xD800
        ? '\uFFFD' : character)).join('');
  }
  function clipped(text, limit) {
    const end = text.length > limit && (text.charCodeAt(limit - 1) & 0xFC00) === 0xD800
      ? limit - 1 : limit;
    return text.slice(0, end);
  }

  // A length of time as SCORM 1.2 writes it (CMITimespan, in the form Moodle accepts):
  // HH:MM:SS, hours in 2 to 4 digits.
  function timespan(milliseconds) {
    const seconds = Math.min(Math.max(0, Math.floor(milliseconds / 1000)), 9999 * 3600 + 3599);
    const two = (value) => String(value).padStart(2, '0');
    return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
  }

  // The entries of a line as the program reads them: blank, tab, line end, carriage return,
  // vertical tab and form feed separate them. Each judged answer is matched, in order, to one of
  // them, which tells the line it came from and how long the student took over it.
  function entriesOf(line) {
    return line.split(/[ \t\n\r\v\f]+/).filter((entry) => entry !== '');
  }

  // The same number in fewer characters: leading zeros of the whole part and of the exponent,
  // trailing zeros of the fraction go. The value is the same to the last digit, so the program
  // reads the same number from it.
  function shortestSame(entry) {
    const parts = /^([-+]?)(\d*)(?:\.(\d*))?(?:([eE])([-+]?)(\d+))?$/.exec(entry);
    if (!parts || (parts[2] === '' && (parts[3] || '') === '')) {
      return entry;
    }
    const [, sign, whole, fraction = '', mark, exponentSign, exponent] = parts;
    const wholeDigits = whole.replace(/^0+/, '');
    const fractionDigits = fraction.replace(/0+$/, '');
    let number = sign + (wholeDigits || '0') + (fractionDigits ? '.' + fractionDigits : '');
    if (mark) {
      number += 'e' + exponentSign + (exponent.replace(/^0+/, '') || '0');
    }
    return number;
  }

  // The run as suspend_data: its lines (a number in their place stands for so many refused
  // answers left out), the pauses served, whether it ended, its language, and how many judged
  // answers the platform has had. Whole if it fits. Else every line the program has read is
  // cut down to what the program judged in it: each accepted answer as the number it read,
  // each refusal counted; lines typed ahead and not yet read stay as typed. If it still does
  // not fit, lines go from the end, and the run says that its position was lost.
  function encodeRun(record, entries, recorded) {
    const kept = { v: keptVersion, language: record.language, lines: record.lines,
                   pauses: record.pauses, ended: record.ended, recorded };
    const whole = JSON.stringify(kept);
    if (whole.length <= suspendDataLimit) {
      return whole;
    }
    const lines = [];
    const holdsAnAnswer = [];
    function count(refused) {
      if (typeof lines[lines.length - 1] === 'number') {
        lines[lines.length - 1] += refused;
      } else {
        lines.push(refused);
        holdsAnAnswer.push(false);
      }
    }
    record.lines.forEach((line, index) => {
      if (typeof line === 'number') {
        count(line);
        return;
      }
      const read = entries[index];
      if (!read) {
        lines.push(line);
        holdsAnAnswer.push(false);
        return;
      }
      let words = [];
      const flush = () => {
        if (words.length > 0) {
          lines.push(words.join(' '));
          holdsAnAnswer.push(true);
          words = [];
        }
      };
      // An entry judged more than once (an integer and what followed its digits) is kept as
      // typed unless every judgment refused it.
      for (const entry of read) {
        const verdicts = entry.verdicts;
        if (verdicts.length > 0 && !verdicts.includes('accepted')) {
          flush();
          count(verdicts.length);
        } else if (verdicts.length === 1) {
          words.push(shortestSame(entry.text));
        } else if (verdicts.length > 1 || !entry.discarded) {
          words.push(entry.text);
        }
      }
      flush();
    });
    const squeezed = { ...kept, lines };
    let text = JSON.stringify(squeezed);
    while (text.length > suspendDataLimit && lines.length > 0) {
      lines.pop();
      if (holdsAnAnswer.pop()) {
        squeezed.lost = true;
      }
      text = JSON.stringify(squeezed);
    }
    return text;
  }

  // A kept run read back, or null when it cannot be replayed as it is (in a language this page
  // does not have, say).
  function decodeRun(text, isLanguage) {
    try {
      const kept = JSON.parse(text);
      const usable = kept && (kept.v === 1 || kept.v === keptVersion) &&
        Array.isArray(kept.lines) &&
        kept.lines.every((line) => typeof line === 'string' ||
                                   (Number.isSafeInteger(line) && line > 0)) &&
        Number.isSafeInteger(kept.pauses) && kept.pauses >= 0 && typeof kept.ended === 'boolean' &&
        isLanguage(kept.language) &&
        (kept.v === 1 || (Number.isSafeInteger(kept.recorded) && kept.recorded >= 0));
      if (!usable) {
        return null;
      }
      // A run kept before the count: everything replayed was recorded already.
      return { ...kept, recorded: kept.v === 1 ? null : kept.recorded, lost: kept.lost === true };
    } catch (error) {
      return null;
    }
  }

  // The number of interactions the platform holds, or null where it says something that is no
  // count (then no interaction is written, rather than one at a made-up index).
  function countOf(text) {
    return /^(0|[1-9]\d{0,8})$/.test(text) ? Number(text) : null;
  }

  // The platform's session for this page. troubled() is called once, at the first call that
  // fails; isLanguage tells the languages a kept run may be in. Returns null when there is no
  // platform.
  //
  // Nothing is written until ready has settled, and then only where standing is 'recording':
  // not where the page was shown again from history ('restored': nothing is even asked, since
  // what the player would answer is stale), not where another page of this browser holds the
  // activity ('elsewhere'), not where what the platform keeps cannot be read ('unreadable': it
  // stays as it is), and not in review or browse or for a finished run ('readOnly').
  function connect(page, troubled, isLanguage) {
    const passed = [];
    const api = findApi(page, passed);
    if (!api) {
      return null;
    }
    const restored = restoredFromHistory(passed);
    let troubleSaid = false;
    function trouble() {
      if (!troubleSaid) {
        troubleSaid = true;
        troubled();
      }
    }
    function call(name, ...args) {
      try {
        return String(api[name](...args));
      } catch (error) {
        return 'false';
      }
    }
    function succeeded(result) {
      if (result !== 'true') {
        trouble();
      }
      return result === 'true';
    }
    // open: between LMSInitialize and LMSFinish; no call is made outside.
    let open = !restored && succeeded(call('LMSInitialize', ''));
    let finished = false;
    // A value, '' where there is none; null where the platform could not give it. A value
    // given is taken whatever the error code says (some platforms never clear it).
    function get(element) {
      if (!open) {
        return '';
      }
      const value = call('LMSGetValue', element);
      if (value !== '' && value !== 'null' && value !== 'undefined') {
        return value;
      }
      return ['0', '', 'null'].includes(call('LMSGetLastError')) ? '' : null;
    }

    const mode = get('cmi.core.lesson_mode');
    const entry = get('cmi.core.entry');
    const suspendData = entry === 'ab-initio' ? '' : get('cmi.suspend_data');
    const kept = suspendData ? decodeRun(suspendData, isLanguage) : null;
    let interactions = countOf(get('cmi.interactions._count') || '');
    const status = get('cmi.core.lesson_status');
    const completedBefore = ['completed', 'passed'].includes(status);
    // Review and browse show the attempt as it is; so does a finished run opened again on a
    // platform that has no review mode. Then nothing of the run is written.
    const reviewing = mode === 'review' || mode === 'browse';
    const readOnly = reviewing || (kept !== null && kept.ended);
    const unreadable = suspendData === null || (suspendData !== '' && kept === null);
    let standing = restored ? 'restored' : unreadable ? 'unreadable' : readOnly ? 'readOnly' : '';
    let writing = false;
    // Set once the closing texts are shown: the run is kept as finished, whatever follows.
    let completed = false;
    const startedAt = Date.now();

    // What was set since the last commit, as the player will send it: each element once.
    const lastSet = new Map();
    const changed = new Set();
    function set(element, value) {
      if (!open || !writing) {
        return false;
      }
      const sent = wellFormed(value);
      if (lastSet.get(element) !== sent) {
        changed.add(element);
      }
      lastSet.set(element, sent);
      return succeeded(call('LMSSetValue', element, sent));
    }
    function commit() {
      if (!open || !writing) {
        return false;
      }
      changed.clear();
      return succeeded(call('LMSCommit', ''));
    }
    function commitIfMany() {
      if (changed.size >= valuesBetweenCommits) {
        commit();
      }
    }

    // Until the run ends, the platform is to keep it: set at once, and committed with it. On a
    // resumed attempt this first commit carries the stored interactions again; it carries little
    // else.
    function takeAttempt() {
      if (!completedBefore) {
        set('cmi.core.lesson_status', 'incomplete');
      }
      set('cmi.core.exit', 'suspend');
      commit();
    }

    // Once the activity is held: the attempt is taken, or in browse one not yet attempted is
    // marked browsed (at the end of the session Moodle's player would otherwise make "not
    // attempted" completed, whatever the mode).
    const ready = open ? claimActivity(page) : Promise.resolve(false);
    ready.then((held) => {
      if (!open) {
        return;
      }
      if (!held) {
        standing = 'elsewhere';
        return;
      }
      if (mode === 'browse' && status === 'not attempted') {
        succeeded(call('LMSSetValue', 'cmi.core.lesson_status', 'browsed'));
        succeeded(call('LMSCommit', ''));
      }
      if (standing === '') {
        standing = 'recording';
        writing = true;
        takeAttempt();
      }
    });

    // Writes one interaction, if the attempt has room for it beside what is kept for later.
    function interaction(id, response, result, latency, roomKept) {
      if (interactions === null || interactions + roomKept >= interactionBudget) {
        return false;
      }
      const at = `cmi.interactions.${interactions}.`;
      interactions += 1;
      set(at + 'id', id);
      set(at + 'type', 'fill-in');
      set(at + 'student_response', clipped(wellFormed(response), 255));
      set(at + 'result', result);
      set(at + 'latency', timespan(latency));
      commitIfMany();
      return true;
    }

    // What one run tells the platform, from the host's events. kept is the run it replays, if
    // any; its judged answers the platform has had already are not recorded again.
    function track(kept) {
      const alreadyRecorded = kept ? kept.recorded : 0;
      const replayedLines = kept && kept.recorded === null ? kept.lines.length : 0;
      let dropped = false;
      // Entries of the lines taken and not yet judged, in order: { text, line, latency, verdicts }.
      const queue = [];
      // For each line taken, its entries with their verdicts, for squeezing the run.
      const entries = [];
      let lastLine = 0;
      let lastEntry = null;
      let judged = 0;
      let accepted = 0;
      let movedOn = false;
      // Refusals at each step of this run, and the steps where some were not recorded; refusals
      // left out of a squeezed run belong to the step of the next answer, asked the same question.
      const refusalsAt = new Map();
      const leftOutAt = new Set();
      let leftOutPending = 0;

      function live(line, ordinal) {
        return !dropped && (alreadyRecorded === null || ordinal >= alreadyRecorded) &&
          line >= replayedLines;
      }

      function judge(step, response, wasAccepted, cause) {
        // The next entry of the lines taken; none where the program read on in an entry it has
        // judged already (the letters after an integer's digits).
        const entry = queue.length > 0 ? queue.shift() : lastEntry;
        const line = entry ? entry.line : lastLine;
        const latency = entry && entry !== lastEntry ? entry.latency : 0;
        lastEntry = entry;
        if (entry) {
          entry.verdicts.push(wasAccepted ? 'accepted' : 'refused');
        }
        if (leftOutPending > 0) {
          refusalsAt.set(step, (refusalsAt.get(step) || 0) + leftOutPending);
          leftOutAt.add(step);
          leftOutPending = 0;
        }
        const ordinal = judged;
        judged += 1;
        const stepsLeft = stepsInARun - accepted;
        if (wasAccepted) {
          accepted += 1;
          movedOn = true;
          if (live(line, ordinal)) {
            const later = interactionsKeptPerStep * Math.max(0, stepsLeft - 1);
            if (leftOutAt.has(step)) {
              interaction(`${step}-refusals`, String(refusalsAt.get(step)), 'neutral', 0,
                          later + 1);
            }
            interaction(step, response, 'correct', latency, later);
          }
          return;
        }
        const refusals = (refusalsAt.get(step) || 0) + 1;
        refusalsAt.set(step, refusals);
        const idCause = causeInId[cause] || '';
        if (idCause === '' && refusals > plainRefusalsPerStep) {
          leftOutAt.add(step);
        } else if (live(line, ordinal)) {
          const id = idCause ? `${step}-${idCause}` : step;
          const roomKept = interactionsKeptPerStep * Math.max(0, stepsLeft);
          if (!interaction(id, response, 'wrong', latency, roomKept)) {
            leftOutAt.add(step);
          }
        }
      }

      return {
        // An answer as the program judged it: its step ("d_obl"…), the entry as it was typed,
        // whether it was accepted, and the mistake recognised in a refusal ('' for none).
        judged(step, response, wasAccepted, cause) {
          judge(step, response, wasAccepted, cause);
        },
        // Whether an answer was accepted since the last call: the run has moved on, and is
        // worth keeping.
        movedOn() {
          const moved = movedOn;
          movedOn = false;
          return moved;
        },
        // A line handed to the program, typed after waiting so long at the prompt.
        taken(line, index, latency) {
          lastLine = index;
          entries[index] = entriesOf(line).map((text, position) => {
            const entry = { text, line: index, latency: position === 0 ? latency : 0,
                            verdicts: [], discarded: false };
            queue.push(entry);
            return entry;
          });
        },
        // The program asks for more input: what it had is used up, and the rest of a line it
        // discarded (after an entry that was no number) was never judged.
        exhausted() {
          for (const entry of queue.splice(0)) {
            entry.discarded = true;
          }
        },
        // So many refused answers, left out of a squeezed run, replayed at the question asked.
        leftOut(refused) {
          leftOutPending += refused;
          judged += refused;
        },
        // The run as the platform keeps it.
        encoded(record) {
          return encodeRun(record, entries, judged);
        },
        // A run left for another: what it had open is never judged.
        drop() {
          dropped = true;
        },
      };
    }

    return {
      // Settles once the session's standing is known; before, nothing is written.
      ready,
      // 'recording', 'readOnly', 'restored', 'elsewhere' or 'unreadable' (see above); '' until
      // ready, or where the platform failed at the start.
      standing: () => standing,
      // The run kept by the platform (null when there is none or it could not be read).
      kept: restored ? null : kept,
      // Whether this launch only shows the attempt: review, browse, or a finished run; and
      // whether the platform itself says so (review, browse).
      readOnly,
      reviewing,
      // Whether what happens now is recorded; and whether nothing more will be, since this
      // launch only shows the attempt or its session has ended (not since the platform failed).
      recording: () => open && writing,
      recordsNoMore: () => readOnly || (finished && !open),
      track,
      // The run as it stands, kept by the platform and committed: after each accepted answer,
      // and whenever the page is hidden (another tab, the phone's home screen). Once the run is
      // complete it is kept as it was then.
      keep(tracker, record) {
        if (open && writing && !completed) {
          set('cmi.suspend_data', tracker.encoded(record));
          commit();
        }
      },
      // The closing texts are shown: full marks, the run kept as ended, the attempt completed.
      complete(tracker, record) {
        if (!open || !writing || completed) {
          return;
        }
        completed = true;
        set('cmi.suspend_data', tracker.encoded({ ...record, ended: true }));
        set('cmi.core.score.min', '0');
        set('cmi.core.score.max', '100');
        set('cmi.core.score.raw', '100');
        set('cmi.core.lesson_status', 'completed');
        set('cmi.core.exit', '');
        commit();
      },
      // Once, when the page goes: the time spent, where the run was recorded, then the end. No
      // call follows it. A page that holds nothing of the attempt ends nothing: Moodle's player
      // would complete an attempt not yet attempted at its end.
      finish() {
        if (!open || standing === 'elsewhere' || standing === '') {
          return;
        }
        if (writing) {
          succeeded(call('LMSSetValue', 'cmi.core.session_time', timespan(Date.now() - startedAt)));
        }
        succeeded(call('LMSFinish', ''));
        open = false;
        finished = true;
      },
      // The page back from the browser's cache after it was left: a new session, where the
      // platform allows one, for a run that goes on. Says whether it is recorded again (a
      // completed run is, whole, and needs no session).
      reopen() {
        if (open || !writing || completed) {
          return open || completed;
        }
        open = call('LMSInitialize', '') === 'true';
        if (open) {
          interactions = countOf(get('cmi.interactions._count') || '');
          takeAttempt();
        }
        return open;
      },
    };
  }

  // Whether the page runs in a course platform: its API can be reached.
  const reachable = (page) => findApi(page) !== null;

  return { connect, reachable };
})();
