#include "commands/matrix_import.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "commands/output_file.h"
#include "database/matrix_rules.h"
#include "database/matrix_writer.h"
#include "identification/isolate_input.h"
#include "service/matrix_choice.h"
#include "text/cp437.h"
#include "text/csv_reader.h"
#include "text/file_reader.h"
#include "text/paths.h"
#include "text/place.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

constexpr int kHeaderRow = 1;
constexpr int kNameColumn = 1;

// A percentage: decimal digits alone, from 0 to 100; -1 otherwise.
long percentOf(const std::string& cell) {
  if (cell.empty() || cell.size() > 9 || cell.find_first_not_of("0123456789") != std::string::npos) return -1;
  long value = std::stol(cell);
  return percentStanding(value) == PercentStanding::outside ? -1 : value;
}

struct TableReader {
  ImportedTable& table;
  std::vector<std::string> species;  // code page 437
  std::vector<int> speciesRows;
  std::vector<std::string> tests;
  std::vector<std::vector<int>> values;
  int rowsRead = 0;  // below the header row, empty rows not counted
  bool tooManySpecies = false;

  void add(bool fault, int row, int column, std::string text) {
    if (table.findings.size() >= kMaxImportFindings) {
      ++table.findingsLeftOut;
      if (fault) ++table.faultsLeftOut;
      return;
    }
    table.findings.push_back(ImportFinding{fault, row, column, std::move(text)});
  }

  // A name in code page 437, faulted when it has none or cannot be written.
  std::string name(int row, int column, std::string_view cell, const char* what) {
    std::string text(trimmed(cell));
    Cp437Conversion conversion = utf8ToCp437(text);
    if (!conversion.problem.empty()) {
      add(true, row, column, std::string("the ") + what + " name " + quotedValue(text) + ": " + conversion.problem);
    } else if (!conversion.text.empty() && !nameWritable(conversion.text)) {
      add(true, row, column,
          std::string("the ") + what + " name " + quotedValue(text) +
              " cannot be written in the data files: a name may not begin with a double quote, "
              "nor hold both a comma and a double quote");
    }
    return conversion.text;
  }

  bool readHeader(CsvReader& reader) {
    CsvRow header;
    if (!readCsvRow(reader, header) || isEmptyRow(header)) {
      add(true, kHeaderRow, 0, "there is no header row: a header cell, then one test name a column");
      return false;
    }
    table.header = header.cells.strings();
    if (!header.fault.empty()) {
      add(true, kHeaderRow, header.faultColumn, header.fault);
      return false;
    }
    if (header.cells.size() < 2) {
      add(true, kHeaderRow, 0, "the header row names no test: a header cell, then one test name a column");
      return false;
    }
    if (header.cells.size() - 1 > static_cast<std::size_t>(kMatrixMaxTests)) {
      add(true, kHeaderRow, 0,
          "the header row names " + std::to_string(header.cells.size() - 1) + " tests, more than the " +
              std::to_string(kMatrixMaxTests) + " a matrix may have");
      return false;
    }
    for (std::size_t c = 1; c < header.cells.size(); ++c)
      tests.push_back(name(kHeaderRow, static_cast<int>(c) + 1, header.cells[c], "test"));
    std::vector<MatrixFinding> findings;
    checkTestNames(
        tests, [](int k) { return "column " + std::to_string(k + 2); }, findings);
    for (const MatrixFinding& f : findings) add(f.fault, kHeaderRow, f.item + 2, f.text);
    return true;
  }

  // The cells beside the name; 0 and 100 are warned of once for the row,
  // with their columns.
  void readValues(const CsvRow& row) {
    std::vector<int>& rowValues = values.emplace_back();
    std::string extremes;
    for (std::size_t c = 1; c < row.cells.size(); ++c) {
      const int column = static_cast<int>(c) + 1;
      const std::string cell(trimmed(row.cells[c]));
      long value = percentOf(cell);
      if (value < 0) {
        add(true, row.row, column,
            cell.empty() ? std::string("no value: give the whole-number percentage from 0 to 100")
                         : quotedValue(cell) + " is not a whole number from 0 to 100");
        value = 0;
      } else if (percentStanding(value) == PercentStanding::extreme) {
        extremes += (extremes.empty() ? "" : ", ") + std::to_string(value) + " in column " + std::to_string(column) +
                    " (" + std::string(trimmed(table.header[c])) + ")";
      }
      rowValues.push_back(static_cast<int>(value));
    }
    if (!extremes.empty()) add(false, row.row, 0, extremes + ": " + kExtremePercentWarning);
  }

  void readSpeciesRow(const CsvRow& row) {
    ++rowsRead;
    if (species.size() >= static_cast<std::size_t>(kMatrixMaxSpecies)) {
      if (species.size() == static_cast<std::size_t>(kMatrixMaxSpecies) && !tooManySpecies)
        add(true, row.row, 0,
            "the table has more species rows than the " + std::to_string(kMatrixMaxSpecies) +
                " a matrix may have; the rows from here on are not read");
      tooManySpecies = true;
      return;
    }
    const std::size_t width = table.header.size();
    if (!row.fault.empty()) {
      add(true, row.row, row.faultColumn, row.fault);
      return;
    }
    if (row.cells.size() != width) {
      const bool fewer = row.cells.size() < width;
      add(true, row.row, static_cast<int>(fewer ? row.cells.size() + 1 : width + 1),
          "the row has " + std::to_string(row.cells.size()) + " cells where the header row has " +
              std::to_string(width));
      return;
    }
    species.push_back(name(row.row, kNameColumn, row.cells[0], "species"));
    speciesRows.push_back(row.row);
    readValues(row);
  }

