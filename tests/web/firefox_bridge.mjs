// Drives Debian's Firefox ESR for the browser test over WebDriver BiDi, through puppeteer-core:
// one JSON command a line on standard input, one JSON answer a line on standard output
// ({"value": ...} or {"error": "..."}). Ends with the "close" command or with its input.
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

let browser = null;
let page = null;
const errors = [];
const requests = [];

// Commands that act answer nothing (puppeteer's own objects do not go into JSON).
const done = async (action) => { await action; };

const commands = {
  async launch({ downloads, observer, width, height, plainHttpName, headless }) {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless,
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        // The name engines.py gives a test server that is no secure context.
        'network.dns.localDomains': plainHttpName,
      },
    });
    page = await browser.newPage();
    await page.setViewport({ width, height });
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('request', (request) => requests.push(request.url()));
    await page.evaluateOnNewDocument(observer);
  },
  goto: ({ url }) => done(page.goto(url)),
  reload: () => done(page.reload()),
  evaluate: ({ expression }) => page.evaluate(expression),
  type: ({ selector, text }) => done(page.type(selector, text)),
  press: ({ key }) => done(page.keyboard.press(key)),
  down: ({ key }) => done(page.keyboard.down(key)),
  up: ({ key }) => done(page.keyboard.up(key)),
  click: ({ selector }) => done(page.click(selector)),
  // A file from the disk chosen in a file input, as the file picker chooses it.
  upload: async ({ selector, path }) => done((await page.$(selector)).uploadFile(path)),
  screenshot: ({ path }) => done(page.screenshot({ path })),
  pdf: ({ path }) => done(page.pdf({ path, preferCSSPageSize: true })),
  viewport: ({ width, height }) => done(page.setViewport({ width, height })),
  errors: () => errors,
  requests: () => requests,
  close: () => done(browser?.close()),
};

async function answer(line) {
  try {
    const { op, ...args } = JSON.parse(line);
    const value = await commands[op](args);
    return JSON.stringify({ value: value === undefined ? null : value });
  } catch (error) {
    return JSON.stringify({ error: String(error && error.stack ? error.stack : error) });
  }
}

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const reply = await answer(line);
  process.stdout.write(reply + '\n');
  if (JSON.parse(line).op === 'close') break;
}
if (browser?.connected) await browser.close();
// Standard input, still open, would keep node waiting.
process.exit(0);
