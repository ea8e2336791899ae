#include "reports/missing_tests.h"

#include "flow/run.h"

void evaluateMissingTests(Run& run) {
  (void)run;
}
