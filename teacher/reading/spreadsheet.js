// The report's ODS and Excel downloads, and either as a spreadsheet saves it again: the first
// sheet's rows as the texts of their cells, as the text download has them.
//
// Moodle writes each cell by what it holds: a number (what a student typed, if it is one) as a
// number, a text starting with "=" or "@" as a formula, anything else as a text. A formula is
// read back as it was typed ("=1+1"), never as its value; a number as ODS keeps it where its
// shown text is that number (Moodle's "7.20"), else in its shortest form (an .xlsx holds 7.2).
import { strFromU8, unzipSync } from 'fflate';
import { Parser } from 'saxen';

// No part of a report comes near: a larger one is a zip made to fill the memory.
const largestPart = 512 * 1024 * 1024;

const localName = (name) => name.slice(name.indexOf(':') + 1);
// An attribute by its local name (the prefixes differ from writer to writer).
const attribute = (node, name) => node.attributes()[name];

// A sheet's size in the spreadsheets that write these files: no repeat reaches past it, however
// many times a crafted file asks for a row or a cell again. And the cells of the biggest class
// the page reads (300,000 attempts of 40 columns, 12 million cells) and more: a sheet of more
// is no report, and is not unfolded until the memory gives out.
const sheetRows = 1048576;
const sheetColumns = 16384;
const mostCells = 20000000;
const tooBig = new Error('more cells than any report');

// Rows as they come, cell by cell, with runs of empty cells (which a spreadsheet repeats up to
// its last column) kept only where something follows them, and empty rows left out.
function rowMaker() {
  const rows = [];
  let row = null;
  let emptyCells = 0;
  let cells = 0;
  const count = (more) => {
    cells += more;
    if (cells > mostCells) {
      throw tooBig;
    }
  };
  return {
    startRow() {
      row = [];
      emptyCells = 0;
    },
    cell(text, times = 1) {
      if (text === '') {
        emptyCells += times;
        return;
      }
      const before = Math.min(emptyCells, sheetColumns - row.length);
      count(before + Math.min(times, sheetColumns - row.length - before));
      row.length += before;
      row.fill('', row.length - before);
      const copies = Math.min(times, sheetColumns - row.length);
      row.length += copies;
      row.fill(text, row.length - copies);
      emptyCells = 0;
    },
    endRow(times = 1) {
      const copies = row.length > 0 ? Math.min(times, sheetRows - rows.length) : 0;
      count(row.length * Math.max(0, copies - 1));
      for (let copy = 0; copy < copies; copy += 1) {
        rows.push(copy === 0 ? row : row.slice());
      }
    },
    rows,
  };
}

// An XML part read with saxen, each element's start, text and end handed on by local name;
// an element's attributes (by local name, decoded) may be asked for at its start. What is not
// well-formed is no spreadsheet's: it throws.
function walk(xml, { open = () => {}, text = () => {}, close = () => {} }) {
  const parser = new Parser();
  // The elements open, so that one cut short is known.
  const opened = [];
  parser.on('openTag', (qualifiedName, attributesOf, decode, selfClosing) => {
    // Read only where asked for: most elements' attributes never are.
    let attributes = null;
    const node = {
      attributes() {
        if (attributes === null) {
          attributes = {};
          for (const [qualified, value] of Object.entries(attributesOf())) {
            attributes[localName(qualified)] = value.includes('&') ? decode(value) : value;
          }
        }
        return attributes;
      },
    };
    const name = localName(qualifiedName);
    open(name, node);
    if (selfClosing) {
      close(name);
    } else {
      opened.push(name);
    }
  });
  parser.on('closeTag', (name, decode, selfClosing) => {
    if (!selfClosing) {
      close(opened.pop());
    }
  });
  parser.on('text', (value, decode) => text(value.includes('&') ? decode(value) : value));
  parser.on('cdata', (value) => text(value));
  const fail = (error) => {
    throw error;
  };
  parser.on('error', fail);
  parser.on('warn', fail);
  parser.parse(xml);
  // A part cut short ends with elements still open.
  if (opened.length > 0) {
    throw new Error('unclosed elements');
  }
}

