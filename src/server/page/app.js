// The page: pick a database, enter the results, and see the identification
// after every change, with the same numbers as `zytaxa identify`. This
// module joins the views to the entry's state, the address and the server.
import { el, byId } from './dom.js';
import * as api from './api.js';
import { EntryStore, NOT_DONE, doneCount, entryKey, readResults, toAddress, fromAddress } from './state.js';
import { ResultGrid, ResultsLine } from './entry.js';
import { Outcome } from './outcome.js';
import { Profile } from './profile.js';
import { buildReport } from './report.js';
import { BatchTable } from './batch.js';
import { MatrixView } from './matrix.js';
import { History } from './history.js';

const VIEWS = ['identify', 'table', 'matrix', 'history'];

const page = {
  databases: [], database: null, tests: [], species: [], view: 'identify',
  answer: null, answerKey: '', request: null, isolateId: newIsolateId(), undoneIsolateId: '',
};
const store = new EntryStore();
const grid = new ResultGrid(byId('grid'), store);
const line = new ResultsLine(byId('results-line'), byId('line-error'), store);
const outcome = new Outcome((number, beside) => openProfile(number, beside), (index) => grid.focus(index));
const profile = new Profile();
const isolates = new History(reopen);
new BatchTable(() => page.database.id, () => page.databases, (id) => switchDatabase(id));
const matrix = new MatrixView((number) => { showView('identify', true); openProfile(number, false); });

