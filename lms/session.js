// The platform's session: what the page may write; the attempt taken, kept and finished.
//
// The page in a course platform (an LMS) that speaks SCORM 1.2: the platform's run-time API is
// an object named API in one of the windows around the page, and it is the only channel. With
// no such API the page runs alone and this does nothing.
//
// What the platform is told: that the run is under way (lesson_status "incomplete", exit
// "suspend"), the run itself in suspend_data so that another day or another device goes on where
// the student left, each judged answer as an interaction, full marks and "completed" once the
// closing texts are shown, and the time spent. A call that fails never stops or slows the run:
// the student is told once that the progress may not be saved.
//
// The bridge learns the run from the host's events: a line taken, and each answer as the program
// judged it (its step, its entry, accepted or refused, and the mistake recognised). Nothing the
// program or the page writes is ever read back.

import { claimActivity, clipped, countOf, findApi, restoredFromHistory, timespan, wellFormed }
  from './api.js';
import { interactionBudget, trackRun, valuesBetweenCommits } from './interactions.js';
import { decodeRun } from './kept-run.js';

// Whether the page runs in a course platform at all, before any session is opened.
export { lmsReachable } from './api.js';

// The platform's session for this page. troubled() is called once, at the first call that
// fails; isLanguage tells the languages a kept run may be in. Returns null when there is no
// platform.
//
// Nothing is written until ready has settled, and then only where standing is 'recording':
// not where the page was shown again from history ('restored': nothing is even asked, since
// what the player would answer is stale), not where another page of this browser holds the
// activity ('elsewhere'), not where the platform could not say what it keeps ('unreadable':
// it stays as it is), and not in review or browse or for a finished run ('readOnly').
//
// A kept run that the platform gives but this page cannot replay (another version's, in a
// language it does not have, or not a run at all) would otherwise shut the student out of
// the attempt for good: the platform offers a new attempt only once this one is finished.
// So a new run is recorded in its place (replacedUnreadable says so); the interactions the
// attempt holds stay. A run kept as ended in an attempt the platform does not hold as
// completed (its completing commit never arrived) is replayed and completed.
export function connectLms(page, troubled, isLanguage) {
  const passed = [];
  const api = findApi(page, passed);
  if (!api) {
    return null;
  }
  const restored = restoredFromHistory(passed);
  // A platform that saves only by synchronous requests, which browsers refuse while a page is
  // being left, and which then moves the attempt to the device until it is synced, even with
  // the network on: the Moodle app's data model, known by its offline switch. There nothing
  // is sent as the page goes; each judged answer has been committed when it was judged.
  const savesOnlySynchronously = typeof api.setOffline === 'function';
  let troubleSaid = false;
  function trouble() {
    if (!troubleSaid) {
      troubleSaid = true;
      troubled();
    }
  }
  function call(name, ...args) {
    try {
      return String(api[name](...args));
    } catch (error) {
      return 'false';
    }
  }
  function succeeded(result) {
    if (result !== 'true') {
      trouble();
    }
    return result === 'true';
  }
  // open: between LMSInitialize and LMSFinish; no call is made outside.
  let open = !restored && succeeded(call('LMSInitialize', ''));
  let finished = false;
  // A value, '' where there is none; null where the platform could not give it. A value
  // given is taken whatever the error code says (some platforms never clear it).
  function get(element) {
    if (!open) {
      return '';
    }
    const value = call('LMSGetValue', element);
    if (value !== '' && value !== 'null' && value !== 'undefined') {
      return value;
    }
    return ['0', '', 'null'].includes(call('LMSGetLastError')) ? '' : null;
  }

  const mode = get('cmi.core.lesson_mode');
  const entry = get('cmi.core.entry');
  const suspendData = entry === 'ab-initio' ? '' : get('cmi.suspend_data');
  const kept = suspendData ? decodeRun(suspendData, isLanguage) : null;
  let interactions = countOf(get('cmi.interactions._count') || '');
  const status = get('cmi.core.lesson_status');
  const completedBefore = ['completed', 'passed'].includes(status);
  // Review and browse show the attempt as it is; so does a finished run opened again on a
  // platform that has no review mode. Then nothing of the run is written.
  const reviewing = mode === 'review' || mode === 'browse';
  const readOnly = reviewing || (kept !== null && kept.ended && completedBefore);
  const unreadable = suspendData === null;
  const replacedUnreadable = Boolean(suspendData) && kept === null;
  let standing = restored ? 'restored' : unreadable ? 'unreadable' : readOnly ? 'readOnly' : '';
  let writing = false;
  // Set once the closing texts are shown: the run is kept as finished, whatever follows.
  let completed = false;
  const startedAt = Date.now();

  // What was set since the last commit, as the player will send it: each element once.
  const lastSet = new Map();
  const changed = new Set();
  function set(element, value) {
    if (!open || !writing) {
      return false;
    }
    const sent = wellFormed(value);
    if (lastSet.get(element) !== sent) {
      changed.add(element);
    }
    lastSet.set(element, sent);
    return succeeded(call('LMSSetValue', element, sent));
  }
  // The interactions set since the last commit, and those a refused commit carried: a player
  // counts what it sent as stored whatever the server answered (Moodle's does), so those are
  // written again, each at an index of its own, at the next chance.
  let sinceCommit = [];
  const refused = [];
  function commit() {
    if (!open || !writing) {
      return false;
    }
    changed.clear();
    const carried = sinceCommit;
    sinceCommit = [];
    const accepted = succeeded(call('LMSCommit', ''));
    if (!accepted) {
      refused.push(...carried);
    }
    return accepted;
  }
  function commitIfMany() {
    if (changed.size >= valuesBetweenCommits) {
      commit();
    }
  }

  // The attempt holds as many interactions as the kept run says: they were committed with it.
  // A platform may count fewer, and then the next interaction would be written over a stored
  // one. The Moodle app rebuilds the count from its stored elements ordered by name as text
  // (interactions.10 before interactions.2: 11 stored count as 10). Moodle's player counts the
  // indexes it holds, so one lost on the way (a commit lost with the beacon it fell back on,
  // which the player still answered "true") leaves the count below the highest index. Setting
  // again, at the count, the type every interaction of ours has raises the count by one: where
  // one is stored there it changes nothing, and where one was lost it marks its place.
  function countAgain() {
    const held = kept ? kept.interactions : null;
    if (interactions === null || held === null || held > interactionBudget) {
      return;
    }
    while (interactions < held && set(`cmi.interactions.${interactions}.type`, 'fill-in')) {
      interactions += 1;
    }
  }

  // Until the run ends, the platform is to keep it: set at once, and committed with it. On a
  // resumed attempt this first commit carries the stored interactions again; it carries little
  // else.
  function takeAttempt() {
    if (!completedBefore) {
      set('cmi.core.lesson_status', 'incomplete');
    }
    set('cmi.core.exit', 'suspend');
    countAgain();
    commit();
  }

  // Once the activity is held: the attempt is taken, or in browse one not yet attempted is
  // marked browsed (at the end of the session Moodle's player would otherwise make "not
  // attempted" completed, whatever the mode).
  const ready = open ? claimActivity(page) : Promise.resolve(false);
  ready.then((held) => {
    if (!open) {
      return;
    }
    if (!held) {
      standing = 'elsewhere';
      return;
    }
    if (mode === 'browse' && status === 'not attempted') {
      succeeded(call('LMSSetValue', 'cmi.core.lesson_status', 'browsed'));
      succeeded(call('LMSCommit', ''));
    }
    if (standing === '') {
      standing = 'recording';
      writing = true;
      takeAttempt();
    }
  });

  function writeInteraction(written) {
    const at = `cmi.interactions.${interactions}.`;
    interactions += 1;
    set(at + 'id', written.id);
    set(at + 'type', 'fill-in');
    set(at + 'student_response', written.response);
    set(at + 'result', written.result);
    set(at + 'latency', written.latency);
    sinceCommit.push(written);
  }
  // What refused commits carried, written again where the attempt has room.
  function writeRefusedAgain() {
    while (refused.length > 0 && interactions !== null && interactions < interactionBudget) {
      writeInteraction(refused.shift());
    }
  }

  // Writes one interaction, if the attempt has room for it beside what is kept for later.
  function interaction(id, response, result, latency, roomKept) {
    if (interactions === null || interactions + refused.length + roomKept >= interactionBudget) {
      return false;
    }
    writeRefusedAgain();
    writeInteraction({ id, response: clipped(wellFormed(response), 255), result,
                       latency: timespan(latency) });
    commitIfMany();
    return true;
  }


  // The run as the platform keeps it, with the count of interactions the attempt holds, what
  // refused commits carried written again first.
  function keepRun(tracker, record) {
    writeRefusedAgain();
    set('cmi.suspend_data', tracker.encoded(record, interactions));
  }
  // Set once the page is going where nothing may be sent as it goes.
  let gone = false;

  return {
    // Settles once the session's standing is known; before, nothing is written.
    ready,
    // 'recording', 'readOnly', 'restored', 'elsewhere' or 'unreadable' (see above); '' until
    // ready, or where the platform failed at the start.
    standing: () => standing,
    // The run kept by the platform (null when there is none or it could not be read), and
    // whether one was there that could not be read, which this run replaces.
    kept: restored ? null : kept,
    replacedUnreadable: !restored && replacedUnreadable,
    // Whether this launch only shows the attempt: review, browse, or a finished run; and
    // whether the platform itself says so (review, browse).
    readOnly,
    reviewing,
    // Whether what happens now is recorded; and whether nothing more will be, since this
    // launch only shows the attempt or its session has ended (not since the platform failed).
    recording: () => open && writing,
    recordsNoMore: () => readOnly || finished,
    track: (kept) => trackRun(kept, interaction),
    // The run as it stands, kept by the platform and committed, where anything changed: with
    // each answer recorded, after each accepted answer, and whenever the page is hidden
    // (another tab, the phone's home screen). Once the run is complete it is kept as it was
    // then.
    keep(tracker, record) {
      if (open && writing && !completed && !gone) {
        keepRun(tracker, record);
        if (changed.size > 0) {
          commit();
        }
      }
    },
    // The closing texts are shown: full marks, the run kept as ended, the attempt completed.
    // Says whether the platform took it (it is taken again when the activity is opened again:
    // the run kept before it ends there once more).
    complete(tracker, record) {
      if (!open || !writing || completed) {
        return true;
      }
      completed = true;
      keepRun(tracker, { ...record, ended: true });
      // No score.min: its 0 is what an absent one means, and the Moodle app's sync would send
      // a 0 as an empty text.
      set('cmi.core.score.max', '100');
      set('cmi.core.score.raw', '100');
      set('cmi.core.lesson_status', 'completed');
      set('cmi.core.exit', '');
      return commit();
    },
    // Once, at the run's end or when the page goes: the time spent, then the end. No call
    // follows it. Only a session that records ends: one that holds nothing of the attempt,
    // or only shows it, has nothing to finish (Moodle's player would complete an attempt not
    // yet attempted at its end, and add a review's time to the attempt's).
    finish() {
      if (!open || !writing || gone) {
        return;
      }
      succeeded(call('LMSSetValue', 'cmi.core.session_time', timespan(Date.now() - startedAt)));
      succeeded(call('LMSFinish', ''));
      open = false;
      finished = true;
    },
    // The page goes (pagehide): what is left is kept and the session finished, where the
    // platform can save while a page is left; where it cannot, nothing is sent, then or later
    // (each judged answer was committed when it was judged; the pauses served since the last
    // commit are served again on resuming, and this visit's time is not added).
    leave(tracker, record) {
      if (savesOnlySynchronously) {
        gone = true;
        return;
      }
      if (tracker) {
        this.keep(tracker, record);
      }
      this.finish();
    },
  };
}

