#include "flow/load_database.h"

#include "console/fatal.h"
#include "database/catalogue.h"
#include "database/data_location.h"
#include "database/loader.h"
#include "state/run_state.h"

void loadDatabase(RunState& run, int databaseType) {
  CatalogueEntry entry = catalogueEntry(run.builtIn, databaseType);
  // The directory named on the command line, else the current one when it
  // holds the whole entry, else the data installed with the program.
  run.channels.directory = locateData(DataSearch{run.dataDirectory, "", runningExecutablePath()},
                                      {entry.speciesFile, entry.testFile, entry.percentFile});
  openDatabaseFiles(run.channels, entry);
  lineEnd(run.console);
  printText(run.console, "*ONE MOMENT, LOADING DATA BASES*");
  if (entry.speciesCount > kMaxSpecies || entry.testCount > kMaxTests) fail(run.console, "Subscript out of range");
  readDatabaseTables(run.channels, entry, run.database);
  closeAllInputs(run.channels);
}
