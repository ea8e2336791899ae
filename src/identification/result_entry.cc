#include "identification/result_entry.h"

#include "flow/run.h"

void enterResultsPerTest(Run& run) {
  (void)run;
}

void enterResultsAsLine(Run& run) { (void)run; }
