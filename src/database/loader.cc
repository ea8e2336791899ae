#include "database/loader.h"

#include "console/built_in_items.h"
#include "console/fatal.h"
#include "database/catalogue.h"
#include "flow/run.h"

namespace {

constexpr int kSpeciesChannel = 1;
constexpr int kTestChannel = 2;
constexpr int kPercentChannel = 3;

CatalogueEntry catalogueEntry(RunState& run, int databaseType) {
  CatalogueEntry entry;
  for (int k = 1; k <= databaseType; ++k) readCatalogueEntry(run.console, run.builtIn, entry);
  return entry;
}

void openDatabaseFiles(RunState& run, const CatalogueEntry& entry) {
  openInput(run.console, run.channels, entry.speciesFile, kSpeciesChannel);
  openInput(run.console, run.channels, entry.testFile, kTestChannel);
  openInput(run.console, run.channels, entry.percentFile, kPercentChannel);
}

void takeSizes(RunState& run, const CatalogueEntry& entry) {
  if (entry.speciesCount > kMaxSpecies || entry.testCount > kMaxTests) {
    fail(run.console, "Subscript out of range");
  }
  run.database.speciesFile = entry.speciesFile;
  run.database.speciesCount = entry.speciesCount;
  run.database.testCount = entry.testCount;
}

void readTestNames(RunState& run) {
  Database& database = run.database;
  for (int j = 1; j <= database.testCount; ++j) {
    readTextInto(run.console, run.channels, kTestChannel, database.testNames[j]);
  }
}

void readPercentages(RunState& run) {
  Database& database = run.database;
  for (int i = 1; i <= database.speciesCount; ++i) {
    for (int j = 1; j <= database.testCount; ++j) {
      database.percentPositive[i][j] = readInteger(run.console, run.channels, kPercentChannel);
    }
  }
}

}  // namespace

void loadDatabase(RunState& run, int databaseType) {
  CatalogueEntry entry = catalogueEntry(run, databaseType);
  openDatabaseFiles(run, entry);
  lineEnd(run.console);
  printText(run.console, "*ONE MOMENT, LOADING DATA BASES*");
  takeSizes(run, entry);
  readTestNames(run);
  readPercentages(run);
  restoreBuiltIn(run.builtIn, kCatalogueLine);
  closeAllInputs(run.channels);
}

void openSpeciesNames(RunState& run) {
  openInput(run.console, run.channels, run.database.speciesFile, kSpeciesChannel);
}

const std::string& readNextSpeciesName(RunState& run) {
  readTextInto(run.console, run.channels, kSpeciesChannel, run.nameHolder);
  return run.nameHolder;
}

void closeSpeciesNames(RunState& run) { closeInput(run.channels, kSpeciesChannel); }

const std::string& speciesName(RunState& run, int n) {
  openSpeciesNames(run);
  for (int k = 1; k <= n; ++k) readNextSpeciesName(run);
  closeSpeciesNames(run);
  return run.nameHolder;
}
