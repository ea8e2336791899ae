// Identification scoring: every species scored, the candidates ranked.
#pragma once

struct Run;
struct Console;

void computeCandidates(Run& run);
