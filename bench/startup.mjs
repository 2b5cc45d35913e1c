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
// Prints, as JSON, the trimmed means and each page's ratios to the one-word page, and how far
// each ratio can be trusted: its 90 % interval, from the rounds drawn again at random (whole
// rounds, so that pages measured side by side stay together), since one load's moments vary by
// tens of milliseconds on a shared machine. With two pages, it also gives the first page's
// ratios to the second, with their intervals.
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

// The ratio of two pages' trimmed means over the rounds given by their indices.
const ratioOver = (top, bottom, indices) =>
  trimmedMean(indices.map((i) => top[i])) / trimmedMean(indices.map((i) => bottom[i]));

// The 5th and 95th percentiles of the ratio over the rounds drawn again with replacement. The
// draws come from a fixed seed, so that the same figures always give the same interval.
function interval(top, bottom) {
  const draws = 2000;
  let seed = 12345;
  const random = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed / 2 ** 32;
  };
  const ratios = [];
  for (let draw = 0; draw < draws; draw += 1) {
    const indices = top.map(() => Math.floor(random() * top.length));
    ratios.push(ratioOver(top, bottom, indices));
  }
  ratios.sort((a, b) => a - b);
  return [ratios[Math.floor(draws * 0.05)], ratios[Math.floor(draws * 0.95)]]
    .map((ratio) => Number(ratio.toFixed(3)));
}

const everyRound = [...Array(rounds).keys()];
const compared = (top, bottom) => ({
  ratios: Object.fromEntries(kinds.map((kind) =>
    [kind, Number(ratioOver(figures[top][kind], figures[bottom][kind], everyRound).toFixed(3))])),
  intervals: Object.fromEntries(kinds.map((kind) =>
    [kind, interval(figures[top][kind], figures[bottom][kind])])),
});

const result = { rounds, milliseconds: {}, ratios: {}, intervals: {} };
for (const { name } of pages) {
  result.milliseconds[name] = Object.fromEntries(kinds.map((kind) =>
    [kind, Number(trimmedMean(figures[name][kind]).toFixed(2))]));
  if (name !== 'word') {
    const toWord = compared(name, 'word');
    result.ratios[name] = toWord.ratios;
    result.intervals[name] = toWord.intervals;
  }
}
if (pagePaths.length === 2) {
  const [page, other] = pages.slice(1).map(({ name }) => name);
  result.againstOther = { page, other, ...compared(page, other) };
}
console.log(JSON.stringify(result, null, 2));
