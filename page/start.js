// The page's start: first paint, set-up, each run, and the course platform's session.
import { afterNextPaint, byId, changeText, controls, ended, entry, form, languages, notice,
         prompt } from './elements.js';
import { listenToTheStudent } from './input.js';
import { keptRun } from './kept-run.js';
import { closeSwitchQuestion, language, languageAsked, listenForLanguageChoice, settleLanguage,
         useLanguage, words } from './language.js';
import { connectPlatform, inPlatform, lms } from './platform.js';
import { compileProgram, programReady, putProgramInPage, runProgram } from './program.js';
import { newRun } from './run-host.js';
import { awaitControls, clearTranscript, promptOutsideReading, setState, show, showEnd,
         showNothing } from './view.js';
import { isLanguage } from './words.js';

// The run on the page, null before the first.
let run = null;
// What the page's handlers may do with it: see it, and start a new one.
const runs = { current: () => run, start: (kept) => start(kept) };

// A new run, or a kept one replayed. readOnly: the kept run only shown.
function start(kept, readOnly) {
  if (!kept) {
    keptRun.clear();
  }
  if (run) {
    run.abandon();
  }
  closeSwitchQuestion();
  clearTranscript();
  entry.value = '';
  ended.hidden = true;
  form.hidden = Boolean(readOnly);
  prompt.textContent = promptOutsideReading();
  setState('starting', '');
  // The first run's entry line comes with its first words; a later run's is there already.
  if (controls.hidden) {
    awaitControls();
  } else if (!readOnly) {
    entry.focus();
  }
  run = newRun(kept, Boolean(readOnly));
  if (lms && !readOnly && lms.recordsNoMore()) {
    notice.textContent = words.notRecorded;
  } else if (lms && !readOnly && lms.standing() === 'unreadable') {
    notice.textContent = words.lmsUnreadable;
  }
  // The program starts once its WebAssembly is compiled (at once after the first run), unless
  // another run has taken this one's place meanwhile. Every run is an instance of its own of
  // the one compiled program.
  const thisRun = run;
  programReady.then((program) => {
    if (run === thisRun) {
      runProgram(thisRun.host, program);
    }
  }, (error) => {
    // A program that cannot be made ready cannot be run again either.
    if (run === thisRun) {
      show(String(error) + '\n', 'diagnostic');
      showEnd(words.ended, false);
    }
  });
}

// The first run, once the program is on its way: the tab's memory read (the language chosen
// before, where the address could not keep it, and the run kept), then the run started. In a
// course platform that only shows the attempt (review, browse, a finished run), the run it
// keeps is shown read-only, and the language stays the run's.
function startFirstRun() {
  putProgramInPage();
  settleLanguage();
  if (lms) {
    lms.ready.then(startFirstRecordedRun);
    return;
  }
  const kept = keptRun.read();
  if (kept && kept.lost) {
    notice.textContent = words.lost;
  }
  start(kept && kept.language === language ? kept : null);
}

// In a course platform, once the page knows what it may write. A page shown again from the
// browser's history, or one whose activity another tab holds, runs nothing: it says where
// to go. One that cannot read the run the platform keeps leaves it as it is, and its run is
// not recorded.
function startFirstRecordedRun() {
  const standing = lms.standing();
  const kept = lms.kept;
  if (standing === 'restored' || standing === 'elsewhere') {
    languages.hidden = true;
    showNothing(words[standing]);
    return;
  }
  if (kept && kept.lost) {
    notice.textContent = words.lost;
  }
  if (lms.replacedUnreadable) {
    notice.textContent = words.lmsReplaced;
  }
  if (lms.readOnly) {
    languages.hidden = true;
    changeText(byId('instructions'), words.review);
    if (kept) {
      start(kept, true);
    } else {
      showNothing(words.nothingKept);
    }
    return;
  }
  start(kept && kept.language === language ? kept : null);
}

// The page's handlers and the course platform's session; returns what starts the first run.
function setUpPage() {
  connectPlatform(() => { notice.textContent = words.lmsTrouble; }, isLanguage);
  listenToTheStudent(runs);
  listenForLanguageChoice(runs);

  // In a course platform: what is there is committed whenever the page is hidden, and the
  // session ends once, when the page goes (pagehide; never unload, which browsers no longer
  // run to its end), where the platform can save then. One page, one session: a page the
  // browser kept whole in its cache and shows again (WebKit does so even for Moodle's player)
  // holds a run the platform may have moved past on another device, so it writes nothing,
  // asks nothing more, and says to open the activity from the course page.
  if (lms) {
    const keepRun = () => {
      if (run && run.tracker) {
        lms.keep(run.tracker, run.record);
      }
    };
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') {
        keepRun();
      }
    });
    window.addEventListener('pagehide', () => {
      lms.leave(run && run.tracker, run && run.record);
    });
    window.addEventListener('pageshow', (event) => {
      if (event.persisted) {
        if (run) {
          run.abandon();
        }
        closeSwitchQuestion();
        languages.hidden = true;
        ended.hidden = true;
        showNothing(words.restored);
      }
    });
  }

  useLanguage(languageAsked());
  return startFirstRun;
}

// The page is painted first, as its markup has it, and set up just after: its script would
// otherwise hold that paint back. Where the first paint must show what the markup does not
// (another language asked for by the address, or a course platform, whose run may be in
// another language), the page is set up at once, and only the program waits for the paint.
// Once painted, the program is decoded, inflated and its compiling begun before anything
// else: the compiling, away from the page's thread, goes on while the page is set up, the
// tab's memory is read and the first run made ready. A tab opened in the background paints
// nothing until it is shown, so there it all starts at once.
const asked = location.hash.slice(1);
const setUpAtOnce = (isLanguage(asked) && asked !== 'pl') || inPlatform();
const firstRun = setUpAtOnce ? setUpPage() : null;
afterNextPaint(() => {
  compileProgram().then(() => (firstRun || setUpPage())());
});
