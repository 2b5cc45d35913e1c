// What the page draws of a class: its counts, who needs help, what was typed, a screenful of rows.
import { chosenRecords } from './attempts.js';
import { causes, steps } from './steps.js';
import { trimmedAscii, visible } from './visible.js';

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
export function digest(report, request) {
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
    repeated: report.repeated,
    // The activities the downloads came from, where there are several, each named once.
    activities: [...new Set(report.records.map((record) => record.activity))],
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
    activity: record.activity,
    attempt: record.attempt,
    status: record.status,
    completed: record.completed,
    progress: record.progress,
    reached: record.completed || record.attempt === null ? ''
      : steps.find((step) => record.byStep.get(step).accepted === null) || '',
    refusals: steps.reduce((sum, step) => sum + record.byStep.get(step).refusals, 0),
    causes: causes.filter((cause) => steps.some((step) => record.byStep.get(step).causes.has(cause))),
    accepted: steps.map((step) => record.byStep.get(step).accepted),
    refused: record.refused.slice(0, refusedShown).map(visible).join(' | ') +
      (record.refused.length > refusedShown ? ' | …' : ''),
  };
}

// For each step, the refused values typed most often, with how many times and the causes the
// program recognised in them, as a quiz's response analysis has them.
function typedMost(records) {
  const byStep = new Map(steps.map((step) => [step, new Map()]));
  for (const record of records) {
    for (const { step, response, cause } of record.wrongs) {
      const value = trimmedAscii(response);
      const seen = byStep.get(step).get(value) || { value: visible(value), count: 0, causes: [] };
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
