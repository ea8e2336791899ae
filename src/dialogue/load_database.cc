#include "dialogue/load_database.h"

#include <sys/stat.h>

#include "console/fatal.h"
#include "database/catalogue.h"
#include "text/data_error.h"
#include "database/loader.h"
#include "database/matrix.h"
#include "dialogue/run_state.h"

void loadDatabase(RunState& run, int databaseType) {
  CatalogueEntry entry = catalogueEntry(run.builtIn, databaseType);
  const std::string& ownMatrix = run.matrixDirectory[databaseType];
  if (ownMatrix.empty()) {
    run.channels.directory = catalogueDirectory(databaseType, run.dataDirectory);
  } else {
    run.channels.directory = ownMatrix;
    entry.speciesCount = countItems(inputPath(run.channels, entry.speciesFile));
    entry.testCount = countItems(inputPath(run.channels, entry.testFile));
  }
  openDatabaseFiles(run.channels, entry);
  lineEnd(run.console);
  printText(run.console, "*ONE MOMENT, LOADING DATA BASES*");
  if (entry.speciesCount > kMaxSpecies || entry.testCount > kMaxTests) fail(run.console, "Subscript out of range", FailingStep::catalogueTooLarge);
  readDatabaseTables(run.channels, entry, run.database);
  closeAllInputs(run.channels);
}

std::string ownMatrixFault(int databaseType, const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return "there is no directory " + directory;
  MatrixFiles files = catalogueFiles(databaseType, directory);
  for (const std::string& path : {files.speciesFile, files.testFile, files.percentFile}) {
    if (::stat(path.c_str(), &status) != 0) return "there is no " + path.substr(directory.size() + 1) + " in " + directory;
  }
  int speciesCount = 0, testCount = 0;
  try {
    speciesCount = countItems(files.speciesFile);
    testCount = countItems(files.testFile);
  } catch (const DataError& error) {
    return error.detail;
  }
  if (speciesCount == 0) return files.speciesFile + " holds no species name";
  if (testCount == 0) return files.testFile + " holds no test name";
  if (speciesCount <= kMaxSpecies && testCount <= kMaxTests) return "";
  return "the matrix in " + directory + " has " + std::to_string(speciesCount) + " species and " +
         std::to_string(testCount) + (testCount == 1 ? " test" : " tests") + "; the dialogue holds at most " +
         std::to_string(kMaxSpecies) +
         " species and " + std::to_string(kMaxTests) + " tests (zytaxa identify --matrix takes any size)";
}
