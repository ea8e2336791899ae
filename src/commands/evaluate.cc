#include "commands/evaluate.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "commands/confusion_svg.h"
#include "commands/evaluation_report.h"
#include "commands/interruption.h"
#include "identification/isolate_input.h"
#include "commands/matrix_source.h"
#include "commands/source_matrix.h"
#include "text/whole_file.h"
#include "commands/progress_bar.h"
#include "commands/thread_count.h"
#include "identification/scoring_table.h"

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The strains are identified on their own threads while this one redraws
// the progress bar and passes on an interruption.
Simulation simulateWatched(const Database& database, const ScoringTable& table, const SimulationSettings& settings) {
  SimulationProgress progress;
  ProgressBar bar = startProgressBar("strains", static_cast<long>(settings.strainsPerSpecies) * database.speciesCount);
  Simulation simulation;
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  std::thread worker([&] {
    simulation = simulateStrains(database, table, settings, progress);
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    finishedChanged.notify_one();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finishedChanged.wait_for(lock, kProgressInterval, [&] { return finished; })) {
      if (interruptingSignal() != 0) progress.stop = true;
      drawProgress(bar, progress.strainsDone);
    }
  }
  worker.join();
  endProgress(bar);
  return simulation;
}

std::string reportText(const EvaluationReport& report, ReportFormat format) {
  switch (format) {
    case ReportFormat::json: return evaluationJson(report);
    case ReportFormat::csv: return evaluationCsv(report);
    case ReportFormat::text: break;
  }
  return evaluationText(report);
}

}  // namespace

int runEvaluate(const EvaluateArguments& arguments, std::ostream& out, std::ostream& errors) {
  SourceMatrix source;
  if (!readSourceMatrix(arguments.matrix, source, errors)) return kMatrixCommandFailed;
  if (!percentagesUsable(source.matrix, source.files, errors)) return kMatrixCommandFailed;
  const Database& database = source.matrix.database;
  if (database.speciesCount == 0) {
    errors << "zytaxa: " << source.files.speciesFile << " names no species\n";
    return kMatrixCommandFailed;
  }
  std::vector<bool> panel;
  InputFault fault;
  if (!arguments.panel.empty() && !panelFromList(database, arguments.panel, panel, fault)) {
    errors << "zytaxa: --tests: " << fault.message << "\n";
    return kMatrixCommandLine;
  }
  std::string error;
  if (!arguments.svgFile.empty() && !canWriteFile(arguments.svgFile, error)) {
    errors << "zytaxa: " << error << "\n";
    return kMatrixCommandFailed;
  }

  InterruptWatch watch;
  startWatchingInterrupts(watch);
  ScoringTable table = scoringTable(database);
  EvaluationReport report = evaluateWithoutStrains(source.matrix, table, source.label);
  report.settings = SimulationSettings{arguments.strains, arguments.misread, arguments.seed, threadCount(arguments.threads), panel};
  report.simulation = simulateWatched(database, table, report.settings);
  stopWatchingInterrupts(watch);
  if (!report.simulation.complete) {
    errors << "zytaxa: stopped before the strains were all identified; nothing written\n";
    return 128 + interruptingSignal();
  }

  if (!arguments.svgFile.empty()) {
    if (!writeWholeFile(arguments.svgFile, confusionSvg(report), error)) {
      errors << "zytaxa: " << error << "\n";
      return kMatrixCommandFailed;
    }
  }
  return writeOutput(out, reportText(report, arguments.format), errors, "the report") ? 0 : kMatrixCommandFailed;
}

void addMatrixEvaluateCommand(CLI::App& app, std::function<int()>& command) {
  auto arguments = std::make_shared<EvaluateArguments>();
  auto format = std::make_shared<std::string>("text");
  CLI::App* evaluate = matrixCommand(app)->add_subcommand(
      "evaluate", "how well a matrix identifies its species:\ntypical profiles, overlap, tests, strains");
  std::function<void()> takeSource = addMatrixSourceOptions(*evaluate, arguments->matrix);
  evaluate->add_option("--strains", arguments->strains, "simulated strains per species (default 100)")
      ->check(CLI::Range(1, 100000000))
      ->option_text("N");
  evaluate->add_option("--error", arguments->misread,
                       "each result's chance of being misread, 0 to 1\n(default 0; 0.02 to 0.05 is realistic)")
      ->check(CLI::Range(0.0, 1.0))
      ->option_text("E");
  evaluate->add_option("--seed", arguments->seed, "the seed of the strains (default 1): the same\nseed, the same report")
      ->option_text("S");
  evaluate->add_option("--threads", arguments->threads, "threads (default: one per core)")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  evaluate->add_option("--format", *format, "text (the default), json or csv")
      ->check(CLI::IsMember({"text", "json", "csv"}))
      ->option_text("text|json|csv");
  evaluate->add_option("--tests", arguments->panel,
                       "the panel: the simulated strains get only these\ntests (default: every test)")
      ->option_text("CODE,...");
  evaluate->add_option("--svg", arguments->svgFile, "also draw who is taken for whom into FILE")->option_text("FILE");
  evaluate->callback([&command, arguments, format, takeSource] {
    takeSource();
    arguments->format = *format == "json" ? ReportFormat::json
                        : *format == "csv" ? ReportFormat::csv
                                           : ReportFormat::text;
    command = [arguments] {
      std::ios::sync_with_stdio(false);
      return runEvaluate(*arguments, std::cout, std::cerr);
    };
  });
}
