// The page: pick a database, enter the results, and see the identification
// after every change, with the same numbers as `zytaxa identify`.
import { el, clear, bar, getJson, postJson } from './dom.js';
import { ResultGrid } from './entry.js';
import { BatchTable } from './batch.js';
import { showMatrix } from './matrix.js';

const VERDICT_CLASS = {
  'excellent': 'v-excellent', 'very good': 'v-very-good', 'good': 'v-good', 'acceptable': 'v-acceptable',
  'low discrimination': 'v-low', 'atypical profile': 'v-atypical', 'no identification': 'v-none',
};

const state = {
  databases: [],
  database: null,  // its summary
  tests: [],
  species: [],     // number, name, percent
  record: null,
  sequence: 0,     // of the identification asked for last
  profile: [],     // species numbers shown side by side
};

const $ = (id) => document.getElementById(id);
const grid = new ResultGrid($('grid'), () => { syncLine(); identifyNow(); });
new BatchTable(() => state.database && state.database.id);

function showError(message) {
  const box = $('load-error');
  box.textContent = message;
  box.hidden = !message;
}

function testIndex(code) {
  return state.tests.findIndex((test) => test.code === code);
}

async function chooseDatabase(id) {
  const summary = state.databases.find((d) => d.id === id);
  state.database = summary;
  const [tests, species] = await Promise.all([
    getJson(`/api/databases/${encodeURIComponent(id)}/tests`),
    getJson(`/api/databases/${encodeURIComponent(id)}/species`),
  ]);
  state.tests = tests;
  state.species = species;
  state.profile = [];
  grid.setTests(tests);
  $('grid').dataset.database = id;
  syncLine();
  showProfile();
  showMatrix($('heat-map'), $('species-list'), $('species-search'), summary, tests, species, openProfile);
  identifyNow();
}

// The results line shows the grid's results, but is left alone while it is
// being typed in; with nothing entered it is empty.
function syncLine() {
  const line = $('results-line');
  if (document.activeElement === line) return;
  line.value = grid.results.every((r) => r === '0') ? '' : grid.line();
  $('line-error').textContent = '';
}

async function identifyNow() {
  if (!state.database) return;
  const sequence = ++state.sequence;
  const request = { database: state.database.id, strain: $('strain').value, results: grid.line() };
  try {
    const record = await postJson('/api/identify', request);
    if (sequence !== state.sequence) return;  // a later change has been sent
    state.record = record;
    showRecord(record);
    showProfile();
    $('outcome-title').dataset.results = request.results;  // what is shown, for whoever waits on it
  } catch (error) {
    if (sequence === state.sequence) showError(error.message);
  }
}

function speciesName(number) {
  const species = state.species[number - 1];
  return species ? species.name : String(number);
}

function showRecord(record) {
  showError('');
  const verdict = $('verdict');
  verdict.className = `verdict ${VERDICT_CLASS[record.verdict] || ''}`;
  verdict.textContent = `${record.verdict} — ${record.tests_done} of ${record.tests} tests done`;
  $('ratio').textContent = record.likelihood_ratio === null ? ''
    : `Likelihood ratio of the best candidate to the second: ${formatNumber(record.likelihood_ratio)}`;

  const body = clear($('candidates').tBodies[0]);
  for (const candidate of record.candidates) {
    body.append(el('tr', { 'data-number': candidate.number },
      el('td', { class: 'rank', text: candidate.rank }),
      el('td', {}, el('button', { type: 'button', class: 'link species-name', text: candidate.name,
        title: 'Show the profile', onclick: () => openProfile(candidate.number, false) })),
      el('td', { class: 'score-cell' }, el('span', { class: 'score', text: String(candidate.score) }), bar(candidate.score)),
      el('td', {}, el('button', { type: 'button', class: 'link compare', text: 'beside',
        title: 'Show this profile beside the one shown', onclick: () => openProfile(candidate.number, true) }))));
  }
  if (record.candidates.length === 0)
    body.append(el('tr', {}, el('td', { colspan: '4', text: 'No species scores 0.01 or more.' })));

  const against = clear($('against'));
  const best = record.candidates[0];
  if (best && best.against.length > 0) {
    for (const result of best.against)
      against.append(el('li', { text: `${result.test} ${result.result}: ${result.percent}% of ${best.name} positive` }));
  } else {
    against.append(el('li', { class: 'none', text: best ? 'none' : '—' }));
  }

  const next = clear($('next-tests'));
  for (const test of record.next_tests) {
    const index = testIndex(test.test);
    const name = index >= 0 ? state.tests[index].name : test.test;
    next.append(el('li', {},
      el('button', { type: 'button', class: 'link next-test', 'data-test': test.test,
        text: name !== test.test ? `${test.test} (${name})` : test.test,
        onclick: () => grid.focus(index) }),
      ` ${test.bits.toFixed(3)} bits; ${test.percent.map((p) => `${p}%`).join(', ')}`));
  }
  if (record.next_tests.length === 0) next.append(el('li', { class: 'none', text: 'none' }));

  const separating = clear($('separating'));
  for (const runnerUp of record.separating_tests) {
    const tests = runnerUp.tests.map((t) => `${t.test} (${t.difference > 0 ? '+' : ''}${t.difference})`).join(', ');
    separating.append(el('p', {}, el('strong', { text: runnerUp.name }), `: ${tests || 'no test not done separates it'}`));
  }
  if (record.separating_tests.length === 0) separating.append(el('p', { class: 'none', text: 'none' }));
  buildReport();
}

