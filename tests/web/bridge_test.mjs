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
