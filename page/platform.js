// The course platform the page runs in, if any: its session, opened once, when the page is set up.
import { connectLms, lmsReachable } from '../lms/session.js';

// The platform's session (see lms/session.js); null when the page is alone. There the platform
// keeps the run, and the tab keeps nothing.
export let lms = null;

// Opens the session, where the page runs in a platform; troubled is called at its first failure.
export function connectPlatform(troubled, isLanguage) {
  lms = connectLms(window, troubled, isLanguage);
  return lms;
}

// Whether the page runs in a platform, known before its session is opened.
export const inPlatform = () => lmsReachable(window);
