// What the page shows: the transcript as it grows, the state of the run, and its end.
import { afterNextPaint, again, controls, ended, endedText, entry, form, notice, print, save, scroller,
         spoken, stateLine, summary, transcript } from './elements.js';
import { words } from './language.js';
import { lms } from './platform.js';

export function promptOutsideReading() {
  return words.answer;
}

export function setState(state, said) {
  document.body.dataset.state = state;
  stateLine.textContent = said;
  showLatest();
}

// What a screen reader is told, apart from the transcript, which it would read again whole at
// every addition: each text the program writes, once, in a paragraph of its own in a live
// region, all that one task wrote together. The region keeps only the latest few, so that it
// never grows into a second transcript.
// A text in another language than the page's is spoken in its own (lang).
let unspoken = '';
let unspokenLanguage = '';
export function speak(text, lang = '') {
  if (!unspoken) {
    setTimeout(sayUnspoken);
  }
  unspoken += text;
  unspokenLanguage = lang;
}
function sayUnspoken() {
  const text = unspoken.trim();
  unspoken = '';
  if (text) {
    const said = document.createElement('p');
    said.textContent = text;
    if (unspokenLanguage) {
      said.lang = unspokenLanguage;
    }
    spoken.append(said);
    while (spoken.childElementCount > 3) {
      spoken.firstChild.remove();
    }
  }
}

// The transcript's last line, as it grows: the prompt a reading waits at. Each text is
// spoken, unless quiet (a kept run replayed, the student's own entry, already heard).
export let lastLine = '';
export function show(text, className, quiet) {
  if (!quiet) {
    speak(text);
  }
  const end = text.lastIndexOf('\n');
  lastLine = end < 0 ? lastLine + text : text.slice(end + 1);
  const node = className ? document.createElement('span') : document.createTextNode(text);
  if (className) {
    node.className = className;
    node.textContent = text;
  }
  transcript.appendChild(node);
  if (controlsAwaited) {
    controlsAwaited = false;
    afterNextPaint(revealControls);
  }
  showLatest();
}

// The entry line comes just after the first run's first words, not before: the set-up and
// layout of its controls, costly in a page just opened, hold back neither the program's start
// nor the paint of its first words.
let controlsAwaited = false;
export function awaitControls() {
  controlsAwaited = true;
}
function revealControls() {
  controls.hidden = false;
  if (!form.hidden) {
    entry.focus();
  }
  showLatest();
}

// The latest text in view, once a frame however much is shown at once: reading the layout
// after every line would make a long replay take time in the square of its length. Where the
// page itself scrolls (narrow screens, large text), so does the page.
let latestShownSoon = false;
export function showLatest() {
  if (latestShownSoon) {
    return;
  }
  latestShownSoon = true;
  requestAnimationFrame(() => {
    latestShownSoon = false;
    scroller.scrollTop = scroller.scrollHeight;
    document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight;
  });
}

// A new run's transcript: empty.
export function clearTranscript() {
  transcript.textContent = '';
  showSummary([]);
  lastLine = '';
}

// The transcript without its last line, however the program's writes cut it.
export function dropLastLine() {
  for (let node = transcript.lastChild; node; node = transcript.lastChild) {
    const end = node.textContent.lastIndexOf('\n');
    if (end >= 0) {
      node.textContent = node.textContent.slice(0, end + 1);
      break;
    }
    node.remove();
  }
  lastLine = '';
}

export function currentPrompt() {
  return lastLine.trim() || promptOutsideReading();
}

// The end of a run, or of a kept run shown read-only: the entry line gives way to the
// closing words and buttons. "Run again" only where a new run may start.
// A screen reader is told the end, and what follows the transcript.
export function showEnd(text, runAgain) {
  controlsAwaited = false;
  controls.hidden = false;
  form.hidden = true;
  ended.hidden = false;
  endedText.textContent = text;
  again.hidden = !runAgain;
  setState('ended', '');
  showLatest();
  scroller.focus();
  speak('\n' + text + '\n' + words.below + [summary, again, save, print]
    .filter((part) => !part.hidden).map((part) => (part.caption || part).textContent)
    .join(', ') + '.');
}

// The answers accepted, step by step, and the day: a table below the transcript, and the same
// at the end of the transcript saved.
let summarised = [];
export function showSummary(accepted) {
  summarised = accepted.length ? [[words.summary + ', ' + new Date().toLocaleDateString(words.locale)],
                                  words.summaryColumns, ...accepted] : [];
  const [[title], ...rows] = summarised.length ? summarised : [['']];
  const caption = document.createElement('caption');
  caption.textContent = title;
  summary.replaceChildren(caption, ...rows.map((cells, i) => {
    const row = document.createElement('tr');
    for (const text of cells) {
      const cell = document.createElement(i ? 'td' : 'th');
      cell.textContent = text;
      row.append(cell);
    }
    return row;
  }));
  summary.hidden = !summarised.length;
}
export const summaryText = () => summarised.map((cells) => '\n' + cells.join('\t')).join('');

// In review or browse, the attempt is only shown; a finished run opened again may be
// followed by a run of practice, which the platform does not record.
export function showReadOnlyEnd() {
  showEnd(words.review, !lms.reviewing);
}

export function showNothing(text) {
  controls.hidden = false;
  form.hidden = true;
  notice.textContent = text;
  setState('ended', '');
}
