'use strict';
// A SCORM 1.2 player that treats a SCO as Moodle's does, as far as the SCO and the server can
// tell: window.API checks each value against Moodle's formats, keeps what was set, and at
// LMSCommit and LMSFinish sends, in one synchronous form-encoded POST, every value that changed
// since the last commit, with five variables of its own (as a beacon when the page is going).
// On the first commit after a launch it
// sends every stored interaction again, since none of them counts as committed. LMSFinish
// adds the session's time into total_time and never sends session_time itself. The server's
// answer is what the call returns, whatever the server kept of the form.
//
// launch(scoUrl, attempt, options) starts the SCO in a frame below, with what the server's
// launch.php gives for the attempt. options: mode (to ask for browse), failInitialize,
// countOverride (what cmi.interactions._count answers).
(function () {
  const timespan = /^([0-9]{2,4}):([0-9]{2}):([0-9]{2})(\.[0-9]{1,2})?$/;
  const decimal = /^-?([0-9]{0,3})(\.[0-9]*)?$/;
  const formats = {
    'cmi.core.lesson_location': /^[\s\S]{0,255}$/,
    'cmi.core.lesson_status': /^(passed|completed|failed|incomplete|browsed)$/,
    'cmi.core.score.raw': decimal,
    'cmi.core.score.max': decimal,
    'cmi.core.score.min': decimal,
    'cmi.core.exit': /^(time-out|suspend|logout|)$/,
    'cmi.core.session_time': timespan,
    'cmi.suspend_data': /^[\s\S]{0,4096}$/,
    'cmi.comments': /^[\s\S]{0,4096}$/,
    'cmi.interactions.n.id': /^[\u0021-\u007E]{0,255}$/,
    'cmi.interactions.n.time': /^([0-2][0-9]):([0-5][0-9]):([0-5][0-9])(\.[0-9]{1,2})?$/,
    'cmi.interactions.n.type':
      /^(true-false|choice|fill-in|matching|performance|sequencing|likert|numeric)$/,
    'cmi.interactions.n.weighting': decimal,
    'cmi.interactions.n.student_response': /^[\s\S]{0,255}$/,
    'cmi.interactions.n.result': /^(correct|wrong|unanticipated|neutral|([0-9]{0,3})?(\.[0-9]*)?)$/,
    'cmi.interactions.n.latency': timespan,
  };
  const ranged = new Set(['cmi.core.score.raw', 'cmi.core.score.max', 'cmi.core.score.min']);
  const readOnly = new Set(['cmi.core.student_id', 'cmi.core.student_name', 'cmi.core.credit',
    'cmi.core.entry', 'cmi.core.total_time', 'cmi.core.lesson_mode', 'cmi.launch_data',
    'cmi.student_data.mastery_score', 'cmi.student_data.max_time_allowed',
    'cmi.student_data.time_limit_action', 'cmi.interactions._count']);
  const writeOnly = new Set(['cmi.core.exit', 'cmi.core.session_time']);

  function addTime(first, second) {
    const seconds = (text) => {
      const [hours, minutes, rest] = text.split(':');
      return Number(hours) * 3600 + Number(minutes) * 60 + Number(rest);
    };
    const total = Math.round((seconds(first) + seconds(second)) * 100) / 100;
    const two = (value) => String(Math.floor(value)).padStart(2, '0');
    const cents = Math.round((total % 1) * 100);
    return `${two(total / 3600)}:${two((total / 60) % 60)}:${two(total % 60)}` +
      (cents ? '.' + String(cents).padStart(2, '0') : '');
  }

  function makeApi(attempt, launchData, options) {
    const values = new Map(Object.entries(launchData.def));
    // What the server has: the launch's values count as committed; the stored interactions
    // do not, so the first commit sends them again.
    const committed = new Map(values);
    let count = 0;
    for (const stored of launchData.interactions) {
      for (const [field, value] of Object.entries(stored)) {
        values.set(`cmi.interactions.${count}.${field}`, value);
      }
      count += 1;
    }
    if (values.get('cmi.core.lesson_status') === '') {
      values.set('cmi.core.lesson_status', 'not attempted');
    }
    let initialized = false;
    let error = '0';
    const note = (name, ...args) => window.calls.push([name, ...args]);

    function store(finishing) {
      if (finishing) {
        if (values.get('cmi.core.lesson_status') === 'not attempted') {
          values.set('cmi.core.lesson_status', 'completed');
        }
      }
      const form = [`id=1`, `a=1`, `sesskey=test`, `attempt=${attempt}`, `scoid=1`];
      for (const [element, value] of values) {
        if (element === 'cmi.core.session_time' || readOnly.has(element) ||
            committed.get(element) === value) {
          continue;
        }
        const variable = element.replace(/\.(\d+)\./g, '_$1.').replace(/\./g, '__');
        form.push(`${variable}=${encodeURIComponent(value)}`);
        committed.set(element, value);
      }
      if (finishing) {
        const total = addTime(values.get('cmi.core.total_time') || '00:00:00',
                              values.get('cmi.core.session_time') || '00:00:00');
        form.push(`cmi__core__total_time=${encodeURIComponent(total)}`);
      }
      window.sentForms.push(form.length);
      // A page that is going cannot wait for an answer: as Moodle's player does then, the
      // form goes as a beacon, and the call says it went.
      if (closing) {
        navigator.sendBeacon('/moodle/datamodel.php', new URLSearchParams(form.join('&')));
        error = '0';
        return 'true';
      }
      const request = new XMLHttpRequest();
      request.open('POST', '/moodle/datamodel.php', false);
      request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
      request.send(form.join('&'));
      const [result, code] = String(request.responseText).split('\n');
      error = code;
      return result === 'true' ? 'true' : 'false';
    }

    return {
      LMSInitialize(parameter) {
        note('LMSInitialize');
        if (parameter !== '' || initialized || options.failInitialize) {
          error = parameter !== '' ? '201' : '101';
          return 'false';
        }
        initialized = true;
        error = '0';
        return 'true';
      },
      // Noted once the server has answered, so that what it keeps can be read at once.
      LMSFinish(parameter) {
        if (!initialized) {
          note('LMSFinish');
          error = '301';
          return 'false';
        }
        initialized = false;
        const result = store(true);
        note('LMSFinish');
        return result;
      },
      LMSCommit(parameter) {
        if (!initialized) {
          note('LMSCommit');
          error = '301';
          return 'false';
        }
        const result = store(false);
        note('LMSCommit');
        return result;
      },
      LMSGetValue(element) {
        note('LMSGetValue', element);
        if (!initialized) {
          error = '301';
          return '';
        }
        if (element === 'cmi.interactions._count') {
          error = '0';
          return options.countOverride !== undefined ? options.countOverride : String(count);
        }
        const model = String(element).replace(/\.\d+\./g, '.n.');
        if (writeOnly.has(element) || model.startsWith('cmi.interactions.n.')) {
          error = '404';
          return '';
        }
        error = values.has(element) ? '0' : '201';
        return values.has(element) ? values.get(element) : '';
      },
      LMSSetValue(element, value) {
        note('LMSSetValue', element, value);
        if (!initialized) {
          error = '301';
          return 'false';
        }
        const text = String(value);
        const index = /^cmi\.interactions\.(\d+)\./.exec(element);
        const model = String(element).replace(/\.\d+\./g, '.n.');
        if (readOnly.has(element)) {
          error = '403';
          return 'false';
        }
        if (!formats[model] || !formats[model].test(text) ||
            (ranged.has(model) && !(Number(text) >= 0 && Number(text) <= 100))) {
          error = formats[model] ? '405' : '201';
          window.refused.push([element, text]);
          return 'false';
        }
        if (index) {
          const at = Number(index[1]);
          if (at > count) {
            error = '201';
            window.refused.push([element, text]);
            return 'false';
          }
          if (at === count) {
            count += 1;
          }
        }
        values.set(element, text);
        error = '0';
        return 'true';
      },
      LMSGetLastError() {
        return error;
      },
      LMSGetErrorString() {
        return '';
      },
      LMSGetDiagnostic() {
        return error;
      },
    };
  }

  let closing = false;
  window.calls = [];
  window.sentForms = [];
  window.refused = [];
  window.launch = function (sco, attempt, options = {}) {
    const earlier = document.getElementById('sco');
    if (earlier) {
      earlier.remove();
    }
    closing = false;
    const query = `attempt=${attempt}` + (options.mode ? `&mode=${options.mode}` : '');
    const request = new XMLHttpRequest();
    request.open('GET', `/moodle/launch.php?${query}`, false);
    request.send();
    window.API = makeApi(attempt, JSON.parse(request.responseText), options);
    const frame = document.createElement('iframe');
    frame.id = 'sco';
    frame.title = 'SCO';
    if (options.sandbox !== undefined) {
      frame.setAttribute('sandbox', options.sandbox);
    }
    frame.src = sco;
    window.scoLoaded = false;
    frame.addEventListener('load', () => { window.scoLoaded = true; });
    document.body.appendChild(frame);
  };
  // The student leaves: the frame goes, as the player's page does when another is opened.
  window.leave = function () {
    closing = true;
    document.getElementById('sco').remove();
  };
})();
