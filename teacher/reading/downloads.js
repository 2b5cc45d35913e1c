// Reading Moodle's Interactions report of the verifier's activity (its text, ODS or Excel
// download, or what a spreadsheet saved of one): pure functions, with no page, so that the same
// code reads a download in the page, in a worker beside it (a big class's file is read there,
// the page answering meanwhile), and under node in the tests. readDownloads(files, Papa) takes
// each file's bytes and the parser (Papa Parse), and gives the class, or the reason it is none;
// digest (counting.js) works out what the page draws of it.
//
// Moodle writes the report's headers in the teacher's language: the interactions' columns are
// the ones whose headers end in an index (0, 1, 2, ...), each index with the same set of one to
// four columns, whose kinds (question, response, right answer, result) its titles tell
// (columns.js). The columns before them are, in order: the name, the site's identity fields,
// the attempt, its start, its last access, its score and its status.
import { decoded, parse, sheetRows } from './parse.js';
import { readReport } from './report.js';
import { isZip, spreadsheetRows } from './spreadsheet.js';

// How far into a file its first bytes tell what it is.
export const firstBytes = 64 * 1024;
// A file of zero bytes, as a copy or a download that failed leaves one, by its first bytes.
export const zeroFilled = (bytes) => bytes.subarray(0, firstBytes).every((byte) => byte === 0);

// A download's rows, whichever of Moodle's formats it is in (text, ODS or Excel, each perhaps
// saved again by a spreadsheet), or the reason it is no report (a key of the page's texts).
function rowsOf(bytes, Papa) {
  if (bytes.length === 0) {
    return { problem: 'empty' };
  }
  if (isZip(bytes)) {
    const sheet = spreadsheetRows(bytes);
    return sheet.problem ? sheet : sheetRows(sheet.rows);
  }
  // The binary Excel of old (.xls), which Moodle no longer writes.
  if (bytes[0] === 0xD0 && bytes[1] === 0xCF && bytes[2] === 0x11 && bytes[3] === 0xE0) {
    return { problem: 'oldExcel' };
  }
  if (zeroFilled(bytes)) {
    return { problem: 'zeros' };
  }
  return parse(decoded(bytes), Papa);
}

// The downloads read as one class (the Polish and the English activity's, say), or the
// reason one of them cannot be (a key of the page's texts). Never a throw: a file that breaks
// the reading is one that cannot be read.
export function readDownloads(files, Papa) {
  const reads = files.map((bytes) => {
    try {
      const sheet = rowsOf(new Uint8Array(bytes), Papa);
      return sheet.problem ? sheet : readReport(sheet.rows);
    } catch (error) {
      return { problem: 'unreadable' };
    }
  });
  const failed = reads.find((read) => read.problem);
  if (failed) {
    return failed;
  }
  const { records, repeated } = onceEach(reads.flatMap((read) => read.records));
  return {
    records,
    repeated,
    identityTitles: reads[0].identityTitles,
    answered: reads.some((read) => read.answered),
    rowsLeftOut: reads.reduce((sum, read) => sum + read.rowsLeftOut, 0),
    answersLeftOut: reads.reduce((sum, read) => sum + read.answersLeftOut, 0),
    shared: [...new Set(reads.flatMap((read) => read.shared))],
  };
}

// Each attempt once, however many of the files hold it (the same download chosen twice, or
// downloaded again later): of its copies, the one that got furthest. A student's row that
// says "no attempt" is left where another file holds an attempt of theirs (the other
// activity's), and is one row however many files say it. repeated: the copies left.
function onceEach(all) {
  const attempted = new Set(all.filter((record) => record.attempt !== null)
    .map((record) => record.student));
  const kept = new Map();
  let repeated = 0;
  for (const record of all) {
    if (record.attempt === null && attempted.has(record.student)) {
      continue;
    }
    const key = JSON.stringify([record.student, record.attempt === null ? null
      : [record.activity, record.attempt]]);
    const before = kept.get(key);
    if (before && record.attempt !== null) {
      repeated += 1;
    }
    if (!before || furtherThan(record, before) > 0) {
      kept.set(key, record);
    }
  }
  return { records: [...kept.values()], repeated };
}

function furtherThan(record, other) {
  return Number(record.completed) - Number(other.completed) || record.progress - other.progress;
}
