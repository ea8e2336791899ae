#include "commands/known_strains.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>

#include "commands/command_error.h"
#include "commands/identify.h"
#include "commands/interruption.h"
#include "commands/progress_bar.h"
#include "commands/watched_work.h"
#include "identification/isolate_input.h"
#include "identification/strain_simulation.h"
#include "service/row_identifier.h"
#include "text/csv_reader.h"
#include "text/file_reader.h"
#include "text/name_key.h"
#include "text/nearest_names.h"
#include "text/place.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Whether the file failed to open or to be read (a directory, a device that
// refuses reading), with the message told.
bool readFailed(const FileReader& file, const std::string& path, std::ostream& errors) {
  if (file.error() == 0) return false;
  tell(errors, file.failure(path));
  return true;
}

// Reads the table's header row; false, with the message told, when the
// file cannot be read or has none (`expected` says what it should name).
bool readHeader(const FileReader& file, CsvReader& reader, CsvRow& row, const std::string& path,
                const std::string& expected, std::ostream& errors) {
  const bool header = readCsvRow(reader, row);
  if (readFailed(file, path, errors)) return false;
  if (!header || isEmptyRow(row)) {
    tell(errors, noHeaderFault(path, expected));
    return false;
  }
  return true;
}

std::string placed(const std::string& file, int row, int column, const std::vector<std::string>& names) {
  Place place{file, row, column, ""};
  if (column > 0 && column <= static_cast<int>(names.size())) place.name = names[static_cast<std::size_t>(column - 1)];
  return placeText(place);
}

}  // namespace

int SpeciesNames::find(std::string_view name, std::string& fault, std::string* near) const {
  std::vector<int> found = lookup.find(name);
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    const std::string spelt = nearest(name);
    fault = quotedValue(name) + " is not a species of the matrix" +
            (spelt.empty() ? "" : "; did you mean " + quotedValue(spelt) + "?");
    if (near != nullptr) *near = spelt;
    return 0;
  }
  fault = quotedValue(name) + " names " + std::to_string(found.size()) + " species of the matrix (";
  for (std::size_t k = 0; k < found.size(); ++k)
    fault += (k > 0 ? ", " : "") + matrix->speciesNames[static_cast<std::size_t>(found[k])];
  fault += "): give the whole name";
  if (near != nullptr) *near = nearest(name);
  return 0;
}

std::string SpeciesNames::nearest(std::string_view name) const {
  const std::string key = nameKey(name);
  std::size_t best = std::max<std::size_t>(1, key.size() / 3) + 1;
  std::string found;
  for (int i = 1; i <= matrix->database.speciesCount; ++i) {
    for (const std::string& candidate : lookup.keys(i)) {
      std::size_t distance = editDistance(key, candidate);
      if (distance < best) {
        best = distance;
        found = matrix->speciesNames[static_cast<std::size_t>(i)];
      }
    }
  }
  return found;
}

SpeciesNames speciesNames(const Matrix& matrix) { return SpeciesNames{&matrix, SpeciesLookup(matrix)}; }

bool readSynonyms(const std::string& path, SpeciesNames& names, std::ostream& errors) {
  FileReader file(path);
  if (readFailed(file, path, errors)) return false;
  CsvReader reader = openCsv(file);
  CsvRow row;
  if (!readHeader(file, reader, row, path, "old name, current name", errors)) return false;
  std::map<std::string, int> oldNames;  // the file's old names, by key: their species
  while (readCsvRow(reader, row)) {
    if (isEmptyRow(row)) continue;
    std::string place = placeText(Place{path, row.row, 0, ""});
    if (!row.fault.empty()) {
      tell(errors, placeText(Place{path, row.row, row.faultColumn, ""}) + ": " + row.fault);
      return false;
    }
    if (row.cells.size() < 2 || nameKey(row.cells[0]).empty() || nameKey(row.cells[1]).empty()) {
      tell(errors, place + ": give an old name and the current name");
      return false;
    }
    std::string fault;
    int species = names.find(row.cells[1], fault);
    if (species == 0) {
      tell(errors, place + ", column 2: " + fault);
      return false;
    }
    // An old name is one species' only, and no species' own name: either
    // would leave one of two rows unused without a word.
    if (const std::vector<int> named = names.lookup.find(row.cells[0]);
        names.lookup.isMainName(row.cells[0]) && std::find(named.begin(), named.end(), species) == named.end()) {
      tell(errors, place + ", column 1: " + quotedValue(row.cells[0]) +
                       " is itself a species of the matrix, so it cannot be an old name of another; remove the row");
      return false;
    }
    if (auto [given, added] = oldNames.emplace(nameKey(row.cells[0]), species); !added && given->second != species) {
      tell(errors, place + ", column 1: " + quotedValue(row.cells[0]) + " is given already as an old name of " +
                       names.matrix->speciesNames[given->second] + "; give each old name one current name");
      return false;
    }
    names.lookup.addSynonym(row.cells[0], species);
  }
  return !readFailed(file, path, errors);
}

