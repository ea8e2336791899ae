// The answer to the entry: verdict, candidates, the results against the
// best, the next tests and the separating tests, exactly as the record of
// `zytaxa identify` gives them. Only the verdict and the best candidate are
// announced to screen readers; the verdicts' names and thresholds come from
// the server's rules.
import { el, clear, bar, byId } from './dom.js';

// The candidates listed before "show all".
const FIRST_CANDIDATES = 5;

export class Outcome {
  constructor(openProfile, focusTest) {
    this.openProfile = openProfile;
    this.focusTest = focusTest;
    this.rules = null;
    this.tests = [];
    this.announced = '';
    this.allCandidates = false;
    this.answer = null;
    byId('all-candidates').addEventListener('click', () => {
      this.allCandidates = !this.allCandidates;
      if (this.answer) this.show(this.answer);
    });
  }

  setRules(rules) {
    this.rules = rules;
    const scored = rules.verdicts.filter((v) => v.min_score !== null).map((v) => `${v.name} from ${v.min_score}`);
    const others = rules.verdicts.filter((v) => v.min_score === null).map((v) => v.name);
    byId('verdict-help').textContent = `How far the best candidate can be trusted, from its score: ${scored.join(', ')}; `
      + `otherwise ${others.join(', ')}. Only the first ${scored.length} identify.`;
    byId('candidates-help').textContent = `Each species' score is its likelihood for these results divided by the sum `
      + `over all species; those scoring at least ${rules.candidate_score} are listed, best first.`;
  }

  setTests(tests) {
    this.tests = tests;
  }

  testName(code) {
    const test = this.tests.find((t) => t.code === code);
    return test && test.name !== code ? `${code} (${test.name})` : code;
  }

  pending(waiting) {
    byId('outcome').dataset.pending = String(waiting);
    byId('pending').hidden = !waiting;
    byId('summary').dataset.pending = String(waiting);
    // Results are entered: the invitation to enter them no longer holds.
    if (waiting) byId('invitation').hidden = true;
  }

  // Nothing entered: an invitation, not a list of ties.
  invite() {
    this.showVerdict(null);
    byId('invitation').hidden = false;
    byId('answer').hidden = true;
    byId('summary-best').textContent = 'Enter results to identify';
    this.announce('');
  }

  verdictRank(name) {
    return this.rules ? this.rules.verdicts.findIndex((v) => v.name === name) : -1;
  }

  showVerdict(record) {
    for (const id of ['verdict', 'summary-verdict']) {
      const box = byId(id);
      if (!record) {
        box.textContent = '';
        box.removeAttribute('data-rank');
        continue;
      }
      const rank = this.verdictRank(record.verdict);
      const verdict = rank >= 0 ? this.rules.verdicts[rank] : null;
      box.dataset.rank = String(rank);
      box.dataset.identifies = String(Boolean(verdict && verdict.identifies));
      box.textContent = id === 'verdict'
        ? `${record.verdict} (${verdict && verdict.identifies ? 'identifies' : 'does not identify'}) — ${record.tests_done} of ${record.tests} tests done`
        : record.verdict;
    }
  }

