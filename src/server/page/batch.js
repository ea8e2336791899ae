// The table of isolates: a CSV file sent to /api/batch, its rows shown as
// their records arrive, and the records kept for download.
import { el, clear } from './dom.js';

export class BatchTable {
  constructor(databaseId) {
    this.databaseId = databaseId;
    this.file = null;
    this.json = '';
    const drop = document.getElementById('drop');
    const input = document.getElementById('file');
    input.addEventListener('change', () => { if (input.files.length > 0) this.run(input.files[0]); });
    drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer.files.length > 0) this.run(event.dataTransfer.files[0]);
    });
    drop.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); input.click(); }
    });
    document.getElementById('download-json').addEventListener('click', () =>
      this.save(new Blob([this.json], { type: 'application/x-ndjson' }), 'jsonl'));
    document.getElementById('download-csv').addEventListener('click', () => this.downloadCsv());
  }

  url() {
    return `/api/batch?database=${encodeURIComponent(this.databaseId())}&name=${encodeURIComponent(this.file.name)}`;
  }

  status(text) {
    document.getElementById('batch-status').textContent = text;
  }

  async run(file) {
    this.file = file;
    this.json = '';
    const body = clear(document.querySelector('#batch tbody'));
    for (const id of ['download-csv', 'download-json']) document.getElementById(id).disabled = true;
    this.status(`Identifying ${file.name} ...`);
    let response;
    try {
      response = await fetch(this.url(), { method: 'POST', headers: { 'Content-Type': 'text/csv' }, body: file });
    } catch (error) {
      this.status(`${file.name} could not be sent: ${error.message}`);
      return;
    }
    if (!response.ok) {
      const answer = await response.json().catch(() => ({ error: response.statusText }));
      this.status(answer.error);
      return;
    }
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    let pending = '';
    let rows = 0, rejected = 0;
    for (;;) {
      const { done, value } = await reader.read();
      pending += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        if (line === '') continue;
        this.json += `${line}\n`;
        const record = JSON.parse(line);
        ++rows;
        if (record.error) ++rejected;
        body.append(this.row(record));
      }
      if (done) break;
    }
    this.status(`${file.name}: ${rows} rows, ${rejected} rejected.`);
    for (const id of ['download-csv', 'download-json']) document.getElementById(id).disabled = false;
  }

  row(record) {
    if (record.error) {
      return el('tr', { class: 'rejected' },
        el('td', { text: record.row }), el('td', { text: record.strain ?? '' }),
        el('td', { colspan: '3', class: 'error', text: record.error }));
    }
    const best = record.candidates[0];
    return el('tr', {},
      el('td', { text: record.row }), el('td', { text: record.strain }),
      el('td', { text: best ? best.name : '—' }), el('td', { text: best ? String(best.score) : '' }),
      el('td', { text: record.verdict }));
  }

  async downloadCsv() {
    const response = await fetch(this.url(), { method: 'POST', headers: { 'Content-Type': 'text/csv', Accept: 'text/csv' }, body: this.file });
    this.save(await response.blob(), 'csv');
  }

  save(blob, extension) {
    const link = el('a', { href: URL.createObjectURL(blob), download: `${this.file.name.replace(/\.[^.]*$/, '')}-records.${extension}` });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}
