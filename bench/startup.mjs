// The page's first contentful paint against a one-word page's, in one Chromium process
// (Debian's, headless), by hand: node bench/startup.mjs PAGE [ROUNDS]
//
// Each round opens both pages, in alternating order, each in a new browser context (a cold
// load: nothing cached, no state) and then reloads it (a warm load). Prints the trimmed means
// and the page's ratios to the one-word page as JSON.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pagePath, roundsText = '20'] = process.argv.slice(2);
const rounds = Number(roundsText);

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rtg-startup-'));
const wordPath = path.join(folder, 'word.html');
fs.writeFileSync(wordPath,
  '<!doctype html><html lang="pl"><meta charset="utf-8"><title>Słowo</title><p>Weryfikator</p>');
const pages = { word: 'file://' + wordPath, page: 'file://' + path.resolve(pagePath) };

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

async function coldAndWarm(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.goto(url);
    const cold = await firstContentfulPaint(tab);
    await tab.reload();
    const warm = await firstContentfulPaint(tab);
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
const figures = { word: { cold: [], warm: [] }, page: { cold: [], warm: [] } };
try {
  await coldAndWarm(browser, pages.word);  // the browser's own first start, not counted
  for (let round = 0; round < rounds; round += 1) {
    const order = round % 2 ? ['page', 'word'] : ['word', 'page'];
    for (const name of order) {
      const { cold, warm } = await coldAndWarm(browser, pages[name]);
      figures[name].cold.push(cold);
      figures[name].warm.push(warm);
    }
  }
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}

const result = { rounds };
for (const kind of ['cold', 'warm']) {
  result[kind] = { word: trimmedMean(figures.word[kind]), page: trimmedMean(figures.page[kind]) };
  result[kind].ratio = result[kind].page / result[kind].word;
}
console.log(JSON.stringify(result));