function newIsolateId() {
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

function showError(message) {
  const box = byId('load-error');
  box.textContent = message;
  box.hidden = !message;
}

store.subscribe((entry, how) => {
  grid.show(entry.results);
  line.show(entry, how);
  if (how.source !== 'strain' && byId('strain').value !== entry.strain) byId('strain').value = entry.strain;
  profile.show(entry.results);
  byId('undo-clear').hidden = !store.undone;
  if (!how.fromAddress) writeAddress(how.push);
  identify();
});

// Every change asks again; the request before it is cancelled, and only the
// answer to the entry shown is ever shown.
function identify() {
  const entry = store.entry;
  if (page.request) page.request.abort();
  page.request = null;
  page.answer = null;
  outcome.failed('');
  if (doneCount(entry) === 0) {
    outcome.pending(false);
    outcome.invite();
    shown(entry);
    return;
  }
  const request = new AbortController();
  page.request = request;
  outcome.pending(true);
  printReady();
  const key = entryKey(entry);
  api.report(entry, request.signal).then((answer) => {
    if (page.request !== request) return;
    page.request = null;
    page.answer = answer;
    page.answerKey = key;
    outcome.pending(false);
    outcome.show(answer);
    shown(entry);
    isolates.record(page.isolateId, entry, answer.record, answer.shown_scores[0]);
  }).catch((error) => {
    if (error.name === 'AbortError' || page.request !== request) return;
    page.request = null;
    outcome.pending(false);
    outcome.failed(`The identification could not be had: ${error.message}`);
    printReady();
  });
}

// What the answer panel shows, for whoever waits on it.
function shown(entry) {
  byId('outcome-title').dataset.results = entry.results.join('');
  printReady();
}

function answerIsCurrent() {
  return Boolean(page.answer) && page.answerKey === entryKey(store.entry);
}

function printReady() {
  const waiting = doneCount(store.entry) > 0 && !answerIsCurrent();
  const button = byId('print');
  button.disabled = waiting;
  button.textContent = waiting ? 'Print (waiting for the answer)' : 'Print';
}

function report() {
  buildReport({ entry: store.entry, answer: page.answer, current: answerIsCurrent(), database: page.database, tests: page.tests });
}

function writeAddress(push) {
  const hash = toAddress(store.entry, page.view);
  if (window.location.hash === hash) return;
  if (push) window.history.pushState(null, '', hash);
  else window.history.replaceState(null, '', hash);
}

function openProfile(number, beside) {
  profile.open(number, beside);
  profile.show(store.entry.results);
  byId('profile').scrollIntoView({ block: 'nearest' });
}

// Reads a database's tests and species and shows them; the entry then
// holds `results` (all not done unless given).
async function loadDatabase(id, changes = {}) {
  const summary = page.databases.find((d) => d.id === id) || page.databases[0];
  const [tests, species] = await Promise.all([api.tests(summary.id), api.species(summary.id)]);
  page.database = summary;
  page.tests = tests;
  page.species = species;
  byId('database').value = summary.id;
  grid.setTests(tests);
  outcome.setTests(tests);
  profile.setDatabase(tests, species);
  byId('grid').dataset.database = summary.id;
  // Results of another length (read for a database no longer served) are none.
  const results = changes.results?.length === tests.length ? changes.results : tests.map(() => NOT_DONE);
  store.set({ strain: store.entry.strain, ...changes, db: summary.id, results }, { push: changes.push, fromAddress: changes.fromAddress });
  matrix.setDatabase(summary.id, species);
}

// The database changed by the user: entered results are not thrown away
// without a question.
async function switchDatabase(id) {
  if (page.database && id === page.database.id) return true;
  const done = doneCount(store.entry);
  if (done > 0 && !window.confirm(`Switching to the ${id} database clears the ${done} results entered`
      + `${store.entry.strain ? ` for ${store.entry.strain}` : ''}. Switch?`)) {
    byId('database').value = page.database.id;
    return false;
  }
  page.isolateId = newIsolateId();
  try {
    await loadDatabase(id, { push: true });
  } catch (error) {
    showError(`The ${id} database could not be read: ${error.message}`);
    return false;
  }
  return true;
}

function reopen(item) {
  page.isolateId = item.id;
  showView('identify', true);
  const apply = () => {
    const read = readResults(item.results, page.tests.length);
    store.set({ strain: item.strain, results: read.results || page.tests.map(() => NOT_DONE) }, { push: true });
  };
  if (item.db === page.database.id) {
    apply();
    return;
  }
  const served = page.databases.find((d) => d.id === item.db);
  if (!served) {
    showError(`${item.strain || 'This isolate'} was identified on the ${item.db} database, which the server does not offer now.`);
    return;
  }
  loadDatabase(item.db, { strain: item.strain, results: readResults(item.results, served.tests).results, push: true })
    .catch((error) => showError(error.message));
}

function showView(name, push) {
  page.view = VIEWS.includes(name) ? name : 'identify';
  for (const tab of document.querySelectorAll('.tab')) {
    if (tab.dataset.view === page.view) tab.setAttribute('aria-current', 'page');
    else tab.removeAttribute('aria-current');
  }
  for (const view of VIEWS) byId(`view-${view}`).hidden = view !== page.view;
  byId('summary').hidden = page.view !== 'identify';
  if (page.view === 'matrix') matrix.show();
  writeAddress(push);
}

// The address gives the entry and the view: on opening, on reload, on Back.
async function applyAddress() {
  const wanted = fromAddress(window.location.hash);
  const summary = page.databases.find((d) => d.id === wanted.db) || page.databases[0];
  const read = readResults(wanted.line, summary.tests);
  if (read.error) byId('line-error').textContent = `The address's results were not taken: ${read.error}`;
  const changes = { strain: wanted.strain, results: read.results || Array(summary.tests).fill(NOT_DONE), fromAddress: true };
  showView(wanted.view, false);
  page.isolateId = isolates.idOf({ db: summary.id, ...changes }) || newIsolateId();
  if (!page.database || page.database.id !== summary.id) {
    await loadDatabase(summary.id, changes);
  } else {
    store.set({ strain: changes.strain, results: changes.results }, { fromAddress: true });
  }
  writeAddress(false);
}

async function start() {
  try {
    [page.databases, page.rules] = await Promise.all([api.databases(), api.rules()]);
  } catch (error) {
    byId('loading').hidden = true;
    showError(`The databases could not be read: ${error.message}`);
    return;
  }
  outcome.setRules(page.rules);
  const select = byId('database');
  for (const database of page.databases)
    select.append(el('option', { value: database.id, text: `${database.id} (${database.species} species, ${database.tests} tests)` }));
  select.addEventListener('change', () => switchDatabase(select.value));
  const strain = byId('strain');
  strain.addEventListener('input', () => store.set({ strain: strain.value }, { source: 'strain' }));
  strain.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); grid.focus(0); }
  });
  byId('clear').addEventListener('click', () => {
    page.undoneIsolateId = page.isolateId;
    page.isolateId = newIsolateId();
    store.clear();
    byId('strain').focus();
  });
  byId('undo-clear').addEventListener('click', () => {
    page.isolateId = page.undoneIsolateId;
    store.undoClear();
  });
  byId('print').addEventListener('click', () => { report(); window.print(); });
  byId('skip-to-answer').addEventListener('click', () => byId('outcome').focus());
  for (const tab of document.querySelectorAll('.tab')) tab.addEventListener('click', () => showView(tab.dataset.view, true));
  window.addEventListener('beforeprint', report);
  window.addEventListener('popstate', () => applyAddress().catch((error) => showError(error.message)));
  if (page.databases.length === 0) {
    byId('loading').hidden = true;
    showError('The server offers no database.');
    return;
  }
  await applyAddress().catch((error) => showError(error.message));
  byId('loading').hidden = true;
  document.body.dataset.ready = 'true';
}

start();
