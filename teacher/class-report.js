// The class report's page: the files read (in a worker), what is drawn of them, and the language.
// (Moodle's Interactions report of the verifier's SCORM activity, its text download, read by
// reading/. The files are read in this tab only; nothing is sent or stored.)
import { element, renderChart, renderSteps, renderSummary } from './class-report-draw.js';
import { parser, parserScript } from './class-report-parser.js';
import { renderHelp, renderNote, renderStudents, renderTyped, studentsCsv,
         table } from './class-report-students.js';
import { answerTo } from './class-report-worker.js';
import { firstBytes, zeroFilled } from './reading/downloads.js';
import { language, texts, useWords, words } from './class-report-words.js';

// What is drawn: the screenful of the class last worked out, the names of the files it was
// read from, and what the page asks for.
let drawn = null;
let filesRead = [];
let drawings = 0;
const viewChosen = () => document.querySelector('input[name="attempts"]:checked');
function view() {
  return viewChosen().value;
}
function request(every = false) {
  return { view: view(), sortedBy: table.sortedBy, from: table.shownFrom, language, every };
}

function render() {
  if (!drawn) {
    return;
  }
  renderSummary(drawn);
  renderNote(drawn, filesRead);
  renderHelp(drawn);
  renderTyped(drawn);
  renderSteps(drawn.counts);
  renderChart(drawn.counts);
  renderStudents(drawn);
  element('results').hidden = false;
  drawings += 1;
  element('results').dataset.drawn = String(drawings);
}

// The class as the page asks for it now, worked out where it is kept, then drawn; the answer
// to an earlier question, come late, is not drawn.
let asked = 0;
function redraw(then) {
  if (!drawn) {
    return;
  }
  asked += 1;
  const thisQuestion = asked;
  classKept.draw(request()).then((answer) => {
    if (thisQuestion === asked && !answer.problem) {
      drawn = answer;
      render();
      if (then) {
        then();
      }
    }
  });
}

let problem = null;
function refuse(reason) {
  drawn = null;
  problem = reason;
  element('results').hidden = true;
  tell('');
  element('message').textContent = words[problem];
}
// What a screen reader is told once the class is drawn: what was read, or what is shown now.
function tell(news) {
  element('spoken').textContent = news;
}
const readNews = () => words.readSpoken(filesRead.join(', '), drawn.students, drawn.attempts);
const viewNews = () => words.viewSpoken(viewChosen().nextElementSibling.textContent,
  table.sortedBy === 'name' ? words.sortByName : words.sortByProgress, drawn.students,
  drawn.attempts);
// The class read, or the reason it is none.
function show(answer) {
  if (answer.problem) {
    refuse(answer.problem);
    return;
  }
  problem = null;
  drawn = answer;
  element('message').textContent = '';
  render();
  tell(readNews());
}

// The class is read and kept away from the page's thread, so that a big class's file leaves
// the page answering: in a worker made from the parser's script and this page's own (nothing is
// fetched), which works out each screenful the page draws (class-report-worker.js). Where no
// worker can be had, the page reads and keeps the class itself, in the same way.
const workerScript = () => `${parserScript()}\n${element('report-script').textContent}`;
const classKept = {
  worker: null,
  kept: null,
  answers: [],
  ask(message) {
    if (this.worker === null) {
      this.worker = new Worker(URL.createObjectURL(new Blob([workerScript()], { type: 'text/javascript' })));
      this.worker.onmessage = (event) => this.answers.shift().resolve(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.worker = null;
        this.answers.splice(0).forEach((answer) => answer.reject(event));
      };
    }
    return new Promise((resolve, reject) => {
      this.answers.push({ resolve, reject });
      this.worker.postMessage(message);
    });
  },
  inPage(message) {
    const { kept, answer } = answerTo(message, this.kept, parser());
    this.kept = kept;
    return answer;
  },
  // Read the files, and the first screenful.
  read(files) {
    try {
      return this.ask({ files, request: request() }).catch(() => this.inPage({ files, request: request() }));
    } catch (error) {
      return Promise.resolve(this.inPage({ files, request: request() }));
    }
  },
  draw(asked) {
    return this.worker ? this.ask({ request: asked }).catch(() => ({ problem: 'unreadable' }))
      : Promise.resolve(this.kept ? this.inPage({ request: asked }) : { problem: 'unreadable' });
  },
};

const largestReport = 512 * 1024 * 1024;

// Only the last files chosen are shown, however the readings of earlier ones end (and so
// is the last screenful asked for: see redraw).
function open(files) {
  if (!files || files.length === 0) {
    return;
  }
  asked += 1;
  const thisQuestion = asked;
  const latest = (action) => (value) => {
    if (thisQuestion === asked) {
      action(value);
    }
  };
  table.shownFrom = 0;
  // A file bigger than any report (a million lines are 300 MB) is not read whole: its first
  // bytes tell whether it is a download that failed (zero bytes) or something else.
  const huge = [...files].find((file) => file.size > largestReport);
  if (huge) {
    huge.slice(0, firstBytes).arrayBuffer()
      .then((head) => (zeroFilled(new Uint8Array(head)) ? 'zeros' : 'tooBig'))
      .then(latest(refuse), latest(() => refuse('unreadable')));
    return;
  }
  const names = [...files].map((file) => file.name);
  Promise.all([...files].map((file) => file.arrayBuffer()))
    .then((buffers) => classKept.read(buffers))
    .then(latest((answer) => {
      filesRead = names;
      show(answer);
    }), latest(() => refuse('unreadable')));
}

