// The diagnosis report: candidates with their scores, and the results against the best.
#pragma once

struct Run;
struct Console;

void printDiagnosisReport(Run& run);
