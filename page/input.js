// What the student does on the page: the entry line, keys and taps, and the buttons at the end.
import { again, byId, entry, form, notice, print, save, scroller, transcript } from './elements.js';
import { words } from './language.js';
import { showLatest, summaryText } from './view.js';

// The line typed is taken by Enter or the button, never by the form's submission: a frame
// sandboxed without forms blocks that. The form's own submission, where it happens, does the
// same once.
function enterLine(run) {
  if (document.body.dataset.state === 'key' || form.hidden || !run) {
    return;
  }
  run.enter(entry.value);
  entry.value = '';
}

// The handlers, once the page is set up. runs: the page's run (current(), null before the
// first) and what starts a new one (start(null)).
export function listenToTheStudent(runs) {
  entry.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      enterLine(runs.current());
    }
  });
  byId('submit').addEventListener('click', (event) => {
    event.preventDefault();
    enterLine(runs.current());
    entry.focus();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    enterLine(runs.current());
  });

  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
    'ScrollLock', 'OS', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock']);
  const pressed = () => {
    const run = runs.current();
    return run !== null && run.press();
  };
  document.addEventListener('keydown', (event) => {
    if (!modifiers.has(event.key) && pressed()) {
      event.preventDefault();
    }
  }, true);
  document.addEventListener('pointerdown', (event) => {
    if (pressed()) {
      event.preventDefault();
    }
  }, true);

  // Focus stays in the entry line, so that nobody has to tap around.
  document.addEventListener('click', (event) => {
    if (!form.hidden && !event.target.closest('button, input, a')) {
      entry.focus();
    }
  });

  // A phone turned, a keyboard shown or a zoom, or the footer grown by a question or a notice:
  // the latest text stays in view.
  window.addEventListener('resize', showLatest);
  new ResizeObserver(showLatest).observe(scroller);

  again.addEventListener('click', () => {
    notice.textContent = '';
    runs.start(null);
  });
  // The transcript as a UTF-8 text file, with the summary below it, made in memory: nothing
  // leaves the device.
  let savedFile = null;
  save.addEventListener('click', () => {
    if (savedFile) {
      URL.revokeObjectURL(savedFile);
    }
    savedFile = URL.createObjectURL(
      new Blob([transcript.innerText + summaryText()], { type: 'text/plain;charset=utf-8' }));
    const link = document.createElement('a');
    link.href = savedFile;
    link.download = words.fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
  });
  print.addEventListener('click', () => window.print());
}
