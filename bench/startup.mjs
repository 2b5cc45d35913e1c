// How fast pages start, side by side in one Chromium process (Debian's, headless), against a
// one-word page, by hand:
//   node bench/startup.mjs PAGE [OTHER_PAGE] [ROUNDS]
// (ROUNDS 40 when not given). OTHER_PAGE is, say, the previous release's page, so that a change is
// measured against it in the same browser, at the same time.
//
// Each round opens every page, in an order that rotates from round to round, each in a new
// browser context (a cold load: nothing cached, no state) and then reloads it (a warm load). It
// takes two moments of each load, by the page's own clock:
// - the first contentful paint;
// - the first text: when the program's first text reaches the transcript, on a page that carries
//   the program; on a page without (the one-word page, the class report, the page's shell alone)
//   its first contentful paint, which is when its text is first seen.
// Prints, as JSON, the trimmed means and each page's ratios to the one-word page.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const numbers = process.argv.slice(2).filter((argument) => /^\d+$/.test(argument));
const pagePaths = process.argv.slice(2).filter((argument) => !/^\d+$/.test(argument));
const rounds = Number(numbers[0] ?? '40');
if (pagePaths.length < 1 || pagePaths.length > 2 || rounds < 1) {
  console.error('usage: node bench/startup.mjs PAGE [OTHER_PAGE] [ROUNDS]');
  process.exit(2);
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rtg-startup-'));
const wordPath = path.join(folder, 'word.html');
fs.writeFileSync(wordPath,
  '<!doctype html><html lang="pl"><meta charset="utf-8"><title>Słowo</title><p>Weryfikator</p>');
const pages = [{ name: 'word', url: 'file://' + wordPath }].concat(pagePaths.map((page) => ({
  name: page, url: 'file://' + path.resolve(page) })));

// Put in every page before its own script: notes when the transcript first holds text.
function noteFirstText() {
  window.__rtgFirstText = null;
  const observer = new MutationObserver(() => {
    const transcript = document.getElementById('transcript');
    if (transcript && transcript.textContent !== '') {
      window.__rtgFirstText = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
}

function firstContentfulPaint(tab) {
  return tab.evaluate(() => new Promise((resolve) => {
    const found = () => performance.getEntriesByName('first-contentful-paint')[0];
    if (found()) {
      resolve(found().startTime);
      return;
    }
    new PerformanceObserver(() => found() && resolve(found().startTime))
      .observe({ type: 'paint', buffered: true });
  }));
}

async function moments(tab) {
  const paint = await firstContentfulPaint(tab);
  const hasProgram = await tab.evaluate(() => document.getElementById('program') !== null);
  if (!hasProgram) {
    return { paint, text: paint };
  }
  await tab.waitForFunction(() => window.__rtgFirstText !== null, { timeout: 60000 });
  return { paint, text: await tab.evaluate(() => window.__rtgFirstText) };
}

async function coldAndWarm(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.evaluateOnNewDocument(noteFirstText);
    await tab.goto(url);
    const cold = await moments(tab);
    await tab.reload();
    const warm = await moments(tab);
    return { cold, warm };
  } finally {
    await context.close();
  }
}

// Chromium gives paint times in coarse steps (a few milliseconds), so a median moves by a whole
// step from run to run; the mean of the middle 80 % resolves finer and still drops the outliers.
const trimmedMean = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const cut = Math.floor(sorted.length / 10);
  const middle = sorted.slice(cut, sorted.length - cut);
  return middle.reduce((sum, value) => sum + value, 0) / middle.length;
};

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
         '--disable-background-networking', '--disable-component-update'],
});
const kinds = ['coldPaint', 'warmPaint', 'coldText', 'warmText'];
const figures = Object.fromEntries(pages.map(({ name }) =>
  [name, Object.fromEntries(kinds.map((kind) => [kind, []]))]));
try {
  await coldAndWarm(browser, pages[0].url);  // the browser's own first start, not counted
  for (let round = 0; round < rounds; round += 1) {
    const start = round % pages.length;
    const order = pages.slice(start).concat(pages.slice(0, start));
    for (const { name, url } of order) {
      const { cold, warm } = await coldAndWarm(browser, url);
      figures[name].coldPaint.push(cold.paint);
      figures[name].warmPaint.push(warm.paint);
      figures[name].coldText.push(cold.text);
      figures[name].warmText.push(warm.text);
    }
  }
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}

const result = { rounds, milliseconds: {}, ratios: {} };
for (const { name } of pages) {
  result.milliseconds[name] = Object.fromEntries(kinds.map((kind) =>
    [kind, Number(trimmedMean(figures[name][kind]).toFixed(2))]));
  if (name !== 'word') {
    result.ratios[name] = Object.fromEntries(kinds.map((kind) =>
      [kind, Number((result.milliseconds[name][kind] / result.milliseconds.word[kind]).toFixed(3))]));
  }
}
console.log(JSON.stringify(result, null, 2));
