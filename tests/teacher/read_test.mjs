// The class report's reading of downloads (teacher/reading/), under node, without a browser:
//   node --test tests/teacher/read_test.mjs
// Each download is made here as Moodle writes it (tab-separated, fputcsv's quoting, the Polish
// language pack's headers), then changed as a teacher's spreadsheet or a student would change it.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { chosenRecords } from '../../teacher/reading/attempts.js';
import { digest } from '../../teacher/reading/counting.js';
import { readDownloads } from '../../teacher/reading/downloads.js';

// Papa Parse, as the class report carries it: a script of its own, not a module.
const Papa = createRequire(import.meta.url)('../../teacher/node_modules/papaparse');
// fflate, which the class report reads zips with, to make them here.
const { strToU8, zipSync } = createRequire(import.meta.url)('../../teacher/node_modules/fflate');

const interactions = 6;
const header = ['Imię / Nazwisko', 'Adres e-mail', 'Próba', 'Rozpoczęte o', 'Ostatni dostęp o',
  'Wynik', 'Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
  ...Array.from({ length: interactions }, (_, index) => [`Pytanie ${index}`, `Odpowiedź ${index}`,
    `Prawidłowa odpowiedź ${index}`, `Wynik ${index}`]).flat()];

// A student's row: identity, attempt, status and interactions as [id, response, result].
function row(name, email, attempt, status, answered) {
  const cells = answered.flatMap(([id, response, result]) => [id, response, '', result]);
  return [name, email, attempt, attempt === '-' ? '-' : 'Sunday, 13 December 2026, 3:35 AM',
    attempt === '-' ? '-' : 'Sunday, 13 December 2026, 3:36 AM', attempt === '-' ? '-' : '0',
    status, ...cells, ...Array(4 * interactions - cells.length).fill('')];
}

