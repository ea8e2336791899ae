// zytaxa matrix evaluate: how well a matrix identifies its own species,
// from their typical profiles and from simulated strains.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "identification/record.h"
#include "commands/matrix_source.h"

namespace CLI {
class App;
}

struct EvaluateArguments {
  MatrixSource matrix;
  int strains = 100;  // per species
  double misread = 0;
  uint64_t seed = 1;
  int threads = 0;  // 0: one per core
  ReportFormat format = ReportFormat::text;
  std::string svgFile;  // empty: no picture
  std::string panel;    // --tests CODE,...: the tests the strains get; empty: all
};

// Exit statuses besides those of every matrix command (0 done, 1 the matrix
// would not do or the output could not be written, 2 a command-line error):
// an interruption by a signal gives 128 + the signal.

// Adds `matrix evaluate` to the program's command line.
void addMatrixEvaluateCommand(CLI::App& app, std::function<int()>& command);

// Runs the command; returns its exit status. Messages go to `errors`.
int runEvaluate(const EvaluateArguments& arguments, std::ostream& out, std::ostream& errors);
