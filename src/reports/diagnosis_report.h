// The diagnosis report: the candidates with their scores, and the entered
// results that speak against the best of them.
#pragma once

struct RunState;

// Lists the candidates, pauses, and lists the results against the best
// candidate, whose name it keeps in run.bestName.
void printDiagnosisReport(RunState& run);
