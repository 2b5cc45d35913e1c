// What the reading knows of the verifier: its steps, the causes of a refusal it recognises, and
// the ids and results the page records (see lms/interactions.js).

// The steps of the exercise, in the program's order, and the causes of a refusal the program
// recognises, as the page records them in an interaction's id ("Lambda_alfa-RAD").
export const steps = ['d_obl', 'Theta_alfa', 'Lambda_alfa', 'EJ_alfa', 'E_alfa', 'Theta_beta',
                      'Lambda_beta', 'EJ_beta', 'E_beta', 'Z'];
export const causes = ['RAD', 'GRAD', 'other-line', 'comma'];
// An id of the verifier: a step, then a cause, or "refusals" (the count of the step's
// refusals where some were left out of the record).
export const idPattern = new RegExp(`^(${steps.join('|')})(?:-(${causes.join('|')}|refusals))?$`);
// The results SCORM 1.2 gives an interaction.
export const results = new Set(['correct', 'wrong', 'neutral', 'unanticipated']);
