// zytaxa matrix evaluate: how well a matrix identifies its own species,
// from their typical profiles and from simulated strains.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "commands/matrix_name.h"

namespace CLI {
class App;
}

enum class EvaluationFormat { text, json, csv };

struct EvaluateArguments {
  MatrixName matrix;
  int strains = 100;  // per species
  double misread = 0;
  uint64_t seed = 1;
  int threads = 0;  // 0: one per core
  EvaluationFormat format = EvaluationFormat::text;
  std::string svgFile;  // empty: no picture
};

// Exit statuses of the command; an interruption gives 128 + the signal.
constexpr int kEvaluateDone = 0;
constexpr int kEvaluateNotWritten = 1;  // the output or the picture could not be written
constexpr int kEvaluateUnusable = 2;    // the command line, the matrix

// Adds `matrix evaluate` to the program's command line.
void addMatrixEvaluateCommand(CLI::App& app, std::function<int()>& command);

// Runs the command; returns its exit status. Messages go to `errors`.
int runEvaluate(const EvaluateArguments& arguments, std::ostream& out, std::ostream& errors);
