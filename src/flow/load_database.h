// The dialogue's loading of the chosen database.
#pragma once

struct RunState;

// Reads catalogue entry databaseType, opens its three files, and loads the
// test names and the percent-positive matrix. The species-name file is only
// opened, so that a missing one fails here.
void loadDatabase(RunState& run, int databaseType);
