// The species profile lookup at the end of an analysis.
#pragma once

struct Run;
struct Console;

void offerSpeciesProfile(Run& run);
