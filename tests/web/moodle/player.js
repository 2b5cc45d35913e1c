'use strict';
// A SCORM 1.2 player that treats a SCO as Moodle's does, as far as the SCO, the browser and the
// server can tell. The player page (player.php) is made by the server with the attempt's launch
// values in itself, and is sent cacheable as Moodle sends it: shown again by Back, it hands out
// the values of its first opening, whatever the server keeps by then. Its unload handlers keep
// it out of the back/forward cache, so Back loads it again from the HTTP cache.
//
// window.API checks each value against Moodle's formats and keeps what was set. LMSCommit and
// LMSFinish send, in one synchronous form-encoded POST, every value that changed since the last
// commit (each through encodeURIComponent, which throws on a lone surrogate and so loses the
// whole save) with five variables of the player's own; while the page is being left, or where
// the synchronous request throws, the same goes by sendBeacon as multipart form data with a
// sixth (unloading=1). On the first commit after a launch it sends every stored interaction
// again, since none of them counts as committed. LMSFinish turns "not attempted" into
// "completed" before it looks at the mode, adds the session's time into total_time (written
// with two decimals) and never sends session_time itself. A second LMSInitialize throws once an
// interaction was collected. The server's answer is what a call returns, whatever the server
// kept of the form.
//
// "Exit activity" takes the whole window to the course page. What the player was asked is noted
// in window.calls (and the forms it sent in window.sentForms, the values it refused in
// window.refused); the notes are kept in the tab's storage when the page is left, for the course
// page to show.
//
// Options, from the address: failInitialize, countOverride (what cmi.interactions._count
// answers), stuckError (what LMSGetLastError answers, always), nullValues (LMSGetValue answers
// null for an empty value), sandbox (the SCO frame's sandbox attribute), lateBeacons (what a
// beacon carries reaches the attempt only after the next launch's values were made, as when a
// reload's request overtakes the leaving page's save), refuseCarrying and refuseHow (the server
// refuses the first commit that carries that value: "false" with error 101, or "500", an HTTP
// error; either way the player has counted its values as sent), loseCarrying (the first
// commit that carries that value is lost on the way, its beacon too: the player answers "true"
// and has counted its values as sent), app and offline (below). Stored interactions keep their
// indexes, and the count is how many indexes there are, as Moodle counts them: with a gap it
// is less than the highest index and one.
//
// With app, window.API is the Moodle app's data model instead, as far as a SCO can tell: it has
// the app's offline switch (setOffline); it rebuilds cmi.interactions._count from the stored
// elements ordered by name as text (an index equal to the count adds one, one above it makes
// the count that index less one); a second LMSInitialize is refused, not thrown on. It saves by
// synchronous requests only. The app's Back (window.appBack()) empties the SCO frame's address,
// and a save made while the SCO is being left is refused as browsers refuse a synchronous
// request in page dismissal: the model then goes offline, keeps that save and every later one on
// the device (window.offlineTracks) and answers "true". With offline, it is offline from the
// start. window.syncOffline() sends what was kept, as the app's sync does, each value as
// `value || ''` (a score kept as the number 0 goes as an empty text).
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
  const notesKey = 'test-lms-player-notes';

  // As Moodle's player adds times: always with two decimals of seconds.
  function addTime(first, second) {
    const cents = (text) => {
      const [hours, minutes, rest] = text.split(':');
      return Math.round((Number(hours) * 3600 + Number(minutes) * 60 + Number(rest)) * 100);
    };
    const total = cents(first) + cents(second);
    const two = (value) => String(value).padStart(2, '0');
    const seconds = Math.floor(total / 100);
    return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:` +
      `${two(seconds % 60)}.${two(total % 100)}`;
  }

  // A form variable as Moodle's player names an element: cmi.interactions.3.id as
  // cmi__interactions_3__id.
  const variableOf = (element) => element.replace(/\.(\d+)\./g, '_$1.').replace(/\./g, '__');

  let closing = false;
  // The app's: whether the SCO is being left, and whether the model saves on the device.
  let dismissing = false;
  let offline = false;
  window.offlineTracks = [];
  window.calls = [];
  window.sentForms = [];
  window.refused = [];
  const note = (name, ...args) => {
    window.calls.push([name, ...args]);
    if (closing) {
      keepNotes();
    }
  };
  // What the course page shows of this page's calls once it is left.
  function keepNotes() {
    sessionStorage.setItem(notesKey, JSON.stringify(
      { calls: window.calls, sentForms: window.sentForms, refused: window.refused }));
  }

  function makeApi(launch, options) {
    const values = new Map(Object.entries(launch.def));
    // What the server has: the launch's values count as committed; the stored interactions
    // do not, so the first commit sends them again.
    const committed = new Map(values);
    // Moodle counts the indexes it holds, whatever gaps lie between them.
    let count = 0;
    for (const [index, stored] of Object.entries(launch.interactions)) {
      for (const [field, value] of Object.entries(stored)) {
        values.set(`cmi.interactions.${index}.${field}`, value);
      }
      count += 1;
    }
    if (options.app) {
      count = 0;
      const elements = [...values.keys()].filter((name) => /^cmi\.interactions\.\d+\./.test(name));
      for (const element of elements.sort()) {
        const index = Number(/^cmi\.interactions\.(\d+)\./.exec(element)[1]);
        if (index === count) {
          count += 1;
        } else if (index > count) {
          count = index - 1;
        }
      }
    }
    if (values.get('cmi.core.lesson_status') === '') {
      values.set('cmi.core.lesson_status', 'not attempted');
    }
    const statusAtLaunch = launch.def['cmi.core.lesson_status'];
    let initialized = false;
    let collected = false;
    let refusedOnce = false;
    let lostOnce = false;
    let error = '0';

    // One save as a synchronous form-encoded POST: what the server answered, its error code
    // kept. Throws where the browser refuses the request.
    function postSynchronously(form, query = '') {
      const request = new XMLHttpRequest();
      request.open('POST', `/moodle/datamodel.php${query}`, false);
      request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
      request.send(form.map(([name, value]) => `${name}=${value}`).join('&'));
      const [result, code] = String(request.responseText).split('\n');
      error = /^\d+$/.test(code || '') ? code : '101';
      return request.status === 200 && result === 'true' ? 'true' : 'false';
    }

    // The app's save: a synchronous request, refused while the SCO is being left; from the
    // first refusal on, kept on the device.
    function sendAsTheApp(form, changed) {
      if (!offline && !dismissing) {
        try {
          return postSynchronously(form);
        } catch (failure) {
          // Refused: offline from now on.
        }
      }
      offline = true;
      for (const [element, value] of changed) {
        window.offlineTracks.push([element, ranged.has(element) ? Number(value) : value]);
      }
      error = '0';
      return 'true';
    }

    function send(form, count) {
      window.sentForms.push(count);
      const beacon = (lost = false) => {
        const data = new FormData();
        for (const [name, value] of form) {
          data.append(name, value);
        }
        data.append('unloading', '1');
        navigator.sendBeacon(`/moodle/datamodel.php?api=beacon&sent=${count + 1}` +
                             (options.lateBeacons ? '&late=1' : '') + (lost ? '&lost=1' : ''),
                             data);
        error = '0';
        return 'true';
      };
      if (closing) {
        return beacon();
      }
      const carrying = (wanted) => form.some(([, value]) => decodeURIComponent(value) === wanted);
      if (options.loseCarrying !== undefined && !lostOnce && carrying(options.loseCarrying)) {
        // The network drops: the synchronous request fails, and the beacon it falls back on
        // never arrives.
        lostOnce = true;
        return beacon(true);
      }
      const carries = carrying(options.refuseCarrying);
      const refusal = carries && !refusedOnce ? `?refuse=${options.refuseHow || 'false'}` : '';
      refusedOnce = refusedOnce || refusal !== '';
      try {
        return postSynchronously(form, refusal);
      } catch (failure) {
        return beacon();
      }
    }

    function store(finishing) {
      if (finishing) {
        if (values.get('cmi.core.lesson_status') === 'not attempted') {
          values.set('cmi.core.lesson_status', 'completed');
        }
        if (values.get('cmi.core.lesson_mode') === 'browse' && statusAtLaunch === '' &&
            values.get('cmi.core.lesson_status') === 'not attempted') {
          values.set('cmi.core.lesson_status', 'browsed');
        }
      }
      const form = [['id', '1'], ['a', '1'], ['sesskey', 'test'],
                    ['attempt', String(launch.attempt)], ['scoid', '1']];
      const changed = [];
      for (const [element, value] of values) {
        if (element === 'cmi.core.session_time' || readOnly.has(element) ||
            committed.get(element) === value) {
          continue;
        }
        const variable = variableOf(element);
        // Throws on a lone surrogate: then nothing of this save is sent.
        form.push([variable, encodeURIComponent(value)]);
        changed.push([element, value]);
      }
      if (finishing) {
        const total = addTime(values.get('cmi.core.total_time') || '00:00:00',
                              values.get('cmi.core.session_time') || '00:00:00');
        form.push(['cmi__core__total_time', encodeURIComponent(total)]);
      }
      for (const [element, value] of changed) {
        committed.set(element, value);
        collected = collected || element.startsWith('cmi.interactions.');
      }
      if (options.app) {
        window.sentForms.push(form.length);
        if (finishing) {
          changed.push(['cmi.core.total_time', decodeURIComponent(form[form.length - 1][1])]);
        }
        return sendAsTheApp(form, changed);
      }
      if (closing) {
        // A beacon carries the values themselves: FormData encodes them.
        return send(form.map(([name, value]) => [name, decodeURIComponent(value)]), form.length);
      }
      return send(form, form.length);
    }

    return {
      LMSInitialize(parameter) {
        note('LMSInitialize');
        if (initialized === false && collected && !options.app) {
          throw new TypeError("Cannot read properties of undefined (reading 'defaultvalue')");
        }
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
        const answer = (value) => (value === '' && options.nullValues ? null : value);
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
          return answer('');
        }
        error = values.has(element) ? '0' : '201';
        return answer(values.has(element) ? values.get(element) : '');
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
        return options.stuckError !== undefined ? options.stuckError : error;
      },
      LMSGetErrorString() {
        return '';
      },
      LMSGetDiagnostic() {
        return error;
      },
      ...(options.app ? { setOffline(value) { offline = value; } } : {}),
    };
  }

  // As Moodle's request.js: the page is being left from its beforeunload on.
  const leaving = () => {
    if (!closing) {
      closing = true;
      keepNotes();
    }
  };
  window.addEventListener('beforeunload', leaving);
  window.addEventListener('unload', leaving);

  const launch = window.launchValues;
  const options = launch.options;
  offline = Boolean(options.offline);
  window.API = makeApi(launch, options);
  window.appBack = () => {
    dismissing = true;
    document.getElementById('sco').src = '';
  };
  window.syncOffline = () => {
    const form = new URLSearchParams({ id: '1', a: '1', sesskey: 'test',
                                       attempt: String(launch.attempt), scoid: '1' });
    for (const [element, value] of window.offlineTracks) {
      form.append(variableOf(element), value || '');
    }
    window.offlineTracks = [];
    return fetch('/moodle/datamodel.php', { method: 'POST', body: form }).then(() => true);
  };
  sessionStorage.removeItem(notesKey);
  document.addEventListener('DOMContentLoaded', () => {
    const frame = document.createElement('iframe');
    frame.id = 'sco';
    frame.title = 'SCO';
    if (options.sandbox !== undefined) {
      frame.setAttribute('sandbox', options.sandbox);
    }
    frame.src = launch.sco;
    document.body.appendChild(frame);
  });
})();
