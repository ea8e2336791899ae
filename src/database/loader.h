// Loading a database of the built-in catalogue, and species names by number.
#pragma once

#include <string>

struct Run;

void loadDatabase(Run& run, int databaseType);
// The name of species n, read from the species-name file from its start.
const std::string& speciesName(Run& run, int n);