// A field quoted as fputcsv and the spreadsheets quote it: where it holds a blank, a quote or
// the separator.
const quoted = (field, separator = '\t') =>
  (/[\s"]/.test(field) || field.includes(separator) ? `"${field.replace(/"/g, '""')}"` : field);
const download = (rows, separator = '\t') => [header, ...rows]
  .map((fields) => fields.map((field) => quoted(field, separator)).join(separator)).join('\n') + '\n';
const bytes = (text) => new TextEncoder().encode(text).buffer;
const read = (...texts) => readDownloads(texts.map(bytes), Papa);

const anna = row('Anna Kowalska', 'anna@example.edu', '1', 'Niepełne',
  [['d_obl', '282', 'correct'], ['Theta_alfa-comma', '7,2', 'wrong'], ['Theta_alfa', '7.2', 'correct']]);
const bartosz = row('Bartosz Żak', 'bartosz@example.edu', '1', 'Niepełne',
  [['d_obl', 'abc', 'wrong'], ['d_obl', '282', 'correct']]);
const dawid = row('Dawid Nowak', 'dawid@example.edu', '-', 'Nie próbowano', []);
const step = (record, name) => record.byStep.get(name);

test('a download as Moodle writes it', () => {
  const report = read(download([anna, bartosz, dawid]));
  assert.equal(report.records.length, 3);
  const [first, second, none] = report.records;
  assert.deepEqual([first.progress, step(first, 'Theta_alfa').firstTime,
                    [...step(first, 'Theta_alfa').causes]], [2, false, ['comma']]);
  assert.deepEqual([second.progress, step(second, 'd_obl').firstTime, second.refused],
                   [1, false, ['d_obl: abc']]);
  assert.equal(none.attempt, null);
  assert.equal(new Set(report.records.map((record) => record.student)).size, 3);
});

test('what is not ours is left out and counted, the rest read', () => {
  const report = read(download([anna, bartosz,
    row('Intruz', 'x@example.edu', '1', 'Niepełne', [['Q_gamma', 'blue', 'correct']]),
    row('Intruz 2', 'y@example.edu', '1', 'Niepełne', [['D_OBL', '282', 'correct'],
                                                      ['d_obl', '282', 'Correct']]),
    row('Bartek', 'z@example.edu', '1', 'Niepełne', [['d_obl', '282', 'correct'],
                                                    ['lambda_alfa', '1', '0.5']])]));
  assert.deepEqual([report.records.length, report.rowsLeftOut, report.answersLeftOut], [3, 2, 1]);
});

// Moodle's default columns: the responses alone.
const responsesOnly = (fields) => fields.filter((_, index) => index < 7 || (index - 7) % 4 === 1);

test('the reasons a download cannot be read', () => {
  const whole = download([anna, bartosz]);
  for (const [what, text, problem] of [
    ['cut in a line', whole.slice(0, whole.lastIndexOf('\n', whole.length - 2) + 30), 'cut'],
    ['empty', '', 'empty'],
    ['another shape', 'a,b,c\n1,2,3\n', 'notReport'],
    ['responses only', [header, anna].map(responsesOnly)
      .map((fields) => fields.map((field) => quoted(field)).join('\t')).join('\n') + '\n', 'responsesOnly'],
  ]) {
    assert.equal(read(text).problem, problem, what);
  }
});

test('each run of an attempt judged on its own; completion per attempt', () => {
  // A switch of language and a new run: d_obl right first time within the second run.
  const twoRuns = row('Celina', 'c@example.edu', '1', 'Niepełne',
    [['d_obl', 'x', 'wrong'], ['d_obl', '282', 'correct'], ['Theta_alfa', '7.2', 'correct'],
     ['d_obl', '282', 'correct']]);
  const finished = row('Ewa', 'e@example.edu', '1', 'Niepełne', [['Z', '42', 'correct']]);
  const scored = row('Fryderyk', 'f@example.edu', '1', '100/100', []);
  const [celina, ewa, fryderyk, annaRecord] = read(download([twoRuns, finished, scored, anna])).records;
  assert.deepEqual([step(celina, 'd_obl').firstTime, celina.progress, step(celina, 'd_obl').refusals],
                   [true, 1, 1]);
  assert.deepEqual([ewa.completed, fryderyk.completed, fryderyk.status, annaRecord.completed],
                   [true, true, 'completed', false]);
});

test('identities unescaped; one name, two students, told apart by their attempts', () => {
  const escaped = row('Celina', 'o&#039;neill@example.edu', '1', 'Niepełne', []);
  assert.deepEqual(read(download([escaped])).records[0].identity, ["o'neill@example.edu"]);
  const noIdentity = [row('Anna Kowalska', 'a0', '-', 'Nie próbowano', []), anna,
    row('Anna Kowalska', 'a2', '2', 'Niepełne', []), row('Anna Kowalska', 'a3', '1', 'Niepełne', [])]
    .map((fields) => fields.filter((_, i) => i !== 1));
  const text = [header.filter((_, i) => i !== 1), ...noIdentity]
    .map((fields) => fields.map((field) => quoted(field)).join('\t')).join('\n') + '\n';
  const report = read(text);
  // The one without an attempt, the one with attempts 1 and 2, the one with attempt 1.
  assert.equal(new Set(report.records.map((record) => record.student)).size, 3);
  assert.deepEqual(report.shared, ['Anna Kowalska']);
});

test('column kinds come from Moodle\'s titles and order, whatever students typed', () => {
  const typedWord = (word) => Array.from({ length: 6 }, (_, attempt) =>
    row('Hostile', 'h@example.edu', String(attempt + 1), 'Niepełne',
      [['d_obl', word, 'wrong'], ['d_obl', word, 'wrong'], ['d_obl', word, 'wrong'],
       ['d_obl', '282', 'correct'], ['Theta_alfa', word, 'wrong'], ['Theta_alfa', word, 'wrong']]));
  const rightAnswerWrong = row('Odd', 'o@example.edu', '1', 'Niepełne', [['d_obl', '282', 'correct']]);
  rightAnswerWrong[7 + 2] = 'wrong';
  const withoutTitles = (fields, index) => (index < 7 ? fields : fields.replace(/^.*(?= \d+$)/,
    (title) => ({ Pytanie: 'Frage', Odpowiedź: 'Antwort', 'Prawidłowa odpowiedź': 'Richtige Antwort',
                  Wynik: 'Ergebnis' }[title])));
  const german = [header.map(withoutTitles), anna, bartosz]
    .map((fields) => fields.map((field) => quoted(field)).join('\t')).join('\n') + '\n';
  for (const [what, report] of [
    ['"correct" typed at every step', read(download([anna, ...typedWord('correct'), bartosz]))],
    ['step names typed', read(download([anna, ...typedWord('Z'), ...typedWord('d_obl'), bartosz]))],
    ['a right answer of "wrong"', read(download([anna, rightAnswerWrong, bartosz]))],
    ['titles of a language pack not known here', read(german)],
  ]) {
    assert.equal(report.problem, undefined, what);
    const annaRead = report.records.find((record) => record.name === 'Anna Kowalska');
    const bartoszRead = report.records.find((record) => record.name === 'Bartosz Żak');
    assert.deepEqual([step(annaRead, 'Theta_alfa').accepted, step(bartoszRead, 'd_obl').accepted,
                      bartoszRead.refused, report.rowsLeftOut], ['7.2', '282', ['d_obl: abc'], 0], what);
  }
  const hostile = read(download([anna, ...typedWord('correct')])).records
    .filter((record) => record.name === 'Hostile');
  assert.deepEqual(hostile.map((record) => [record.attempt, record.refused.length,
                                            step(record, 'd_obl').accepted]),
                   Array.from({ length: 6 }, (_, attempt) => [attempt + 1, 5, '282']));
});

test('nobody has answered yet', () => {
  const report = read(download([row('Anna', 'a@x', '1', 'Niepełne', []), dawid]));
  assert.deepEqual([report.answered, report.records.length], [false, 2]);
});

test('re-saved by a spreadsheet: UTF-16, Windows-1250, ; and , and a trailing tab', () => {
  const text = download([anna, bartosz, dawid]);
  const utf16 = new Uint8Array(2 + 2 * text.length);
  utf16.set([0xFF, 0xFE]);
  for (let index = 0; index < text.length; index += 1) {
    utf16[2 + 2 * index] = text.charCodeAt(index) & 0xFF;
    utf16[3 + 2 * index] = text.charCodeAt(index) >> 8;
  }
  // Windows-1250 for the letters of this download.
  const cp1250 = Uint8Array.from(text, (character) => ({ Ż: 0xAF, ę: 0xEA, ó: 0xF3, ą: 0xB9,
    ć: 0xE6, ś: 0xB6, ł: 0xB3, ń: 0xF1 }[character] ?? character.charCodeAt(0)));
  for (const [what, file] of [
    ['UTF-16 with its mark', utf16.buffer], ['Windows-1250', cp1250.buffer],
    ['separated by ;', bytes(download([anna, bartosz, dawid], ';'))],
    ['separated by ,', bytes(download([anna, bartosz, dawid], ','))],
    ['a tab ending every line', bytes(text.replace(/\n/g, '\t\n'))],
  ]) {
    const report = readDownloads([file], Papa);
    assert.equal(report.problem, undefined, what);
    assert.deepEqual(report.records.map((record) => [record.name, record.progress]),
                     [['Anna Kowalska', 2], ['Bartosz Żak', 1], ['Dawid Nowak', 0]], what);
  }
});

test('both activities as one class; the best attempt as the gradebook counts it', () => {
  const english = row('Anna Kowalska', 'anna@example.edu', '1', '100/100', [['Z', '42', 'correct']]);
  const report = read(download([anna, dawid]), download([english, dawid]));
  assert.equal(new Set(report.records.map((record) => record.student)).size, 2);
  const best = chosenRecords(report, 'best');
  assert.deepEqual(best.map((record) => [record.name, record.completed]),
                   [['Anna Kowalska', true], ['Dawid Nowak', false]]);
});

test('each attempt counted once, and a student with an attempt elsewhere is no "no attempt"', () => {
  const englishTitle = (fields) => fields.map((field, index) => (index === 6
    ? 'Program verifying the calculations of exercise 2 - X-ray diffraction' : field));
  const inEnglish = (rows) => download(rows).replace(header[6], englishTitle(header)[6]);
  const dawidInEnglish = row('Dawid Nowak', 'dawid@example.edu', '1', 'Niepełne', [['d_obl', '282', 'correct']]);
  const annaLater = row('Anna Kowalska', 'anna@example.edu', '1', 'Niepełne',
    [['d_obl', '282', 'correct'], ['Theta_alfa', '7.2', 'correct'], ['Lambda_alfa', '70.69', 'correct']]);
  const summary = (report) => [report.repeated, report.records.map((record) =>
    [record.name, record.attempt, record.progress])];
  for (const [what, report, wanted] of [
    ['the same download twice', read(download([anna, bartosz, dawid]), download([anna, bartosz, dawid])),
     [2, [['Anna Kowalska', 1, 2], ['Bartosz Żak', 1, 1], ['Dawid Nowak', null, 0]]]],
    ['downloaded again after more answers', read(download([anna, dawid]), download([annaLater, dawid])),
     [1, [['Anna Kowalska', 1, 3], ['Dawid Nowak', null, 0]]]],
    ['an attempt in the other activity only', read(download([anna, dawid]), inEnglish([anna, dawidInEnglish])),
     [0, [['Anna Kowalska', 1, 2], ['Anna Kowalska', 1, 2], ['Dawid Nowak', 1, 1]]]],
  ]) {
    assert.deepEqual(summary(report), wanted, what);
  }
});

test('what they typed, as typed: look-alike and invisible characters shown, never merged', () => {
  const typed = ['7.2\u00a0', '7.2\u3000', '\ufeff7.2', '7.2\u200b', '\uff17.2', '7.2', '=1+1', '\uff1d1+1'];
  const students = typed.map((value, at) => row(`Student ${at}`, `s${at}@example.edu`, '1', 'Niepełne',
    [['d_obl', '282', 'correct'], ['Theta_alfa', value, 'wrong'], ['Theta_alfa', value, 'wrong']]));
  const drawn = digest(read(download(students)), { view: 'all', sortedBy: 'name', from: 0, language: 'pl' });
  const shown = drawn.typed.find(({ step }) => step === 'Theta_alfa').most.map(({ value, count }) => `${value} ×${count}`);
  // Eight values, each twice: the five shown are apart, in order.
  assert.deepEqual(shown, ['7.2 ×2', '7.2[U+00A0] ×2', '7.2[U+200B] ×2', '7.2[U+3000] ×2', '=1+1 ×2']);
  const everyValue = new Set(drawn.every.flatMap((student) => student.refused.split(' | ')));
  for (const wanted of ['Theta_alfa: 7.2[U+00A0]', 'Theta_alfa: [U+FEFF]7.2', 'Theta_alfa: [U+FF17].2',
                        'Theta_alfa: [U+FF1D]1+1', 'Theta_alfa: 7.2[U+3000]']) {
    assert.ok(everyValue.has(wanted), `${wanted} among ${[...everyValue].join(', ')}`);
  }
});

// A spreadsheet's parts zipped as the file holds them.
const zipped = (parts) => zipSync(Object.fromEntries(Object.entries(parts)
  .map(([name, text]) => [name, [strToU8(text), { level: name === 'mimetype' ? 0 : 6 }]]))).buffer;
const xml = (text) => `<?xml version="1.0" encoding="UTF-8"?>${text}`;

// The download's rows as an ODS content.xml writes them, the way LibreOffice does: empty cells
// and rows repeated, blanks as text:s, a formula typed by a student, a number shown as typed.
function odsOf(rows) {
  const cell = (text) => {
    if (text.startsWith('=')) {
      return `<table:table-cell table:formula="of:${text}" office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell>`;
    }
    if (/^\d+(\.\d+)?$/.test(text)) {
      return `<table:table-cell office:value-type="float" office:value="${Number(text)}"><text:p>${text}</text:p></table:table-cell>`;
    }
    const escaped = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/ {2}/g, ' <text:s/>');
    return `<table:table-cell office:value-type="string"><text:p>${escaped}</text:p></table:table-cell>`;
  };
  // A run of empty cells is one cell repeated.
  const cells = (row) => row.map((text, at) => {
    if (text !== '') {
      return cell(text);
    }
    if (row[at - 1] === '') {
      return '';
    }
    let run = 1;
    while (row[at + run] === '') {
      run += 1;
    }
    return run > 1 ? `<table:table-cell table:number-columns-repeated="${run}"/>` : '<table:table-cell/>';
  }).join('');
  const body = rows.map((row) => `<table:table-row>${cells(row)}` +
    '<table:table-cell table:number-columns-repeated="1000"/></table:table-row>').join('') +
    '<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>';
  return zipped({
    mimetype: 'application/vnd.oasis.opendocument.spreadsheet',
    'content.xml': xml('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" ' +
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">' +
      `<office:body><office:spreadsheet><table:table table:name="Raport">${body}</table:table>` +
      '<table:table table:name="Other"><table:table-row><table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row></table:table>' +
      '</office:spreadsheet></office:body></office:document-content>'),
  });
}

// The same as an .xlsx Excel might save: inline strings, rich text with a phonetic reading,
// a formula, numbers; the sheet found through the workbook's relationships.
function xlsxOf(rows) {
  const strings = [];
  const letters = (column) => (column < 26 ? String.fromCharCode(65 + column)
    : String.fromCharCode(64 + Math.floor(column / 26)) + String.fromCharCode(65 + (column % 26)));
  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const sheet = rows.map((row, at) => `<row r="${at + 1}">${row.map((text, column) => {
    const reference = `${letters(column)}${at + 1}`;
    if (text === '') {
      return '';
    }
    if (text.startsWith('=')) {
      return `<c r="${reference}"><f>${escape(text.slice(1))}</f><v>2</v></c>`;
    }
    if (/^\d+(\.\d+)?$/.test(text)) {
      return `<c r="${reference}"><v>${Number(text)}</v></c>`;
    }
    if (column % 2 === 0) {
      return `<c r="${reference}" t="inlineStr"><is><t xml:space="preserve">${escape(text)}</t></is></c>`;
    }
    strings.push(text);
    return `<c r="${reference}" t="s"><v>${strings.length - 1}</v></c>`;
  }).join('')}</row>`).join('');
  const shared = strings.map((text) => `<si><r><t xml:space="preserve">${escape(text.slice(0, 1))}</t></r>` +
    `<r><t xml:space="preserve">${escape(text.slice(1))}</t></r><rPh sb="0" eb="1"><t>ふ</t></rPh></si>`).join('');
  const main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
  return zipped({
    'xl/workbook.xml': xml(`<x:workbook xmlns:x="${main}" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">` +
      '<x:sheets><x:sheet name="Raport" sheetId="7" r:id="rId9"/></x:sheets></x:workbook>'),
    'xl/_rels/workbook.xml.rels': xml('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId9" Target="/xl/worksheets/data.xml" Type="worksheet"/></Relationships>'),
    'xl/sharedStrings.xml': xml(`<sst xmlns="${main}">${shared}</sst>`),
    'xl/worksheets/data.xml': xml(`<worksheet xmlns="${main}"><sheetData>${sheet}</sheetData></worksheet>`),
  });
}

