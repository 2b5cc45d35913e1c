// Each attempt judged, step by step, and the attempts that count for each student.
import { idPattern, steps } from './steps.js';

// One attempt, step by step: the accepted value, the refusals and their causes, whether it
// was right first time. An attempt may hold more than one run (the student switched language
// and started again): a step earlier than the last one judged begins a new run, and each run
// is judged on its own. The attempt shows its last run, with the refusals of every run.
export function attemptSteps(interactions) {
  const runs = [];
  let furthest = Infinity;
  const refused = [];
  const wrongs = [];
  for (const { id, response, result } of interactions) {
    const [, step, suffix] = idPattern.exec(id) || [];
    if (!step) {
      continue;
    }
    if (steps.indexOf(step) < furthest) {
      runs.push(new Map(steps.map((name) => [name, {
        reached: false, accepted: null, firstTime: false, refusals: 0, counted: 0,
        causes: new Set(), otherwise: false,
      }])));
    }
    furthest = steps.indexOf(step);
    const state = runs[runs.length - 1].get(step);
    if (suffix === 'refusals') {
      state.counted = Math.max(state.counted, Number.parseInt(response, 10) || 0);
      state.otherwise = true;
    } else if (result === 'correct') {
      state.firstTime = !state.reached;
      if (state.accepted === null) {
        state.accepted = response;
      }
    } else if (result === 'wrong') {
      state.refusals += 1;
      if (response !== '') {
        refused.push(`${step}: ${response}`);
        wrongs.push({ step, response, cause: suffix || '' });
      }
      if (suffix) {
        state.causes.add(suffix);
      } else {
        state.otherwise = true;
      }
    }
    state.reached = true;
  }
  const byStep = new Map(steps.map((step) => {
    const states = runs.map((run) => run.get(step));
    const reachedIn = states.filter((state) => state.reached);
    const last = states[states.length - 1];
    return [step, {
      reached: reachedIn.length > 0,
      accepted: last ? last.accepted : null,
      firstTime: reachedIn.length > 0 && reachedIn[reachedIn.length - 1].firstTime,
      refusals: states.reduce((sum, state) => sum + Math.max(state.refusals, state.counted), 0),
      causes: new Set(states.flatMap((state) => [...state.causes])),
      otherwise: states.some((state) => state.otherwise),
    }];
  }));
  const progress = steps.filter((step) => byStep.get(step).accepted !== null).length;
  const accepted = runs.some((run) => run.get('Z').accepted !== null);
  return { byStep, progress, refused, wrongs, accepted };
}

// The attempts counted, as the gradebook counts them under the activity's "Attempts grading":
// each student's highest ('best': a completed attempt first, then the one that got furthest,
// then the later; every grading method gives a completed run of ours full marks and any other
// none), first, or last completed (else the last); or each one's latest, or every one (which
// "Average attempts" counts). A student with no attempt is always one row.
const laterAttempt = (a, b) => (a.attempt || 0) - (b.attempt || 0);
const better = {
  best: (a, b) => Number(a.completed) - Number(b.completed) || a.progress - b.progress ||
    laterAttempt(a, b),
  first: (a, b) => laterAttempt(b, a),
  lastCompleted: (a, b) => Number(a.completed) - Number(b.completed) || laterAttempt(a, b),
  latest: laterAttempt,
};
export function chosenRecords(report, view) {
  if (view === 'all') {
    return report.records;
  }
  const chosen = new Map();
  for (const record of report.records) {
    const kept = chosen.get(record.student);
    if (!kept || better[view](record, kept) > 0) {
      chosen.set(record.student, record);
    }
  }
  return [...chosen.values()];
}