bool readStrains(const std::string& path, const SpeciesNames& names, const std::vector<bool>& panel,
                 ValidationReport& report, StrainsTable& table, std::ostream& errors,
                 const StrainsBlockHandler& handleBlock) {
  FileReader file(path);
  if (readFailed(file, path, errors)) return false;
  const Database& database = names.matrix->database;
  CsvReader reader = openCsv(file);
  CsvRow row;
  if (!readHeader(file, reader, row, path, "species, strain and the tests", errors)) return false;
  const std::vector<std::string> columnNames = row.cells.strings();
  IsolateColumns columns;
  Fault fault;
  std::vector<Fault> unknownColumns;
  HeaderChoices choices;
  choices.advice = optionAdvice();
  choices.knownSpecies = true;
  choices.unknownColumns = &unknownColumns;
  if (!readHeaderRow(database, row, columns, fault, choices)) {
    tell(errors, placed(path, 1, fault.place.column, columnNames) + ": " + fault.detail);
    return false;
  }
  for (const Fault& unknown : unknownColumns) {
    tell(errors,
         placed(path, 1, unknown.place.column, columnNames) + ": " + unknown.detail + "; the column is left out");
    table.anyRefused = true;
    ++table.columnsLeftOut;
  }
  const std::size_t speciesAt = static_cast<std::size_t>(columns.speciesColumn - 1);
  Results results;
  std::optional<std::string> strain;
  // Of many rows refused, the first twenty are told and the rest counted.
  WarningRun refusals(errors, "rows refused");
  // The reading's progress on a terminal, erased before a message and at
  // the end (also when a fault ends the reading).
  struct ReadingBar {
    ProgressBar bar;
    std::chrono::steady_clock::time_point next;
    ~ReadingBar() { endProgress(bar); }
  } reading{startProgressBar(handleBlock ? "strains" : "reading strains", 0), std::chrono::steady_clock::now()};
  // The share of a file, or the rows read from a pipe, whose size is not known.
  const long long size = file.regularSize();
  auto drawRead = [&](double share) {
    if (size > 0) {
      drawShare(reading.bar, share);
    } else {
      drawCount(reading.bar, report.rows);
    }
  };
  // A block full (or the last one) goes to the handler, with the reading's
  // bar drawn between the share read before the block and after it.
  long long blockStart = 0;
  auto handOn = [&] {
    const long long blockEnd = file.bytesRead();
    handleBlock(table.strains, [&](double done) {
      drawRead((static_cast<double>(blockStart) + static_cast<double>(blockEnd - blockStart) * done) /
               static_cast<double>(std::max(size, 1LL)));
    });
    table.strains.clear();
    blockStart = blockEnd;
  };
  while (readCsvRow(reader, row)) {
    if (isEmptyRow(row)) continue;
    ++report.rows;
    if (reading.bar.stream != nullptr && std::chrono::steady_clock::now() >= reading.next) {
      drawRead(static_cast<double>(file.bytesRead()) / static_cast<double>(std::max(size, 1LL)));
      reading.next = std::chrono::steady_clock::now() + kProgressInterval;
    }
    auto refuse = [&](int column, const std::string& message) {
      endProgress(reading.bar);
      refusals.tell(placed(path, row.row, column, columnNames) + ": " + message, false);
      report.refusedRows.push_back(row.row);
      table.anyRefused = true;
    };
    if (!readIsolateRow(database, columns, row, results, strain, fault)) {
      refuse(fault.place.column, fault.detail);
      continue;
    }
    std::string given(speciesAt < row.cells.size() ? row.cells[speciesAt] : std::string_view());
    if (nameKey(given).empty()) {
      refuse(columns.speciesColumn, "no species is given");
      continue;
    }
    std::string unknown, near;
    int species = names.find(given, unknown, &near);
    if (species == 0) {
      endProgress(reading.bar);
      UnmatchedStrain unmatched{row.row, strain.value_or(""), given, near};
      refusals.tell(placed(path, row.row, columns.speciesColumn, columnNames) + ": " + unknown +
                        " (--synonyms maps a laboratory's names)",
                    false);
      report.unmatched.push_back(std::move(unmatched));
      table.anyRefused = true;
      continue;
    }
    keepPanel(panel, results);
    table.strains.push_back({species, results});
    if (handleBlock && table.strains.size() == kStrainsPerBlock) handOn();
  }
  if (readFailed(file, path, errors)) return false;
  if (handleBlock && !table.strains.empty()) handOn();
  endProgress(reading.bar);
  reading.bar.stream = nullptr;
  return true;
}

bool reportRefusals(const StrainsTable& table, const ValidationReport& report, std::ostream& errors) {
  if (!table.anyRefused) return false;
  long refused = static_cast<long>(report.refusedRows.size() + report.unmatched.size());
  if (table.columnsLeftOut > 0)
    tell(errors, std::to_string(table.columnsLeftOut) + (table.columnsLeftOut == 1 ? " column" : " columns") +
                     " left out; the report counts the others");
  if (refused > 0)
    tell(errors, std::to_string(refused) + " of " + std::to_string(report.rows) +
                     (report.rows == 1 ? " row" : " rows") + " refused; the report counts the others");
  return true;
}

std::vector<StrainResult> identifyWithProgress(const Database& database, const ScoringTable& scoring,
                                               const std::vector<KnownStrain>& strains, int threads,
                                               const std::function<void(double)>& drawShare) {
  std::atomic<bool> stop{false};
  std::atomic<long> done{0};
  std::vector<StrainResult> results;
  runWatched([&] { results = identifyKnownStrains(database, scoring, strains, threads, stop, done); },
             [&] {
               if (interruptingSignal() != 0) stop = true;
               if (!strains.empty()) drawShare(static_cast<double>(done) / static_cast<double>(strains.size()));
             });
  return results;
}

std::vector<StrainResult> identifyWithProgress(const Database& database, const ScoringTable& scoring,
                                               const std::vector<KnownStrain>& strains, int threads) {
  const long total = static_cast<long>(strains.size());
  ProgressBar bar = startProgressBar("strains", total);
  std::vector<StrainResult> results = identifyWithProgress(database, scoring, strains, threads, [&](double share) {
    drawProgress(bar, static_cast<long>(share * static_cast<double>(total) + 0.5));
  });
  endProgress(bar);
  return results;
}

}  // namespace zytaxa
