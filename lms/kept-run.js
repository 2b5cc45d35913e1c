// The run as the platform keeps it in suspend_data: squeezed to fit, and read back.
// SCORM 1.2's size of suspend_data, which strict platforms enforce.
const suspendDataLimit = 4096;
// What kept runs look like: 2 counts the judged answers already recorded; 1 did not.
const keptVersion = 2;

// The same number in fewer characters: leading zeros of the whole part and of the exponent,
// trailing zeros of the fraction go. The value is the same to the last digit, so the program
// reads the same number from it.
function shortestSame(entry) {
  const parts = /^([-+]?)(\d*)(?:\.(\d*))?(?:([eE])([-+]?)(\d+))?$/.exec(entry);
  if (!parts || (parts[2] === '' && (parts[3] || '') === '')) {
    return entry;
  }
  const [, sign, whole, fraction = '', mark, exponentSign, exponent] = parts;
  const wholeDigits = whole.replace(/^0+/, '');
  const fractionDigits = fraction.replace(/0+$/, '');
  let number = sign + (wholeDigits || '0') + (fractionDigits ? '.' + fractionDigits : '');
  if (mark) {
    number += 'e' + exponentSign + (exponent.replace(/^0+/, '') || '0');
  }
  return number;
}

// The run as suspend_data: its lines (a number in their place stands for so many refused
// answers left out), the pauses served, whether it ended, its language, how many judged
// answers the platform has had, and how many interactions the attempt holds (a platform may
// count them wrong on resuming; see the session). Whole if it fits. Else every line the program has read is
// cut down to what the program judged in it: each accepted answer as the number it read,
// each refusal counted; lines typed ahead and not yet read stay as typed. If it still does
// not fit, lines go from the end, and the run says that its position was lost.
export function encodeRun(record, entries, recorded, interactions) {
  const kept = { v: keptVersion, language: record.language, lines: record.lines,
                 pauses: record.pauses, ended: record.ended, recorded, interactions };
  const whole = JSON.stringify(kept);
  if (whole.length <= suspendDataLimit) {
    return whole;
  }
  const lines = [];
  const holdsAnAnswer = [];
  function count(refused) {
    if (typeof lines[lines.length - 1] === 'number') {
      lines[lines.length - 1] += refused;
    } else {
      lines.push(refused);
      holdsAnAnswer.push(false);
    }
  }
  record.lines.forEach((line, index) => {
    if (typeof line === 'number') {
      count(line);
      return;
    }
    const read = entries[index];
    if (!read) {
      lines.push(line);
      holdsAnAnswer.push(false);
      return;
    }
    let words = [];
    const flush = () => {
      if (words.length > 0) {
        lines.push(words.join(' '));
        holdsAnAnswer.push(true);
        words = [];
      }
    };
    // An entry judged more than once (an integer and what followed its digits) is kept as
    // typed unless every judgment refused it.
    for (const entry of read) {
      const verdicts = entry.verdicts;
      if (verdicts.length > 0 && !verdicts.includes('accepted')) {
        flush();
        count(verdicts.length);
      } else if (verdicts.length === 1) {
        words.push(shortestSame(entry.text));
      } else if (verdicts.length > 1 || !entry.discarded) {
        words.push(entry.text);
      }
    }
    flush();
  });
  const squeezed = { ...kept, lines };
  let text = JSON.stringify(squeezed);
  while (text.length > suspendDataLimit && lines.length > 0) {
    lines.pop();
    if (holdsAnAnswer.pop()) {
      squeezed.lost = true;
    }
    text = JSON.stringify(squeezed);
  }
  return text;
}

// A kept run read back, or null when it cannot be replayed as it is (in a language this page
// does not have, say).
export function decodeRun(text, isLanguage) {
  try {
    const kept = JSON.parse(text);
    const usable = kept && (kept.v === 1 || kept.v === keptVersion) &&
      Array.isArray(kept.lines) &&
      kept.lines.every((line) => typeof line === 'string' ||
                                 (Number.isSafeInteger(line) && line > 0)) &&
      Number.isSafeInteger(kept.pauses) && kept.pauses >= 0 && typeof kept.ended === 'boolean' &&
      isLanguage(kept.language) &&
      (kept.v === 1 || (Number.isSafeInteger(kept.recorded) && kept.recorded >= 0)) &&
      (kept.interactions === undefined ||
       (Number.isSafeInteger(kept.interactions) && kept.interactions >= 0));
    if (!usable) {
      return null;
    }
    // A run kept before the count: everything replayed was recorded already. One kept before
    // the interactions were counted leaves the platform's count as it is.
    return { ...kept, recorded: kept.v === 1 ? null : kept.recorded, lost: kept.lost === true,
             interactions: kept.interactions === undefined ? null : kept.interactions };
  } catch (error) {
    return null;
  }
}
