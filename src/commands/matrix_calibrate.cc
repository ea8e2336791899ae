#include "commands/matrix_calibrate.h"

#include <cstdio>
#include <cstdlib>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "commands/known_strains.h"
#include "commands/measured_matrix.h"
#include "commands/output_file.h"
#include "commands/thread_count.h"
#include "database/matrix_writer.h"
#include "database/opened_set.h"
#include "database/test_full_names.h"
#include "identification/isolate_input.h"
#include "identification/scoring_table.h"
#include "identification/test_errors.h"
#include "reports/calibration_report.h"
#include "reports/report_format.h"
#include "service/matrix_choice.h"
#include "text/cp437.h"
#include "text/paths.h"

namespace zytaxa {

namespace {

// The folder a path names, resolved, so that two names of one folder compare equal.
std::string resolvedFolder(const std::string& path) {
  char resolved[4096];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// The strains identified against the matrix fitted without them: the
// species are dealt in turn into `folds` folds, and each fold's strains
// are identified against the matrix whose errors were fitted on the
// others'. Empty when stopped.
std::vector<StrainResult> crossValidated(const Database& database, const std::vector<KnownStrain>& strains, int folds,
                                         int threads) {
  std::vector<int> foldOf(static_cast<std::size_t>(database.speciesCount) + 1, -1);
  int dealt = 0;
  for (const KnownStrain& strain : strains)
    if (foldOf[static_cast<std::size_t>(strain.species)] < 0) foldOf[static_cast<std::size_t>(strain.species)] = 0;
  for (int i = 1; i <= database.speciesCount; ++i)
    if (foldOf[static_cast<std::size_t>(i)] == 0) foldOf[static_cast<std::size_t>(i)] = dealt++ % folds;
  std::vector<StrainResult> results(strains.size());
  for (int fold = 0; fold < folds; ++fold) {
    std::vector<bool> fitted(strains.size());
    std::vector<KnownStrain> judged;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < strains.size(); ++k) {
      fitted[k] = foldOf[static_cast<std::size_t>(strains[k].species)] != fold;
      if (!fitted[k]) {
        judged.push_back(strains[k]);
        at.push_back(k);
      }
    }
    if (judged.empty()) continue;
    const Database calibrated = withTestErrors(database, fitTestErrors(database, strains, threads, fitted));
    std::vector<StrainResult> foldResults = identifyWithProgress(calibrated, scoringTable(calibrated), judged, threads);
    if (foldResults.size() != judged.size()) return {};
    for (std::size_t k = 0; k < at.size(); ++k) results[at[k]] = foldResults[k];
  }
  return results;
}

std::string percentCell(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 100 * fraction);
  return text;
}

// The calibrated set's side file: the names and sources of the matrix's own
// (a test without a row named by its code), and each test the strains reach
// with its new allowance, the fitted error on top of the one it had.
std::string calibratedSideFile(const Matrix& raw, const OpenedSet& set, const TestErrors& errors) {
  const Database& database = raw.database;
  const SetFile& given = set.fullNames();
  TestSideFile side;
  if (!given.path.empty() && !given.missing()) side = readTestSideFile(given, database.testNames, database.testCount);
  side.rows.resize(static_cast<std::size_t>(database.testCount) + 1);
  for (int j = 1; j <= database.testCount; ++j) {
    TestSideRow& row = side.rows[static_cast<std::size_t>(j)];
    if (!row.given) {
      row.given = true;
      row.name = cp437TextToUtf8(database.testNames[j]);
    }
    const TestErrorFit& fit = errors.tests[static_cast<std::size_t>(j)];
    if (fit.strains == 0) continue;
    const double had = row.error.empty() ? 0 : std::strtod(row.error.c_str(), nullptr) / 100;
    row.errorSource = "strains: " + std::to_string(fit.strains) + ", disagreeing: " + std::to_string(fit.disagreeing) +
                      "; fitted " + percentCell(fit.error) + " % on top of " + percentCell(had) + " %";
    row.error = percentCell(had + fit.error * (1 - 2 * had));
  }
  return testSideFileText(side, database.testNames, database.testCount);
}

}  // namespace

int runCalibrate(const CalibrateArguments& arguments, std::ostream& out, std::ostream& errors) {
  // One version of the set for the whole run: the calibrated set is written
  // from the files the strains were judged against, whatever happens to the
  // folder meanwhile.
  const OpenedSet set = openChosenSet(arguments.matrix);
  MeasuredMatrix measured = measuredMatrix(arguments.matrix, arguments.panel, arguments.svgFile, &set);
  const ChosenMatrix& source = measured.source;
  const Database& database = source.matrix.database;
  CalibrationReport report;
  ValidationReport& read = report.strains;
  read.matrix = &source.matrix;
  read.label = source.label;
  read.strainsFile = arguments.strainsFile;
  report.outputDirectory = arguments.outputDirectory;
  read.panel = measured.panel;
  const MatrixFiles written = catalogueFiles(arguments.matrix.set, arguments.outputDirectory);
  if (resolvedFolder(directoryOf(source.files.speciesFile)) == resolvedFolder(arguments.outputDirectory))
    fail("-o " + arguments.outputDirectory +
             " is the matrix's own folder: give another one (the matrix is never changed)",
         kExitUsage);
  // Told before the work, not after it.
  checkSetMayBeWritten(written, arguments.matrix.set, arguments.outputDirectory, arguments.force,
                       "; nothing was written");
  SpeciesNames names = speciesNames(source.matrix);
  if (!arguments.synonymsFile.empty() && !readSynonyms(arguments.synonymsFile, names, errors)) return kExitFailed;
  StrainsTable table;
  if (!readStrains(arguments.strainsFile, names, read.panel, read, table, errors)) return kExitFailed;

  const int threads = threadCount(arguments.threads);
  {
    // A signal is noted while the threads work, and ends the command once
    // they have stopped; nothing is written.
    InterruptsHeld held;
    std::vector<StrainResult> before = identifyWithProgress(database, scoringTable(database), table.strains, threads);
    if (before.size() != table.strains.size()) stopIfInterrupted();
    read.tally = tallyStrains(database, table.strains, before);
    report.errors = fitTestErrors(database, table.strains, threads);
    int withStrains = 0;
    for (const SpeciesTally& species : read.tally.species) withStrains += species.strains > 0 ? 1 : 0;
    report.folds = std::max(1, std::min(arguments.folds, withStrains));
    std::vector<StrainResult> after = crossValidated(database, table.strains, report.folds, threads);
    if (after.size() != table.strains.size()) stopIfInterrupted();
    report.after = tallyStrains(database, table.strains, after);
  }

  // The matrix as its files hold it (names in code page 437), calibrated.
  Matrix calibrated = readMatrix(set);
  calibrated.database = withTestErrors(calibrated.database, report.errors);
  std::string sideFile = calibratedSideFile(calibrated, set, report.errors);
  std::string failure;
  if (!writeMatrixFiles(calibrated, written, arguments.force, failure,
                        {{fileNameOf(testFullNamesFile(written.testFile)), std::move(sideFile)}}))
    fail(failure + "; nothing was written");
  if (!arguments.svgFile.empty()) writeOutputFile(arguments.svgFile, calibrationSvg(report));
  writeOutput(out, reportIn(arguments.format, report, {calibrationText, calibrationJson, calibrationCsv}),
              "the report");
  return reportRefusals(table, read, errors) ? kExitFailed : 0;
}

}  // namespace zytaxa
