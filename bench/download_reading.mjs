// The class report's reading of big downloads in each of Moodle's formats, under node (by hand;
// asserts nothing):
//   node bench/download_reading.mjs [LINES ...]
// Makes a class of so many finished runs (10,000 and 100,000 lines unless given) as a text
// download, an ODS and an .xlsx (cells as Moodle's writers type them), then reads each as the
// page's worker does (readDownloads) and reports the file's size and the time to read it.
// Needs `npm ci` in teacher/ (Papa Parse, fflate).
import { createRequire } from 'node:module';

import { readDownloads } from '../teacher/reading/downloads.js';

const teacherModules = createRequire(new URL('../teacher/package.json', import.meta.url));
const Papa = teacherModules('papaparse');
const { strToU8, zipSync } = teacherModules('fflate');

const steps = ['d_obl', 'Theta_alfa', 'Lambda_alfa', 'EJ_alfa', 'E_alfa', 'Theta_beta',
  'Lambda_beta', 'EJ_beta', 'E_beta', 'Z'];
const answers = ['282', '7.2', '70.69', '2.812', '17550', '6.4', '62.8685', '3.1619', '19737', '42'];
const isNumber = (text) => /^\d+(\.\d+)?$/.test(text);
const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

function classOf(lines) {
  const header = ['Name', 'Email address', 'Attempt', 'Started on', 'Last accessed on', 'Score',
    'Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
    ...steps.flatMap((step, index) => [`Question ${index}`, `Response ${index}`, `Result ${index}`])];
  const rows = [header];
  for (let student = 0; student < lines; student += 1) {
    rows.push([`Student ${student}`, `s${student}@example.edu`, '1', 'Monday, 14 December 2026, 9:00',
      'Monday, 14 December 2026, 9:05', '100', '100/100',
      ...steps.flatMap((step, index) => [step, answers[index], 'correct'])]);
  }
  return rows;
}

const asText = (rows) => strToU8(rows.map((row) => row.join('\t')).join('\n') + '\n');

function asOds(rows) {
  const cell = (text) => (isNumber(text)
    ? `<table:table-cell office:value-type="float" office:value="${text}"><text:p>${text}</text:p></table:table-cell>`
    : `<table:table-cell office:value-type="string"><text:p>${escaped(text)}</text:p></table:table-cell>`);
  const body = rows.map((row) => `<table:table-row>${row.map(cell).join('')}</table:table-row>`).join('\n');
  return zipSync({
    mimetype: [strToU8('application/vnd.oasis.opendocument.spreadsheet'), { level: 0 }],
    'content.xml': strToU8('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" ' +
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" ' +
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>' +
      `<table:table table:name="Raport">${body}</table:table></office:spreadsheet></office:body></office:document-content>`),
  });
}

function asXlsx(rows) {
  const strings = new Map();
  const column = (index) => (index < 26 ? String.fromCharCode(65 + index)
    : String.fromCharCode(64 + Math.floor(index / 26)) + String.fromCharCode(65 + (index % 26)));
  const sheet = rows.map((row, at) => `<row r="${at + 1}">${row.map((text, index) => {
    const reference = `${column(index)}${at + 1}`;
    if (isNumber(text)) {
      return `<c r="${reference}"><v>${text}</v></c>`;
    }
    if (!strings.has(text)) {
      strings.set(text, strings.size);
    }
    return `<c r="${reference}" t="s"><v>${strings.get(text)}</v></c>`;
  }).join('')}</row>`).join('');
  const shared = [...strings.keys()].map((text) => `<si><t>${escaped(text)}</t></si>`).join('');
  const main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
  return zipSync({
    'xl/workbook.xml': strToU8(`<workbook xmlns="${main}"><sheets><sheet name="Raport" sheetId="1"/></sheets></workbook>`),
    'xl/sharedStrings.xml': strToU8(`<sst xmlns="${main}">${shared}</sst>`),
    'xl/worksheets/sheet1.xml': strToU8(`<worksheet xmlns="${main}"><sheetData>${sheet}</sheetData></worksheet>`),
  });
}

const counts = process.argv.slice(2).map(Number);
for (const lines of counts.length > 0 ? counts : [10000, 100000]) {
  const rows = classOf(lines);
  for (const [format, make] of [['text', asText], ['ODS', asOds], ['xlsx', asXlsx]]) {
    const bytes = make(rows);
    const file = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    const begun = performance.now();
    const read = readDownloads([file], Papa);
    const seconds = (performance.now() - begun) / 1000;
    console.log(`${String(lines).padStart(7)} lines, ${format.padEnd(4)} ` +
                `(${(bytes.length / 1e6).toFixed(1)} MB): read in ${seconds.toFixed(2)} s, ` +
                `${read.problem || `${read.records.length} attempts`}`);
  }
}
