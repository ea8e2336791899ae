#include "commands/matrix_evaluate.h"

#include <memory>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "commands/measured_matrix.h"
#include "commands/output_file.h"
#include "commands/progress_bar.h"
#include "commands/thread_count.h"
#include "commands/watched_work.h"
#include "identification/isolate_input.h"
#include "identification/scoring_table.h"
#include "reports/confusion_svg.h"
#include "reports/evaluation_report.h"
#include "reports/report_format.h"
#include "service/matrix_choice.h"

namespace zytaxa {

namespace {

// The strains are identified on their own threads while this one redraws
// the progress bar and passes on an interruption.
Simulation simulateWatched(const Database& database, const ScoringTable& table, const SimulationSettings& settings) {
  SimulationProgress progress;
  ProgressBar bar = startProgressBar("strains", static_cast<long>(settings.strainsPerSpecies) * database.speciesCount);
  Simulation simulation;
  runWatched([&] { simulation = simulateStrains(database, table, settings, progress); },
             [&] {
               if (interrupted()) progress.stop = true;
               drawProgress(bar, progress.strainsDone);
             });
  endProgress(bar);
  return simulation;
}

}  // namespace

int runEvaluate(const EvaluateArguments& arguments, std::ostream& out, std::ostream&) {
  MeasuredMatrix measured = measuredMatrix(arguments.matrix, arguments.panel, arguments.svgFile);
  const ChosenMatrix& source = measured.source;
  const Database& database = source.matrix.database;

  ScoringTable table = scoringTable(database);
  EvaluationReport report = evaluateWithoutStrains(source.matrix, table, source.label);
  report.settings = SimulationSettings{arguments.strains, arguments.misread, arguments.seed,
                                       threadCount(arguments.threads), measured.panel};
  {
    // The strains' threads are stopped and waited for; nothing is written.
    InterruptsHeld held;
    report.simulation = simulateWatched(database, table, report.settings);
  }
  if (!arguments.svgFile.empty()) writeOutputFile(arguments.svgFile, confusionSvg(report));
  writeOutput(out, reportIn(arguments.format, report, {evaluationText, evaluationJson, evaluationCsv}), "the report");
  return kExitNormal;
}

}  // namespace zytaxa