  void checkSpecies() {
    if (rowsRead == 0) {
      add(true, 0, 0, "the table holds no species: one row per species below the header row");
      return;
    }
    std::vector<MatrixFinding> findings;
    checkSpeciesNames(
        species, [&](int k) { return "row " + std::to_string(speciesRows[static_cast<std::size_t>(k)]); }, findings);
    for (const MatrixFinding& f : findings)
      add(f.fault, speciesRows[static_cast<std::size_t>(f.item)], kNameColumn, f.text);
  }

  void fillMatrix() {
    Matrix& matrix = table.matrix;
    const int speciesCount = static_cast<int>(species.size()), testCount = static_cast<int>(tests.size());
    sizeDatabase(matrix.database, speciesCount, testCount);
    matrix.speciesNames.assign(1, "");
    for (std::string& s : species) matrix.speciesNames.push_back(std::move(s));
    for (int j = 1; j <= testCount; ++j)
      matrix.database.testNames[j] = std::move(tests[static_cast<std::size_t>(j - 1)]);
    for (int i = 1; i <= speciesCount; ++i)
      for (int j = 1; j <= testCount; ++j)
        matrix.database.percentPositive[i][j] =
            static_cast<int16_t>(values[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  }
};

}  // namespace

int ImportedTable::faults() const {
  return faultsLeftOut + static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                                        [](const ImportFinding& f) { return f.fault; }));
}

ImportedTable readMatrixTable(std::streambuf& csv) {
  ImportedTable table;
  TableReader reader{table, {}, {}, {}, {}, 0, false};
  CsvReader csvReader = openCsv(csv);
  if (reader.readHeader(csvReader)) {
    CsvRow row;
    while (readCsvRow(csvReader, row)) {
      if (!isEmptyRow(row)) reader.readSpeciesRow(row);
    }
    reader.checkSpecies();
    reader.fillMatrix();
  }
  std::stable_sort(table.findings.begin(), table.findings.end(), [](const ImportFinding& a, const ImportFinding& b) {
    return a.row != b.row ? (a.row != 0 && (b.row == 0 || a.row < b.row)) : a.column < b.column;
  });
  return table;
}

std::string importFindingText(const std::string& inputName, const ImportedTable& table, const ImportFinding& finding) {
  Place place{inputName, std::max(finding.row, 0), std::max(finding.column, 0), ""};
  if (finding.row != kHeaderRow && finding.column > kNameColumn &&
      finding.column <= static_cast<int>(table.header.size()))
    place.name = trimmed(table.header[static_cast<std::size_t>(finding.column - 1)]);
  return placeText(place) + ": " + finding.text;
}

int runMatrixImport(const MatrixImportArguments& arguments, std::ostream& out, std::ostream& errors) {
  const MatrixFiles files = catalogueFiles(arguments.set, arguments.directory);
  checkSetMayBeWritten(files, arguments.set, arguments.directory, arguments.force);
  const bool fromStandardInput = arguments.csvFile == "-";
  const std::string inputName = fromStandardInput ? "standard input" : arguments.csvFile;
  FileReader file = fromStandardInput ? FileReader(STDIN_FILENO) : FileReader(arguments.csvFile);
  ImportedTable table = readMatrixTable(file);
  if (file.error() != 0) fail(file.failure(inputName));
  {
    WarningRun faults(errors, "faults"), warnings(errors, "warnings");
    for (const ImportFinding& finding : table.findings)
      (finding.fault ? faults : warnings).tell(importFindingText(inputName, table, finding), !finding.fault);
    if (table.findingsLeftOut > 0)
      zytaxa::tell(errors,
                   inputName + ": " + std::to_string(table.findingsLeftOut) + " more faults and warnings not shown");
  }
  if (int faults = table.faults(); faults > 0)
    fail(inputName + " not imported (" + std::to_string(faults) + (faults == 1 ? " fault" : " faults") +
         "); nothing was written");
  // The directory made when it is not there, all in one step (see
  // replaceFilesInFolder), by one writer at a time.
  FolderWrite how;
  how.replace = arguments.force;
  how.lock.wait = !arguments.noWait;
  how.lock.waiting = [&] {
    zytaxa::tell(errors,
                 arguments.directory +
                     " is being written by another zytaxa matrix import: waiting for it to finish (Ctrl+C stops)");
  };
  how.lock.stop = [] { return interrupted(); };
  const Database& database = table.matrix.database;
  std::ostringstream report;
  report << arguments.directory << ": " << database.speciesCount << " species x " << database.testCount
         << " tests written to " << fileNameOf(files.speciesFile) << ", " << fileNameOf(files.testFile) << " and "
         << fileNameOf(files.percentFile) << "\n";
  {
    // A signal is only noted while the folder is written: the write stops
    // before the switch, or the switch is finished and told.
    InterruptsHeld held;
    FolderWriteFailure failure;
    if (writeMatrixFiles(table.matrix, files, how, failure)) {
      if (const int signal = interruptingSignal(); signal != 0) {
        writeOutput(out, report.str(), "the report");
        fail((signal == SIGINT ? std::string("interrupted") : "terminated by signal " + std::to_string(signal)) +
                 " once " + arguments.directory + " was written whole",
             kExitSignalBase + signal);
      }
    } else if (!failure.stopped) {
      fail(failure.reason + "; nothing was written");
    }
  }
  writeOutput(out, report.str(), "the report");
  return kExitNormal;
}

}  // namespace zytaxa