// A number as Moodle's ODS holds it: the text shown where that is the number, else the value's
// shortest form.
function numberText(value, shown) {
  const number = Number(value);
  if (value === undefined || Number.isNaN(number)) {
    return shown;
  }
  return shown !== '' && Number(shown) === number ? shown : String(number);
}

// The first table of an ODS content.xml.
function odsRows(xml) {
  const made = rowMaker();
  let tables = 0;
  let inTable = false;
  let rowRepeated = 1;
  let cell = null;
  let paragraphs = 0;
  walk(xml, {
    open(name, node) {
      if (name === 'table' && !inTable && tables === 0) {
        inTable = true;
      } else if (!inTable) {
        return;
      }
      if (name === 'table-row') {
        made.startRow();
        rowRepeated = Number(attribute(node, 'number-rows-repeated') || 1);
      } else if (name === 'table-cell' || name === 'covered-table-cell') {
        cell = { formula: attribute(node, 'formula'), type: attribute(node, 'value-type'),
                 value: attribute(node, 'value'),
                 repeated: Number(attribute(node, 'number-columns-repeated') || 1), text: '' };
        paragraphs = 0;
      } else if (cell && name === 'p') {
        cell.text += paragraphs > 0 ? '\n' : '';
        paragraphs += 1;
      } else if (cell && name === 's') {
        cell.text += ' '.repeat(Number(attribute(node, 'c') || 1));
      } else if (cell && name === 'tab') {
        cell.text += '\t';
      } else if (cell && name === 'line-break') {
        cell.text += '\n';
      }
    },
    text(text) {
      if (cell) {
        cell.text += text;
      }
    },
    close(name) {
      if (!inTable) {
        return;
      }
      if (name === 'table') {
        inTable = false;
        tables += 1;
      } else if (name === 'table-row') {
        made.endRow(rowRepeated);
      } else if ((name === 'table-cell' || name === 'covered-table-cell') && cell) {
        const { formula, type, value } = cell;
        const text = formula !== undefined ? formula.replace(/^[a-z]+:(?=[=@])/, '')
          : ['float', 'percentage', 'currency'].includes(type) ? numberText(value, cell.text)
            : cell.text;
        made.cell(text, cell.repeated);
        cell = null;
      }
    },
  });
  return made.rows;
}

// "AB12" is column 27 (from 0).
function columnOf(reference) {
  let column = 0;
  for (const letter of /^[A-Z]*/.exec(reference)[0]) {
    column = column * 26 + letter.charCodeAt(0) - 64;
  }
  return column - 1;
}

// The texts of an .xlsx's shared strings: each item's text runs, without their phonetic
// readings.
function sharedStrings(xml) {
  const strings = [];
  let item = null;
  let inText = false;
  let phonetic = 0;
  walk(xml, {
    open(name) {
      if (name === 'si') {
        item = '';
      } else if (name === 'rPh') {
        phonetic += 1;
      } else if (name === 't' && item !== null && phonetic === 0) {
        inText = true;
      }
    },
    text(text) {
      if (inText) {
        item += text;
      }
    },
    close(name) {
      if (name === 'si') {
        strings.push(item);
        item = null;
      } else if (name === 'rPh') {
        phonetic -= 1;
      } else if (name === 't') {
        inText = false;
      }
    },
  });
  return strings;
}

// A row's or a column's place, which no sheet has past its size.
function within(place, size) {
  if (!(place >= 0 && place < size)) {
    throw tooBig;
  }
  return place;
}

