'use strict';
// The page in a course platform (an LMS) that speaks SCORM 1.2: the platform's run-time API is
// an object named API in one of the windows around the page, and it is the only channel. With
// no such API the page runs alone and this does nothing.
//
// What the platform is told: that the run is under way (lesson_status "incomplete", exit
// "suspend"), the run itself in suspend_data so that another day or another device goes on where
// the student left, each judged answer as an interaction, "completed" once the closing texts are
// shown, and the time spent. A call that fails never stops or slows the run: the student is told
// once that the progress may not be saved.
const rtgLms = (function () {
  // SCORM 1.2's size of suspend_data, which strict platforms enforce.
  const suspendDataLimit = 4096;
  // Interactions per attempt: a student holding Enter must not write thousands of records.
  const interactionCap = 200;
  // How far up the windows the API is looked for, as SCORM 1.2's own finder does.
  const parentHops = 7;
  // A line kept with an accepted answer, when the run has to be squeezed into suspend_data.
  const longestKeptLine = 200;

  // The API in this window or one of its parents, then in the opener's. A window of another
  // origin throws on every look inside; it is passed by.
  function apiAbove(start) {
    let current = start;
    for (let hops = 0; current && hops <= parentHops; hops += 1) {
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

  function findApi(page) {
    const found = apiAbove(page);
    if (found) {
      return found;
    }
    let opener = null;
    try {
      opener = page.opener;
    } catch (error) {
      opener = null;
    }
    return opener ? apiAbove(opener) : null;
  }

  // A length of time as SCORM 1.2 writes it (CMITimespan, in the form Moodle accepts):
  // HH:MM:SS, hours in 2 to 4 digits.
  function timespan(milliseconds) {
    const seconds = Math.min(Math.max(0, Math.floor(milliseconds / 1000)), 9999 * 3600 + 3599);
    const two = (value) => String(value).padStart(2, '0');
    return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
  }

  // The label of a prompt as the lab sheet has it: "Lambda_alfa [pm] =" is Lambda_alfa.
  function labelOf(prompt) {
    return prompt.trim().split(/[\s=]/)[0] || 'entry';
  }

  // Why an answer was refused, where the program recognised it: the calculator in radians or
  // grads, the other line's angle, a comma for a decimal point.
  function causeOf(label, response, said) {
    if (said.includes('(RAD->DEG)')) {
      return 'RAD';
    }
    if (said.includes('(GRAD->DEG)')) {
      return 'GRAD';
    }
    const otherLine = label === 'Theta_alfa' ? /K-beta/ : /K-(alfa|alpha)/;
    if (label.startsWith('Theta_') && otherLine.test(said)) {
      return 'other-line';
    }
    if (/^\s*[-+]?\d*,\d+\s*$/.test(response) || /^\s*[-+]?\d+,\s*$/.test(response)) {
      return 'comma';
    }
    return '';
  }

  // The run as suspend_data: its lines (a number in their place stands for so many refused
  // answers left out), the pauses served, whether it ended, its language. Whole if it fits;
  // else the refused answers go (each run of them leaves its count), the accepted lines are
  // kept short, and lines typed ahead and not yet read go last, from the end.
  function encodeRun(record, verdicts) {
    const whole = JSON.stringify({ v: 1, language: record.language, lines: record.lines,
                                   pauses: record.pauses, ended: record.ended });
    if (whole.length <= suspendDataLimit) {
      return whole;
    }
    const lines = [];
    record.lines.forEach((line, index) => {
      if (typeof line === 'number' || verdicts[index] === false) {
        const left = typeof line === 'number' ? line : 1;
        if (typeof lines[lines.length - 1] === 'number') {
          lines[lines.length - 1] += left;
        } else {
          lines.push(left);
        }
      } else {
        lines.push(line.trim().split(/\s+/).join(' ').slice(0, longestKeptLine));
      }
    });
    const squeezed = { v: 1, language: record.language, lines, pauses: record.pauses,
                       ended: record.ended };
    let text = JSON.stringify(squeezed);
    while (text.length > suspendDataLimit && lines.length > 0) {
      lines.pop();
      text = JSON.stringify(squeezed);
    }
    return text;
  }

  function decodeRun(text) {
    try {
      const kept = JSON.parse(text);
      const usable = kept && kept.v === 1 && Array.isArray(kept.lines) &&
        kept.lines.every((line) => typeof line === 'string' ||
                                   (Number.isSafeInteger(line) && line > 0)) &&
        Number.isSafeInteger(kept.pauses) && kept.pauses >= 0 && typeof kept.ended === 'boolean' &&
        typeof kept.language === 'string';
      return usable ? { lines: kept.lines, pauses: kept.pauses, ended: kept.ended,
                        language: kept.language } : null;
    } catch (error) {
      return null;
    }
  }

  // The platform's session for this page. troubled() is called once, at the first call that
  // fails. Returns null when there is no platform.
  function connect(page, troubled) {
    const api = findApi(page);
    if (!api) {
      return null;
    }
    let working = true;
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
    function get(element) {
      const value = call('LMSGetValue', element);
      const error = call('LMSGetLastError');
      return error === '0' || error === '' ? value : '';
    }
    function set(element, value) {
      return working && succeeded(call('LMSSetValue', element, value));
    }
    function commit() {
      return working && succeeded(call('LMSCommit', ''));
    }

    const startedAt = Date.now();
    if (!succeeded(call('LMSInitialize', ''))) {
      working = false;
    }
    const resumed = working && get('cmi.core.entry') === 'resume'
      ? decodeRun(get('cmi.suspend_data')) : null;
    let interactions = Number.parseInt(get('cmi.interactions._count'), 10) || 0;
    let finished = false;
    const completedBefore = ['completed', 'passed'].includes(get('cmi.core.lesson_status'));

    // Until the run ends, the platform is to keep it: set at once, and committed with it.
    if (!completedBefore) {
      set('cmi.core.lesson_status', 'incomplete');
    }
    set('cmi.core.exit', 'suspend');
    commit();

    // The answer being judged: what was typed at which prompt, and what the program said to it.
    let open = null;
    const verdicts = [];

    function record(answer, accepted) {
      if (!answer.live || interactions >= interactionCap) {
        return;
      }
      const cause = accepted ? '' : causeOf(answer.label, answer.response, answer.said);
      const at = `cmi.interactions.${interactions}.`;
      interactions += 1;
      set(at + 'id', cause ? `${answer.label}-${cause}` : answer.label);
      set(at + 'type', 'numeric');
      set(at + 'student_response', answer.response.slice(0, 255));
      set(at + 'result', accepted ? 'correct' : 'wrong');
      set(at + 'latency', timespan(answer.latency));
    }

    // The open answer is judged when the program next asks: accepted if the prompt moved on.
    function judge(nextLabel) {
      if (!open) {
        return false;
      }
      const accepted = nextLabel !== open.label;
      verdicts[open.index] = accepted;
      record(open, accepted);
      open = null;
      return accepted;
    }

    return {
      // The run kept by the platform, when this is a return to a suspended attempt.
      resumed,
      // The program asks again: the answer before is judged, accepted if the prompt moved on.
      // Says whether it was accepted.
      asked(prompt) {
        return judge(labelOf(prompt));
      },
      // A line read at a prompt, to be judged when the program next asks. live is false while a
      // restored run is replayed (its answers are recorded already).
      answered(index, prompt, line, latency, live) {
        open = { index, label: labelOf(prompt), response: line, latency, live, said: '' };
      },
      // The program's words after the answer being judged (its first few thousand suffice).
      said(text) {
        if (open && open.said.length < suspendDataLimit) {
          open.said += text;
        }
      },
      // The run as it stands, kept by the platform and committed: after each accepted answer,
      // and whenever the page is hidden (another tab, the phone's home screen).
      keep(run) {
        if (working && !finished) {
          set('cmi.suspend_data', encodeRun(run, verdicts));
          commit();
        }
      },
      // The closing texts are shown: the last answer was accepted and the exercise is done.
      complete(run) {
        judge(null);
        if (!working || finished) {
          return;
        }
        set('cmi.suspend_data', encodeRun(run, verdicts));
        set('cmi.core.lesson_status', 'completed');
        set('cmi.core.exit', '');
        commit();
      },
      // Once, at the end of the run or when the page goes: the time spent, then the end.
      finish() {
        if (finished || !working) {
          return;
        }
        finished = true;
        succeeded(call('LMSSetValue', 'cmi.core.session_time', timespan(Date.now() - startedAt)));
        succeeded(call('LMSFinish', ''));
      },
    };
  }

  return { connect };
})();
