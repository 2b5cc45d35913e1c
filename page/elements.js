// The page's elements, and the small helpers that change them only where they differ.
export const byId = document.getElementById.bind(document);
export const transcript = byId('transcript');
export const spoken = byId('spoken');
export const summary = byId('summary');
export const scroller = byId('scroller');
export const form = byId('entry-line');
export const entry = byId('entry');
export const prompt = byId('prompt');
export const stateLine = byId('state');
export const notice = byId('notice');
export const controls = byId('controls');
export const ended = byId('ended');
export const again = byId('again');
export const save = byId('save');
export const print = byId('print');
export const endedText = byId('ended-text');
export const languages = byId('languages');
export const switchQuestion = byId('switch-question');
export const switchYes = byId('switch-yes');
export const switchNo = byId('switch-no');

// Only what differs is changed: the page in the language its markup is in is left as it is,
// not laid out anew.
export function changeText(element, text) {
  if (element.textContent !== text) {
    element.textContent = text;
  }
}
export function changeAttribute(element, name, value) {
  if (element.getAttribute(name) !== value) {
    element.setAttribute(name, value);
  }
}

// fn, once the browser has painted what the page shows now; soon in a tab that is hidden,
// which paints nothing until it is shown.
export function afterNextPaint(fn) {
  if (document.visibilityState === 'hidden') {
    setTimeout(fn, 0);
  } else {
    requestAnimationFrame(() => setTimeout(fn, 0));
  }
}
