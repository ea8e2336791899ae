#include "identification/isolate_input.h"

#include <algorithm>
#include <cctype>

#include "text/nearest_names.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

constexpr std::size_t kKeyLength = 4;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The result a cell or a NAME=RESULT item gives: one of "+", "-" and "0".
std::optional<Result> resultCode(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  return resultOf(text[0]);
}

void clearResults(const Database& database, Results& results) {
  results.assign(database.testCount + 1, Result::notDone);
}

bool refuse(Fault& fault, std::string message, int column = 0) {
  fault = Fault{};
  fault.detail = std::move(message);
  fault.place.column = column;
  return false;
}

// The fault of a name that stands for no single test, or "". With
// `nearest`, a name that is no test is told with the database's tests when
// they are few, else with the nearest names, so that a mistyped name on
// the command line is easily put right.
std::string unknownTest(const Database& database, std::string_view name, bool nearest = false) {
  int test = findTest(database, name);
  if (test == kNoTest) {
    std::string message = quotedValue(name) + " is not a test of the database";
    if (!nearest) return message;
    constexpr std::size_t kListedTests = 12, kNearestTests = 5;
    std::vector<std::string> names;
    for (int j = 1; j <= database.testCount; ++j) names.push_back(database.testNames[j]);
    const bool all = names.size() <= kListedTests;
    std::string listed;
    for (const std::string& shown : nearestNames(name, names, all ? kListedTests : kNearestTests))
      listed += (listed.empty() ? "" : ", ") + shown;
    return message + "; " + (all ? "its tests are " : "the nearest are ") + listed;
  }
  if (test == kSeveralTests) return quotedValue(name) + " begins the names of several tests";
  return "";
}

}  // namespace

int findTest(const Database& database, std::string_view name) {
  for (int j = 1; j <= database.testCount; ++j)
    if (sameText(database.testNames[j], name)) return j;
  if (name.size() != kKeyLength) return kNoTest;
  int found = kNoTest;
  for (int j = 1; j <= database.testCount; ++j) {
    std::string_view testName = database.testNames[j];
    if (testName.size() >= kKeyLength && sameText(testName.substr(0, kKeyLength), name))
      found = found == kNoTest ? j : kSeveralTests;
  }
  return found;
}

bool resultsFromLine(const Database& database, std::string_view line, Results& results, Fault& fault) {
  clearResults(database, results);
  int j = 0;
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    std::optional<Result> result = resultOf(c);
    if (!result)
      return refuse(fault, quotedValue(std::string(1, c)) + " is not a result: give +, - or 0 for each test");
    if (++j <= database.testCount) results[j] = *result;
  }
  if (j != database.testCount)
    return refuse(
        fault, std::to_string(j) + " results where the database has " + std::to_string(database.testCount) + " tests");
  return true;
}

bool resultsFromNamed(const Database& database, const std::vector<NamedResult>& named, Results& results, Fault& fault) {
  clearResults(database, results);
  std::vector<bool> seen(database.testCount + 1, false);
  for (const NamedResult& item : named) {
    std::string_view name = trimmed(item.name);
    std::string_view result = trimmed(item.symbol);
    std::string unknown = unknownTest(database, name, true);
    if (!unknown.empty()) return refuse(fault, unknown);
    int test = findTest(database, name);
    if (seen[test]) return refuse(fault, "the test " + excerpt(database.testNames[test]) + " is named twice");
    std::optional<Result> code = result.empty() ? Result::notDone : resultCode(result);
    if (!code)
      return refuse(fault, quotedValue(result) + " for " + excerpt(database.testNames[test]) +
                               " is not a result: give +, - or 0");
    seen[test] = true;
    results[test] = *code;
  }
  return true;
}

bool resultsFromList(const Database& database, std::string_view list, Results& results, Fault& fault) {
  std::vector<NamedResult> named;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      clearResults(database, results);
      return refuse(fault, quotedValue(item) + " is not NAME=RESULT");
    }
    named.push_back({std::string(item.substr(0, equals)), std::string(item.substr(equals + 1))});
  }
  return resultsFromNamed(database, named, results, fault);
}