  show(answer) {
    const record = answer.record;
    const shown = answer.shown_scores;
    byId('invitation').hidden = true;
    byId('answer').hidden = false;
    this.showVerdict(record);
    byId('ratio').textContent = record.likelihood_ratio === null ? ''
      : `Likelihood ratio of the best candidate to the second: ${formatRatio(record.likelihood_ratio)}`;

    this.answer = answer;
    const body = clear(byId('candidates').tBodies[0]);
    const listed = this.allCandidates ? record.candidates : record.candidates.slice(0, FIRST_CANDIDATES);
    const more = byId('all-candidates');
    more.hidden = record.candidates.length <= FIRST_CANDIDATES;
    more.setAttribute('aria-expanded', String(this.allCandidates));
    more.textContent = this.allCandidates ? `Show the first ${FIRST_CANDIDATES} candidates only`
      : `Show all ${record.candidates.length} candidates (${record.candidates.length - FIRST_CANDIDATES} more)`;
    listed.forEach((candidate, k) => {
      body.append(el('tr', { 'data-number': candidate.number },
        el('td', { class: 'rank', text: candidate.rank }),
        el('td', {}, el('button', { type: 'button', class: 'link species-name', text: candidate.name,
          onclick: () => this.openProfile(candidate.number, false) }),
        k === 0 ? null : el('button', { type: 'button', class: 'link compare',
          'aria-label': `Show ${candidate.name} beside the profile shown`,
          onclick: () => this.openProfile(candidate.number, true) }, 'beside')),
        el('td', { class: 'score-cell' }, el('span', { class: 'score', 'data-score': candidate.score, text: shown[k] }),
          bar(candidate.score))));
    });
    if (record.candidates.length === 0)
      body.append(el('tr', {}, el('td', { colspan: '3', text: `No species scores ${this.rules ? this.rules.candidate_score : ''} or more.` })));

    const best = record.candidates[0];
    const notes = recordNotes(record);
    byId('record-notes').textContent = notes;
    byId('record-notes').hidden = !notes;
    byId('confirmation').textContent = record.confirmation || '';
    byId('summary-best').textContent = best ? `${best.name} ${shown[0]}` : 'no candidate';
    const against = clear(byId('against'));
    if (best && best.against.length > 0) {
      for (const result of best.against)
        against.append(el('li', { text: `${this.testName(result.test)} ${result.result}: ${result.percent}% of ${best.name} strains are positive` }));
    } else {
      against.append(el('li', { class: 'none', text: best ? 'none' : '—' }));
    }

    const next = clear(byId('next-tests'));
    const leaders = record.candidates.slice(0, 3).map((c) => c.rank).join(', ');
    for (const test of record.next_tests) {
      const index = this.tests.findIndex((t) => t.code === test.test);
      next.append(el('li', {},
        el('button', { type: 'button', class: 'link next-test', 'data-test': test.test, text: this.testName(test.test),
          onclick: () => this.focusTest(index) }),
        ` — ${test.bits.toFixed(3)} bits; positive in ${test.percent.map((p) => `${p}%`).join(', ')} of candidates ${leaders}`));
    }
    if (record.next_tests.length === 0) next.append(el('li', { class: 'none', text: 'none' }));

    const separating = clear(byId('separating'));
    for (const runnerUp of record.separating_tests) {
      const tests = runnerUp.tests.map((t) => `${t.test} ${t.difference > 0 ? '+' : ''}${t.difference}`).join(', ');
      separating.append(el('p', {}, el('strong', { text: runnerUp.name }), `: ${tests || 'no test not done separates it'}`));
    }
    if (record.separating_tests.length === 0) separating.append(el('p', { class: 'none', text: 'none' }));
    this.announce(best ? `${record.verdict}: ${best.name}, score ${shown[0]}` : record.verdict);
  }

  failed(message) {
    byId('outcome-error').textContent = message;
  }

  announce(text) {
    if (text === this.announced) return;
    this.announced = text;
    byId('announce').textContent = text;
  }
}

// What a record says of its best candidate beside the scores, where it
// says it: the current name, the notes of the set's names file, the cells
// that are estimates.
export function recordNotes(record) {
  const best = record.candidates[0];
  const parts = [];
  if (best && best.current_name && best.current_name !== best.name) parts.push(`${best.name} is now named ${best.current_name}.`);
  if (Array.isArray(record.notes)) parts.push(...record.notes);
  if (record.estimated_tests > 0)
    parts.push(`${record.estimated_tests} of the best candidate's percentages on the tests done are estimates, not described values.`);
  return parts.join(' ');
}

export function formatRatio(value) {
  if (value >= 1e6 || value < 1e-3) return value.toExponential(2);
  return String(Number(value.toPrecision(4)));
}

