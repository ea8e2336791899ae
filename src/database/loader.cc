#include "database/loader.h"

#include "flow/run.h"

void loadDatabase(Run& run, int databaseType) {
  (void)databaseType;
  lineEnd(run.console);
  printText(run.console, "*ONE MOMENT, LOADING DATA BASES*");
  run.database.speciesCount = 0;
  run.database.testCount = 0;
}

const std::string& speciesName(Run& run, int n) {
  (void)n;
  return run.nameHolder;
}
