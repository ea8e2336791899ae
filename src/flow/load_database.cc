#include "flow/load_database.h"

#include "console/fatal.h"
#include "database/catalogue.h"
#include "database/loader.h"
#include "state/run_state.h"

void loadDatabase(RunState& run, int databaseType) {
  CatalogueEntry entry = catalogueEntry(run.builtIn, databaseType);
  openDatabaseFiles(run.channels, entry);
  lineEnd(run.console);
  printText(run.console, "*ONE MOMENT, LOADING DATA BASES*");
  if (entry.speciesCount > kMaxSpecies || entry.testCount > kMaxTests) fail(run.console, "Subscript out of range");
  readDatabaseTables(run.channels, entry, run.database);
  closeAllInputs(run.channels);
}