function useLanguage(chosen) {
  useWords(chosen);
  document.documentElement.lang = chosen;
  document.title = words.title;
  for (const [id, key] of [['heading', 'heading'], ['privacy', 'privacy'],
    ['drop-heading', 'dropHeading'], ['how', 'how'], ['file-label', 'fileLabel'], ['or', 'or'],
    ['attempts-legend', 'attemptsLegend'], ['attempts-best', 'attemptsBest'],
    ['attempts-first', 'attemptsFirst'], ['attempts-last-completed', 'attemptsLastCompleted'],
    ['attempts-latest', 'attemptsLatest'],
    ['attempts-all', 'attemptsAll'], ['save', 'save'], ['print', 'print'],
    ['class-heading', 'classHeading'], ['steps-heading', 'stepsHeading'],
    ['help-heading', 'helpHeading'], ['typed-heading', 'typedHeading'],
    ['previous', 'previous'], ['next', 'next'],
    ['students-heading', 'studentsHeading']]) {
    element(id).textContent = words[key];
  }
  for (const button of document.querySelectorAll('#languages button')) {
    button.setAttribute('aria-pressed', String(button.dataset.language === chosen));
  }
  const hash = chosen === 'pl' ? '' : '#' + chosen;
  if (location.hash !== hash) {
    try {
      history.replaceState(null, '', location.pathname + location.search + hash);
    } catch (error) {
      // An address that cannot change: the language still does.
    }
  }
  element('message').textContent = problem ? words[problem] : '';
  // The words at once; the order of the names, which follows the language, when it comes.
  render();
  redraw();
}

// The language the address asks for (#en), else Polish.
const languageOfAddress = () => {
  const asked = location.hash.slice(1);
  return Object.keys(texts).includes(asked) ? asked : 'pl';
};

// The page is painted first, as its markup has it (in Polish), and set up just after: its
// script would otherwise hold that paint back. Where the address asks for another language,
// the first paint must show it, so there the page is set up at once. A tab opened in the
// background paints nothing until it is shown, so there it is set up soon.
export function startPage() {
  const languageAsked = languageOfAddress();
  if (languageAsked !== 'pl') {
    setUpPage(languageAsked);
  } else if (document.visibilityState === 'hidden') {
    setTimeout(() => setUpPage(languageAsked), 0);
  } else {
    requestAnimationFrame(() => setTimeout(() => setUpPage(languageAsked), 0));
  }
}

// The page's handlers, and its words in the language asked for.
function setUpPage(languageAsked) {
  const fileInput = element('file-input');
  fileInput.replaceWith(fileInput.content.cloneNode(true));
  element('file').addEventListener('change', () => {
    open(element('file').files);
    // The same file chosen again (changed since) is read again.
    element('file').value = '';
  });
  const drop = element('drop');
  for (const name of ['dragenter', 'dragover']) {
    document.addEventListener(name, (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
  }
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    open(event.dataTransfer && event.dataTransfer.files);
  });
  for (const radio of document.querySelectorAll('input[name="attempts"]')) {
    radio.addEventListener('change', () => {
      table.shownFrom = 0;
      redraw(() => tell(viewNews()));
    });
  }
  element('students').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-sort]');
    if (button) {
      table.sortedBy = button.dataset.sort;
      table.shownFrom = 0;
      redraw(() => {
        element('students').querySelector(`button[data-sort="${table.sortedBy}"]`).focus();
        tell(viewNews());
      });
    }
  });
  let savedFile = null;
  // Every row, however many, in the order shown.
  element('save').addEventListener('click', () => {
    if (!drawn) {
      return;
    }
    classKept.draw(request(true)).then((every) => {
      if (every.problem) {
        return;
      }
      if (savedFile) {
        URL.revokeObjectURL(savedFile);
      }
      savedFile = URL.createObjectURL(new Blob([studentsCsv(every)], { type: 'text/csv;charset=utf-8' }));
      const link = document.createElement('a');
      link.href = savedFile;
      link.download = words.fileName;
      document.body.append(link);
      link.click();
      link.remove();
    });
  });
  // Every row on paper, however many: asked for first, then printed (the browser's own print
  // command, which cannot wait, prints a big class's rows shown, and says which).
  element('print').addEventListener('click', () => {
    if (!drawn) {
      return;
    }
    classKept.draw(request(true)).then((every) => {
      if (!every.problem) {
        drawn = every;
      }
      window.print();
    });
  });
  for (const [id, step] of [['previous', -1], ['next', 1]]) {
    element(id).addEventListener('click', () => {
      table.shownFrom = Math.max(0, table.shownFrom + step * drawn.rowsPerPage);
      redraw(() => element(id).focus());
    });
  }
  window.addEventListener('beforeprint', () => {
    table.printing = true;
    render();
  });
  window.addEventListener('afterprint', () => {
    table.printing = false;
    render();
  });
  for (const button of document.querySelectorAll('#languages button')) {
    button.addEventListener('click', () => useLanguage(button.dataset.language));
  }
  window.addEventListener('hashchange', () => useLanguage(languageOfAddress()));
  useLanguage(languageAsked);
}
