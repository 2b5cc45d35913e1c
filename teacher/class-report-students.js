// The students' table, a page of rows at a time, its CSV, who needs help and what was typed.
import { cell, element, row } from './class-report-draw.js';
import { language, words } from './class-report-words.js';
import { steps } from './reading/steps.js';

// The students' table: the name, the attempt, the status, the progress, the step reached, the
// number of refusals, their causes, each step's accepted value, and the refused answers
// recorded (the first few), in the order asked for (sortedBy).
//
// It is drawn a page of rows at a time, from shownFrom: a class of thousands would take the
// page seconds to lay out, and every click as long again. On paper (printing), every row (of a
// class small enough to print; of a bigger one, the rows shown).
export const table = { sortedBy: 'name', shownFrom: 0, printing: false };
export function renderStudents(drawn) {
  const students = element('students');
  const sortButton = (key, label, text) => {
    const th = document.createElement('th');
    th.setAttribute('scope', 'col');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.title = label;
    button.dataset.sort = key;
    th.append(button);
    th.setAttribute('aria-sort', table.sortedBy === key ? (key === 'name' ? 'ascending' : 'descending') : 'none');
    return th;
  };
  // What tells who needs help comes first, so that it is in view on a laptop's screen; the
  // accepted values, for the lab logbook, may scroll.
  // Which activity an attempt is of, where the downloads of several were read.
  const activities = drawn.activities.length > 1;
  const activityHead = activities ? [cell('th', words.activity)] : [];
  const head = row([sortButton('name', words.sortByName, words.name), ...activityHead, cell('th', words.attempt),
    cell('th', words.status), sortButton('progress', words.sortByProgress, words.progress),
    cell('th', words.reached), cell('th', words.refusals, 'number'), cell('th', words.causes),
    ...steps.map((step) => cell('th', step)), cell('th', words.refusedAnswers)]);
  table.shownFrom = drawn.first;
  const shown = table.printing && drawn.every ? drawn.every : drawn.rows;
  renderPages(drawn.first, shown.length, drawn.total, drawn.rowsPerPage);
  const body = shown.map((student) => {
    const name = cell('th', student.name);
    name.setAttribute('scope', 'row');
    const activity = activities ? [cell('td', words.activityNamed(student.activity))] : [];
    return row([name, ...activity, cell('td', student.attempt === null ? '-' : student.attempt),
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
  students.replaceChildren(thead, tbody);
}

// Where the rows shown are among all, and the way to the others.
function renderPages(first, count, all, rowsPerPage) {
  // On paper without every row (printed by the browser's own command, for a class too big to
  // be kept whole beside the page), which rows these are, and how to print them all.
  element('printed-part').textContent = table.printing && count < all
    ? words.printedPart(first + 1, first + count, all) : '';
  const pages = element('pages');
  pages.hidden = all <= rowsPerPage || table.printing;
  element('pages-shown').textContent = words.rowsShown(first + 1, first + count, all);
  element('previous').disabled = first === 0;
  element('next').disabled = first + count >= all;
}

// The status in the page's language, or as Moodle wrote it where its words are not known.
const statusShown = (student) => words.statuses[student.status] ?? student.status;

// The students' table as CSV for a spreadsheet: UTF-8 with its mark, so that Excel reads
// the names' letters; every field quoted. A field that a spreadsheet would take for a formula
// (a name or an answer a student typed as "=HYPERLINK(...)") starts with an apostrophe, which
// makes it text, as OWASP advises against CSV injection: quoting alone does not. (A lone "-",
// a student without an attempt, is no formula.)
//
// It opens right on a double click in the page's language: a Polish spreadsheet splits a line
// at ';' and reads "7,2" as a number (and "7.2" as a date), an English one splits at ','.
export function studentsCsv(drawn) {
  const polish = language === 'pl';
  // A number, signed or not, is no formula: it goes as the number (an accepted "+70.69" as
  // 70.69), in the page's language's form.
  const number = /^([+-]?)(\d+(?:\.\d*)?|\.\d+)$/;
  const asNumber = (value) => value.replace(number, (whole, sign, digits) =>
    (sign === '-' ? '-' : '') + (polish ? digits.replace('.', ',') : digits));
  const inert = (value) => (/^[=+\-@\t\r]/.test(value) && value !== '-' ? `'${value}` : value);
  const field = (value) => (number.test(value) ? asNumber(value) : inert(value));
  const quote = (value) => `"${field(String(value)).replace(/"/g, '""')}"`;
  const activities = drawn.activities.length > 1;
  const lines = [[words.name, ...drawn.identityTitles, ...(activities ? [words.activity] : []),
    words.attempt, words.status, words.progress, words.reached, ...steps, words.refusals,
    words.causes, words.refusedAnswers]];
  for (const student of drawn.every) {
    // Progress as the table shows it, with blanks, which no spreadsheet takes for a date.
    lines.push([student.name, ...student.identity,
      ...(activities ? [words.activityNamed(student.activity)] : []),
      student.attempt === null ? '-' : student.attempt,
      statusShown(student), `${student.progress} / ${steps.length}`, student.reached,
      ...student.accepted.map((value) => value ?? ''),
      student.refusals, student.causes.map((cause) => words.cause[cause]).join(', '),
      student.refused]);
  }
  return '\uFEFF' + lines.map((line) => line.map(quote).join(polish ? ';' : ',')).join('\r\n') +
    '\r\n';
}

// What the report says beside the class: the files read, nobody has answered yet, what was
// left out as not ours, students told apart by their attempts, attempts that more than one
// file held.
export function renderNote(report, filesRead) {
  element('note').textContent = [
    words.filesRead(filesRead.join(', ')),
    report.answered ? '' : words.nobodyAnswered,
    report.rowsLeftOut + report.answersLeftOut > 0
      ? words.leftOut(report.rowsLeftOut, report.answersLeftOut) : '',
    report.shared.length > 0 ? words.sameNames(report.shared.join(', ')) : '',
    report.repeated > 0 ? words.repeated(report.repeated) : '',
  ].filter(Boolean).join(' ');
}

// Who has not finished, least far first: where each stopped and the causes of the refusals
// met there; the first hundred, and how many more.
export function renderHelp(drawn) {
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
export function renderTyped(drawn) {
  element('typed').replaceChildren(...drawn.typed.map(({ step, most }) => {
    const item = cell('li', ': ' + most.map(({ value, count, causes: found }) => `${value} ×${count}` +
      (found.length ? ` ${found.map((cause) => words.cause[cause]).join(', ')}` : '')).join('; '));
    item.prepend(cell('strong', step));
    return item;
  }));
  element('typed-none').textContent = drawn.typed.length ? '' : words.nobodyRefused;
}
