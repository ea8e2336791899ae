// The table of isolates: a CSV file sent to /api/batch, its rows shown as
// their records arrive and drawn only as they scroll into view, the records
// kept as they came for download. A table belongs to the file and database
// it ran on; a second file while one runs stops the first only when asked.
import { el, clear, byId, saveFile } from './dom.js';
import * as api from './api.js';
import { pageMessage } from './messages.js';

const ROW_HEIGHT = 30;      // px, as the style sheet sets it
const EXTRA_ROWS = 20;      // drawn beyond the visible ones on either side
const NAMED_REFUSED = 20;   // refused rows named in the status line

export class BatchTable {
  constructor(currentDatabase, databases, chooseDatabase) {
    this.currentDatabase = currentDatabase;
    this.databases = databases;
    this.chooseDatabase = chooseDatabase;
    this.run = null;  // the run shown: file, db, rows, refused, parts, controller, done
    this.scroller = byId('batch-scroll');
    this.body = byId('batch').tBodies[0];
    this.drawQueued = false;
    const drop = byId('drop');
    const input = byId('file');
    input.addEventListener('change', () => {
      if (input.files.length > 0) this.start(input.files[0]);
      input.value = '';
    });
    drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer.files.length > 0) this.start(event.dataTransfer.files[0]);
    });
    byId('batch-stop').addEventListener('click', () => this.stop());
    byId('download-json').addEventListener('click', () => this.download('json'));
    byId('download-csv').addEventListener('click', () => this.download('csv'));
    byId('refused-only').addEventListener('change', () => this.draw(true));
    this.scroller.addEventListener('scroll', () => this.queueDraw());
  }

  status(text) {
    byId('batch-status').textContent = text;
  }

  buttons() {
    const run = this.run;
    byId('batch-stop').disabled = !run || run.done;
    const ready = Boolean(run && run.done && run.rows.length > 0);
    for (const id of ['download-csv', 'download-json']) byId(id).disabled = !ready;
  }

  stop() {
    if (!this.run || this.run.done) return;
    this.run.controller.abort();
    this.run.done = true;
    this.run.stopped = true;
    this.status(`${this.run.file.name}: stopped after ${this.run.rows.length} rows; the rows received can be downloaded.`);
    this.buttons();
  }

  async start(file, choices = {}) {
    if (this.run && !this.run.done) {
      if (!window.confirm(`${this.run.file.name} is still being identified. Stop it and identify ${file.name} instead?`)) return;
      this.stop();
    }
    const db = this.currentDatabase();
    const run = {
      file, db, choices, rows: [], refused: [], jsonParts: [], csvParts: [], controller: new AbortController(), done: false,
    };
    this.run = run;
    clear(byId('batch-advice'));
    byId('batch-source').textContent = `${file.name}, identified on the ${db} database`;
    byId('batch').dataset.database = db;
    byId('batch').dataset.file = file.name;
    this.draw(true);
    this.buttons();
    this.status(`Identifying ${file.name} on ${db} ...`);
    try {
      const response = await api.batch(db, file, file.name, choices, run.controller.signal);
      await this.read(run, response);
    } catch (error) {
      if (run !== this.run || error.name === 'AbortError') return;
      run.done = true;
      run.failed = true;
      run.rows = [];
      byId('batch-source').textContent = `${file.name}, not identified on the ${db} database`;
      this.draw(true);
      this.buttons();
      await this.refused(run, error.message, error.remedy);
      return;
    }
    if (run !== this.run) return;
    run.done = true;
    const named = run.refused.slice(0, NAMED_REFUSED).join(', ');
    this.status(`${file.name} on ${db}: ${run.rows.length} rows, ${run.refused.length} refused`
      + (run.refused.length ? ` (row${run.refused.length > 1 ? 's' : ''} ${named}${run.refused.length > NAMED_REFUSED ? ', ...' : ''})` : '') + '.');
    this.buttons();
  }

  async read(run, response) {
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    let pending = '';
    for (;;) {
      const { done, value } = await reader.read();
      if (run !== this.run) {
        reader.cancel();
        return;
      }
      pending += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const lines = pending.split('\n');
      pending = lines.pop();
      const json = [], csv = [];
      for (const line of lines) {
        if (line === '') continue;
        const both = JSON.parse(line);
        csv.push(both.csv);
        if (!both.record) continue;
        json.push(line.slice(line.indexOf(',"record":') + 10, -1), '\n');
        run.rows.push(summary(both.record, both.shown_score));
        if (both.record.error) run.refused.push(both.record.row);
      }
      run.jsonParts.push(json.join(''));
      run.csvParts.push(csv.join(''));
      this.status(`Identifying ${run.file.name} on ${run.db}: ${run.rows.length} rows, ${run.refused.length} refused ...`);
      this.queueDraw();
      if (done) break;
    }
  }

  // A refused header: the message in the page's words, with the buttons
  // of the server's remedy, and the databases whose tests the columns fit.
  async refused(run, message, remedy) {
    const said = pageMessage(message, remedy);
    this.status(`${run.file.name} was not identified on ${run.db}: ${said.text}`);
    const advice = byId('batch-advice');
    for (const action of said.actions) {
      advice.append(el('button', { type: 'button', text: action.label,
        onclick: () => this.start(run.file, { ...run.choices, ...action.choice }) }));
    }
    const header = (await run.file.slice(0, 1 << 16).text()).split(/\r?\n|\r/)[0];
    for (const other of this.databases()) {
      if (other.id === run.db || run !== this.run) continue;
      if (!(await api.takesHeader(other.id, header).catch(() => false))) continue;
      advice.append(el('p', { text: `This file's columns fit the ${other.id} database: choose it.` }),
        el('button', { type: 'button', text: `Identify it on ${other.id}`,
          onclick: async () => { if (await this.chooseDatabase(other.id)) this.start(run.file, run.choices); } }));
    }
  }

  shownRows() {
    const run = this.run;
    if (!run) return [];
    return byId('refused-only').checked ? run.rows.filter((row) => row.error) : run.rows;
  }

  queueDraw() {
    if (this.drawQueued) return;
    this.drawQueued = true;
    requestAnimationFrame(() => { this.drawQueued = false; this.draw(false); });
  }

  // Only the rows in view, between two spacers as tall as the rows above
  // and below them.
  draw(reset) {
    if (reset) this.scroller.scrollTop = 0;
    const rows = this.shownRows();
    const first = Math.max(0, Math.floor(this.scroller.scrollTop / ROW_HEIGHT) - EXTRA_ROWS);
    const count = Math.ceil(this.scroller.clientHeight / ROW_HEIGHT) + 2 * EXTRA_ROWS;
    const last = Math.min(rows.length, first + count);
    const spacer = (height) => {
      const cell = el('td', { colspan: '5' });
      cell.style.height = `${height}px`;
      return el('tr', { class: 'spacer', 'aria-hidden': 'true' }, cell);
    };
    const drawn = [];
    if (first > 0) drawn.push(spacer(first * ROW_HEIGHT));
    for (let k = first; k < last; ++k) drawn.push(row(rows[k]));
    if (last < rows.length) drawn.push(spacer((rows.length - last) * ROW_HEIGHT));
    this.body.replaceChildren(...drawn);
    byId('batch').setAttribute('aria-rowcount', String(rows.length + 1));
  }

  download(format) {
    const run = this.run;
    if (!run || run.failed) return;
    const base = `${run.file.name.replace(/\.[^.]*$/, '')}-${run.db}-records`;
    if (format === 'json') saveFile(run.jsonParts, 'application/x-ndjson', `${base}.jsonl`);
    else saveFile(run.csvParts, 'text/csv', `${base}.csv`);
  }
}

// A row of the table; `shownScore`: the best candidate's score as the
// server shows it.
function summary(record, shownScore) {
  if (record.error) return { row: record.row, strain: record.strain ?? '', error: record.error };
  const best = record.candidates[0];
  return { row: record.row, strain: record.strain, best: best ? best.name : '—', score: best ? shownScore ?? '' : '', verdict: record.verdict };
}

function row(summary) {
  if (summary.error) {
    return el('tr', { class: 'refused', 'data-row': summary.row },
      el('td', { text: summary.row }), el('td', { text: summary.strain }),
      el('td', { colspan: '3', class: 'error', title: summary.error }, el('span', { class: 'mark', text: 'refused: ' }), summary.error));
  }
  return el('tr', { 'data-row': summary.row },
    el('td', { text: summary.row }), el('td', { text: summary.strain }),
    el('td', { text: summary.best }), el('td', { text: summary.score }), el('td', { text: summary.verdict }));
}
