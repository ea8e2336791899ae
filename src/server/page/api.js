// The client of the HTTP interface: every request the page makes, each
// answer checked, each fault turned into an Error with the server's message
// (and, for a refused header row, the remedy the server offers).

const encode = encodeURIComponent;

async function answer(response, path) {
  let body;
  try {
    body = await response.json();
  } catch {
    throw new Error(`${path}: the server's answer could not be read (status ${response.status})`);
  }
  if (!response.ok) {
    const error = new Error(body.error || `${path}: status ${response.status}`);
    error.remedy = body.remedy;
    throw error;
  }
  return body;
}

export async function getJson(path, signal) {
  return answer(await fetch(path, { headers: { Accept: 'application/json' }, signal }), path);
}

export async function postJson(path, value, signal) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify(value),
    signal,
  });
  return answer(response, path);
}

export const databases = () => getJson('/api/databases');
export const rules = () => getJson('/api/rules');
export const tests = (db) => getJson(`/api/databases/${encode(db)}/tests`);
export const species = (db, search, signal) =>
  getJson(`/api/databases/${encode(db)}/species${search === undefined ? '' : `?search=${encode(search)}`}`, signal);

export async function heatMap(db) {
  const response = await fetch(`/api/databases/${encode(db)}/heat-map.svg`);
  if (!response.ok) throw new Error(`the heat map of ${db} could not be read (status ${response.status})`);
  return response.text();
}

// The identification of an entry, with what a printed report adds.
export const report = (entry, signal) =>
  postJson('/api/report', { database: entry.db, strain: entry.strain, results: entry.results.join('') }, signal);

// POST /api/batch with every record both as JSON and as CSV rows. `choices`:
// strain_column, keep_columns. Resolves to the streaming response, or throws
// the server's message.
export async function batch(db, file, name, choices, signal) {
  const query = new URLSearchParams({ database: db, name, records: 'both', ...choices });
  const response = await fetch(`/api/batch?${query}`, {
    method: 'POST', headers: { 'Content-Type': 'text/csv' }, body: file, signal,
  });
  if (!response.ok) await answer(response, '/api/batch');
  return response;
}

// Whether a database takes a table's header row: its answer to the header
// alone, with no row.
export async function takesHeader(db, header) {
  const query = new URLSearchParams({ database: db, name: 'header' });
  const response = await fetch(`/api/batch?${query}`, { method: 'POST', headers: { 'Content-Type': 'text/csv' }, body: header });
  await response.arrayBuffer();
  return response.ok;
}
