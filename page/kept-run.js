// What this tab keeps of its run, in its own storage, when the page runs alone.
import { notice } from './elements.js';
import { words } from './language.js';
import { lms } from './platform.js';
import { isLanguage } from './words.js';

// What this tab keeps of its run, so that a phone that discards the tab in the background loses
// nothing: the lines entered, the pauses served and whether the run has ended. It lives in the
// tab's sessionStorage only, as long as the tab, and never leaves the device.
//
// What is read back is checked whole (it may have been tampered with): a run that cannot be
// replayed as it is is dropped, and the page starts anew and says so. When the tab's storage
// is full, the last run that fitted stays kept (a reload goes back to that point), and the
// page says so once.
export const keptRun = {
  key: 'rtg-weryfikator-run',
  full: false,
  read() {
    if (lms) {
      return null;
    }
    let text = null;
    try {
      text = sessionStorage.getItem(this.key);
    } catch (error) {
      return null;
    }
    if (text === null) {
      return null;
    }
    try {
      const kept = JSON.parse(text);
      if (this.usable(kept)) {
        return { lines: kept.lines, pauses: kept.pauses, ended: kept.ended,
                 language: kept.language || 'pl' };
      }
    } catch (error) {
      // Not even JSON: unusable like any other.
    }
    this.clear();
    notice.textContent = words.unreadable;
    return null;
  },
  usable(kept) {
    return kept !== null && typeof kept === 'object' && Array.isArray(kept.lines) &&
      kept.lines.every((line) => typeof line === 'string') &&
      Number.isSafeInteger(kept.pauses) && kept.pauses >= 0 &&
      typeof kept.ended === 'boolean' &&
      (kept.language === undefined || isLanguage(kept.language));
  },
  write(run) {
    if (lms) {
      return;
    }
    try {
      sessionStorage.setItem(this.key, JSON.stringify(run));
    } catch (error) {
      // Storage refused: the run goes on, and what was kept stays. Full, or none at all (a
      // frame sandboxed without its origin has none): the page says which, once.
      if (!this.full) {
        this.full = true;
        notice.textContent = this.available() ? words.full : words.noStorage;
      }
    }
  },
  available() {
    try {
      return sessionStorage.length >= 0;
    } catch (error) {
      return false;
    }
  },
  clear() {
    this.full = false;
    if (lms) {
      return;
    }
    try {
      sessionStorage.removeItem(this.key);
    } catch (error) {
      // Nothing was kept.
    }
  },
};
