// One download read: a record for each of its rows, each student told apart.
import { attemptSteps } from './attempts.js';
import { answeredIn, interactionColumns, kindsOf, othersQuestions } from './columns.js';
import { unescaped } from './parse.js';
import { idPattern } from './steps.js';

// The score Moodle writes in the status column once the attempt has one ("100/100").
const isScore = (status) => /^\d+(\.\d+)?(\/\d+(\.\d+)?)?$/.test(status);
const ourResults = new Set(['correct', 'wrong', 'neutral']);
// Moodle's words for an attempt's status, in English and in the Polish language pack, as the
// key the page shows in its own language (so that two downloads in two languages read alike).
const statusKeys = new Map([
  ['completed', 'completed'], ['zakończone', 'completed'], ['ukończone', 'completed'],
  ['incomplete', 'incomplete'], ['niepełne', 'incomplete'], ['nieukończone', 'incomplete'],
  ['not attempted', 'notAttempted'], ['nie próbowano', 'notAttempted'],
  ['passed', 'passed'], ['zaliczone', 'passed'], ['udane', 'passed'],
  ['failed', 'failed'], ['niezaliczone', 'failed'], ['nieudane', 'failed'],
  ['browsed', 'browsed'], ['przeglądane', 'browsed'],
]);
// The status as a key of the page's words ('completed' where Moodle wrote the score there),
// or as Moodle wrote it where its words are not known here.
const statusOf = (status) => (isScore(status) ? 'completed'
  : statusKeys.get(status.toLowerCase()) || status);
// A status that says the attempt is complete.
const completedStatuses = new Set(['completed', 'passed']);

// The report read from its rows (the header first): one record per row (a student's attempt,
// or a student with none), or the reason it cannot be. Interactions that are not ours are left
// out and counted, and so are rows that hold nothing else.
export function readReport([header, ...rows]) {
  const layout = interactionColumns(header);
  const attemptColumn = layout ? layout.first - 5 : -1;
  if (!layout || rows.length === 0 ||
      !rows.every((row) => /^(\d+|-)$/.test((row[attemptColumn] || '').trim()))) {
    return { problem: 'notReport' };
  }
  const kinds = kindsOf(rows, layout);
  const answered = answeredIn(rows, layout);
  if (othersQuestions(rows, layout, kinds)) {
    return { problem: 'otherActivity' };
  }
  if (answered && (!kinds.includes('question') || !kinds.includes('result'))) {
    return { problem: 'responsesOnly' };
  }
  const at = (kind) => kinds.indexOf(kind);
  let rowsLeftOut = 0;
  let answersLeftOut = 0;
  const students = studentsOf(rows, attemptColumn);
  // The activity: Moodle titles the status column with the package's title.
  const activity = header[layout.first - 1].trim();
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
    const status = row[layout.first - 1].trim();
    // A preview (Moodle's browse mode, which the page marks browsed) or a launch that saved
    // nothing leaves an attempt with nothing answered: no attempt, as the gradebook has it.
    const statusKey = statusOf(status);
    const nothingDone = interactions.length === 0 && ['browsed', 'notAttempted'].includes(statusKey);
    const attempt = nothingDone ? '-' : row[attemptColumn].trim();
    const steps = attemptSteps(interactions);
    read.push({
      name: row[0],
      identity: row.slice(1, attemptColumn).map(unescaped),
      student: students[rowIndex],
      activity,
      attempt: attempt === '-' ? null : Number(attempt),
      status: statusKey,
      ...steps,
      completed: attempt !== '-' && (steps.accepted || completedStatuses.has(statusKey)),
    });
  });
  const shared = sharedNames(read, attemptColumn > 1);
  return { records: read, identityTitles: header.slice(1, attemptColumn), answered,
           rowsLeftOut, answersLeftOut, shared };
}

// Which student each row is: the name and identity, and which of the students so named.
// Students of the same name and identity are told apart by their attempts: Moodle writes each
// student's rows together, no attempt number twice for one, and a row without an attempt ("-")
// only for a student who has none. The same student in the downloads of two activities (the
// Polish and the English) is one student.
function studentsOf(rows, attemptColumn) {
  const current = new Map();
  return rows.map((row) => {
    const person = row.slice(0, attemptColumn).map(unescaped);
    const key = JSON.stringify(person);
    const attempt = row[attemptColumn].trim();
    let student = current.get(key);
    if (!student || student.attempts.has(attempt) || student.attempts.has('-') || attempt === '-') {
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
