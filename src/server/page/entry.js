// The grid of tests: one three-state control per test, entered by mouse or
// keyboard as fast as a results line is typed.
import { el, clear } from './dom.js';

const STATES = ['0', '+', '-'];
const LABELS = { '+': 'positive', '-': 'negative', '0': 'not done' };

export class ResultGrid {
  constructor(container, onChange) {
    this.container = container;
    this.onChange = onChange;
    this.tests = [];
    this.results = [];
    this.cells = [];
    this.focused = 0;
    container.addEventListener('keydown', (event) => this.key(event));
    container.addEventListener('paste', (event) => {
      const text = event.clipboardData ? event.clipboardData.getData('text') : '';
      if (this.paste(text, this.focused)) event.preventDefault();
    });
  }

  setTests(tests) {
    this.tests = tests;
    this.results = tests.map(() => '0');
    this.focused = 0;
    clear(this.container);
    this.cells = tests.map((test, index) => {
      const buttons = ['+', '-', '0'].map((state) =>
        el('button', {
          type: 'button', class: `state state-${state === '+' ? 'plus' : state === '-' ? 'minus' : 'none'}`,
          tabindex: '-1', 'data-state': state, title: LABELS[state], text: state === '0' ? 'not done' : state,
          onclick: (event) => { event.stopPropagation(); this.set(index, state); this.focus(index); },
        }));
      const cell = el('div', {
        class: 'test', role: 'gridcell', tabindex: index === 0 ? '0' : '-1',
        'data-test': test.code, 'data-result': '0',
        onclick: () => { this.focus(index); },
      },
      el('span', { class: 'code', text: test.code }),
      el('span', { class: 'name', text: test.name !== test.code ? test.name : '' }),
      el('span', { class: 'shown', 'aria-hidden': 'true', text: '' }),
      el('span', { class: 'buttons' }, ...buttons));
      this.label(cell, index);
      this.container.append(cell);
      return cell;
    });
  }

  label(cell, index) {
    const test = this.tests[index];
    cell.setAttribute('aria-label', `${test.code} ${test.name}: ${LABELS[this.results[index]]}`);
    cell.dataset.result = this.results[index];
    cell.querySelector('.shown').textContent = this.results[index] === '0' ? '' : this.results[index];
    for (const button of cell.querySelectorAll('.state'))
      button.setAttribute('aria-pressed', String(button.dataset.state === this.results[index]));
  }

  set(index, state, quiet = false) {
    if (index < 0 || index >= this.results.length) return;
    this.results[index] = state;
    this.label(this.cells[index], index);
    if (!quiet) this.onChange();
  }

  setAll(results) {
    results.forEach((state, index) => this.set(index, state, true));
    this.onChange();
  }

  focus(index) {
    if (this.cells.length === 0) return;
    index = Math.max(0, Math.min(this.cells.length - 1, index));
    this.cells[this.focused].tabIndex = -1;
    this.focused = index;
    this.cells[index].tabIndex = 0;
    this.cells[index].focus();
  }

  columns() {
    if (this.cells.length < 2) return 1;
    const top = this.cells[0].offsetTop;
    const inRow = this.cells.findIndex((cell) => cell.offsetTop !== top);
    return inRow < 0 ? this.cells.length : inRow;
  }

  key(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const index = this.focused;
    const moves = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: this.columns(), ArrowUp: -this.columns() };
    if (event.key in moves) {
      this.focus(index + moves[event.key]);
    } else if (event.key === 'Home') {
      this.focus(0);
    } else if (event.key === 'End') {
      this.focus(this.cells.length - 1);
    } else if (event.key === '+' || event.key === '-' || event.key === '0') {
      this.set(index, event.key);
      this.focus(index + 1);
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      this.set(index, '0');
      if (event.key === 'Backspace') this.focus(index - 1);
    } else if (event.key === ' ' || event.key === 'Enter') {
      this.set(index, STATES[(STATES.indexOf(this.results[index]) + 1) % STATES.length]);
    } else {
      return;
    }
    event.preventDefault();
  }

  // A results string fills the grid: from the first test when it has a
  // result for every test, else from test `from` on. Blanks are ignored.
  paste(text, from = 0) {
    const symbols = [...text].filter((c) => c !== ' ' && c !== '\t' && c !== '\n' && c !== '\r');
    if (symbols.length === 0 || symbols.some((c) => c !== '+' && c !== '-' && c !== '0')) return false;
    const start = symbols.length >= this.results.length ? 0 : from;
    const results = [...this.results];
    symbols.forEach((c, k) => { if (start + k < results.length) results[start + k] = c; });
    this.setAll(results);
    this.focus(Math.min(start + symbols.length, results.length - 1));
    return true;
  }

  line() {
    return this.results.join('');
  }
}