namespace {

// Header names that say "the strain" in other words: a column so named is
// likely the strain column of a table that names it otherwise.
bool looksLikeStrainColumn(std::string_view name) {
  std::string lowered;
  for (char c : name) lowered += lower(c);
  for (const char* word : {"strain", "isolate", "sample", "specimen", "culture"})
    if (lowered.find(word) != std::string::npos) return true;
  return lowered == "id" || lowered == "name" || lowered == "no" || lowered == "number";
}

// A name as an option's value: in single quotes when it holds a blank or a
// comma, so that it can be pasted into a shell command.
std::string optionValue(const std::vector<std::string>& names) {
  std::string joined;
  bool quote = false;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ',';
    joined += name;
    quote = quote || name.find_first_of(" \t'\"$;&|<>()*?") != std::string::npos;
  }
  // Input bytes escaped, as every message shows them.
  return quote ? "'" + terminalSafe(joined) + "'" : terminalSafe(joined);
}

bool namedIn(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& kept) { return sameText(trimmed(kept), name); });
}

}  // namespace

bool panelFromList(const Database& database, std::string_view list, std::vector<bool>& panel, Fault& fault) {
  panel.assign(static_cast<std::size_t>(database.testCount) + 1, false);
  for (;;) {
    std::size_t comma = list.find(',');
    std::string_view name = trimmed(list.substr(0, comma));
    if (name.empty()) return refuse(fault, "an empty test name: give the tests as CODE,CODE,...");
    std::string unknown = unknownTest(database, name);
    if (!unknown.empty()) return refuse(fault, unknown);
    int test = findTest(database, name);
    if (panel[static_cast<std::size_t>(test)])
      return refuse(fault, "the test " + database.testNames[test] + " is named twice");
    panel[static_cast<std::size_t>(test)] = true;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

bool readHeaderRow(const Database& database, const CsvRow& header, IsolateColumns& columns, Fault& fault,
                   const HeaderChoices& choices) {
  if (!header.fault.empty()) return refuse(fault, header.fault, header.faultColumn);
  columns = IsolateColumns();
  columns.namedColumns = header.cells.size();
  while (columns.namedColumns > 0 && trimmed(header.cells[columns.namedColumns - 1]).empty()) --columns.namedColumns;
  columns.testOfColumn.assign(header.cells.size(), 0);
  std::vector<int> columnOfTest(database.testCount + 1, 0);
  std::vector<int> strangers;  // columns that are neither strain, test nor kept
  for (std::size_t k = 0; k < columns.namedColumns; ++k) {
    const int column = static_cast<int>(k + 1);
    std::string_view name = trimmed(header.cells[k]);
    if (name.empty()) return refuse(fault, "the column has no name", column);
    const bool kept = namedIn(choices.keepColumns, name);
    if (kept) {
      for (int earlier : columns.keptColumns)
        if (sameText(trimmed(header.cells[static_cast<std::size_t>(earlier - 1)]), name))
          return refuse(
              fault, "the column " + quotedValue(name) + " is named twice, also in column " + std::to_string(earlier),
              column);
      columns.keptColumns.push_back(column);
      columns.keptNames.emplace_back(name);
    }
    if (sameText(name, trimmed(choices.strainColumn))) {
      if (columns.strainColumn != 0)
        return refuse(fault, "the strain column is named twice, also in column " + std::to_string(columns.strainColumn),
                      column);
      columns.strainColumn = column;
      continue;
    }
    if (choices.knownSpecies && sameText(name, "species")) {
      if (columns.speciesColumn != 0)
        return refuse(fault,
                      "the species column is named twice, also in column " + std::to_string(columns.speciesColumn),
                      column);
      columns.speciesColumn = column;
      continue;
    }
    int test = findTest(database, name);
    if (test == kNoTest && !kept && choices.unknownColumns != nullptr) {
      Fault unknown;
      unknown.detail = unknownTest(database, name);
      unknown.place.column = column;
      choices.unknownColumns->push_back(std::move(unknown));
      continue;
    }
    if (test == kNoTest) {
      if (!kept) strangers.push_back(column);
      continue;
    }
    std::string unknown = unknownTest(database, name);
    if (!unknown.empty()) return refuse(fault, unknown, column);
    if (columnOfTest[test] != 0)
      return refuse(fault,
                    "the test " + excerpt(database.testNames[test]) + " is named twice, also in column " +
                        std::to_string(columnOfTest[test]),
                    column);
    columnOfTest[test] = column;
    columns.testOfColumn[k] = test;
  }
  for (const std::string& name : choices.keepColumns) {
    bool found = false;
    for (const std::string& keptName : columns.keptNames) found = found || sameText(keptName, trimmed(name));
    if (!found)
      return refuse(fault, choices.advice.keepChoice + ": the header row has no column " + quotedValue(trimmed(name)));
  }
  if (!strangers.empty()) {
    const int first = strangers.front();
    std::string_view name = trimmed(header.cells[static_cast<std::size_t>(first - 1)]);
    if (columns.strainColumn == 0 && looksLikeStrainColumn(name)) {
      if (choices.remedy != nullptr)
        *choices.remedy = HeaderRemedy{unknownTest(database, name), std::string(name), {}, false};
      return refuse(fault,
                    unknownTest(database, name) + "; is this the strain column? " + choices.advice.strainColumn +
                        optionValue({std::string(name)}),
                    first);
    }
    std::vector<std::string> names;
    for (int column : strangers) names.emplace_back(trimmed(header.cells[static_cast<std::size_t>(column - 1)]));
    std::string message = unknownTest(database, name);
    if (strangers.size() > 1) {
      message += strangers.size() > 2 ? ", nor are" : ", nor is";
      for (std::size_t k = 1; k < strangers.size(); ++k)
        message += (k > 1 ? ", " : " ") + quotedValue(names[k]) + " (column " + std::to_string(strangers[k]) + ")";
    }
    if (choices.remedy != nullptr) *choices.remedy = HeaderRemedy{message, "", names, false};
    return refuse(fault,
                  message + "; to copy " + (strangers.size() > 1 ? "such columns" : "such a column") +
                      " into the records, " + choices.advice.keepColumns + optionValue(names),
                  first);
  }
  if (choices.knownSpecies) {
    if (columns.speciesColumn == 0) return refuse(fault, "the header row has no species column");
    if (choices.strainColumnNamed && columns.strainColumn == 0)
      return refuse(fault, choices.advice.strainChoice + ": the header row has no column " +
                               quotedValue(trimmed(choices.strainColumn)));
    return true;
  }
  if (columns.strainColumn == 0) {
    if (choices.strainColumnNamed)
      return refuse(fault, choices.advice.strainChoice + ": the header row has no column " +
                               quotedValue(trimmed(choices.strainColumn)));
    if (choices.remedy != nullptr) *choices.remedy = HeaderRemedy{"the header row has no strain column", "", {}, true};
    return refuse(fault, "the header row has no strain column: " + choices.advice.noStrainColumn);
  }
  return true;
}

void keptCells(const IsolateColumns& columns, const CsvRow& row, std::vector<std::string>& kept) {
  kept.resize(columns.keptColumns.size());
  for (std::size_t k = 0; k < columns.keptColumns.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(columns.keptColumns[k] - 1);
    if (at < row.cells.size()) {
      kept[k] = row.cells[at];
    } else {
      kept[k].clear();
    }
  }
}

bool isEmptyRow(const CsvRow& row) {
  if (!row.fault.empty()) return false;
  return std::all_of(row.cells.begin(), row.cells.end(), [](std::string_view cell) { return trimmed(cell).empty(); });
}

bool readIsolateRow(const Database& database, const IsolateColumns& columns, const CsvRow& row, Results& results,
                    std::optional<std::string>& strain, Fault& fault) {
  const std::size_t strainAt = static_cast<std::size_t>(columns.strainColumn - 1);
  bool strainRead = columns.strainColumn > 0 && strainAt < row.cells.size() &&
                    (row.fault.empty() || row.faultColumn != columns.strainColumn);
  strain.reset();
  if (strainRead) strain = std::string(trimmed(row.cells[strainAt]));
  if (!row.fault.empty()) return refuse(fault, row.fault, row.faultColumn);
  // Cells past the header's named columns may be empty: spreadsheets write
  // the delimiters of columns that hold nothing.
  for (std::size_t k = columns.namedColumns; k < row.cells.size(); ++k) {
    if (trimmed(row.cells[k]).empty()) continue;
    if (k >= columns.testOfColumn.size())
      return refuse(fault,
                    std::to_string(row.cells.size()) + " cells where the header row has " +
                        std::to_string(columns.testOfColumn.size()),
                    static_cast<int>(columns.testOfColumn.size() + 1));
    return refuse(fault, quotedValue(trimmed(row.cells[k])) + " stands in a column with no name",
                  static_cast<int>(k + 1));
  }
  clearResults(database, results);
  for (std::size_t k = 0; k < row.cells.size() && k < columns.namedColumns; ++k) {
    int test = columns.testOfColumn[k];
    if (test == 0) continue;
    std::string_view cell = trimmed(row.cells[k]);
    if (cell.empty()) continue;
    std::optional<Result> code = resultCode(cell);
    if (!code)
      return refuse(fault, quotedValue(cell) + " is not a result: give +, -, 0 or nothing", static_cast<int>(k + 1));
    results[test] = *code;
  }
  return true;
}

}  // namespace zytaxa
