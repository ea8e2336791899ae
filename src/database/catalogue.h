// The built-in catalogue of databases: the three files and the size of each.
#pragma once

#include <string>

struct BuiltInItems;
struct Console;

struct CatalogueEntry {
  std::string speciesFile;
  std::string testFile;
  std::string percentFile;
  int speciesCount = 0;
  int testCount = 0;
};

// Reads the next entry of the catalogue from the built-in items.
void readCatalogueEntry(Console& console, BuiltInItems& builtIn, CatalogueEntry& entry);
