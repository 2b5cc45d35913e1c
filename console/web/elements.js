// The page's elements, and the small helpers that change them only where they differ.
const byId = document.getElementById.bind(document);
const transcript = byId('transcript');
const scroller = byId('scroller');
const form = byId('entry-line');
const entry = byId('entry');
const prompt = byId('prompt');
const stateLine = byId('state');
const notice = byId('notice');
const controls = byId('controls');
const ended = byId('ended');
const again = byId('again');
const save = byId('save');
const print = byId('print');
const endedText = byId('ended-text');
const languages = byId('languages');
const switchQuestion = byId('switch-question');
const switchYes = byId('switch-yes');
const switchNo = byId('switch-no');

// Only what differs is changed: the page in the language its markup is in is left as it is,
// not laid out anew.
function changeText(element, text) {
  if (element.textContent !== text) {
    element.textContent = text;
  }
}
function changeAttribute(element, name, value) {
  if (element.getAttribute(name) !== value) {
    element.setAttribute(name, value);
  }
}

// fn, once the browser has painted what the page shows now; soon in a tab that is hidden,
// which paints nothing until it is shown.
function afterNextPaint(fn) {
  if (document.visibilityState === 'hidden') {
    setTimeout(fn, 0);
  } else {
    requestAnimationFrame(() => setTimeout(fn, 0));
  }
}
