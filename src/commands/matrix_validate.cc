#include "commands/matrix_validate.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "commands/known_strains.h"
#include "commands/measured_matrix.h"
#include "commands/output_file.h"
#include "commands/thread_count.h"
#include "identification/isolate_input.h"
#include "identification/scoring_table.h"
#include "identification/strain_simulation.h"
#include "reports/report_format.h"
#include "reports/validation_report.h"
#include "service/matrix_choice.h"

namespace zytaxa {

int runValidate(const ValidateArguments& arguments, std::ostream& out, std::ostream& errors) {
  MeasuredMatrix measured = measuredMatrix(arguments.matrix, arguments.panel, arguments.svgFile);
  const ChosenMatrix& source = measured.source;
  const Database& database = source.matrix.database;
  ValidationReport report;
  report.matrix = &source.matrix;
  report.label = source.label;
  report.strainsFile = arguments.strainsFile;
  report.panel = measured.panel;
  SpeciesNames names = speciesNames(source.matrix);
  if (!arguments.synonymsFile.empty() && !readSynonyms(arguments.synonymsFile, names, errors)) return kExitFailed;
  // The strains are identified and tallied a block at a time as they are
  // read, so that memory does not grow with the table. A signal while a
  // block is identified ends the command once its threads have stopped;
  // one while the table is read ends it at once. Either way nothing is
  // written.
  const ScoringTable scoring = scoringTable(database);
  const int threads = threadCount(arguments.threads);
  report.tally = emptyTally(database);
  StrainsTable table;
  auto identifyBlock = [&](const std::vector<KnownStrain>& strains, const std::function<void(double)>& drawShare) {
    std::vector<StrainResult> results;
    {
      InterruptsHeld held;  // a signal noted meanwhile ends the command here
      results = identifyWithProgress(database, scoring, strains, threads, drawShare);
    }
    addToTally(report.tally, strains, results);
  };
  if (!readStrains(arguments.strainsFile, names, report.panel, report, table, errors, identifyBlock))
    return kExitFailed;
  finishTally(report.tally);

  if (!arguments.svgFile.empty()) writeOutputFile(arguments.svgFile, validationSvg(report));
  writeOutput(out, reportIn(arguments.format, report, {validationText, validationJson, validationCsv}), "the report");
  if (reportRefusals(table, report, errors)) return kExitFailed;
  return 0;
}

}  // namespace zytaxa