function formatNumber(value) {
  if (value >= 1e6 || value < 1e-3) return value.toExponential(3);
  return String(Number(value.toPrecision(6)));
}

// A species' percentages as bars, with the entered results marked; a second
// species beside the first when asked.
function openProfile(number, beside) {
  if (beside && state.profile.length > 0) state.profile = [state.profile[0], number];
  else state.profile = [number];
  showProfile();
  $('profile').scrollIntoView({ block: 'nearest' });
}

function showProfile() {
  const section = $('profile');
  section.hidden = state.profile.length === 0;
  const columns = clear($('profile-columns'));
  for (const number of state.profile) {
    const species = state.species[number - 1];
    if (!species) continue;
    const rows = state.tests.map((test, index) => {
      const result = grid.results[index];
      const p = species.percent[index];
      const against = (result === '+' && p <= 25) || (result === '-' && p >= 76);
      return el('tr', { class: against ? 'against' : '' },
        el('td', { class: 'code', text: test.code }),
        el('td', { class: 'entered', text: result === '0' ? '' : result }),
        el('td', { class: 'percent', text: `${p}%` }),
        el('td', { class: 'bar-cell' }, bar(p / 100)));
    });
    columns.append(el('div', { class: 'profile-column' },
      el('h3', { text: `${number}. ${species.name}` }),
      el('table', { class: 'profile-table' },
        el('thead', {}, el('tr', {}, el('th', { text: 'Test' }), el('th', { text: 'Entered' }),
          el('th', { text: '% positive' }), el('th', { text: '' }))),
        el('tbody', {}, ...rows))));
  }
}

// The print view: one page with everything about the isolate.
function buildReport() {
  const record = state.record;
  const report = clear($('report'));
  if (!record) return;
  const when = new Date();
  const entered = state.tests.map((test, index) => `${test.code} ${grid.results[index] === '0' ? '0' : grid.results[index]}`);
  const best = record.candidates[0];
  report.append(
    el('h1', { text: 'ZYTAXA identification' }),
    el('p', {}, el('strong', { text: 'Database: ' }), `${state.database.id} (${state.database.species} species, ${state.database.tests} tests)`),
    el('p', {}, el('strong', { text: 'Strain: ' }), $('strain').value || '(none given)'),
    el('p', {}, el('strong', { text: 'Date: ' }), when.toLocaleString()),
    el('p', { class: 'report-results' }, el('strong', { text: 'Results: ' }), entered.join(', ')),
    el('p', {}, el('strong', { text: 'Verdict: ' }), record.verdict,
      record.likelihood_ratio === null ? '' : `; likelihood ratio ${formatNumber(record.likelihood_ratio)}`),
    el('table', { class: 'report-candidates' },
      el('thead', {}, el('tr', {}, el('th', { text: 'Rank' }), el('th', { text: 'Species' }), el('th', { text: 'Score' }))),
      el('tbody', {}, ...record.candidates.slice(0, 10).map((c) =>
        el('tr', {}, el('td', { text: c.rank }), el('td', { text: c.name }), el('td', { text: String(c.score) }))))),
    el('p', {}, el('strong', { text: 'Results against the best candidate: ' }),
      best && best.against.length ? best.against.map((a) => `${a.test} ${a.result} (${a.percent}%)`).join(', ') : 'none'),
    el('p', {}, el('strong', { text: 'Next tests: ' }),
      record.next_tests.length ? record.next_tests.map((t) => t.test).join(', ') : 'none'),
    el('p', { class: 'report-note', text: 'The identification must be confirmed by reference methods.' }));
}

function showView(name) {
  for (const tab of document.querySelectorAll('.tab')) tab.setAttribute('aria-pressed', String(tab.dataset.view === name));
  for (const view of ['identify', 'table', 'matrix']) $(`view-${view}`).hidden = view !== name;
}

async function start() {
  try {
    state.databases = await getJson('/api/databases');
  } catch (error) {
    showError(`The databases could not be read: ${error.message}`);
    return;
  }
  const select = $('database');
  for (const database of state.databases)
    select.append(el('option', { value: database.id, text: `${database.id} (${database.species} species, ${database.tests} tests)` }));
  select.addEventListener('change', () => chooseDatabase(select.value).catch((error) => showError(error.message)));
  $('strain').addEventListener('input', () => identifyNow());
  $('strain').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); grid.focus(0); }
  });
  $('results-line').addEventListener('input', (event) => {
    const text = event.target.value;
    if (text.trim() === '') return;
    if (grid.paste(text, 0)) {
      $('line-error').textContent = '';
      event.target.focus();
    } else {
      $('line-error').textContent = 'Give +, - or 0 for each test, in test order.';
    }
  });
  $('clear').addEventListener('click', () => { grid.setAll(grid.results.map(() => '0')); grid.focus(0); });
  $('print').addEventListener('click', () => { buildReport(); window.print(); });
  $('profile-close').addEventListener('click', () => { state.profile = []; showProfile(); });
  for (const tab of document.querySelectorAll('.tab')) tab.addEventListener('click', () => showView(tab.dataset.view));
  window.addEventListener('beforeprint', buildReport);
  if (state.databases.length > 0) await chooseDatabase(state.databases[0].id).catch((error) => showError(error.message));
  document.body.dataset.ready = 'true';
}

start();