test('ODS and Excel downloads read as the text one, each cell as it was typed', () => {
  const typedAhead = row('Celina  O\'Neill', 'c@example.edu', '1', 'Niepełne',
    [['d_obl', '=1+1', 'wrong'], ['d_obl', '282.0', 'correct'], ['Theta_alfa', '7,2', 'wrong']]);
  const rows = [header, anna, typedAhead, bartosz, dawid];
  const asText = read(download(rows.slice(1)));
  const summary = (report) => report.records.map((record) => [record.name, record.attempt,
    record.progress, record.refused, step(record, 'd_obl').accepted]);
  assert.deepEqual(summary(asText)[1], ['Celina  O\'Neill', 1, 1, ['d_obl: =1+1', 'Theta_alfa: 7,2'], '282.0']);
  for (const [what, file, accepted] of [['ODS', odsOf(rows), '282.0'], ['Excel', xlsxOf(rows), '282']]) {
    const report = readDownloads([file], Papa);
    assert.equal(report.problem, undefined, what);
    const wanted = summary(asText);
    wanted[1][4] = accepted;
    assert.deepEqual(summary(report), wanted, what);
  }
});

test('files that are no download: empty, zero bytes, an old .xls, another zip, a broken sheet', () => {
  const some = (bytes) => Uint8Array.from(bytes).buffer;
  for (const [what, file, problem] of [
    ['empty', some([]), 'empty'],
    ['zero bytes', new ArrayBuffer(100000), 'zeros'],
    ['an old .xls', some([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0]), 'oldExcel'],
    ['a zip of a program', zipped({ 'rtg-weryfikator/README.txt': 'rtg-weryfikator' }), 'zip'],
    ['a zip cut short', some([0x50, 0x4B, 3, 4, 20, 0, 6, 0, 8, 0]), 'unreadable'],
    ['an ODS whose XML breaks', zipped({ mimetype: 'application/vnd.oasis.opendocument.spreadsheet',
      'content.xml': '<office:document-content><table:table-cell table:formula="of:="x""/>' }), 'unreadable'],
    ['a workbook without its sheet', zipped({ 'xl/workbook.xml': '<workbook/>' }), 'unreadable'],
    ['a row and a cell repeated a billion times', zipped({
      mimetype: 'application/vnd.oasis.opendocument.spreadsheet',
      'content.xml': '<d><table:table><table:table-row table:number-rows-repeated="1000000000">' +
        '<table:table-cell table:number-columns-repeated="1000000000" office:value-type="string">' +
        '<text:p>x</text:p></table:table-cell></table:table-row></table:table></d>' }), 'tooBig'],
    ['a cell a billion rows down', zipped({ 'xl/workbook.xml': '<workbook/>',
      'xl/worksheets/sheet1.xml': '<worksheet><sheetData><row r="1000000000"><c r="A1000000000">' +
        '<v>1</v></c></row></sheetData></worksheet>' }), 'tooBig'],
    ['a sheet cut short', zipped({ 'xl/workbook.xml': '<workbook/>',
      'xl/worksheets/sheet1.xml': '<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Name' }),
     'unreadable'],
  ]) {
    assert.equal(readDownloads([file], Papa).problem, problem, what);
  }
});

