'use strict';
// Reading Moodle's Interactions report of the verifier's activity (its text download, or what a
// spreadsheet saved of it): pure functions, with no page, so that the same code reads a download
// in the page, in a worker beside it (a big class's file is read there, the page answering
// meanwhile), and under node in the tests. readDownloads(files, Papa) takes each file's bytes
// and the parser (Papa Parse), and gives the class, or the reason it is none.
//
// Moodle writes the report's headers in the teacher's language, so its columns are found by
// their structure and contents: the interactions' columns are the ones whose headers end in
// an index (0, 1, 2, ...), each index with the same set of one to four columns; which of them
// is the question (the interaction's id), the response or the result is read from what they
// hold. The columns before them are, in order: the name, the site's identity fields, the
// attempt, its start, its last access, its score and its status.
const rtgReport = (function () {
  let Papa = null;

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

  // Moodle escapes the responses as HTML, even in its download.
  function unescaped(text) {
    return text.replace(/&(quot|#0*39|apos|lt|gt|amp);/g, (whole, name) => (
      { quot: '"', apos: "'", lt: '<', gt: '>', amp: '&' }[name] || "'"));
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
    const parsed = Papa.parse(trimmed, { delimiter, skipEmptyLines: 'greedy' });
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

  // The downloads read as one class (the Polish and the English activity's, say), or the
  // reason one of them cannot be (a key of the page's texts). Never a throw: a file that breaks
  // the reading is one that cannot be read.
  function readDownloads(files, parser) {
    Papa = parser;
    const reads = files.map((bytes) => {
      try {
        return readReport(decoded(new Uint8Array(bytes)));
      } catch (error) {
        return { problem: 'unreadable' };
      }
    });
    const failed = reads.find((read) => read.problem);
    if (failed) {
      return failed;
    }
    return {
      records: reads.flatMap((read) => read.records),
      identityTitles: reads[0].identityTitles,
      answered: reads.some((read) => read.answered),
      rowsLeftOut: reads.reduce((sum, read) => sum + read.rowsLeftOut, 0),
      answersLeftOut: reads.reduce((sum, read) => sum + read.answersLeftOut, 0),
      shared: [...new Set(reads.flatMap((read) => read.shared))],
    };
  }

  // What the page draws of a class, worked out where the class is kept (the worker, for a big
  // download): the page gets a screenful, not the class, so that no drawing holds it up.
  // request: the attempts counted (view: 'best', 'latest' or 'all'), the order of the students'
  // table (sortedBy: 'name' or 'progress'), the first of its rows shown (from), the page's
  // language (for the order of names).
  const rowsPerPage = 100;
  // Every row goes with the screenful where the class is small enough to be printed whole.
  const rowsPrinted = 1000;
  const refusedShown = 10;
  const valuesShown = 5;
  function digest(report, request) {
    const records = chosenRecords(report, request.view);
    const names = new Intl.Collator(request.language);
    const byName = (a, b) => names.compare(a.name, b.name) || (a.attempt || 0) - (b.attempt || 0);
    const sorted = records.slice().sort(request.sortedBy === 'name' ? byName
      : (a, b) => b.progress - a.progress || byName(a, b));
    const from = Math.max(0, Math.min(request.from, sorted.length - 1));
    const first = from - (from % rowsPerPage);
    const waiting = records.filter((record) => !record.completed)
      .sort((a, b) => a.progress - b.progress || names.compare(a.name, b.name));
    return {
      students: new Set(report.records.map((record) => record.student)).size,
      attempts: report.records.filter((record) => record.attempt !== null).length,
      completed: records.filter((record) => record.attempt !== null && record.completed).length,
      notCompleted: records.filter((record) => record.attempt !== null && !record.completed).length,
      notAttempted: records.filter((record) => record.attempt === null).length,
      counts: stepCounts(records),
      typed: typedMost(records),
      help: waiting.slice(0, rowsPerPage).map(stopped),
      waiting: waiting.length,
      rows: sorted.slice(first, first + rowsPerPage).map(tableRow),
      every: sorted.length <= rowsPrinted || request.every ? sorted.map(tableRow) : null,
      first,
      total: sorted.length,
      rowsPerPage,
      identityTitles: report.identityTitles,
      answered: report.answered,
      rowsLeftOut: report.rowsLeftOut,
      answersLeftOut: report.answersLeftOut,
      shared: report.shared,
    };
  }

  // Where a student who has not finished stopped (the first step without an accepted value),
  // and the causes of the refusals met there.
  function stopped(record) {
    const step = steps.find((name) => record.byStep.get(name).accepted === null);
    return { name: record.name, attempted: record.attempt !== null, step,
             met: step ? causes.filter((cause) => record.byStep.get(step).causes.has(cause)) : [] };
  }

  // A row of the students' table, its causes as keys for the page's words.
  function tableRow(record) {
    return {
      name: record.name,
      identity: record.identity,
      attempt: record.attempt,
      status: record.status,
      completed: record.completed,
      progress: record.progress,
      reached: record.completed || record.attempt === null ? ''
        : steps.find((step) => record.byStep.get(step).accepted === null) || '',
      refusals: steps.reduce((sum, step) => sum + record.byStep.get(step).refusals, 0),
      causes: causes.filter((cause) => steps.some((step) => record.byStep.get(step).causes.has(cause))),
      accepted: steps.map((step) => record.byStep.get(step).accepted),
      refused: record.refused.slice(0, refusedShown).join(' | ') +
        (record.refused.length > refusedShown ? ' | …' : ''),
    };
  }

  // For each step, the refused values typed most often, with how many times and the causes the
  // program recognised in them, as a quiz's response analysis has them.
  function typedMost(records) {
    const byStep = new Map(steps.map((step) => [step, new Map()]));
    for (const record of records) {
      for (const { step, response, cause } of record.wrongs) {
        const value = response.trim();
        const seen = byStep.get(step).get(value) || { value, count: 0, causes: [] };
        seen.count += 1;
        if (cause && !seen.causes.includes(cause)) {
          seen.causes.push(cause);
        }
        byStep.get(step).set(value, seen);
      }
    }
    return steps.filter((step) => byStep.get(step).size > 0).map((step) => ({
      step,
      most: [...byStep.get(step).values()]
        .sort((a, b) => b.count - a.count || (a.value < b.value ? -1 : a.value > b.value ? 1 : 0))
        .slice(0, valuesShown),
    }));
  }

  return { steps, causes, readDownloads, chosenRecords, digest };
})();
if (typeof module === 'object') {
  module.exports = rtgReport;
}
