// The class report's one script, which runs twice: in the page, which it sets up, and in the
// worker the page makes of it (after the parser's script), where it reads the class.
import { startPage } from './class-report.js';
import { answerThePage } from './class-report-worker.js';

if (typeof document === 'undefined') {
  answerThePage();
} else {
  startPage();
}
