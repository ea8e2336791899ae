#include "reports/diagnosis_report.h"

#include "flow/run.h"

void printDiagnosisReport(Run& run) {
  (void)run;
}
