// Reading the class away from the page: the page's own script run in a worker, after the parser's
// (see class-report.js), which keeps the class read and answers the page's questions with a
// screenful each. The page asks the same of answerTo where no worker can be had.
import { parser } from './class-report-parser.js';
import { digest } from './reading/counting.js';
import { readDownloads } from './reading/downloads.js';

// A question of the page's: files to read (files, the downloads' bytes), if any, and what it
// draws of the class kept (request). Gives the class now kept and the answer: the screenful, or
// the reason there is none.
export function answerTo(message, kept, Papa) {
  const now = message.files ? readDownloads(message.files, Papa) : kept;
  return { kept: now, answer: now.problem ? { problem: now.problem } : digest(now, message.request) };
}

// In the worker: every question answered in turn, the class kept between them.
export function answerThePage() {
  let kept = null;
  self.onmessage = ({ data }) => {
    const answered = answerTo(data, kept, parser());
    kept = answered.kept;
    self.postMessage(answered.answer);
  };
}
