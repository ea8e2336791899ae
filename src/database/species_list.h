// The list of all species of the loaded database, page by page.
#pragma once

struct Run;
struct Console;

void listSpecies(Run& run);
