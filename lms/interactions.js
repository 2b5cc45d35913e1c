// Each judged answer as an interaction, within the room an attempt has for them.
import { encodeRun } from './kept-run.js';

// Moodle sends a commit as one form; PHP keeps only its first 1,000 variables (max_input_vars)
// and drops the rest without a word, and the first commit of a resumed session carries every
// stored interaction again, five fields each. Nothing we send may come near: no commit carries
// more than 500 values, which leaves the player's own variables and a server set lower than
// the default their room.
const valuesPerCommit = 500;
// In a long burst of typed-ahead answers, a commit every so many values.
export const valuesBetweenCommits = 100;
// Fields of one interaction: id, type, student_response, result, latency.
const fieldsPerInteraction = 5;
// Interactions per attempt (80): their fields, sent again by a resume's first commit, and a
// burst's worth of values stay within a commit's values. That first commit is made at once,
// so it carries little else.
export const interactionBudget = (valuesPerCommit - valuesBetweenCommits) / fieldsPerInteraction;
// Below the budget, room is kept for every step the run has still to pass: its accepted
// answer and, where refusals were left out, the line that counts them. A refusal keeps room
// for a whole run more, so that a run started afresh (in another language, say) has every
// accepted answer recorded however many refusals came before it. The run's steps: d_obl,
// four for each line, Z.
const stepsInARun = 10;
const interactionsKeptPerStep = 2;
// Refusals recorded at one step: the first few, and every one whose cause was recognised.
// Past them, the step's refusals are counted in one interaction at its acceptance.
const plainRefusalsPerStep = 3;
// An interaction's id is the step, with the mistake recognised in a refusal after it.
const causeInId = { radians: 'RAD', grads: 'GRAD', 'other-line': 'other-line', comma: 'comma' };

// The entries of a line as the program reads them: blank, tab, line end, carriage return,
// vertical tab and form feed separate them. Each judged answer is matched, in order, to one of
// them, which tells the line it came from and how long the student took over it.
function entriesOf(line) {
  return line.split(/[ \t\n\r\v\f]+/).filter((entry) => entry !== '');
}

// What one run tells the platform, from the host's events, through interaction() (the session's
// writer of one interaction). kept is the run it replays, if any; its judged answers the platform
// has had already are not recorded again.
export function trackRun(kept, interaction) {
  const alreadyRecorded = kept ? kept.recorded : 0;
  const replayedLines = kept && kept.recorded === null ? kept.lines.length : 0;
  let dropped = false;
  // Entries of the lines taken and not yet judged, in order: { text, line, latency, verdicts }.
  const queue = [];
  // For each line taken, its entries with their verdicts, for squeezing the run.
  const entries = [];
  let lastEntry = null;
  let judged = 0;
  let accepted = 0;
  let movedOn = false;
  // Refusals at each step of this run, and the steps where some were not recorded; refusals
  // left out of a squeezed run belong to the step of the next answer, asked the same question.
  const refusalsAt = new Map();
  const leftOutAt = new Set();
  let leftOutPending = 0;

  function live(line, ordinal) {
    return !dropped && (alreadyRecorded === null || ordinal >= alreadyRecorded) &&
      line >= replayedLines;
  }

  // An answer as the program judged it: its step ("d_obl"…), the entry as it was typed, whether
  // it was accepted, and the mistake recognised in a refusal ('' for none).
  // Says whether an interaction was written for it.
  function judge(step, response, wasAccepted, cause) {
    // The next entry of the lines taken; none where the program read on in an entry it has
    // judged already (the letters after an integer's digits).
    const entry = queue.length > 0 ? queue.shift() : lastEntry;
    const line = entry ? entry.line : entries.length - 1;
    const latency = entry && entry !== lastEntry ? entry.latency : 0;
    lastEntry = entry;
    if (entry) {
      entry.verdicts.push(wasAccepted ? 'accepted' : 'refused');
    }
    if (leftOutPending > 0) {
      refusalsAt.set(step, (refusalsAt.get(step) || 0) + leftOutPending);
      leftOutAt.add(step);
      leftOutPending = 0;
    }
    const ordinal = judged;
    judged += 1;
    const stepsLeft = stepsInARun - accepted;
    if (wasAccepted) {
      accepted += 1;
      movedOn = true;
      if (live(line, ordinal)) {
        const later = interactionsKeptPerStep * Math.max(0, stepsLeft - 1);
        if (leftOutAt.has(step)) {
          interaction(`${step}-refusals`, String(refusalsAt.get(step)), 'neutral', 0,
                      later + 1);
        }
        return interaction(step, response, 'correct', latency, later);
      }
      return false;
    }
    const refusals = (refusalsAt.get(step) || 0) + 1;
    refusalsAt.set(step, refusals);
    const idCause = causeInId[cause] || '';
    if (idCause === '' && refusals > plainRefusalsPerStep) {
      leftOutAt.add(step);
    } else if (live(line, ordinal)) {
      const id = idCause ? `${step}-${idCause}` : step;
      const roomKept = interactionsKeptPerStep * (Math.max(0, stepsLeft) + stepsInARun);
      if (interaction(id, response, 'wrong', latency, roomKept)) {
        return true;
      }
      leftOutAt.add(step);
    }
    return false;
  }

  return {
    judged: judge,
    // Whether an answer was accepted since the last call: the run has moved on, and is
    // worth keeping.
    movedOn() {
      const moved = movedOn;
      movedOn = false;
      return moved;
    },
    // A line handed to the program, typed after waiting so long at the prompt.
    taken(line, index, latency) {
      entries[index] = entriesOf(line).map((text, position) => {
        const entry = { text, line: index, latency: position === 0 ? latency : 0,
                        verdicts: [], discarded: false };
        queue.push(entry);
        return entry;
      });
    },
    // The program asks for more input: what it had is used up, and the rest of a line it
    // discarded (after an entry that was no number) was never judged.
    exhausted() {
      for (const entry of queue.splice(0)) {
        entry.discarded = true;
      }
    },
    // So many refused answers, left out of a squeezed run, replayed at the question asked.
    leftOut(refused) {
      leftOutPending += refused;
      judged += refused;
    },
    // The run as the platform keeps it, beside the attempt's count of interactions.
    encoded(record, interactions) {
      return encodeRun(record, entries, judged, interactions);
    },
    // A run left for another: what it had open is never judged.
    drop() {
      dropped = true;
    },
  };
}
