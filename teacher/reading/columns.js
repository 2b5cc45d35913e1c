// Which of a report's columns are the interactions', and what each holds.
import { unescaped } from './parse.js';
import { idPattern, results } from './steps.js';

// The columns before the interactions' when the site shows no identity field: name, attempt,
// started, last access, score, status.
const firstAttemptColumns = 6;

// The interactions' columns: for each index, its columns by kind. Null where the header has
// none such, or they do not line up.
export function interactionColumns(header) {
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
export function kindsOf(rows, layout) {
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
