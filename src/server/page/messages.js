// The server's remedy of a refused header row said in the page's words: a
// column to take as the strain column, or columns to keep, becomes the
// button that does it. Gives { text, actions }: each action a label and the
// header choice it makes (strain_column or keep_columns).

export function pageMessage(message, remedy) {
  if (!remedy) return { text: message, actions: [] };
  if (remedy.strain_column !== undefined) {
    const name = remedy.strain_column;
    return {
      text: `${remedy.problem}. The column "${name}" looks like the strain column: use it.`,
      actions: [{ label: `Use "${name}" as the strain column`, choice: { strain_column: name } }],
    };
  }
  if (remedy.keep_columns !== undefined) {
    const names = remedy.keep_columns;
    const many = names.length > 1;
    return {
      text: `${remedy.problem}. Keep ${many ? 'these columns' : 'this column'} in the records, or remove ${many ? 'them' : 'it'} from the file.`,
      actions: [{ label: `Keep ${names.map((n) => `"${n}"`).join(', ')} in the records`, choice: { keep_columns: names.join(',') } }],
    };
  }
  if (remedy.name_strain_column) return { text: `${remedy.problem}: name a column strain in the header row`, actions: [] };
  return { text: message, actions: [] };
}
