// The page's bridge to a course platform (lms/), under node, without a browser:
//   node --test tests/web/bridge_test.mjs
// It is given what the host gives it (the lines taken and each answer as the program judged it)
// and a platform's API that keeps what it is told; what it records is read back from there.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { connectLms } from '../../lms/session.js';

// A platform that accepts everything and keeps it, launched with the values given.
function platform(launched = {}) {
  const values = { 'cmi.core.lesson_mode': 'normal', 'cmi.core.entry': 'ab-initio',
                   'cmi.core.lesson_status': 'not attempted', 'cmi.interactions._count': '0',
                   ...launched };
  const api = {
    LMSInitialize: () => 'true',
    LMSGetValue: (element) => values[element] ?? '',
    LMSSetValue: (element, value) => {
      values[element] = value;
      const at = /^cmi\.interactions\.(\d+)\.id$/.exec(element);
      if (at) {
        values['cmi.interactions._count'] = String(Math.max(Number(at[1]) + 1,
                                                            Number(values['cmi.interactions._count'])));
      }
      return 'true';
    },
    LMSCommit: () => 'true',
    LMSGetLastError: () => '0',
    LMSFinish: () => 'true',
  };
  const page = { API: api, performance: { getEntriesByType: () => [{ type: 'navigate' }] } };
  page.parent = page;
  return { page, values };
}

// The interactions recorded, in order: [id, response, result].
function recorded(values) {
  const found = [];
  for (let at = 0; values[`cmi.interactions.${at}.id`] !== undefined; at += 1) {
    found.push([values[`cmi.interactions.${at}.id`], values[`cmi.interactions.${at}.student_response`],
                values[`cmi.interactions.${at}.result`]]);
  }
  return found;
}

async function recording(launched) {
  const { page, values } = platform(launched);
  const lms = connectLms(page, () => assert.fail('the platform was said to fail'), () => true);
  await lms.ready;
  assert.equal(lms.standing(), 'recording');
  return { lms, values };
}

// Answers, each on a line of its own, judged as given: [step, entry, accepted, cause].
function answer(tracker, answers, firstLine = 0) {
  answers.forEach(([step, entry, accepted, cause = ''], index) => {
    tracker.taken(entry, firstLine + index, 1000);
    tracker.judged(step, entry, accepted, cause);
  });
}

test('each judgment is an interaction: the step, with the mistake recognised in a refusal', async () => {
  const { lms, values } = await recording();
  const tracker = lms.track(null);
  answer(tracker, [['d_obl', '2,82', false, 'comma'], ['d_obl', '282', true],
    ['Theta_alfa', '6.4', false, 'other-line'], ['Theta_alfa', '7.2', true],
    ['Lambda_alfa', '447.63', false, 'radians'], ['Lambda_alfa', '63.65', false, 'grads'],
    ['Lambda_alfa', '75', false], ['Lambda_alfa', '70.69', true]]);
  assert.deepEqual(recorded(values), [
    ['d_obl-comma', '2,82', 'wrong'], ['d_obl', '282', 'correct'],
    ['Theta_alfa-other-line', '6.4', 'wrong'], ['Theta_alfa', '7.2', 'correct'],
    ['Lambda_alfa-RAD', '447.63', 'wrong'], ['Lambda_alfa-GRAD', '63.65', 'wrong'],
    ['Lambda_alfa', '75', 'wrong'], ['Lambda_alfa', '70.69', 'correct']]);
  assert.equal(values['cmi.interactions.0.latency'], '00:00:01');
  assert.equal(values['cmi.interactions.0.type'], 'fill-in');
});

test('plain refusals past the first three at a step are counted at its acceptance', async () => {
  const { lms, values } = await recording();
  const tracker = lms.track(null);
  answer(tracker, [...['1', '2', '3', '4', '5'].map((entry) => ['Z', entry, false]),
    ['Z', '4,2', false, 'comma'], ['Z', '42', true]]);
  assert.deepEqual(recorded(values), [
    ['Z', '1', 'wrong'], ['Z', '2', 'wrong'], ['Z', '3', 'wrong'], ['Z-comma', '4,2', 'wrong'],
    ['Z-refusals', '6', 'neutral'], ['Z', '42', 'correct']]);
});

test('entries of one line are matched to its judgments in order, the first with its latency',
  async () => {
    const { lms, values } = await recording();
    const tracker = lms.track(null);
    tracker.taken('abc 282', 0, 3000);
    tracker.judged('d_obl', 'abc', false, '');
    tracker.exhausted();
    tracker.taken('282 7,2', 1, 2000);
    tracker.judged('d_obl', '282', true, '');
    tracker.judged('Theta_alfa', '7,2', false, 'comma');
    assert.deepEqual(recorded(values), [['d_obl', 'abc', 'wrong'], ['d_obl', '282', 'correct'],
      ['Theta_alfa-comma', '7,2', 'wrong']]);
    assert.deepEqual([0, 1, 2].map((at) => values[`cmi.interactions.${at}.latency`]),
      ['00:00:03', '00:00:02', '00:00:00']);
  });

