// A whole matrix read from its three data files, of any size, with its
// species names: what the commands identify against and check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/estimated_cells.h"
#include "database/item_reader.h"
#include "database/matrix_set.h"
#include "database/species_names.h"

namespace zytaxa {

// The most species and tests a matrix read from its files may have; the
// values file must moreover be large enough for every cell the two name
// files claim, so that memory follows the size of the files.
constexpr int kMatrixMaxSpecies = 100000;
constexpr int kMatrixMaxTests = 10000;

struct SetFile;
class OpenedSet;

// The paths of a matrix's three files.
struct MatrixFiles {
  std::string speciesFile;
  std::string testFile;
  std::string percentFile;
};

struct Matrix {
  Database database;
  std::vector<std::string> speciesNames;     // 1-based
  std::vector<std::string> testFullNames;    // 1-based; empty where no side file names the test
  std::vector<SpeciesNaming> speciesNaming;  // 1-based; from the set's names file, empty where it says nothing
  EstimatedCells estimated;                  // from the set's side file; none when there is none
};

// The name in use today of species `species`: the names file's current
// name, else the shown name; UTF-8 once namesToUtf8 has turned the names.
const std::string& currentSpeciesName(const Matrix& matrix, int species);
// Test j's full name from the set's side file; its code where it has none.
const std::string& testFullName(const Matrix& matrix, int test);
// The notes of species `species` from the names file; empty for none.
const std::vector<std::string>& speciesNotes(const Matrix& matrix, int species);

// The files of the set in a
// directory (empty: the current directory).
MatrixFiles catalogueFiles(MatrixSet set, const std::string& directory);

// The directory the catalogue's set is read from, looked up as the
// dialogue and the commands look it up (see locateData): the named
// directory, else the current one when it holds the whole entry, else the
// data installed with the program. Throws Fault.
std::string catalogueDirectory(MatrixSet set, const std::string& namedDirectory);

// How many items a data file holds, empty items at its end not counted (a
// blank last line is no name); past kMatrixMaxSpecies the count stops.
int countItems(const std::string& path);
int countItems(const SetFile& file);

// A text item of a data file and the line it begins on.
struct PlacedItem {
  std::string text;
  long line = 0;
};
// The text items of a data file, read as the dialogue reads names, up to
// the end of the file; empty items at its end not counted. Throws Fault.
std::vector<PlacedItem> readPlacedItems(const std::string& path);
std::vector<PlacedItem> readPlacedItems(const SetFile& file);
// Every numeric item of a data file, read as the dialogue reads
// percentages up to the end of the file, each given to `each` as it is
// read, none kept. Throws Fault.
void forEachNumericItem(const SetFile& file, const std::function<void(const NumericItem&)>& each);

// Reads a matrix, its sizes counted from the species-name and test-name
// files; the percentage file must hold exactly one whole number per species
// and test. The tests' full names come from the set's side file when it is
// there (see testFullNamesFile), the species' current names, synonyms and
// notes from the names file (see speciesNamesFile) and the estimated cells
// from theirs (see estimatedCellsFile). One version of the set is read,
// checked against its manifest, whatever a writer does meanwhile (see
// openOneVersion). Throws Fault.
Matrix readMatrix(const MatrixFiles& files);
// The same from a set opened already (its manifest not checked here).
Matrix readMatrix(const OpenedSet& set);

// The species and test names and the tests' full names, held in code page 437 as the data files hold
// them, turned into UTF-8 for output that is not the screen's.
void namesToUtf8(Matrix& matrix);

}  // namespace zytaxa
