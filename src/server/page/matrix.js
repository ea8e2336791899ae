// The matrix: its heat map, the picture `zytaxa matrix show` draws, and its
// species list, searchable; a species opens its profile.
import { el, svgEl, clear } from './dom.js';

const CELL_W = 24, CELL_H = 15, CHAR_W = 6.6, MARGIN = 20, TITLE_H = 40;

// From near white at 0 to deep blue at 100.
function shade(percent) {
  const t = Math.max(0, Math.min(100, percent)) / 100;
  const channel = (from, to) => Math.round(from + (to - from) * t).toString(16).padStart(2, '0');
  return `#${channel(247, 8)}${channel(251, 48)}${channel(255, 107)}`;
}

function symbol(percent) {
  return percent >= 85 ? '+' : percent <= 15 ? '-' : 'v';
}

export function showMatrix(mapBox, list, search, summary, tests, species, openProfile) {
  clear(mapBox);
  const longestName = Math.max(7, ...species.map((s) => [...s.name].length));
  const longestTest = Math.max(4, ...tests.map((t) => [...t.code].length));
  const left = MARGIN + longestName * CHAR_W + 8;
  const top = TITLE_H + longestTest * CHAR_W + 10;
  const width = left + tests.length * CELL_W + MARGIN;
  const height = top + species.length * CELL_H + MARGIN;
  const svg = svgEl('svg', { width, height, viewBox: `0 0 ${width} ${height}`, role: 'img',
    'aria-label': `Matrix ${summary.id}: percentage of strains positive` });
  svg.append(svgEl('text', { x: MARGIN, y: 26, class: 'title',
    text: `Matrix ${summary.id}: percentage of strains positive, ${species.length} species by ${tests.length} tests` }));
  tests.forEach((test, j) => {
    const x = left + j * CELL_W + CELL_W / 2 + 4, y = top - 6;
    svg.append(svgEl('text', { x, y, transform: `rotate(-90 ${x} ${y})`, text: test.code }));
  });
  species.forEach((s, i) => {
    const y = top + i * CELL_H;
    svg.append(svgEl('text', { x: left - 6, y: y + CELL_H - 4, 'text-anchor': 'end', text: s.name }));
    s.percent.forEach((p, j) => {
      const x = left + j * CELL_W;
      const rect = svgEl('rect', { x, y, width: CELL_W - 1, height: CELL_H - 1, fill: shade(p) });
      rect.append(svgEl('title', { text: `${s.name}, ${tests[j].code}: ${p}%` }));
      svg.append(rect);
      svg.append(svgEl('text', { x: x + CELL_W / 2, y: y + CELL_H - 4, class: p >= 55 ? 'value light' : 'value',
        text: `${p}${symbol(p)}` }));
    });
  });
  mapBox.append(svg);

  clear(list);
  const items = species.map((s) => {
    const item = el('li', { 'data-name': s.name.toLowerCase() },
      el('button', { type: 'button', class: 'link', text: `${s.number}. ${s.name}`,
        onclick: () => { document.querySelector('.tab[data-view="identify"]').click(); openProfile(s.number, false); } }));
    list.append(item);
    return item;
  });
  search.value = '';
  search.oninput = () => {
    const wanted = search.value.trim().toLowerCase();
    for (const item of items) item.hidden = wanted !== '' && !item.dataset.name.includes(wanted);
  };
}
