// The dialogue's loading of the chosen database.
#pragma once

#include <string>

struct RunState;

// Reads catalogue entry databaseType, opens its three files, and loads the
// test names and the percent-positive matrix. The species-name file is only
// opened, so that a missing one fails here.
// A matrix named with --clinical or --general is read from its directory,
// its species and tests counted from its name files.
void loadDatabase(RunState& run, int databaseType);

// The number of species of database type databaseType as the run would load
// it: counted from its species-name file, or the catalogue's count where
// that file cannot be read (the load then tells why).
int databaseSpeciesCount(RunState& run, int databaseType);

// Why the matrix in `directory`, named for database type databaseType,
// cannot serve the dialogue: no such directory, a name file that cannot be
// read or holds no name, or more species or tests than the dialogue's tables
// hold. Empty when it can.
std::string ownMatrixFault(int databaseType, const std::string& directory);
