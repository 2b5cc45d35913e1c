// The page's language: from the kept run, the address or the tab; switched on request.
import { again, byId, changeAttribute, changeText, entry, languages, notice, print, save, scroller,
         switchNo, switchQuestion, switchYes } from './elements.js';
import { lms } from './platform.js';
import { speak } from './view.js';
import { isLanguage, languageKey, pageTexts } from './words.js';

export let language = 'pl';
// Whether the tab's memory of the language has been read: only then is it written.
let languageSettled = false;
export let words = pageTexts.pl;

// The language of the run the platform keeps, else the one asked for by the address (#en,
// #pl), else Polish. The address keeps the language chosen (see useLanguage), so that a reload
// paints in it at once; the tab's memory of it is read only after the first paint, since the
// tab's storage is slow to open (see languageKept).
export function languageAsked() {
  if (lms && lms.kept) {
    return lms.kept.language;
  }
  const fromAddress = location.hash.slice(1);
  return isLanguage(fromAddress) ? fromAddress : 'pl';
}
// The language this tab chose last, where the address could not keep it (a sandboxed frame);
// null when the address asks for one, or in a course platform.
function languageKept() {
  if (lms || isLanguage(location.hash.slice(1))) {
    return null;
  }
  try {
    const kept = sessionStorage.getItem(languageKey);
    return isLanguage(kept) ? kept : null;
  } catch (error) {
    return null;
  }
}
// Once the page has been painted: the language this tab chose before, where the address could not
// keep it, is taken; else the language the page is in is kept in the tab's memory from now on.
export function settleLanguage() {
  const chosenBefore = languageKept();
  languageSettled = true;
  if (chosenBefore && chosenBefore !== language) {
    useLanguage(chosenBefore);
  } else {
    rememberLanguage();
  }
}
function rememberLanguage() {
  try {
    if (!lms) {
      sessionStorage.setItem(languageKey, language);
    }
  } catch (error) {
    // Not kept: a reload starts in the language of the address.
  }
}

// The page in the language chosen: its words, the document's language, the switch, the
// address (so that a reload or a shared link keeps it) and the tab's memory of it.
export function useLanguage(chosen) {
  language = chosen;
  words = pageTexts[chosen];
  changeAttribute(document.documentElement, 'lang', chosen);
  if (document.title !== words.title) {
    document.title = words.title;
  }
  changeText(byId('heading'), words.title);
  changeText(byId('instructions'), words.instructions);
  changeAttribute(scroller, 'aria-label', words.transcript);
  changeText(byId('submit'), words.submit);
  changeText(byId('ended-text'), words.ended);
  changeText(again, words.again);
  changeText(save, words.save);
  changeText(print, words.print);
  for (const button of document.querySelectorAll('#languages button')) {
    changeAttribute(button, 'aria-pressed', String(button.dataset.language === chosen));
  }
  const address = location.pathname + location.search + (chosen === 'pl' ? '' : '#' + chosen);
  if (location.hash.slice(1) !== (chosen === 'pl' ? '' : chosen)) {
    try {
      history.replaceState(history.state, '', address);
    } catch (error) {
      // An address that cannot be changed (a sandboxed frame): the tab's memory still holds it.
    }
  }
  if (languageSettled) {
    rememberLanguage();
  }
}

// Another language starts a new run in it. Once the student has answered something, the page
// asks first, in the language chosen, and the run goes on unless they say so. runs: the page's
// run (current(), null before the first) and what starts a new one (start(null)).
let languageAsking = null;
function switchLanguage(chosen, runs) {
  if (chosen === language || !isLanguage(chosen) || languages.hidden) {
    return;
  }
  const run = runs.current();
  if (run !== null && run.underWay() && run.answered()) {
    askBeforeSwitching(chosen);
    return;
  }
  useLanguage(chosen);
  notice.textContent = '';
  if (run) {
    runs.start(null);
  }
}
// A control's name in the language asked for and in the page's, each part in its own language,
// so that a screen reader speaks each as it is written.
function inBothLanguages(control, asked, askedLanguage, current) {
  const part = (text, partLanguage) => {
    const span = document.createElement('span');
    span.lang = partLanguage;
    span.textContent = text;
    return span;
  };
  control.replaceChildren(part(asked, askedLanguage), ' / ', part(current, language));
}
// The question in the language chosen; each answer in both, since the student may read only
// one. The safe answer, back to the run, is the one Enter gives. A screen reader says the safe
// answer as it takes the focus, then the question, once.
function askBeforeSwitching(chosen) {
  languageAsking = chosen;
  const asked = pageTexts[chosen];
  const switchText = byId('switch-text');
  switchText.textContent = asked.switchQuestion;
  switchText.lang = chosen;
  inBothLanguages(switchYes, asked.switchTo[chosen], chosen, words.switchTo[chosen]);
  inBothLanguages(switchNo, asked.switchNo, chosen, words.switchNo);
  switchQuestion.hidden = false;
  switchNo.focus();
  speak(asked.switchQuestion, chosen);
}
export function closeSwitchQuestion() {
  languageAsking = null;
  switchQuestion.hidden = true;
}

// The language buttons, the switch's question and the address's #en or #pl; runs as for
// switchLanguage.
export function listenForLanguageChoice(runs) {
  switchYes.addEventListener('click', () => {
    const chosen = languageAsking;
    closeSwitchQuestion();
    if (chosen) {
      useLanguage(chosen);
      runs.start(null);
      notice.textContent = words.switched;
    }
  });
  // Back to the run, by the button or by Escape, told to a screen reader as the entry line
  // takes the focus again.
  const backToTheRun = () => {
    closeSwitchQuestion();
    // The address goes back to the run's language, should it have asked for the other.
    useLanguage(language);
    speak(words.resumed);
    entry.focus();
  };
  switchNo.addEventListener('click', backToTheRun);
  switchQuestion.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      backToTheRun();
    }
  });
  for (const button of document.querySelectorAll('#languages button')) {
    button.addEventListener('click', () => switchLanguage(button.dataset.language, runs));
  }
  window.addEventListener('hashchange', () => switchLanguage(location.hash.slice(1) || 'pl', runs));
}
