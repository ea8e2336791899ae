#include "database/test_full_names.h"

#include <cstdlib>
#include <cstring>

#include "database/item_reader.h"
#include "database/opened_set.h"
#include "database/side_file.h"
#include "text/cp437.h"
#include "text/csv_reader.h"
#include "text/csv_writer.h"
#include "text/paths.h"

namespace zytaxa {

std::string testFullNamesFile(const std::string& testFile) {
  return sideFileBeside(testFile, "clinical-tests.csv", "general-tests.csv");
}

namespace {

TestSideFile readSideRows(std::streambuf& file, const std::string& path, const std::vector<std::string>& testNames,
                          int testCount) {
  TestSideFile side;
  side.rows.resize(static_cast<size_t>(testCount) + 1);
  CsvReader reader = openCsv(file);
  const std::vector<std::string> header = {"code", "name", "source"};
  const std::vector<std::string> withErrors = {"code", "name", "source", "error", "error_source"};
  const std::vector<std::string> given =
      readSideFileHeader(reader, path, "code,name,source or code,name,source,error,error_source");
  side.hasErrors = given == withErrors;
  if (given != header && !side.hasErrors)
    refuseSideFileRow(path, 1, "the header row must be code,name,source or code,name,source,error,error_source");
  CsvRow row;
  const std::size_t cells = side.hasErrors ? 5 : 3;
  int nextTest = 1;  // a row may name this test or a later one
  while (readCsvRow(reader, row)) {
    if (!row.fault.empty()) refuseSideFileRow(path, row.row, row.fault);
    if (isBlankRow(row)) continue;
    if (row.cells.size() != cells) {
      refuseSideFileRow(path, row.row,
                        std::to_string(row.cells.size()) + " cells: give code, name and source" +
                            (side.hasErrors ? ", error and error_source" : ""));
    }
    const std::string code(trimmed(row.cells[0]));
    Cp437Conversion name = utf8ToCp437(trimmed(row.cells[1]));
    if (!name.problem.empty()) refuseSideFileRow(path, row.row, "the name: " + name.problem);
    if (name.text.empty()) refuseSideFileRow(path, row.row, "no full name for test '" + code + "'");
    int test = 0;
    for (int j = 1; j <= testCount && test == 0; ++j)
      if (cp437TextToUtf8(testNames[j]) == code) test = j;
    if (test == 0) refuseSideFileRow(path, row.row, "'" + code + "' is no test of this set");
    if (test < nextTest) {
      refuseSideFileRow(path, row.row, "test '" + code + "' is named twice or out of the order of the test-name file");
    }
    TestSideRow& entry = side.rows[static_cast<size_t>(test)];
    entry.given = true;
    entry.name = std::string(trimmed(row.cells[1]));
    entry.source = std::string(trimmed(row.cells[2]));
    if (side.hasErrors) {
      entry.error = std::string(trimmed(row.cells[3]));
      entry.errorSource = std::string(trimmed(row.cells[4]));
      if (!entry.error.empty()) {
        char* end = nullptr;
        double value = std::strtod(entry.error.c_str(), &end);
        if (*end != '\0' || !(value >= 0 && value <= 50))
          refuseSideFileRow(path, row.row,
                            "error '" + entry.error + "' of test '" + code + "' is not a percentage from 0 to 50");
      }
    }
    nextTest = test + 1;
  }
  return side;
}

}  // namespace

TestSideFile readTestSideFile(const SetFile& opened, const std::vector<std::string>& testNames, int testCount) {
  SideFileInput input(opened.path, opened.fd);
  return readSideRows(input.buffer(), opened.path, testNames, testCount);
}

std::string testSideFileText(const TestSideFile& file, const std::vector<std::string>& testNames, int testCount) {
  std::string out;
  appendCsvRow(out, {"code", "name", "source", "error", "error_source"});
  for (int j = 1; j <= testCount; ++j) {
    const TestSideRow& row = file.rows[static_cast<size_t>(j)];
    if (!row.given) continue;
    appendCsvRow(out, {cp437TextToUtf8(testNames[j]), row.name, row.source, row.error, row.errorSource});
  }
  return out;
}

namespace {

std::vector<std::string> fullNamesOf(const TestSideFile& side, int testCount) {
  std::vector<std::string> fullNames(static_cast<size_t>(testCount) + 1);
  for (int j = 1; j <= testCount; ++j)
    if (side.rows[static_cast<size_t>(j)].given)
      fullNames[static_cast<size_t>(j)] = utf8ToCp437(side.rows[static_cast<size_t>(j)].name).text;
  return fullNames;
}

}  // namespace

std::vector<std::string> readTestFullNames(const SetFile& file, const std::vector<std::string>& testNames,
                                           int testCount) {
  return fullNamesOf(readTestSideFile(file, testNames, testCount), testCount);
}

}  // namespace zytaxa
