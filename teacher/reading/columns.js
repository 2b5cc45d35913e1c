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

// Moodle's titles of an interaction's columns, in the order it writes those the teacher chose
// (by default the response alone): in English and in the Polish language pack.
const columnTitles = [
  ['question', ['question', 'pytanie']],
  ['response', ['response', 'odpowiedź']],
  ['answer', ['right answer', 'prawidłowa odpowiedź']],
  ['result', ['result', 'wynik']],
];
const kindsInOrder = columnTitles.map(([kind]) => kind);

// The kinds in Moodle's order that a header of so many columns per interaction could hold.
function layoutsOf(size, from = 0) {
  if (size === 0) {
    return [[]];
  }
  const layouts = [];
  for (let at = from; at <= kindsInOrder.length - size; at += 1) {
    for (const rest of layoutsOf(size - 1, at + 1)) {
      layouts.push([kindsInOrder[at], ...rest]);
    }
  }
  return layouts;
}

// The values of the column of one kind, over every row and interaction.
function valuesAt(rows, layout, offset) {
  const values = [];
  for (const row of rows) {
    for (let index = 0; index < layout.count; index += 1) {
      const value = (row[layout.first + index * layout.stems.length + offset] || '').trim();
      if (value !== '') {
        values.push(value);
      }
    }
  }
  return values;
}

// What each stem's columns hold: question, response, answer (the right answer) or result,
// read from Moodle's titles, never from what students typed, so that no row changes how another
// is read. Under a language pack whose titles are not known here, Moodle's order tells where
// it can (all four, or the response alone); where two or three were chosen, of the layouts
// Moodle could have written in its order, the one the values fit best.
export function kindsOf(rows, layout) {
  const named = layout.stems.map((stem) => {
    const found = columnTitles.find(([, titles]) => titles.includes(stem.toLowerCase()));
    return found ? found[0] : null;
  });
  // Titles all known (in Moodle's order, or another where a spreadsheet moved the columns).
  if (named.every(Boolean) && new Set(named).size === named.length) {
    return named;
  }
  if (layout.stems.length === 1) {
    return ['response'];
  }
  const fit = { question: (value) => idPattern.test(unescaped(value)),
                result: (value) => results.has(value),
                response: () => false, answer: () => false };
  const values = layout.stems.map((stem, offset) => valuesAt(rows, layout, offset));
  const score = (kinds) => kinds.reduce((sum, kind, at) => sum + values[at].filter(fit[kind]).length, 0);
  return layoutsOf(layout.stems.length)
    .reduce((best, kinds) => (score(kinds) > score(best) ? kinds : best));
}

// Whether the interactions' columns hold anything at all; and whether the questions asked are
// all another activity's (none of them the verifier's).
export function answeredIn(rows, layout) {
  return layout.stems.some((stem, offset) => valuesAt(rows, layout, offset).length > 0);
}

export function othersQuestions(rows, layout, kinds) {
  const at = kinds.indexOf('question');
  const asked = at < 0 ? [] : valuesAt(rows, layout, at);
  return asked.length > 0 && !asked.some((id) => idPattern.test(unescaped(id)));
}
