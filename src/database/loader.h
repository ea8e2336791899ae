// Loading a database of the built-in catalogue, and species names by number.
#pragma once

#include <string>

struct RunState;

// Reads catalogue entry databaseType, opens its three files, and loads the
// test names and the percent-positive matrix. The species-name file is only
// opened, so that a missing one fails here.
void loadDatabase(RunState& run, int databaseType);
// The name of species n, read from the species-name file from its start into
// the shared name holder.
const std::string& speciesName(RunState& run, int n);

// The species-name file of the loaded database read from its start, one name
// after another into the shared name holder (the lookup and both lists).
void openSpeciesNames(RunState& run);
const std::string& readNextSpeciesName(RunState& run);
void closeSpeciesNames(RunState& run);