test('a resumed run records only the judgments the platform has not had', async () => {
  const first = await recording();
  const tracker = first.lms.track(null);
  answer(tracker, [['d_obl', '1', false], ['d_obl', '282', true]]);
  const record = { lines: ['1', '282'], pauses: 6, ended: false, language: 'pl' };
  const kept = tracker.encoded(record);
  const { lms, values } = await recording({ 'cmi.core.entry': 'resume', 'cmi.suspend_data': kept,
                                            'cmi.interactions._count': '2' });
  assert.deepEqual(lms.kept.lines, ['1', '282']);
  const resumed = lms.track(lms.kept);
  answer(resumed, [['d_obl', '1', false], ['d_obl', '282', true], ['Theta_alfa', '7.2', true]]);
  assert.equal(values['cmi.interactions.2.id'], 'Theta_alfa');
  assert.equal(values['cmi.interactions.3.id'], undefined);
  assert.equal(values['cmi.interactions.0.id'], undefined);
});

test('a squeezed run counts the refusals it leaves out, and the answers of an entry read twice',
  async () => {
    const { lms } = await recording();
    const tracker = lms.track(null);
    const lines = [];
    for (let index = 0; index < 400; index += 1) {
      lines.push(`refused-${String(index).padStart(4, '0')}`);
      tracker.taken(lines[index], index, 0);
      tracker.judged('Z', lines[index], false, '');
      tracker.exhausted();
    }
    // An integer and the letters after its digits: two judgments of one entry.
    tracker.taken('41x', 400, 0);
    tracker.judged('Z', '41', false, '');
    tracker.judged('Z', 'x', false, '');
    tracker.exhausted();
    tracker.taken('42', 401, 0);
    tracker.judged('Z', '42', true, '');
    const kept = JSON.parse(tracker.encoded(
      { lines: [...lines, '41x', '42'], pauses: 20, ended: false, language: 'pl' }));
    assert.deepEqual(kept.lines, [402, '42']);
    assert.equal(kept.recorded, 403);
  });

// The Moodle app's data model, as far as the page can tell: interactions stored before, the
// count it rebuilt from them (ordered as text) and an offline switch; a value set at an index
// above the count is refused, one at the count raises it. Every call is noted.
function appPlatform(stored, count, launched = {}) {
  const { page, values } = platform({ 'cmi.core.entry': 'resume',
                                      'cmi.interactions._count': String(count), ...launched });
  for (let at = 0; at < stored; at += 1) {
    Object.assign(values, { [`cmi.interactions.${at}.id`]: `stored-${at}`,
                            [`cmi.interactions.${at}.type`]: 'fill-in' });
  }
  const calls = [];
  const api = page.API;
  page.API = {
    ...Object.fromEntries(Object.entries(api).map(([name, method]) =>
      [name, (...args) => { calls.push([name, ...args]); return method(...args); }])),
    LMSSetValue(element, value) {
      calls.push(['LMSSetValue', element, value]);
      const at = /^cmi\.interactions\.(\d+)\./.exec(element);
      const held = Number(values['cmi.interactions._count']);
      if (at && Number(at[1]) > held) {
        return 'false';
      }
      if (at && Number(at[1]) === held) {
        values['cmi.interactions._count'] = String(held + 1);
      }
      values[element] = value;
      return 'true';
    },
    setOffline() {},
  };
  return { page, values, calls };
}

function keptRunHolding(interactions, more = {}) {
  return JSON.stringify({ v: 2, language: 'pl', lines: [], pauses: 0, ended: false, recorded: 0,
                          interactions, ...more });
}

test('a count below what the kept run holds (the Moodle app counts as text) is raised again, and nothing stored is written over',
  async () => {
    // Stored, what the app counts of them, and where the next interaction goes (none where
    // the attempt has no room left for a whole run).
    for (const [stored, counted, next] of [[11, 10, 11], [12, 10, 12], [13, 11, 13], [62, 60, null],
      [9, 9, 9],
      // A count lower for another reason (indexes lost between stored ones): raised all the
      // same, since those above it are stored.
      [13, 5, 13]]) {
      const { page, values } = appPlatform(stored, counted,
                                           { 'cmi.suspend_data': keptRunHolding(stored) });
      const lms = connectLms(page, () => assert.fail('the platform was said to fail'), () => true);
      await lms.ready;
      answer(lms.track(lms.kept), [['d_obl', '282', true]]);
      const ids = Array.from({ length: stored }, (unused, at) => values[`cmi.interactions.${at}.id`]);
      if (next !== null) {
        assert.equal(values[`cmi.interactions.${next}.id`], 'd_obl', `${stored} stored, counted ${counted}`);
      }
      if (next === stored || next === null) {
        assert.deepEqual(ids, Array.from({ length: stored }, (unused, at) => `stored-${at}`));
        assert.equal(values['cmi.interactions._count'], String(next === null ? stored : stored + 1));
      }
    }
  });

