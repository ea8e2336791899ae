#include "database/catalogue.h"

#include "console/item_reader.h"

void readCatalogueEntry(Console& console, BuiltInItems& builtIn, CatalogueEntry& entry) {
  entry.speciesFile = readBuiltInText(console, builtIn);
  entry.testFile = readBuiltInText(console, builtIn);
  entry.percentFile = readBuiltInText(console, builtIn);
  entry.speciesCount = readBuiltInInteger(console, builtIn);
  entry.testCount = readBuiltInInteger(console, builtIn);
}
