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
      attemptsBest: 'najlepsze każdego studenta (jak w dzienniku ocen)',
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
      cut: 'Plik urywa się w połowie wiersza: nie został pobrany w całości. Pobierz raport ' +
        'ponownie.',
      nobodyAnswered: 'Nikt jeszcze nie odpowiedział.',
      leftOut: (rows, answers) => 'Pominięto, jako nienależące do tej aktywności: ' +
        `wiersze – ${rows}, odpowiedzi – ${answers}.`,
      sameNames: (names) => 'Raport nie ma kolumny tożsamości (np. adresu e-mail), więc ' +
        `studentów o tym samym imieniu i nazwisku (${names}) rozróżniono po kolejności ich prób.`,
      completedStatus: 'Zakończone',
      helpHeading: 'Kto potrzebuje pomocy',
      reached: 'Krok',
      stuckAt: (step) => `krok ${step}`,
      noAttempt: 'bez próby',
      allFinished: 'Wszyscy ukończyli.',
      typedHeading: 'Co wpisywano: najczęstsze odrzucone wartości',
      nobodyRefused: 'Żadnej odrzuconej odpowiedzi.',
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
      attemptsBest: 'each student\'s best (as the gradebook)',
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
      cut: 'The file ends in the middle of a line: it was not downloaded whole. Download the ' +
        'report again.',
      nobodyAnswered: 'Nobody has answered yet.',
      leftOut: (rows, answers) => `Left out, as not of this activity: ${rows} rows, ` +
        `${answers} answers.`,
      sameNames: (names) => 'The report has no identity column (such as the email address), so ' +
        `students of the same name (${names}) were told apart by the order of their attempts.`,
      completedStatus: 'Completed',
      helpHeading: 'Who needs help',
      reached: 'Step reached',
      stuckAt: (step) => `stuck at ${step}`,
      noAttempt: 'no attempt',
      allFinished: 'Everyone has finished.',
      typedHeading: 'What they typed: the most frequent refused values',
      nobodyRefused: 'No answer was refused.',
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

  // The report's rows, or the reason it is no report of ours (a key of texts). Moodle's download
  // is tab-separated; re-saved by a spreadsheet it may be separated by ';' or ',' (the header
  // line, which holds no answer, tells which), and may end every line in an empty field.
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
    const headerLine = trimmed.slice(0, trimmed.search(/\r?\n|$/));
    const delimiter = ['\t', ';', ','].find((mark) => headerLine.includes(mark)) || '\t';
    const parsed = parser().parse(trimmed, { delimiter, skipEmptyLines: 'greedy' });
    const rows = parsed.data;
    if (rows.length < 1) {
      return { problem: 'empty' };
    }
    while (rows[0].length > 1 && rows[0][rows[0].length - 1].trim() === '') {
      rows[0].pop();
    }
    const width = rows[0].length;
    // Moodle writes every row whole: a shorter one, or a quote left open, is a file cut short.
    if (parsed.errors.some((error) => error.code === 'MissingQuotes') ||
        rows.some((row) => row.length < width)) {
      return { problem: rows.length > 1 ? 'cut' : 'notReport' };
    }
    return { rows: rows.map((row) => row.slice(0, width)) };
  }

  // The interactions' columns: for each index, its columns by kind. Null where the header has
  // none such, or they do not line up.
  function interactionColumns(header) {
    const indexed = header.map((title, column) => {
      const match = /^(.*\S)\s+(\d+)$/.exec(title.trim());
      return match ? { stem: match[1], index: Number(match[2]), column } : null;
    });
    const first = indexed.findIndex((entry) => entry !== null);
    if (first < 0) {
      // No interaction anywhere yet: the columns end with the status.
      return header.length >= firstAttemptColumns ? { first: header.length, stems: [], count: 0 }
        : null;
    }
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
      // Mostly: a row that is not ours (another activity's, or written by hand from the
      // browser's console) does not change what a column is; it is left out below.
      const most = (test) => values.filter(test).length * 2 > values.length;
      if (most((value) => results.has(value))) {
        return 'result';
      }
      if (most((value) => idPattern.test(unescaped(value)))) {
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

  // A status that says the attempt is complete: Moodle's words for it (in English and in the
  // Polish language pack), or the score it writes there once the attempt has one ("100/100").
  const completedWords = new Set(['completed', 'passed', 'ukończone', 'zakończone', 'zaliczone',
                                  'udane']);
  const isScore = (status) => /^\d+(\.\d+)?(\/\d+(\.\d+)?)?$/.test(status);
  const saysCompleted = (status) => completedWords.has(status.toLowerCase()) || isScore(status);
  const ourResults = new Set(['correct', 'wrong', 'neutral']);

  // The report read: one record per row (a student's attempt, or a student with none), or the
  // reason it cannot be. Interactions that are not ours are left out and counted, and so are
  // rows that hold nothing else.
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
    const answered = kinds.some((kind) => kind !== 'empty');
    if (kinds.includes('foreign-question')) {
      return { problem: 'otherActivity' };
    }
    if (answered && (!kinds.includes('question') || !kinds.includes('result'))) {
      return { problem: 'responsesOnly' };
    }
    const at = (kind) => kinds.indexOf(kind);
    let rowsLeftOut = 0;
    let answersLeftOut = 0;
    const students = studentsOf(rows, attemptColumn);
    const read = [];
    rows.forEach((row, rowIndex) => {
      const interactions = [];
      let foreign = 0;
      for (let index = 0; answered && index < layout.count; index += 1) {
        const base = layout.first + index * layout.stems.length;
        const id = unescaped((row[base + at('question')] || '').trim());
        const result = unescaped((row[base + at('result')] || '').trim());
        if (id === '' && result === '') {
          continue;
        }
        if (!idPattern.test(id) || !ourResults.has(result)) {
          foreign += 1;
          continue;
        }
        interactions.push({
          id,
          response: at('response') >= 0 ? unescaped(row[base + at('response')] || '') : '',
          result,
        });
      }
      if (foreign > 0 && interactions.length === 0) {
        rowsLeftOut += 1;
        return;
      }
      answersLeftOut += foreign;
      const attempt = row[attemptColumn].trim();
      const status = row[layout.first - 1].trim();
      const steps = attemptSteps(interactions);
      read.push({
        name: row[0],
        identity: row.slice(1, attemptColumn).map(unescaped),
        student: students[rowIndex],
        attempt: attempt === '-' ? null : Number(attempt),
        status: isScore(status) ? null : status,
        ...steps,
        completed: attempt !== '-' && (steps.accepted || saysCompleted(status)),
      });
    });
    const shared = sharedNames(read, attemptColumn > 1);
    return { records: read, identityTitles: header.slice(1, attemptColumn), answered,
             rowsLeftOut, answersLeftOut, shared };
  }

  // Which student each row is: the name and identity, and which of the students so named.
  // Students of the same name and identity are told apart by their attempts: Moodle writes each
  // student's rows together, and no attempt number twice for one. The same student in the
  // downloads of two activities (the Polish and the English) is one student.
  function studentsOf(rows, attemptColumn) {
    const current = new Map();
    return rows.map((row) => {
      const person = row.slice(0, attemptColumn).map(unescaped);
      const key = JSON.stringify(person);
      const attempt = row[attemptColumn].trim();
      let student = current.get(key);
      if (!student || student.attempts.has(attempt)) {
        student = { id: JSON.stringify([person, student ? student.number + 1 : 0]),
                    number: student ? student.number + 1 : 0, attempts: new Set() };
        current.set(key, student);
      }
      student.attempts.add(attempt);
      return student.id;
    });
  }

  // The names that more than one student has, where no identity field tells them apart.
  function sharedNames(records, identified) {
    if (identified) {
      return [];
    }
    const studentsNamed = new Map();
    for (const record of records) {
      studentsNamed.set(record.name, (studentsNamed.get(record.name) || new Set()).add(record.student));
    }
    return [...studentsNamed].filter(([, named]) => named.size > 1).map(([name]) => name);
  }

  // One attempt, step by step: the accepted value, the refusals and their causes, whether it
  // was right first time. An attempt may hold more than one run (the student switched language
  // and started again): a step earlier than the last one judged begins a new run, and each run
  // is judged on its own. The attempt shows its last run, with the refusals of every run.
  function attemptSteps(interactions) {
    const runs = [];
    let furthest = Infinity;
    const refused = [];
    const wrongs = [];
    for (const { id, response, result } of interactions) {
      const [, step, suffix] = idPattern.exec(id) || [];
      if (!step) {
        continue;
      }
      if (steps.indexOf(step) < furthest) {
        runs.push(new Map(steps.map((name) => [name, {
          reached: false, accepted: null, firstTime: false, refusals: 0, counted: 0,
          causes: new Set(), otherwise: false,
        }])));
      }
      furthest = steps.indexOf(step);
      const state = runs[runs.length - 1].get(step);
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
          refused.push(`${step}: ${response}`);
          wrongs.push({ step, response, cause: suffix || '' });
        }
        if (suffix) {
          state.causes.add(suffix);
        } else {
          state.otherwise = true;
        }
      }
      state.reached = true;
    }
    const byStep = new Map(steps.map((step) => {
      const states = runs.map((run) => run.get(step));
      const reachedIn = states.filter((state) => state.reached);
      const last = states[states.length - 1];
      return [step, {
        reached: reachedIn.length > 0,
        accepted: last ? last.accepted : null,
        firstTime: reachedIn.length > 0 && reachedIn[reachedIn.length - 1].firstTime,
        refusals: states.reduce((sum, state) => sum + Math.max(state.refusals, state.counted), 0),
        causes: new Set(states.flatMap((state) => [...state.causes])),
        otherwise: states.some((state) => state.otherwise),
      }];
    }));
    const progress = steps.filter((step) => byStep.get(step).accepted !== null).length;
    const accepted = runs.some((run) => run.get('Z').accepted !== null);
    return { byStep, progress, refused, wrongs, accepted };
  }

  // The attempts counted: each student's best, as Moodle grades them ("Highest attempt": a
  // completed attempt first, then the one that got furthest, then the latest), each one's
  // latest, or every one. A student with no attempt is always one row.
  function chosenRecords(report, view) {
    if (view === 'all') {
      return report.records;
    }
    const better = view === 'best'
      ? (a, b) => Number(a.completed) - Number(b.completed) || a.progress - b.progress ||
        (a.attempt || 0) - (b.attempt || 0)
      : (a, b) => (a.attempt || 0) - (b.attempt || 0);
    const chosen = new Map();
    for (const record of report.records) {
      const kept = chosen.get(record.student);
      if (!kept || better(record, kept) > 0) {
        chosen.set(record.student, record);
      }
    }
    return [...chosen.values()];
  }

  // The class as the view counts it: every attempt, or each student's chosen one.
  function summary(report, records) {
    const students = new Set(report.records.map((r) => r.student));
    const attempted = report.records.filter((r) => r.attempt !== null);
    return [
      [words.students, students.size],
      [words.attempts, attempted.length],
      [words.completed, records.filter((r) => r.attempt !== null && r.completed).length],
      [words.notCompleted, records.filter((r) => r.attempt !== null && !r.completed).length],
      [words.notAttempted, records.filter((r) => r.attempt === null).length],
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

  function renderSummary(report, records) {
    const list = element('summary');
    list.replaceChildren(...summary(report, records).map(([label, value]) => {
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
    // What tells who needs help comes first, so that it is in view on a laptop's screen; the
    // accepted values, for the lab logbook, may scroll.
    const head = row([sortButton('name', words.sortByName, words.name), cell('th', words.attempt),
      cell('th', words.status), sortButton('progress', words.sortByProgress, words.progress),
      cell('th', words.reached), cell('th', words.refusals, 'number'), cell('th', words.causes),
      ...steps.map((step) => cell('th', step)), cell('th', words.refusedAnswers)]);
    const body = studentRows(records).map(({ record, refusals, causes: found }) => {
      const name = cell('th', record.name);
      name.setAttribute('scope', 'row');
      return row([name, cell('td', record.attempt === null ? '-' : record.attempt),
        cell('td', statusShown(record)), cell('td', `${record.progress}/${steps.length}`, 'number'),
        cell('td', record.completed || record.attempt === null ? ''
          : steps.find((step) => record.byStep.get(step).accepted === null) || ''),
        cell('td', refusals, 'number'),
        cell('td', found.map((cause) => words.cause[cause]).join(', ')),
        ...steps.map((step) => cell('td', record.byStep.get(step).accepted ?? '')),
        cell('td', refusedAnswers(record), 'refused')]);
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...body);
    table.replaceChildren(thead, tbody);
  }

  // The status as Moodle wrote it, or the completed word where Moodle wrote the score there.
  const statusShown = (record) => (record.status === null ? words.completedStatus : record.status);

  // The students' table as CSV for a spreadsheet: UTF-8 with its mark, so that Excel reads
  // the names' letters; every field quoted. A field that a spreadsheet would take for a formula
  // (a name or an answer a student typed as "=HYPERLINK(...)") starts with an apostrophe, which
  // makes it text, as OWASP advises against CSV injection: quoting alone does not. (A lone "-",
  // a student without an attempt, is no formula.)
  //
  // It opens right on a double click in the page's language: a Polish spreadsheet splits a line
  // at ';' and reads "7,2" as a number (and "7.2" as a date), an English one splits at ','.
  function studentsCsv(report, records) {
    const polish = language === 'pl';
    const inert = (value) => (/^[=+\-@\t\r]/.test(value) && value !== '-' ? `'${value}` : value);
    const local = (value) => (polish && /^-?\d+\.\d+$/.test(value) ? value.replace('.', ',') : value);
    const quote = (value) => `"${inert(local(String(value))).replace(/"/g, '""')}"`;
    const lines = [[words.name, ...report.identityTitles, words.attempt, words.status, words.progress,
      ...steps, words.refusals, words.causes, words.refusedAnswers]];
    for (const { record, refusals, causes: found } of studentRows(records)) {
      lines.push([record.name, ...record.identity, record.attempt === null ? '-' : record.attempt,
        statusShown(record), record.progress, ...steps.map((step) => record.byStep.get(step).accepted ?? ''),
        refusals, found.map((cause) => words.cause[cause]).join(', '), refusedAnswers(record)]);
    }
    return '\uFEFF' + lines.map((line) => line.map(quote).join(polish ? ';' : ',')).join('\r\n') +
      '\r\n';
  }

  let report = null;
  function view() {
    return document.querySelector('input[name="attempts"]:checked').value;
  }

  function render() {
    if (!report) {
      return;
    }
    const records = chosenRecords(report, view());
    renderSummary(report, records);
    renderNote(report);
    renderHelp(records);
    renderTyped(records);
    const counts = stepCounts(records);
    renderSteps(counts);
    renderChart(counts);
    renderStudents(records);
    element('results').hidden = false;
  }

  // What the report says beside the class: nobody has answered yet, what was left out as not
  // ours, students told apart by their attempts.
  function renderNote(report) {
    element('note').textContent = [
      report.answered ? '' : words.nobodyAnswered,
      report.rowsLeftOut + report.answersLeftOut > 0
        ? words.leftOut(report.rowsLeftOut, report.answersLeftOut) : '',
      report.shared.length > 0 ? words.sameNames(report.shared.join(', ')) : '',
    ].filter(Boolean).join(' ');
  }

  // Who has not finished, least far first: where each stopped (the first step without an
  // accepted value) and the causes of the refusals met there.
  function renderHelp(records) {
    const waiting = records.filter((record) => !record.completed)
      .sort((a, b) => a.progress - b.progress || a.name.localeCompare(b.name, language));
    element('help').replaceChildren(...waiting.map((record) => {
      const stopped = steps.find((step) => record.byStep.get(step).accepted === null);
      const met = stopped ? causes.filter((cause) => record.byStep.get(stopped).causes.has(cause)) : [];
      const where = record.attempt === null ? words.noAttempt : words.stuckAt(stopped) +
        (met.length ? ` (${met.map((cause) => words.cause[cause]).join(', ')})` : '');
      const item = cell('li', `: ${where}`);
      item.prepend(cell('strong', record.name));
      return item;
    }));
    element('help-none').textContent = waiting.length ? '' : words.allFinished;
  }

  // For each step, the refused values typed most often, with how many times and the cause the
  // program recognised in them, as a quiz's response analysis has them.
  const valuesShown = 5;
  function renderTyped(records) {
    const items = [];
    for (const step of steps) {
      const typed = new Map();
      for (const { response, cause } of records.flatMap((record) => record.wrongs)
        .filter((wrong) => wrong.step === step)) {
        const value = response.trim();
        const seen = typed.get(value) || { count: 0, causes: new Set() };
        seen.count += 1;
        if (cause) {
          seen.causes.add(cause);
        }
        typed.set(value, seen);
      }
      if (typed.size === 0) {
        continue;
      }
      const most = [...typed].sort(([a, x], [b, y]) => y.count - x.count || a.localeCompare(b))
        .slice(0, valuesShown)
        .map(([value, seen]) => `${value} ×${seen.count}` +
          (seen.causes.size ? ` ${[...seen.causes].map((cause) => words.cause[cause]).join(', ')}` : ''));
      const item = cell('li', `: ${most.join('; ')}`);
      item.prepend(cell('strong', step));
      items.push(item);
    }
    element('typed').replaceChildren(...items);
    element('typed-none').textContent = items.length ? '' : words.nobodyRefused;
  }

  let problem = null;
  function refuse(reason) {
    report = null;
    problem = reason;
    element('results').hidden = true;
    element('message').textContent = words[problem];
  }
  // The downloads read as one class: the Polish and the English activity's, say.
  function show(texts) {
    const reads = texts.map((text) => {
      try {
        return readReport(text);
      } catch (error) {
        // Never a silent failure, nor the last file's results left as if they were this one's.
        return { problem: 'unreadable' };
      }
    });
    const failed = reads.find((read) => read.problem);
    if (failed) {
      refuse(failed.problem);
      return;
    }
    problem = null;
    report = {
      records: reads.flatMap((read) => read.records),
      identityTitles: reads[0].identityTitles,
      answered: reads.some((read) => read.answered),
      rowsLeftOut: reads.reduce((sum, read) => sum + read.rowsLeftOut, 0),
      answersLeftOut: reads.reduce((sum, read) => sum + read.answersLeftOut, 0),
      shared: [...new Set(reads.flatMap((read) => read.shared))],
    };
    element('message').textContent = '';
    render();
  }

  // The text of a file: UTF-16 where it begins with its mark (a spreadsheet's "Unicode text"),
  // else UTF-8 (Moodle's download), else Windows-1250 (text saved by a Polish Windows). A
  // spreadsheet's own file is kept as its first bytes, for the checks to name.
  function decoded(bytes) {
    if (bytes[0] === 0xFF && bytes[1] === 0xFE) {
      return new TextDecoder('utf-16le').decode(bytes);
    }
    if (bytes[0] === 0xFE && bytes[1] === 0xFF) {
      return new TextDecoder('utf-16be').decode(bytes);
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (error) {
      const start = Array.from(bytes.subarray(0, 8), (byte) => String.fromCharCode(byte)).join('');
      return /^(PK\u0003\u0004|\u00d0\u00cf\u0011\u00e0)/.test(start)
        ? start : new TextDecoder('windows-1250').decode(bytes);
    }
  }

  function open(files) {
    if (!files || files.length === 0) {
      return;
    }
    Promise.all([...files].map((file) => file.arrayBuffer()))
      .then((buffers) => show(buffers.map((buffer) => decoded(new Uint8Array(buffer)))),
            () => refuse('unreadable'));
  }

  function useLanguage(chosen) {
    language = chosen;
    words = texts[chosen];
    document.documentElement.lang = chosen;
    document.title = words.title;
    for (const [id, key] of [['heading', 'heading'], ['privacy', 'privacy'],
      ['drop-heading', 'dropHeading'], ['how', 'how'], ['file-label', 'fileLabel'], ['or', 'or'],
      ['attempts-legend', 'attemptsLegend'], ['attempts-best', 'attemptsBest'],
      ['attempts-latest', 'attemptsLatest'],
      ['attempts-all', 'attemptsAll'], ['save', 'save'], ['print', 'print'],
      ['class-heading', 'classHeading'], ['steps-heading', 'stepsHeading'],
      ['help-heading', 'helpHeading'], ['typed-heading', 'typedHeading'],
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
    element('file').addEventListener('change', () => {
      open(element('file').files);
      // The same file chosen again (changed since) is read again.
      element('file').value = '';
    });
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
      open(event.dataTransfer && event.dataTransfer.files);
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
        [studentsCsv(report, chosenRecords(report, view()))], { type: 'text/csv;charset=utf-8' }));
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