test('statuses in either language read as one', () => {
  const english = [row('Anna Kowalska', 'anna@example.edu', '1', 'Incomplete', []),
    row('Dawid Nowak', 'dawid@example.edu', '-', 'Not attempted', []),
    row('Ewa Lis', 'ewa@example.edu', '1', 'Passed', []), row('Fryderyk', 'f@example.edu', '1', 'Odd', [])];
  const englishTitle = 'Calculation verifier for exercise no. 2 - X-ray diffraction';
  const report = read(download([anna, dawid]), download(english).replace(header[6], englishTitle));
  assert.deepEqual(report.records.map((record) => record.status),
                   ['incomplete', 'notAttempted', 'incomplete', 'passed', 'Odd']);
});

test('the attempt counted as the gradebook counts it under each Attempts grading; a preview is none', () => {
  const finished = [['d_obl', '282', 'correct'], ['Z', '42', 'correct']];
  const halfWay = [['d_obl', '282', 'correct']];
  const report = read(download([
    // Unfinished, then finished; finished, then unfinished (Force new attempt).
    row('Gosia', 'g@example.edu', '1', 'Niepełne', halfWay), row('Gosia', 'g@example.edu', '2', 'Zakończone', finished),
    row('Hubert', 'h@example.edu', '1', 'Zakończone', finished), row('Hubert', 'h@example.edu', '2', 'Niepełne', halfWay),
    // Only ever a preview.
    row('Iga', 'i@example.edu', '1', 'Przeglądane', []),
  ]));
  const counted = (view) => chosenRecords(report, view).map((record) => [record.name, record.attempt,
                                                                         record.completed]);
  for (const [view, wanted] of [
    ['best', [['Gosia', 2, true], ['Hubert', 1, true], ['Iga', null, false]]],
    ['first', [['Gosia', 1, false], ['Hubert', 1, true], ['Iga', null, false]]],
    ['lastCompleted', [['Gosia', 2, true], ['Hubert', 1, true], ['Iga', null, false]]],
    ['latest', [['Gosia', 2, true], ['Hubert', 2, false], ['Iga', null, false]]],
  ]) {
    assert.deepEqual(counted(view), wanted, view);
  }
  assert.equal(chosenRecords(report, 'all').length, 5);
});
