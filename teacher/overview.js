'use strict';
// The class at a glance, from Moodle's Interactions report of the verifier's SCORM activity
// (its text download), drawn in the page: the reading itself is read.js's. The files are read in
// this tab only; nothing is sent or stored.
(function () {
  const { steps, causes } = rtgReport;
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
      rowsShown: (first, last, all) => `Wiersze ${first}–${last} z ${all}`,
      previous: 'Poprzednie',
      next: 'Następne',
      helpHeading: 'Kto potrzebuje pomocy',
      reached: 'Krok',
      stuckAt: (step) => `krok ${step}`,
      noAttempt: 'bez próby',
      allFinished: 'Wszyscy ukończyli.',
      moreWaiting: (count) => `…i jeszcze ${count} (wszyscy w tabeli studentów, ` +
        'posortowanej według postępu).',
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
      rowsShown: (first, last, all) => `Rows ${first}–${last} of ${all}`,
      previous: 'Previous',
      next: 'Next',
      helpHeading: 'Who needs help',
      reached: 'Step reached',
      stuckAt: (step) => `stuck at ${step}`,
      noAttempt: 'no attempt',
      allFinished: 'Everyone has finished.',
      moreWaiting: (count) => `…and ${count} more (all of them in the students' table, sorted ` +
        'by progress).',
      typedHeading: 'What they typed: the most frequent refused values',
      nobodyRefused: 'No answer was refused.',
      fileName: 'rtg-weryfikator-students.csv',
    },
  };
  let words = texts.pl;
  let language = 'pl';

  const element = (id) => document.getElementById(id);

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

  // The class as the view counts it: every attempt, or each student's chosen one.
  function summary(drawn) {
    return [
      [words.students, drawn.students],
      [words.attempts, drawn.attempts],
      [words.completed, drawn.completed],
      [words.notCompleted, drawn.notCompleted],
      [words.notAttempted, drawn.notAttempted],
    ];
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

  function renderSummary(drawn) {
    const list = element('summary');
    list.replaceChildren(...summary(drawn).map(([label, value]) => {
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

  // The students' table: the name, the attempt, the status, the progress, the step reached, the
  // number of refusals, their causes, each step's accepted value, and the refused answers
  // recorded (the first few), in the order asked for.
  let sortedBy = 'name';

  // The students' table is drawn a page of rows at a time: a class of thousands would take the
  // page seconds to lay out, and every click as long again. On paper, every row (of a class
  // small enough to print; of a bigger one, the rows shown).
  let shownFrom = 0;
  let printing = false;
  function renderStudents(drawn) {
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
    shownFrom = drawn.first;
    const shown = printing && drawn.every ? drawn.every : drawn.rows;
    renderPages(drawn.first, drawn.rows.length, drawn.total, drawn.rowsPerPage);
    const body = shown.map((student) => {
      const name = cell('th', student.name);
      name.setAttribute('scope', 'row');
      return row([name, cell('td', student.attempt === null ? '-' : student.attempt),
        cell('td', statusShown(student)), cell('td', `${student.progress}/${steps.length}`, 'number'),
        cell('td', student.reached), cell('td', student.refusals, 'number'),
        cell('td', student.causes.map((cause) => words.cause[cause]).join(', ')),
        ...student.accepted.map((value) => cell('td', value ?? '')),
        cell('td', student.refused, 'refused')]);
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...body);
    table.replaceChildren(thead, tbody);
  }

  // Where the rows shown are among all, and the way to the others.
  function renderPages(first, count, all, rowsPerPage) {
    const pages = element('pages');
    pages.hidden = all <= rowsPerPage || printing;
    element('pages-shown').textContent = words.rowsShown(first + 1, first + count, all);
    element('previous').disabled = first === 0;
    element('next').disabled = first + count >= all;
  }

  // The status as Moodle wrote it, or the completed word where Moodle wrote the score there.
  const statusShown = (student) => (student.status === null ? words.completedStatus : student.status);

  // The students' table as CSV for a spreadsheet: UTF-8 with its mark, so that Excel reads
  // the names' letters; every field quoted. A field that a spreadsheet would take for a formula
  // (a name or an answer a student typed as "=HYPERLINK(...)") starts with an apostrophe, which
  // makes it text, as OWASP advises against CSV injection: quoting alone does not. (A lone "-",
  // a student without an attempt, is no formula.)
  //
  // It opens right on a double click in the page's language: a Polish spreadsheet splits a line
  // at ';' and reads "7,2" as a number (and "7.2" as a date), an English one splits at ','.
  function studentsCsv(drawn) {
    const polish = language === 'pl';
    const inert = (value) => (/^[=+\-@\t\r]/.test(value) && value !== '-' ? `'${value}` : value);
    const local = (value) => (polish && /^-?\d+\.\d+$/.test(value) ? value.replace('.', ',') : value);
    const quote = (value) => `"${inert(local(String(value))).replace(/"/g, '""')}"`;
    const lines = [[words.name, ...drawn.identityTitles, words.attempt, words.status, words.progress,
      ...steps, words.refusals, words.causes, words.refusedAnswers]];
    for (const student of drawn.every) {
      lines.push([student.name, ...student.identity, student.attempt === null ? '-' : student.attempt,
        statusShown(student), student.progress, ...student.accepted.map((value) => value ?? ''),
        student.refusals, student.causes.map((cause) => words.cause[cause]).join(', '),
        student.refused]);
    }
    return '\uFEFF' + lines.map((line) => line.map(quote).join(polish ? ';' : ',')).join('\r\n') +
      '\r\n';
  }

  // What is drawn: the screenful of the class last worked out, and what the page asks for.
  let drawn = null;
  let drawings = 0;
  function view() {
    return document.querySelector('input[name="attempts"]:checked').value;
  }
  function request(every = false) {
    return { view: view(), sortedBy, from: shownFrom, language, every };
  }

  function render() {
    if (!drawn) {
      return;
    }
    renderSummary(drawn);
    renderNote(drawn);
    renderHelp(drawn);
    renderTyped(drawn);
    renderSteps(drawn.counts);
    renderChart(drawn.counts);
    renderStudents(drawn);
    element('results').hidden = false;
    drawings += 1;
    element('results').dataset.drawn = String(drawings);
  }

  // The class as the page asks for it now, worked out where it is kept, then drawn; the answer
  // to an earlier question, come late, is not drawn.
  let asked = 0;
  function redraw(then) {
    if (!drawn) {
      return;
    }
    asked += 1;
    const thisQuestion = asked;
    classKept.draw(request()).then((answer) => {
      if (thisQuestion === asked && !answer.problem) {
        drawn = answer;
        render();
        if (then) {
          then();
        }
      }
    });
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

  // Who has not finished, least far first: where each stopped and the causes of the refusals
  // met there; the first hundred, and how many more.
  function renderHelp(drawn) {
    element('help').replaceChildren(...drawn.help.map((student) => {
      const where = !student.attempted ? words.noAttempt : words.stuckAt(student.step) +
        (student.met.length ? ` (${student.met.map((cause) => words.cause[cause]).join(', ')})` : '');
      const item = cell('li', `: ${where}`);
      item.prepend(cell('strong', student.name));
      return item;
    }));
    element('help-none').textContent = drawn.waiting === 0 ? words.allFinished
      : drawn.waiting > drawn.help.length ? words.moreWaiting(drawn.waiting - drawn.help.length) : '';
  }

  // For each step, the refused values typed most often, with how many times and the causes
  // recognised in them.
  function renderTyped(drawn) {
    element('typed').replaceChildren(...drawn.typed.map(({ step, most }) => {
      const item = cell('li', ': ' + most.map(({ value, count, causes: found }) => `${value} ×${count}` +
        (found.length ? ` ${found.map((cause) => words.cause[cause]).join(', ')}` : '')).join('; '));
      item.prepend(cell('strong', step));
      return item;
    }));
    element('typed-none').textContent = drawn.typed.length ? '' : words.nobodyRefused;
  }

  let problem = null;
  function refuse(reason) {
    drawn = null;
    problem = reason;
    element('results').hidden = true;
    element('message').textContent = words[problem];
  }
  // The class read, or the reason it is none.
  function show(answer) {
    if (answer.problem) {
      refuse(answer.problem);
      return;
    }
    problem = null;
    drawn = answer;
    element('message').textContent = '';
    render();
  }

  // The class is read and kept away from the page's thread, so that a big class's file leaves
  // the page answering: in a worker made from the parser's and the reader's scripts in the page
  // (nothing is fetched), which works out each screenful the page draws. Where no worker can be
  // had, the page reads and keeps the class itself.
  const workerScript = () => `${element('parser').content.textContent}\n${element('reader').textContent}\n` +
    'let kept = null;\n' +
    'onmessage = ({ data }) => {\n' +
    '  if (data.files) { kept = rtgReport.readDownloads(data.files, Papa); }\n' +
    '  postMessage(kept.problem ? { problem: kept.problem } : rtgReport.digest(kept, data.request));\n' +
    '};';
  const classKept = {
    worker: null,
    kept: null,
    answers: [],
    ask(message) {
      if (this.worker === null) {
        this.worker = new Worker(URL.createObjectURL(new Blob([workerScript()], { type: 'text/javascript' })));
        this.worker.onmessage = (event) => this.answers.shift().resolve(event.data);
        this.worker.onerror = (event) => {
          event.preventDefault();
          this.worker = null;
          this.answers.splice(0).forEach((answer) => answer.reject(event));
        };
      }
      return new Promise((resolve, reject) => {
        this.answers.push({ resolve, reject });
        this.worker.postMessage(message);
      });
    },
    inPage(message) {
      if (message.files) {
        this.kept = rtgReport.readDownloads(message.files, parser());
      }
      return this.kept.problem ? { problem: this.kept.problem } : rtgReport.digest(this.kept, message.request);
    },
    // Read the files, and the first screenful.
    read(files) {
      try {
        return this.ask({ files, request: request() }).catch(() => this.inPage({ files, request: request() }));
      } catch (error) {
        return Promise.resolve(this.inPage({ files, request: request() }));
      }
    },
    draw(asked) {
      return this.worker ? this.ask({ request: asked }).catch(() => ({ problem: 'unreadable' }))
        : Promise.resolve(this.kept ? this.inPage({ request: asked }) : { problem: 'unreadable' });
    },
  };

  // Only the last files chosen are shown, however the readings of earlier ones end (and so
  // is the last screenful asked for: see redraw).
  function open(files) {
    if (!files || files.length === 0) {
      return;
    }
    asked += 1;
    const thisQuestion = asked;
    const latest = (action) => (value) => {
      if (thisQuestion === asked) {
        action(value);
      }
    };
    shownFrom = 0;
    Promise.all([...files].map((file) => file.arrayBuffer()))
      .then((buffers) => classKept.read(buffers))
      .then(latest(show), latest(() => refuse('unreadable')));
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
      ['previous', 'previous'], ['next', 'next'],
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
    // The words at once; the order of the names, which follows the language, when it comes.
    render();
    redraw();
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
      radio.addEventListener('change', () => {
        shownFrom = 0;
        redraw();
      });
    }
    element('students').addEventListener('click', (event) => {
      const button = event.target.closest('button[data-sort]');
      if (button) {
        sortedBy = button.dataset.sort;
        shownFrom = 0;
        redraw(() => element('students').querySelector(`button[data-sort="${sortedBy}"]`).focus());
      }
    });
    let savedFile = null;
    // Every row, however many, in the order shown.
    element('save').addEventListener('click', () => {
      if (!drawn) {
        return;
      }
      classKept.draw(request(true)).then((every) => {
        if (every.problem) {
          return;
        }
        if (savedFile) {
          URL.revokeObjectURL(savedFile);
        }
        savedFile = URL.createObjectURL(new Blob([studentsCsv(every)], { type: 'text/csv;charset=utf-8' }));
        const link = document.createElement('a');
        link.href = savedFile;
        link.download = words.fileName;
        document.body.append(link);
        link.click();
        link.remove();
      });
    });
    element('print').addEventListener('click', () => window.print());
    for (const [id, step] of [['previous', -1], ['next', 1]]) {
      element(id).addEventListener('click', () => {
        shownFrom = Math.max(0, shownFrom + step * drawn.rowsPerPage);
        redraw(() => element(id).focus());
      });
    }
    window.addEventListener('beforeprint', () => {
      printing = true;
      render();
    });
    window.addEventListener('afterprint', () => {
      printing = false;
      render();
    });
    for (const button of document.querySelectorAll('#languages button')) {
      button.addEventListener('click', () => useLanguage(button.dataset.language));
    }
    window.addEventListener('hashchange', () => useLanguage(languageOfAddress()));
    useLanguage(languageAsked);
  }
})();
