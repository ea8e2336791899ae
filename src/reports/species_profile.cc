/*
 * Accepts a run and returns at once, leaving it unchanged.
 */
#include "reports/species_profile.h"

#include "flow/run.h"

void offerSpeciesProfile(Run& run) {
  (void)run;
}