// An .xlsx sheet's rows, each cell at the column its reference names.
function xlsxRows(xml, strings) {
  const rows = [];
  let row = null;
  let cell = null;
  let field = null;
  walk(xml, {
    open(name, node) {
      if (name === 'row') {
        const number = Number(attribute(node, 'r'));
        row = [];
        rows[within(Number.isInteger(number) && number > 0 ? number - 1 : rows.length, sheetRows)] =
          row;
      } else if (name === 'c' && row) {
        const reference = attribute(node, 'r');
        const column = within(reference ? columnOf(reference) : row.length, sheetColumns);
        cell = { column, type: attribute(node, 't'), value: '', formula: null, inline: '' };
      } else if (cell && ['v', 'f', 't'].includes(name)) {
        field = name;
        if (name === 'f') {
          cell.formula = '';
        }
      }
    },
    text(text) {
      if (cell && field === 'v') {
        cell.value += text;
      } else if (cell && field === 'f') {
        cell.formula += text;
      } else if (cell && field === 't') {
        cell.inline += text;
      }
    },
    close(name) {
      if (name === 'c' && cell) {
        row[cell.column] = cellText(cell, strings);
        cell = null;
      } else if (name === field) {
        field = null;
      }
    },
  });
  return rows.filter((cells) => cells && cells.some((text) => text))
    .map((cells) => Array.from(cells, (text) => text ?? ''));
}

function cellText(cell, strings) {
  if (cell.formula) {
    return `=${cell.formula}`;
  }
  switch (cell.type) {
    case 's':
      return strings[Number(cell.value)] ?? '';
    case 'inlineStr':
      return cell.inline;
    case 'str':
    case 'e':
      return cell.value;
    case 'b':
      return cell.value === '1' ? 'TRUE' : 'FALSE';
    default:
      return cell.value === '' ? '' : numberText(cell.value, '');
  }
}

// The path of the workbook's first sheet, from the workbook and its relationships.
function firstSheetPath(workbook, relationships) {
  let id = null;
  walk(workbook, {
    open(name, node) {
      if (name === 'sheet' && id === null) {
        id = attribute(node, 'id');
      }
    },
  });
  let target = null;
  walk(relationships || '<Relationships/>', {
    open(name, node) {
      if (name === 'Relationship' && attribute(node, 'Id') === id) {
        target = attribute(node, 'Target');
      }
    },
  });
  if (!target) {
    return 'xl/worksheets/sheet1.xml';
  }
  return target.startsWith('/') ? target.slice(1) : `xl/${target}`;
}

export const isZip = (bytes) => bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 &&
  bytes[3] === 0x04;

// The rows of an ODS or .xlsx file, or the reason it is neither: 'zip' (another archive),
// 'unreadable' (a spreadsheet that cannot be read).
export function spreadsheetRows(bytes) {
  let parts;
  try {
    parts = unzipSync(bytes, { filter: (file) => file.originalSize <= largestPart &&
      /^(mimetype|content\.xml|xl\/.*\.xml|xl\/_rels\/workbook\.xml\.rels)$/.test(file.name) });
  } catch (error) {
    return { problem: 'unreadable' };
  }
  const text = (name) => (parts[name] ? strFromU8(parts[name]) : null);
  try {
    if (text('mimetype') === 'application/vnd.oasis.opendocument.spreadsheet' &&
        parts['content.xml']) {
      return { rows: odsRows(text('content.xml')) };
    }
    if (parts['xl/workbook.xml']) {
      const sheet = firstSheetPath(text('xl/workbook.xml'),
                                   text('xl/_rels/workbook.xml.rels'));
      if (!parts[sheet]) {
        return { problem: 'unreadable' };
      }
      const strings = parts['xl/sharedStrings.xml'] ? sharedStrings(text('xl/sharedStrings.xml'))
        : [];
      return { rows: xlsxRows(text(sheet), strings) };
    }
  } catch (error) {
    return { problem: error === tooBig ? 'tooBig' : 'unreadable' };
  }
  return { problem: 'zip' };
}
