'use strict';
// The class at a glance, from Moodle's Interactions report of the verifier's SCORM activity
// (its text download). The file is read in this tab only; nothing is sent or stored.
//
// Moodle writes the report's headers in the teacher's language, so its columns are found by
// their structure and contents: the interactions' columns are the ones whose headers end in
// an index (0, 1, 2, ...), each index with the same set of one to four columns; which of them
// is the question (the interaction's id), the response or the result is read from what they
// hold. The columns before them are, in order: the name, the site's identity fields, the
// attempt, its start, its last access, its score and its status.
(function () {
  // The steps of the exercise, in the program's order, and the causes of a refusal the program
  // recognises, as the page records them in an interaction's id ("Lambda_alfa-RAD").
  const steps = ['d_obl', 'Theta_alfa', 'Lambda_alfa', 'EJ_alfa', 'E_alfa', 'Theta_beta',
                 'Lambda_beta', 'EJ_beta', 'E_beta', 'Z'];
  const causes = ['RAD', 'GRAD', 'other-line', 'comma'];
  // An id of the verifier: a step, then a cause, or "refusals" (the count of the step's
  // refusals where some were left out of the record).
  const idPattern = new RegExp(`^(${steps.join('|')})(?:-(${causes.join('|')}|refusals))?$`);
  const results = new Set(['correct', 'wrong', 'neutral', 'unanticipated']);
  const firstAttemptColumns = 6;  // name, attempt, started, last access, score, status

  const texts = {
    pl: {
      title: 'Przegląd grupy – Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
      heading: 'Przegląd grupy – Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
      privacy: 'Plik jest czytany tylko w tej karcie: strona niczego nie wysyła ani nie zapisuje. ' +
        'Raport zawiera imiona, nazwiska i adresy e-mail studentów.',
      dropHeading: 'Raport z Moodle',
      how: 'W aktywności weryfikatora w Moodle otwórz Raporty → Raport interakcji, pod ' +
        'Preferencje tylko dla bieżącej strony zaznacz Summary of question i Summary of result, ' +
        'zapisz (Save preferences), a potem pobierz raport jako plik tekstowy.',
      fileLabel: 'Wybierz plik raportu',
      or: 'albo upuść go tutaj.',
      attemptsLegend: 'Podejścia:',
      attemptsLatest: 'ostatnie każdego studenta',
      attemptsAll: 'każde podejście',
      save: 'Zapisz tabelę studentów (CSV)',
      print: 'Drukuj',
      classHeading: 'Grupa',
      stepsHeading: 'Kroki',
      studentsHeading: 'Studenci',
      students: 'studenci',
      attempts: 'podejścia',
      completed: 'ukończone',
      notCompleted: 'nieukończone',
      notAttempted: 'bez podejścia',
      step: 'Krok',
      firstTime: 'dobrze za pierwszym razem',
      cause: { RAD: 'radiany', GRAD: 'grady', 'other-line': 'kąt drugiej linii', comma: 'przecinek' },
      otherwise: 'inne błędy',
      unreached: 'nie doszli',
      name: 'Imię i nazwisko',
      attempt: 'Podejście',
      status: 'Status',
      progress: 'Postęp',
      refusals: 'Odrzucone',
      causes: 'Przyczyny',
      refusedAnswers: 'Odrzucone odpowiedzi',
      sortByName: 'Sortuj według nazwiska',
      sortByProgress: 'Sortuj według postępu',
      chartTitle: 'Kroki: ilu studentów odpowiedziało dobrze za pierwszym razem, ' +
        'ilu odrzucono z jakiej przyczyny, ilu nie doszło',
      empty: 'Ten plik jest pusty. Pobierz z Moodle raport interakcji jako plik tekstowy.',
      spreadsheet: 'To arkusz (Excel lub ODS), nie plik tekstowy. Pobierz raport interakcji ' +
        'jako plik tekstowy.',
      notReport: 'To nie jest raport interakcji z Moodle. Pobierz go w aktywności weryfikatora: ' +
        'Raporty → Raport interakcji, jako plik tekstowy.',
      otherActivity: 'To raport interakcji innej aktywności. Pobierz raport interakcji ' +
        'z aktywności weryfikatora obliczeń.',
      responsesOnly: 'W tym raporcie są tylko odpowiedzi, bez pytań i wyników, więc nie ' +
        'wiadomo, którego kroku dotyczą. Pod Preferencje tylko dla bieżącej strony zaznacz ' +
        'Summary of question i Summary of result, zapisz (Save preferences) i pobierz raport ' +
        'ponownie.',
      unreadable: 'Nie udało się odczytać pliku.',
      fileName: 'rtg-weryfikator-studenci.csv',
    },
    en: {
      title: 'Class overview – Calculation verifier for exercise no. 2 - X-ray diffraction',
      heading: 'Class overview – Calculation verifier for exercise no. 2 - X-ray diffraction',
      privacy: 'The file is read in this tab only: the page sends and stores nothing. ' +
        'The report holds the students\' names and email addresses.',
      dropHeading: 'The report from Moodle',
      how: 'In the verifier\'s activity in Moodle, open Reports → Interactions report, tick ' +
        'Summary of question and Summary of result under Preferences just for this page, ' +
        'Save preferences, then download the report as a text file.',
      fileLabel: 'Choose the report file',
      or: 'or drop it here.',
      attemptsLegend: 'Attempts:',
      attemptsLatest: 'each student\'s latest',
      attemptsAll: 'every attempt',
      save: 'Save the students\' table (CSV)',
      print: 'Print',
      classHeading: 'The class',
      stepsHeading: 'Steps',
      studentsHeading: 'Students',
      students: 'students',
      attempts: 'attempts',
      completed: 'completed',
      notCompleted: 'not completed',
      notAttempted: 'not attempted',
      step: 'Step',
      firstTime: 'right first time',
      cause: { RAD: 'radians', GRAD: 'grads', 'other-line': 'other line\'s angle',
               comma: 'decimal comma' },
      otherwise: 'other mistakes',
      unreached: 'never reached',
      name: 'Name',
      attempt: 'Attempt',
      status: 'Status',
      progress: 'Progress',
      refusals: 'Refused',
      causes: 'Causes',
      refusedAnswers: 'Refused answers',
      sortByName: 'Sort by name',
      sortByProgress: 'Sort by progress',
      chartTitle: 'Steps: how many students were right first time, how many were refused ' +
        'for which cause, how many never reached the step',
      empty: 'This file is empty. Download the Interactions report from Moodle as a text file.',
      spreadsheet: 'This is a spreadsheet (Excel or ODS), not a text file. Download the ' +
        'Interactions report as a text file.',
      notReport: 'This is not a Moodle Interactions report. Download it from the verifier\'s ' +
        'activity: Reports → Interactions report, as a text file.',
      otherActivity: 'This is the Interactions report of another activity. Download the ' +
        'Interactions report of the calculation verifier\'s activity.',
      responsesOnly: 'This report has the responses only, without questions and results, so ' +
        'which step each belongs to is unknown. Tick Summary of question and Summary of result ' +
        'under Preferences just for this page, Save preferences and download the report again.',
      unreadable: 'The file could not be read.',
      fileName: 'rtg-weryfikator-students.csv',
    },
  };
  let words = texts.pl;
  let language = 'pl';

  const element = (id) => document.getElementById(id);

  // Moodle escapes the responses as HTML, even in its download.
  function unescaped(text) {
    return text.replace(/&(quot|#0*39|apos|lt|gt|amp);/g, (whole, name) => (
      { quot: '"', apos: "'", lt: '<', gt: '>', amp: '&' }[name] || "'"));
  }

  // The parser (Papa Parse), put in the page at the first report read: its script, nearly half
  // the page's, would otherwise hold back the page's first paint.
  function parser() {
    if (!window.Papa) {
      const script = document.createElement('script');
      script.textContent = element('parser').content.textContent;
      document.body.append(script);
    }
    return window.Papa;
  }

  // The report's rows, or the reason it is no report of ours (a key of texts).
  function parse(text) {
    if (text.startsWith('PK\u0003\u0004') || text.startsWith('\u00d0\u00cf\u0011\u00e0')) {
      return { problem: 'spreadsheet' };
    }
    const trimmed = text.replace(/^\uFEFF/, '');
    if (trimmed.trim() === '') {
      return { problem: 'empty' };
    }
    if (/[\u0000-\u0008\u000e-\u001f]/.test(trimmed.slice(0, 4096))) {
      return { problem: 'notReport' };
    }
    const parsed = parser().parse(trimmed, { delimiter: '\t', skipEmptyLines: 'greedy' });
    return parsed.data.length < 1 ? { problem: 'empty' } : { rows: parsed.data };
  }

  // The interactions' columns: for each index, its columns by kind. Null where the header has
  // none such, or they do not line up.
  function interactionColumns(header) {
    const indexed = header.map((title, column) => {
      const match = /^(.*\S)\s+(\d+)$/.exec(title.trim());
      return match ? { stem: match[1], index: Number(match[2]), column } : null;
    });
    const first = indexed.findIndex((entry) => entry !== null);
    if (first < firstAttemptColumns || indexed.slice(first).some((entry) => entry === null)) {
      return null;
    }
    const stems = [];
    for (const entry of indexed.slice(first)) {
      if (entry.index === 0 && !stems.includes(entry.stem)) {
        stems.push(entry.stem);
      }
    }
    const count = (header.length - first) / stems.length;
    const lined = Number.isInteger(count) && indexed.slice(first).every((entry, position) =>
      entry.stem === stems[position % stems.length] &&
      entry.index === Math.floor(position / stems.length));
    return lined ? { first, stems, count } : null;
  }

  // What each stem's columns hold, read from their contents.
  function kindsOf(rows, layout) {
    return layout.stems.map((stem, offset) => {
      const values = [];
      for (const row of rows) {
        for (let index = 0; index < layout.count; index += 1) {
          const value = (row[layout.first + index * layout.stems.length + offset] || '').trim();
          if (value !== '') {
            values.push(value);
          }
        }
      }
      if (values.length === 0) {
        return 'empty';
      }
      if (values.every((value) => results.has(value))) {
        return 'result';
      }
      if (values.every((value) => /^[\u0021-\u007e]+$/.test(value) && !/\s/.test(value)) &&
          values.some((value) => idPattern.test(value)) &&
          values.every((value) => idPattern.test(value))) {
        return 'question';
      }
      // Another activity's ids: identifiers, none of them ours, and mostly not numbers (which
      // is what the answers to our questions mostly are).
      const numbers = values.filter((value) => /^[-+]?(\d+[.,]?\d*|[.,]\d+)([eE][-+]?\d+)?$/.test(value));
      if (offset === 0 && values.every((value) => /^[\u0021-\u007e]{1,255}$/.test(value)) &&
          !values.some((value) => idPattern.test(value)) && numbers.length * 2 < values.length) {
        return 'foreign-question';
      }
      return 'response';
    });
  }

  // The report read: one record per row (a student's attempt, or a student with none), or the
  // reason it cannot be.
  function readReport(text) {
    const parsed = parse(text);
    if (parsed.problem) {
      return parsed;
    }
    const [header, ...rows] = parsed.rows;
    const layout = interactionColumns(header);
    const attemptColumn = layout ? layout.first - 5 : -1;
    if (!layout || rows.length === 0 ||
        !rows.every((row) => /^(\d+|-)$/.test((row[attemptColumn] || '').trim()))) {
      return { problem: 'notReport' };
    }
    const kinds = kindsOf(rows, layout);
    if (kinds.includes('foreign-question')) {
      return { problem: 'otherActivity' };
    }
    if (!kinds.includes('question') || !kinds.includes('result')) {
      return { problem: 'responsesOnly' };
    }
    const at = (kind) => kinds.indexOf(kind);
    const read = rows.map((row) => {
      const interactions = [];
      for (let index = 0; index < layout.count; index += 1) {
        const base = layout.first + index * layout.stems.length;
        const id = (row[base + at('question')] || '').trim();
        if (id === '') {
          continue;
        }
        interactions.push({
          id,
          response: at('response') >= 0 ? unescaped(row[base + at('response')] || '') : '',
          result: (row[base + at('result')] || '').trim(),
        });
      }
      const attempt = row[attemptColumn].trim();
      return {
        name: row[0],
        identity: row.slice(1, attemptColumn),
        attempt: attempt === '-' ? null : Number(attempt),
        status: row[layout.first - 1],
        ...attemptSteps(interactions),
      };
    });
    // The status Moodle gives a completed attempt, in the teacher's language, is the one the
    // attempts that reached the end have; an attempt with that status is completed, even where
    // its record stops short (an older page recorded fewer).
    const completedWords = new Set(read.filter((r) => r.accepted).map((r) => r.status.trim()));
    if (completedWords.size === 0) {
      ['Completed', 'Passed', 'Ukończone', 'Zaliczone'].forEach((word) => completedWords.add(word));
    }
    const records = read.map((record) => ({
      ...record,
      completed: record.attempt !== null && (record.accepted || completedWords.has(record.status.trim())),
    }));
    return { records, identityTitles: header.slice(1, attemptColumn) };
  }

  // One attempt, step by step: the accepted value, the refusals and their causes, whether it
  // was right first time.
  function attemptSteps(interactions) {
    const byStep = new Map(steps.map((step) => [step, {
      reached: false, accepted: null, firstTime: false, refusals: 0, counted: 0,
      causes: new Set(), otherwise: false,
    }]));
    const refused = [];
    for (const { id, response, result } of interactions) {
      const [, step, suffix] = idPattern.exec(id) || [];
      if (!step) {
        continue;
      }
      const state = byStep.get(step);
      if (suffix === 'refusals') {
        state.counted = Math.max(state.counted, Number.parseInt(response, 10) || 0);
        state.otherwise = true;
      } else if (result === 'correct') {
        state.firstTime = !state.reached;
        if (state.accepted === null) {
          state.accepted = response;
        }
      } else if (result === 'wrong') {
        state.refusals += 1;
        if (response !== '') {
          refused.push(response);
        }
        if (suffix) {
          state.causes.add(suffix);
        } else {
          state.otherwise = true;
        }
      }
      state.reached = true;
    }
    for (const state of byStep.values()) {
      state.refusals = Math.max(state.refusals, state.counted);
    }
    const progress = steps.filter((step) => byStep.get(step).accepted !== null).length;
    return { byStep, progress, refused, accepted: byStep.get('Z').accepted !== null };
  }

  // The attempts counted: each student's latest, or every one. A student with no attempt is
  // always one row.
  function chosenRecords(report, latestOnly) {
    if (!latestOnly) {
      return report.records;
    }
    const latest = new Map();
    for (const record of report.records) {
      const key = JSON.stringify([record.name, record.identity]);
      const kept = latest.get(key);
      if (!kept || (record.attempt || 0) > (kept.attempt || 0)) {
        latest.set(key, record);
      }
    }
    return [...latest.values()];
  }

  function summary(report) {
    const students = new Set(report.records.map((r) => JSON.stringify([r.name, r.identity])));
    const latest = chosenRecords(report, true);
    const attempted = report.records.filter((r) => r.attempt !== null);
    return [
      [words.students, students.size],
      [words.attempts, attempted.length],
      [words.completed, latest.filter((r) => r.attempt !== null && r.completed).length],
      [words.notCompleted, latest.filter((r) => r.attempt !== null && !r.completed).length],
      [words.notAttempted, latest.filter((r) => r.attempt === null).length],
    ];
  }

  // For each step: right first time, refused for each cause, refused otherwise, never reached.
  function stepCounts(records) {
    return steps.map((step) => {
      const states = records.map((record) => record.byStep.get(step));
      return {
        step,
        firstTime: states.filter((state) => state.firstTime).length,
        causes: causes.map((cause) => states.filter((state) => state.causes.has(cause)).length),
        otherwise: states.filter((state) => state.otherwise).length,
        unreached: states.filter((state) => !state.reached).length,
      };
    });
  }

  function cell(tag, text, className) {
    const node = document.createElement(tag);
    node.textContent = String(text);
    if (className) {
      node.className = className;
    }
    return node;
  }

  function row(cells) {
    const node = document.createElement('tr');
    node.append(...cells);
    return node;
  }

  function renderSummary(report) {
    const list = element('summary');
    list.replaceChildren(...summary(report).map(([label, value]) => {
      const pair = document.createElement('div');
      pair.append(cell('dt', label), cell('dd', value));
      return pair;
    }));
  }

  function renderSteps(counts) {
    const table = element('steps');
    const head = row([cell('th', words.step), cell('th', words.firstTime, 'number'),
      ...causes.map((cause) => cell('th', words.cause[cause], 'number')),
      cell('th', words.otherwise, 'number'), cell('th', words.unreached, 'number')]);
    head.querySelectorAll('th').forEach((th) => th.setAttribute('scope', 'col'));
    const body = counts.map((count) => {
      const name = cell('th', count.step);
      name.setAttribute('scope', 'row');
      return row([name, cell('td', count.firstTime, 'number'),
        ...count.causes.map((value) => cell('td', value, 'number')),
        cell('td', count.otherwise, 'number'), cell('td', count.unreached, 'number')]);
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...body);
    table.replaceChildren(thead, tbody);
  }

  // The same counts drawn: for each step, a bar for each kind that happened, with its number
  // (so that it reads in print too), in the page's colours, which follow dark mode.
  function renderChart(counts) {
    const svgNs = 'http://www.w3.org/2000/svg';
    const kinds = [['firstTime', words.firstTime, 'var(--right)'],
      ...causes.map((cause, index) => [index, words.cause[cause], `var(--${cause.toLowerCase()})`]),
      ['otherwise', words.otherwise, 'var(--otherwise)'],
      ['unreached', words.unreached, 'var(--unreached)']];
    const valueOf = (count, kind) => (typeof kind === 'number' ? count.causes[kind] : count[kind]);
    const largest = Math.max(1, ...counts.flatMap((count) => kinds.map(([kind]) => valueOf(count, kind))));
    const width = 480;
    const left = 108;
    const bar = 14;
    const legendRows = Math.ceil(kinds.length / 2);
    const nodes = [];
    const add = (name, attributes, text) => {
      const node = document.createElementNS(svgNs, name);
      for (const [key, value] of Object.entries(attributes)) {
        node.setAttribute(key, String(value));
      }
      if (text !== undefined) {
        node.textContent = text;
      }
      nodes.push(node);
    };
    kinds.forEach(([, label, colour], index) => {
      const x = (index % 2) * 240;
      const y = Math.floor(index / 2) * 20;
      add('rect', { x: x + 1, y: y + 3, width: 12, height: 12, style: `fill: ${colour}`,
                    stroke: 'currentColor' });
      add('text', { x: x + 20, y: y + 14 }, label);
    });
    let y = legendRows * 20 + 12;
    for (const count of counts) {
      const shown = kinds.filter(([kind]) => valueOf(count, kind) > 0);
      add('text', { x: 0, y: y + bar - 3, style: 'font-weight: 600' }, count.step);
      for (const [kind, , colour] of shown) {
        const value = valueOf(count, kind);
        const length = Math.max(2, Math.round((value / largest) * (width - left - 30)));
        add('rect', { x: left, y, width: length, height: bar - 2, style: `fill: ${colour}`,
                      stroke: 'currentColor', 'stroke-width': 0.5 });
        add('text', { x: left + length + 4, y: y + bar - 3 }, value);
        y += bar;
      }
      y += 8;
    }
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', `0 0 ${width} ${y}`);
    svg.setAttribute('width', String(width));
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', words.chartTitle);
    svg.append(...nodes);
    element('chart').replaceChildren(svg);
  }

  // The students' table: the name, the attempt, the status, each step's accepted value, the
  // number of refusals, their causes, and the refused answers recorded (the first few).
  const refusedShown = 10;
  const refusedAnswers = (record) => record.refused.slice(0, refusedShown).join(' | ') +
    (record.refused.length > refusedShown ? ' | …' : '');
  let sortedBy = 'name';
  function studentRows(records) {
    const rows = records.map((record) => ({
      record,
      refusals: steps.reduce((sum, step) => sum + record.byStep.get(step).refusals, 0),
      causes: causes.filter((cause) => steps.some((step) => record.byStep.get(step).causes.has(cause))),
    }));
    const byName = (a, b) => a.record.name.localeCompare(b.record.name, language) ||
      (a.record.attempt || 0) - (b.record.attempt || 0);
    rows.sort(sortedBy === 'name' ? byName
      : (a, b) => b.record.progress - a.record.progress || byName(a, b));
    return rows;
  }

  function renderStudents(records) {
    const table = element('students');
    const sortButton = (key, label, text) => {
      const th = document.createElement('th');
      th.setAttribute('scope', 'col');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text;
      button.title = label;
      button.dataset.sort = key;
      th.append(button);
      th.setAttribute('aria-sort', sortedBy === key ? (key === 'name' ? 'ascending' : 'descending') : 'none');
      return th;
    };
    const head = row([sortButton('name', words.sortByName, words.name), cell('th', words.attempt),
      cell('th', words.status), sortButton('progress', words.sortByProgress, words.progress),
      ...steps.map((step) => cell('th', step)), cell('th', words.refusals, 'number'),
      cell('th', words.causes), cell('th', words.refusedAnswers)]);
    const body = studentRows(records).map(({ record, refusals, causes: found }) => {
      const name = cell('th', record.name);
      name.setAttribute('scope', 'row');
      return row([name, cell('td', record.attempt === null ? '-' : record.attempt),
        cell('td', record.status), cell('td', `${record.progress}/${steps.length}`, 'number'),
        ...steps.map((step) => cell('td', record.byStep.get(step).accepted ?? '')),
        cell('td', refusals, 'number'),
        cell('td', found.map((cause) => words.cause[cause]).join(', ')),
        cell('td', refusedAnswers(record), 'refused')]);
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...body);
    table.replaceChildren(thead, tbody);
  }

  // The students' table as CSV for a spreadsheet: UTF-8 with its mark, so that Excel reads
  // the names' letters; every field quoted.
  function studentsCsv(report, records) {
    const quote = (value) => `"${String(value).replace(/"/g, '""')}"`;
    const lines = [[words.name, ...report.identityTitles, words.attempt, words.status, words.progress,
      ...steps, words.refusals, words.causes, words.refusedAnswers]];
    for (const { record, refusals, causes: found } of studentRows(records)) {
      lines.push([record.name, ...record.identity, record.attempt === null ? '-' : record.attempt,
        record.status, record.progress, ...steps.map((step) => record.byStep.get(step).accepted ?? ''),
        refusals, found.map((cause) => words.cause[cause]).join(', '), refusedAnswers(record)]);
    }
    return '\uFEFF' + lines.map((line) => line.map(quote).join(',')).join('\r\n') + '\r\n';
  }

  let report = null;
  function latestOnly() {
    return document.querySelector('input[name="attempts"]:checked').value === 'latest';
  }

  function render() {
    if (!report) {
      return;
    }
    const records = chosenRecords(report, latestOnly());
    renderSummary(report);
    const counts = stepCounts(records);
    renderSteps(counts);
    renderChart(counts);
    renderStudents(records);
    element('results').hidden = false;
  }

  let problem = null;
  function show(text) {
    const read = readReport(text);
    if (read.problem) {
      report = null;
      problem = read.problem;
      element('results').hidden = true;
      element('message').textContent = words[problem];
      return;
    }
    problem = null;
    report = read;
    element('message').textContent = '';
    render();
  }

  function open(file) {
    if (!file) {
      return;
    }
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      // The text download is UTF-8; anything else is read as bytes, for the checks to refuse.
      let text;
      try {
        text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (error) {
        text = Array.from(bytes.subarray(0, 8), (byte) => String.fromCharCode(byte)).join('') +
          '\u0001';
      }
      show(text);
    }, () => {
      report = null;
      problem = 'unreadable';
      element('results').hidden = true;
      element('message').textContent = words.unreadable;
    });
  }

  function useLanguage(chosen) {
    language = chosen;
    words = texts[chosen];
    document.documentElement.lang = chosen;
    document.title = words.title;
    for (const [id, key] of [['heading', 'heading'], ['privacy', 'privacy'],
      ['drop-heading', 'dropHeading'], ['how', 'how'], ['file-label', 'fileLabel'], ['or', 'or'],
      ['attempts-legend', 'attemptsLegend'], ['attempts-latest', 'attemptsLatest'],
      ['attempts-all', 'attemptsAll'], ['save', 'save'], ['print', 'print'],
      ['class-heading', 'classHeading'], ['steps-heading', 'stepsHeading'],
      ['students-heading', 'studentsHeading']]) {
      element(id).textContent = words[key];
    }
    for (const button of document.querySelectorAll('#languages button')) {
      button.setAttribute('aria-pressed', String(button.dataset.language === chosen));
    }
    const hash = chosen === 'pl' ? '' : '#' + chosen;
    if (location.hash !== hash) {
      try {
        history.replaceState(null, '', location.pathname + location.search + hash);
      } catch (error) {
        // An address that cannot change: the language still does.
      }
    }
    element('message').textContent = problem ? words[problem] : '';
    render();
  }

  // The page is painted first, as its markup has it (in Polish), and set up just after: its
  // script would otherwise hold that paint back. Where the address asks for another language,
  // the first paint must show it, so there the page is set up at once. A tab opened in the
  // background paints nothing until it is shown, so there it is set up soon.
  // The language the address asks for (#en), else Polish.
  const languageOfAddress = () => {
    const asked = location.hash.slice(1);
    return Object.keys(texts).includes(asked) ? asked : 'pl';
  };
  const languageAsked = languageOfAddress();
  if (languageAsked !== 'pl') {
    setUpPage();
  } else if (document.visibilityState === 'hidden') {
    setTimeout(setUpPage, 0);
  } else {
    requestAnimationFrame(() => setTimeout(setUpPage, 0));
  }

  // The page's handlers, and its words in the language asked for.
  function setUpPage() {
    const fileInput = element('file-input');
    fileInput.replaceWith(fileInput.content.cloneNode(true));
    element('file').addEventListener('change', () => open(element('file').files[0]));
    const drop = element('drop');
    for (const name of ['dragenter', 'dragover']) {
      document.addEventListener(name, (event) => {
        event.preventDefault();
        drop.classList.add('over');
      });
    }
    document.addEventListener('dragleave', () => drop.classList.remove('over'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      open(event.dataTransfer && event.dataTransfer.files[0]);
    });
    for (const radio of document.querySelectorAll('input[name="attempts"]')) {
      radio.addEventListener('change', render);
    }
    element('students').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-sort]');
      if (button) {
        sortedBy = button.dataset.sort;
        render();
        element('students').querySelector(`button[data-sort="${sortedBy}"]`).focus();
      }
    });
    let savedFile = null;
    element('save').addEventListener('click', () => {
      if (!report) {
        return;
      }
      if (savedFile) {
        URL.revokeObjectURL(savedFile);
      }
      savedFile = URL.createObjectURL(new Blob(
        [studentsCsv(report, chosenRecords(report, latestOnly()))], { type: 'text/csv;charset=utf-8' }));
      const link = document.createElement('a');
      link.href = savedFile;
      link.download = words.fileName;
      document.body.append(link);
      link.click();
      link.remove();
    });
    element('print').addEventListener('click', () => window.print());
    for (const button of document.querySelectorAll('#languages button')) {
      button.addEventListener('click', () => useLanguage(button.dataset.language));
    }
    window.addEventListener('hashchange', () => useLanguage(languageOfAddress()));
    useLanguage(languageAsked);
  }
})();