test('where saves are only synchronous, nothing is sent as the page goes; elsewhere the run is kept and the session finished',
  async () => {
    const app = appPlatform(0, 0, { 'cmi.core.entry': 'ab-initio' });
    const inApp = connectLms(app.page, () => assert.fail('failed'), () => true);
    await inApp.ready;
    const tracker = inApp.track(null);
    tracker.taken('282', 0, 1000);
    tracker.judged('d_obl', '282', true, '');
    inApp.keep(tracker, { lines: ['282'], pauses: 0, ended: false, language: 'pl' });
    const before = app.calls.length;
    inApp.leave(tracker, { lines: ['282'], pauses: 3, ended: false, language: 'pl' });
    inApp.keep(tracker, { lines: ['282'], pauses: 3, ended: false, language: 'pl' });
    assert.deepEqual(app.calls.slice(before), []);

    const web = platform();
    const calls = [];
    web.page.API.LMSFinish = () => { calls.push('LMSFinish'); return 'true'; };
    web.page.API.LMSCommit = () => { calls.push('LMSCommit'); return 'true'; };
    const inBrowser = connectLms(web.page, () => assert.fail('failed'), () => true);
    await inBrowser.ready;
    const run = inBrowser.track(null);
    inBrowser.leave(run, { lines: ['1'], pauses: 1, ended: false, language: 'pl' });
    assert.deepEqual(calls.slice(-2), ['LMSCommit', 'LMSFinish']);
    assert.equal(JSON.parse(web.values['cmi.suspend_data']).pauses, 1);
  });

test('a kept run is committed only when something changed, with the count of interactions',
  async () => {
    const { page, values } = platform();
    let commits = 0;
    page.API.LMSCommit = () => { commits += 1; return 'true'; };
    const lms = connectLms(page, () => assert.fail('failed'), () => true);
    await lms.ready;
    const tracker = lms.track(null);
    answer(tracker, [['d_obl', '1', false], ['d_obl', '282', true]]);
    const record = { lines: ['1', '282'], pauses: 0, ended: false, language: 'pl' };
    const before = commits;
    lms.keep(tracker, record);
    lms.keep(tracker, record);
    assert.equal(commits, before + 1);
    assert.equal(JSON.parse(values['cmi.suspend_data']).interactions, 2);
  });

test('a finished run is completed with its score and no score.min, whose 0 the app would send empty',
  async () => {
    const { lms, values } = await recording();
    lms.complete(lms.track(null), { lines: [], pauses: 0, ended: true, language: 'pl' });
    assert.deepEqual([values['cmi.core.lesson_status'], values['cmi.core.score.raw'],
      values['cmi.core.score.max'], values['cmi.core.score.min']],
    ['completed', '100', '100', undefined]);
  });

test('no kept run locks a student out: one that cannot be read is replaced by a recorded run, one ended but not completed is completed',
  async () => {
    const unreadable = ['{not json', keptRunHolding(0, { v: 3 }), keptRunHolding(0, { language: 'xx' }),
      keptRunHolding(0, { interactions: -1 })];
    for (const suspendData of unreadable) {
      const { page, values } = platform({ 'cmi.core.entry': 'resume', 'cmi.suspend_data': suspendData,
                                          'cmi.core.lesson_status': 'incomplete' });
      const lms = connectLms(page, () => assert.fail('failed'), (code) => code === 'pl');
      await lms.ready;
      assert.deepEqual([lms.standing(), lms.kept, lms.replacedUnreadable], ['recording', null, true],
        suspendData);
      const tracker = lms.track(null);
      answer(tracker, [['d_obl', '282', true]]);
      lms.keep(tracker, { lines: ['282'], pauses: 0, ended: false, language: 'pl' });
      assert.deepEqual(JSON.parse(values['cmi.suspend_data']).lines, ['282']);
    }
    for (const [status, standing] of [['incomplete', 'recording'], ['completed', 'readOnly']]) {
      const { page } = platform({ 'cmi.core.entry': 'resume', 'cmi.core.lesson_status': status,
                                  'cmi.suspend_data': keptRunHolding(10, { ended: true }) });
      const lms = connectLms(page, () => assert.fail('failed'), () => true);
      await lms.ready;
      assert.equal(lms.standing(), standing, status);
    }
  });

