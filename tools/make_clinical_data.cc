// Writes the clinical database (ZYAORG.dat, ZYATES.dat, ZYAIDAT.dat) from the
// curated table data/clinical.csv.
//
//   make_clinical_data CSV OUTPUT_DIRECTORY
//
// The table has a header row (a label for the name column, then one short
// name per test) and one row per species: its name, then the percentage of
// strains positive in each test. Fields are separated by commas; a field may
// be put in double quotes (a doubled quote inside stands for one quote).
// Blanks around fields and empty lines are ignored.
//
// The table is checked before anything is written: every value an integer
// from 1 to 99 (so that a single aberrant result never rules out the true
// species), species names at most 48 characters and distinct, and the first
// four characters of every test name distinct, since reports show only those.

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dat_text.h"

namespace {

constexpr std::size_t kMaxNameLength = 48;
constexpr std::size_t kTestKeyLength = 4;

struct Table {
  std::vector<std::string> tests;
  std::vector<std::string> species;
  std::vector<std::vector<int>> values;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Splits one line of the table into its fields. Returns false, with a reason,
// on a quote that is not closed or text after a closing quote.
bool splitFields(const std::string& line, std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
      ++pos;
      while (true) {
        if (pos >= line.size()) {
          error = "a double quote is not closed";
          return false;
        }
        if (line[pos] == '"') {
          if (pos + 1 < line.size() && line[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += line[pos++];
      }
      while (pos < line.size() && isBlank(line[pos])) ++pos;
      if (pos < line.size() && line[pos] != ',') {
        error = "text follows a closing double quote";
        return false;
      }
    } else {
      std::size_t comma = line.find(',', pos);
      if (comma == std::string::npos) comma = line.size();
      field = trim(line.substr(pos, comma - pos));
      pos = comma;
    }
    fields.push_back(field);
    if (pos >= line.size()) return true;
    ++pos;  // past the comma
  }
}

// A percentage written as decimal digits, from 1 to 99; -1 otherwise.
int parsePercent(const std::string& text) {
  if (text.empty() || text.size() > 2) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 99 ? value : -1;
}

// Reads and checks the table; on a fault prints "FILE:LINE: reason" and
// returns false.
bool readTable(const std::string& path, Table& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  auto fail = [&](int lineNumber, const std::string& reason) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNumber, reason.c_str());
    return false;
  };

  std::set<std::string> speciesSeen;
  std::string line, error;
  std::vector<std::string> fields;
  bool haveHeader = false;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trim(line).empty()) continue;
    if (!splitFields(line, fields, error)) return fail(lineNumber, error);

    if (!haveHeader) {
      haveHeader = true;
      if (fields.size() < 2) return fail(lineNumber, "the header names no tests");
      std::set<std::string> keys;
      for (std::size_t j = 1; j < fields.size(); ++j) {
        const std::string& test = fields[j];
        if (test.empty()) return fail(lineNumber, "test " + std::to_string(j) + " has no name");
        if (test.find('"') != std::string::npos)
          return fail(lineNumber, "test name " + test + " contains a double quote");
        if (!keys.insert(test.substr(0, kTestKeyLength)).second)
          return fail(lineNumber, "test name " + test + " starts with the same " +
                                      std::to_string(kTestKeyLength) +
                                      " characters as an earlier test");
        table.tests.push_back(test);
      }
      continue;
    }

    if (fields.size() != table.tests.size() + 1)
      return fail(lineNumber, std::to_string(fields.size()) + " fields where the header has " +
                                  std::to_string(table.tests.size() + 1));
    const std::string& name = fields[0];
    if (name.empty()) return fail(lineNumber, "the species has no name");
    if (name.size() > kMaxNameLength)
      return fail(lineNumber, "species name " + name + " is longer than " +
                                  std::to_string(kMaxNameLength) + " characters");
    if (name.find('"') != std::string::npos)
      return fail(lineNumber, "species name " + name + " contains a double quote");
    if (!speciesSeen.insert(name).second)
      return fail(lineNumber, "species " + name + " appears twice");
    std::vector<int> row;
    for (std::size_t j = 1; j < fields.size(); ++j) {
      int value = parsePercent(fields[j]);
      if (value < 0)
        return fail(lineNumber, "value '" + fields[j] + "' of " + name + " for " +
                                    table.tests[j - 1] + " is not an integer from 1 to 99");
      row.push_back(value);
    }
    table.species.push_back(name);
    table.values.push_back(row);
  }
  if (!haveHeader) return fail(lineNumber, "the table is empty");
  if (table.species.empty()) return fail(lineNumber, "the table has no species");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_clinical_data CSV OUTPUT_DIRECTORY\n");
    return 2;
  }
  Table table;
  if (!readTable(argv[1], table)) return 1;

  std::vector<std::string> speciesLines, testLines, valueLines;
  for (const std::string& name : table.species) speciesLines.push_back(dat::itemText(name));
  for (const std::string& test : table.tests) testLines.push_back(dat::itemText(test));
  for (const std::vector<int>& row : table.values) valueLines.push_back(dat::valuesText(row));

  const std::string dir = argv[2];
  bool ok = dat::writeLines(dir + "/ZYAORG.dat", speciesLines) &&
            dat::writeLines(dir + "/ZYATES.dat", testLines) &&
            dat::writeLines(dir + "/ZYAIDAT.dat", valueLines);
  return ok ? 0 : 1;
}
