// Finding the course platform's SCORM 1.2 API, and the forms of what may be sent to it.
// How far up the windows the API is looked for, as SCORM 1.2's own finder does.
const parentHops = 7;

// The API in this window or one of its parents, then in the opener's; passed notes each
// window looked in. A window of another origin throws on every look inside; it is passed by.
function apiAbove(start, passed) {
  let current = start;
  for (let hops = 0; current && hops <= parentHops; hops += 1) {
    passed.push(current);
    try {
      const api = current.API;
      if (api && typeof api.LMSInitialize === 'function') {
        return api;
      }
    } catch (error) {
      // Another origin's window.
    }
    let parent = null;
    try {
      parent = current.parent;
    } catch (error) {
      parent = null;
    }
    if (!parent || parent === current) {
      return null;
    }
    current = parent;
  }
  return null;
}

export function findApi(page, passed = []) {
  const found = apiAbove(page, passed);
  if (found) {
    return found;
  }
  let opener = null;
  try {
    opener = page.opener;
  } catch (error) {
    opener = null;
  }
  return opener ? apiAbove(opener, passed) : null;
}

// Whether the page or a window around it was shown again from the browser's history (Back or
// Forward). Moodle's player page may be cached, and it carries its launch values in itself:
// shown again, it hands out those of its first opening (a finished attempt as "not attempted",
// with no run), and whatever is written over them replaces what the platform keeps now.
export function restoredFromHistory(windows) {
  return windows.some((shown) => {
    try {
      const [navigation] = shown.performance.getEntriesByType('navigation');
      return navigation.type === 'back_forward';
    } catch (error) {
      return false;
    }
  });
}

// Settles true once this page holds the activity for itself, false while another tab or window
// of this browser holds it (two pages writing to one attempt would mix their runs). The hold
// ends with the page. Web Locks exist only in a secure context; a course platform served over
// plain http has none, and there the pages agree by a channel of their own.
export function claimActivity(page) {
  return new Promise((resolve) => {
    try {
      const name = `rtg-weryfikator ${page.location.pathname}`;
      if (!page.navigator.locks) {
        claimByChannel(page, name).then(resolve);
        return;
      }
      page.navigator.locks.request(name, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock && new Promise(() => {});
      }).catch(() => resolve(true));
    } catch (error) {
      resolve(true);
    }
  });
}

// How long a page asking for the activity waits for a page that holds it to answer.
const claimAnswerMilliseconds = 400;

// The activity claimed over a BroadcastChannel, which every context has: a page asks, and the
// page that holds the activity answers; one that hears no answer in time holds it. Two pages
// asking at once yield to the one whose mark is lower (the earlier), which answers the other as
// a holder would. A browser without the channel cannot tell: the page takes the activity.
function claimByChannel(page, name) {
  return new Promise((resolve) => {
    let channel = null;
    try {
      channel = new page.BroadcastChannel(name);
    } catch (error) {
      resolve(true);
      return;
    }
    const mark = `${String(Date.now()).padStart(16, '0')} ${Math.random()}`;
    let standing = 'asking';
    const yieldTo = () => {
      standing = 'yielded';
      channel.close();
      resolve(false);
    };
    channel.onmessage = (event) => {
      const message = event.data;
      if (standing === 'yielded' || !message || typeof message !== 'object') {
        return;
      }
      if (message.held === true && standing === 'asking') {
        yieldTo();
      } else if (typeof message.asks === 'string') {
        if (standing === 'holding' || message.asks > mark) {
          channel.postMessage({ held: true });
        } else if (message.asks < mark) {
          yieldTo();
        }
      }
    };
    channel.postMessage({ asks: mark });
    page.setTimeout(() => {
      if (standing === 'asking') {
        standing = 'holding';
        resolve(true);
      }
    }, claimAnswerMilliseconds);
  });
}

// What may be sent: a lone half of a surrogate pair (which the player's encodeURIComponent
// throws on, losing the whole save) becomes U+FFFD; a text cut to a length keeps whole
// characters.
export function wellFormed(text) {
  return Array.from(text, (character) =>
    (character.length === 1 && (character.charCodeAt(0) & 0xF800) === 0xD800
      ? '\uFFFD' : character)).join('');
}
export function clipped(text, limit) {
  const end = text.length > limit && (text.charCodeAt(limit - 1) & 0xFC00) === 0xD800
    ? limit - 1 : limit;
  return text.slice(0, end);
}

// A length of time as SCORM 1.2 writes it (CMITimespan, in the form Moodle accepts):
// HH:MM:SS, hours in 2 to 4 digits.
export function timespan(milliseconds) {
  const seconds = Math.min(Math.max(0, Math.floor(milliseconds / 1000)), 9999 * 3600 + 3599);
  const two = (value) => String(value).padStart(2, '0');
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
}

// The number of interactions the platform holds, or null where it says something that is no
// count (then no interaction is written, rather than one at a made-up index).
export function countOf(text) {
  return /^(0|[1-9]\d{0,8})$/.test(text) ? Number(text) : null;
}

// Whether the page runs in a course platform: its API can be reached.
export function lmsReachable(page) {
  return findApi(page) !== null;
}
