// A download's bytes as text, and its text as rows.

// The text of a file: UTF-16 where it begins with its mark (a spreadsheet's "Unicode text"),
// else UTF-8 (Moodle's download), else Windows-1250 (text saved by a Polish Windows).
export function decoded(bytes) {
  if (bytes[0] === 0xFF && bytes[1] === 0xFE) {
    return new TextDecoder('utf-16le').decode(bytes);
  }
  if (bytes[0] === 0xFE && bytes[1] === 0xFF) {
    return new TextDecoder('utf-16be').decode(bytes);
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (error) {
    return new TextDecoder('windows-1250').decode(bytes);
  }
}

// Moodle escapes the responses as HTML, even in its download.
export function unescaped(text) {
  return text.replace(/&(quot|#0*39|apos|lt|gt|amp);/g, (whole, name) => (
    { quot: '"', apos: "'", lt: '<', gt: '>', amp: '&' }[name] || "'"));
}

// The report's rows, parsed by Papa (Papa Parse), or the reason it is no report of ours (a key
// of texts). Moodle's download is tab-separated; re-saved by a spreadsheet it may be separated
// by ';' or ',' (the header line, which holds no answer, tells which), and may end every line
// in an empty field.
export function parse(text, Papa) {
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
  const width = headerWidth(rows[0]);
  // Moodle writes every row whole: a shorter one, or a quote left open, is a file cut short.
  if (parsed.errors.some((error) => error.code === 'MissingQuotes') ||
      rows.some((row) => row.length < width)) {
    return { problem: rows.length > 1 ? 'cut' : 'notReport' };
  }
  return { rows: rows.map((row) => row.slice(0, width)) };
}

// The header's columns, without the empty ones a spreadsheet may add at its end.
function headerWidth(header) {
  let width = header.length;
  while (width > 1 && header[width - 1].trim() === '') {
    width -= 1;
  }
  return width;
}

// A sheet's rows as the text download has them: each as wide as the header. A spreadsheet
// keeps no empty cells at a row's end.
export function sheetRows(rows) {
  if (rows.length === 0) {
    return { problem: 'empty' };
  }
  const width = headerWidth(rows[0]);
  return { rows: rows.map((row) => Array.from({ length: width }, (unused, at) => row[at] ?? '')) };
}
