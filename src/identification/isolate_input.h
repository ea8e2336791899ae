// An isolate's results as the command line and CSV tables give them: the
// results line, the list of named tests, the header row and the rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "database/database.h"
#include "identification/candidates.h"
#include "text/csv_reader.h"

namespace zytaxa {

// Why an input could not be taken is a Fault (base/fault.h): its detail
// says why, its place.column is the column of a table it was found in (0
// when it belongs to no column); the face that read the input gives the
// file and the row.

constexpr int kNoTest = 0;
constexpr int kSeveralTests = -1;

// The test a name stands for: the test of that full name, else the one test
// whose first four characters the name is; case does not matter. kNoTest when
// there is none, kSeveralTests when four characters begin several names.
int findTest(const Database& database, std::string_view name);

// One "+", "-" or "0" per test, in test order; blanks are ignored.
bool resultsFromLine(const Database& database, std::string_view line, Results& results, Fault& fault);

// A test named with its result, as a command's list or a request's object
// gives it: the test by its full name or its first four characters, the
// result "+", "-", "0" or "" (not done, as "0").
struct NamedResult {
  std::string name;
  std::string symbol;
};

// Each named test, named once, gets its result; the others are not done.
// Every name and result a fault quotes is escaped.
bool resultsFromNamed(const Database& database, const std::vector<NamedResult>& named, Results& results, Fault& fault);

// "NAME=R,NAME=R": the same, from the command line's list.
bool resultsFromList(const Database& database, std::string_view list, Results& results, Fault& fault);

// "CODE,CODE,...": the tests of a panel, each named as in --tests; the
// panel's element j is true for test j (1-based; element 0 unused).
bool panelFromList(const Database& database, std::string_view list, std::vector<bool>& panel, Fault& fault);

// What the columns of a table hold: the strain column, the test of each
// other column, and the columns copied unchanged into the records.
struct IsolateColumns {
  int strainColumn = 0;                // 1-based; 0 when there is none
  int speciesColumn = 0;               // 1-based, in a table of known strains; 0 otherwise
  std::vector<int> testOfColumn;       // [column - 1]; 0 for a column that is no test
  std::size_t namedColumns = 0;        // the header's columns up to its last with a name
  std::vector<int> keptColumns;        // 1-based, in the order the header gives them
  std::vector<std::string> keptNames;  // their names, as the header gives them
};

// How a face words the advice of a header row's faults, in its own terms
// (a command names its options, a request or the page its choices). Each
// ends a message; the names it is about follow the first two.
struct ColumnAdvice {
  std::string keepColumns = "keep these columns: ";         // "...into the records, " + this + "lab,site"
  std::string strainColumn = "name it strain instead of ";  // "is this the strain column? " + this + "Isolate"
  std::string noStrainColumn = "name it strain";            // "the header row has no strain column: " + this
  std::string keepChoice = "the kept columns";              // this + ": the header row has no column 'x'"
  std::string strainChoice = "the strain column";           // the same, for the strain column named
};

// What would let a refused header row be read, for a face that offers it
// as a choice rather than in words (the page's buttons): the message
// without its advice, and the choice, one of the three.
struct HeaderRemedy {
  std::string problem;
  std::string strainColumn;              // take this column as the strain column
  std::vector<std::string> keepColumns;  // copy these columns into the records
  bool nameStrainColumn = false;         // the table needs a column named strain
  bool offered() const { return !strainColumn.empty() || !keepColumns.empty() || nameStrainColumn; }
};

// What a face says of the header row: the strain column's name ("strain"
// unless another is named) and the columns that are neither strain nor
// test, to be copied into the records.
struct HeaderChoices {
  std::string strainColumn = "strain";
  bool strainColumnNamed = false;  // --strain-column given
  std::vector<std::string> keepColumns;
  // A table of strains of known species: a "species" column is needed and
  // the strain column may be left out.
  bool knownSpecies = false;
  // When given, a column that names no test (and is not kept) is added here
  // and left unread, instead of refusing the header row.
  std::vector<Fault>* unknownColumns = nullptr;
  ColumnAdvice advice;
  // When given, the remedy of a refusal that offers one.
  HeaderRemedy* remedy = nullptr;
};

// The header row names the strain column and test columns, each test once,
// in any order, and any columns the choices keep; names are compared without
// regard to case or blanks around them. Empty columns at the end of the row,
// which spreadsheets write, are passed over. A column that is none of these
// refuses the header, with a message that names every such column and the
// face's advice for keeping them (or, for one that looks like the strain
// column, for making it the strain column).
bool readHeaderRow(const Database& database, const CsvRow& header, IsolateColumns& columns, Fault& fault,
                   const HeaderChoices& choices = {});

// The row's cells of the kept columns, unchanged; "" for a cell the row has not.
void keptCells(const IsolateColumns& columns, const CsvRow& row, std::vector<std::string>& kept);

// A row with nothing in any cell: an empty line, or only delimiters.
bool isEmptyRow(const CsvRow& row);

// The strain and results of a row; a cell is "+", "-", "0" or empty (not
// done), blanks around it ignored. A row is refused when it could not be
// read, has more cells than the header, or holds a cell that is no result;
// the strain is still given when its cell could be read.
bool readIsolateRow(const Database& database, const IsolateColumns& columns, const CsvRow& row, Results& results,
                    std::optional<std::string>& strain, Fault& fault);

}  // namespace zytaxa
