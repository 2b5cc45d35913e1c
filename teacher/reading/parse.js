// A download's bytes as text, and its text as rows.

// The text of a file: UTF-16 where it begins with its mark (a spreadsheet's "Unicode text"),
// else UTF-8 (Moodle's download), else Windows-1250 (text saved by a Polish Windows). A
// spreadsheet's own file is kept as its first bytes, for the checks to name.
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
    const start = Array.from(bytes.subarray(0, 8), (byte) => String.fromCharCode(byte)).join('');
    return /^(PK\u0003\u0004|\u00d0\u00cf\u0011\u00e0)/.test(start)
      ? start : new TextDecoder('windows-1250').decode(bytes);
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