test('review and preview finish nothing', async () => {
  for (const mode of ['review', 'browse']) {
    const { page } = platform({ 'cmi.core.lesson_mode': mode, 'cmi.core.lesson_status': 'completed' });
    const calls = [];
    page.API.LMSFinish = () => { calls.push('LMSFinish'); return 'true'; };
    const lms = connectLms(page, () => assert.fail('failed'), () => true);
    await lms.ready;
    lms.leave(null, null);
    lms.finish();
    assert.deepEqual(calls, [], mode);
  }
});

test('every accepted answer of the latest run is recorded, however many refusals came before',
  async () => {
    const steps = ['d_obl', 'Theta_alfa', 'Lambda_alfa', 'EJ_alfa', 'E_alfa', 'Theta_beta',
      'Lambda_beta', 'EJ_beta', 'E_beta', 'Z'];
    // Refusals at the first step, or half-way; then a new run (a switch of language) answers
    // every step.
    for (const before of [0, 5]) {
      const { lms, values } = await recording();
      const first = lms.track(null);
      answer(first, [...steps.slice(0, before).map((step) => [step, '1', true]),
        ...Array.from({ length: 100 }, (unused, at) => [steps[before], `${at},5`, false, 'comma'])]);
      first.drop();
      const latest = lms.track(null);
      answer(latest, steps.map((step) => [step, '1', true]), 200);
      const accepted = recorded(values).filter(([, , result]) => result === 'correct')
        .map(([id]) => id);
      assert.deepEqual(accepted.slice(before), steps, `${before} steps before the refusals`);
      assert.ok(recorded(values).length <= 80);
    }
  });

test('without Web Locks (plain http), the pages of one browser agree on one holder', async () => {
  const { claimActivity } = await import('../../lms/api.js');
  const opened = [];
  const browserPage = () => ({
    location: { pathname: '/sco/rtg-weryfikator.html' }, navigator: {}, setTimeout,
    BroadcastChannel: class extends BroadcastChannel {
      constructor(name) {
        super(name);
        opened.push(this);
      }
    },
  });
  try {
    // Opened at once: one holds it, the other yields.
    const together = await Promise.all([claimActivity(browserPage()), claimActivity(browserPage())]);
    assert.deepEqual(together.sort(), [false, true]);
    // Opened later, beside the page that holds it: it yields; so does a third.
    assert.equal(await claimActivity(browserPage()), false);
    assert.equal(await claimActivity(browserPage()), false);
  } finally {
    opened.forEach((channel) => channel.close());
  }
  // Alone again (the holder gone), a page holds it.
  const alone = browserPage();
  assert.equal(await claimActivity(alone), true);
  opened.forEach((channel) => channel.close());
});

test('what a refused commit carried is written again with the next commit, and a refused completion is said',
  async () => {
    // As Moodle's player: what it sends counts as committed whatever the server answers.
    const { page, values } = platform();
    const committed = {};
    const server = {};
    let commits = 0;
    page.API.LMSCommit = () => {
      commits += 1;
      const refuse = commits === 3;
      for (const [element, value] of Object.entries(values)) {
        if (committed[element] !== value) {
          committed[element] = value;
          if (!refuse) {
            server[element] = value;
          }
        }
      }
      return refuse ? 'false' : 'true';
    };
    let troubled = 0;
    const lms = connectLms(page, () => { troubled += 1; }, () => true);
    await lms.ready;
    const tracker = lms.track(null);
    const record = { lines: [], pauses: 0, ended: false, language: 'pl' };
    // Commit 2 carries d_obl, commit 3 (refused) Theta_alfa, commit 4 the radians refusal.
    [['d_obl', '282', true], ['Theta_alfa', '7.2', true], ['Lambda_alfa', '447.63', false, 'radians']]
      .forEach(([step, entry, accepted, cause = ''], index) => {
        record.lines.push(entry);
        tracker.taken(entry, index, 0);
        if (tracker.judged(step, entry, accepted, cause)) {
          lms.keep(tracker, record);
        }
      });
    const stored = Object.keys(server).filter((element) => element.endsWith('.id')).sort()
      .map((element) => server[element]);
    assert.deepEqual(stored, ['d_obl', 'Theta_alfa', 'Lambda_alfa-RAD']);
    assert.equal(JSON.parse(server['cmi.suspend_data']).lines.length, 3);
    assert.equal(troubled, 1);
    // The completion refused: the page is told, to say so.
    commits = 2;
    assert.equal(lms.complete(tracker, { ...record, ended: true }), false);
  });
