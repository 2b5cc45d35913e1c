// The class at a glance: its counts, each step's counts and their chart.
import { causes } from './reading/steps.js';
import { words } from './class-report-words.js';

export const element = (id) => document.getElementById(id);

// The class as the view counts it: every attempt, or each student's chosen one.
function summary(drawn) {
  return [
    [words.students, drawn.students],
    [words.attempts, drawn.attempts],
    [words.completed, drawn.completed],
    [words.notCompleted, drawn.notCompleted],
    [words.notAttempted, drawn.notAttempted],
  ];
}

export function cell(tag, text, className) {
  const node = document.createElement(tag);
  node.textContent = String(text);
  if (className) {
    node.className = className;
  }
  return node;
}

export function row(cells) {
  const node = document.createElement('tr');
  node.append(...cells);
  return node;
}

export function renderSummary(drawn) {
  const list = element('summary');
  list.replaceChildren(...summary(drawn).map(([label, value]) => {
    const pair = document.createElement('div');
    pair.append(cell('dt', label), cell('dd', value));
    return pair;
  }));
}

export function renderSteps(counts) {
  const table = element('steps');
  const head = row([cell('th', words.step), cell('th', words.firstTime, 'number'),
    ...causes.map((cause) => cell('th', words.cause[cause], 'number')),
    cell('th', words.otherwise, 'number'), cell('th', words.unreached, 'number')]);
  head.querySelectorAll('th').forEach((th) => th.setAttribute('scope', 'col'));
  const body = counts.map((count) => {
    const name = cell('th', count.step);
    name.setAttribute('scope', 'row');
    return row([name, cell('td', count.firstTime, 'number'),
      ...count.causes.map((value) => cell('td', value, 'number')),
      cell('td', count.otherwise, 'number'), cell('td', count.unreached, 'number')]);
  });
  const thead = document.createElement('thead');
  thead.append(head);
  const tbody = document.createElement('tbody');
  tbody.append(...body);
  table.replaceChildren(thead, tbody);
}

// The same counts drawn: for each step, a bar for each kind that happened, with its number
// (so that it reads in print too), in the page's colours, which follow dark mode.
export function renderChart(counts) {
  const svgNs = 'http://www.w3.org/2000/svg';
  const kinds = [['firstTime', words.firstTime, 'var(--right)'],
    ...causes.map((cause, index) => [index, words.cause[cause], `var(--${cause.toLowerCase()})`]),
    ['otherwise', words.otherwise, 'var(--otherwise)'],
    ['unreached', words.unreached, 'var(--unreached)']];
  const valueOf = (count, kind) => (typeof kind === 'number' ? count.causes[kind] : count[kind]);
  const largest = Math.max(1, ...counts.flatMap((count) => kinds.map(([kind]) => valueOf(count, kind))));
  const width = 480;
  const left = 108;
  const bar = 14;
  const legendRows = Math.ceil(kinds.length / 2);
  const nodes = [];
  const add = (name, attributes, text) => {
    const node = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) {
      node.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    nodes.push(node);
  };
  kinds.forEach(([, label, colour], index) => {
    const x = (index % 2) * 240;
    const y = Math.floor(index / 2) * 20;
    add('rect', { x: x + 1, y: y + 3, width: 12, height: 12, style: `fill: ${colour}`,
                  stroke: 'currentColor' });
    add('text', { x: x + 20, y: y + 14 }, label);
  });
  let y = legendRows * 20 + 12;
  // Each bar edged in the text's colour and named beside its value, so that neither its edge
  // nor its kind hangs on a colour.
  const named = 200;
  for (const count of counts) {
    const shown = kinds.filter(([kind]) => valueOf(count, kind) > 0);
    add('text', { x: 0, y: y + bar - 3, style: 'font-weight: 600' }, count.step);
    for (const [kind, label, colour] of shown) {
      const value = valueOf(count, kind);
      const length = Math.max(2, Math.round((value / largest) * (width - left - named)));
      add('rect', { x: left, y, width: length, height: bar - 2, style: `fill: ${colour}`,
                    stroke: 'currentColor' });
      add('text', { x: left + length + 4, y: y + bar - 3 }, `${value} ${label}`);
      y += bar;
    }
    y += 8;
  }
  const svg = document.createElementNS(svgNs, 'svg');
  svg.setAttribute('viewBox', `0 0 ${width} ${y}`);
  svg.setAttribute('width', String(width));
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', words.chartTitle);
  svg.append(...nodes);
  element('chart').replaceChildren(svg);
}
