// The report of zytaxa matrix calibrate: each test's fitted error, and how
// the matrix identifies the strains before and after, the after figures
// cross-validated over folds of species; for a person (text), for further
// work (JSON, CSV) and as a picture (SVG).
#pragma once

#include <string>

#include "identification/strain_validation.h"
#include "identification/test_errors.h"
#include "reports/validation_report.h"

namespace zytaxa {

struct CalibrationReport {
  ValidationReport strains;  // the matrix, the table read, and the figures before calibration
  std::string outputDirectory;
  TestErrors errors;      // fitted over all the strains: those written into the matrix
  int folds = 0;          // the folds the after figures were cross-validated over
  ValidationTally after;  // each fold's strains against the matrix fitted on the other folds
};

std::string calibrationText(const CalibrationReport& report);

// An error allowance or its bounds as a percentage with one decimal: "3.0%".
std::string percentFigure(double fraction);
// One JSON object.
std::string calibrationJson(const CalibrationReport& report);
// Two tables apart by an empty line: the tests, and the figures before and
// after.
std::string calibrationCsv(const CalibrationReport& report);
// Each test's fitted error with its interval as a bar, and the reliability
// of the best scores before and after.
std::string calibrationSvg(const CalibrationReport& report);

}  // namespace zytaxa
