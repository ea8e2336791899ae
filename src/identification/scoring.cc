#include "identification/scoring.h"

#include "flow/run.h"

void computeCandidates(Run& run) {
  bell(run.console);
  lineEnd(run.console);
  printText(run.console, "   **COMPUTER DIAGNOSIS**               **IDENTIFICATION SCORE**");
  run.candidateCount = 0;
}
