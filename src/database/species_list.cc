#include "database/species_list.h"

#include "flow/run.h"

void listSpecies(Run& run) {
  (void)run;
}
