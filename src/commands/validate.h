// zytaxa matrix validate: a laboratory's strains of known species
// identified against a matrix, and how often it gets them right.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "commands/evaluate.h"
#include "commands/matrix_source.h"

namespace CLI {
class App;
}

struct ValidateArguments {
  MatrixSource matrix;
  std::string strainsFile;   // --strains
  std::string synonymsFile;  // --synonyms; empty: none
  std::string panel;         // --tests CODE,...; empty: every column of the table
  int threads = 0;           // 0: one per core
  ReportFormat format = ReportFormat::text;
  std::string svgFile;  // empty: no picture
};

// Exit statuses: 0 every row counted; 1 some row refused (the others are
// counted and reported), or the matrix, the strains table or the synonyms
// would not do, or the output could not be written; 2 a command-line error;
// 128 + the signal when interrupted.

// Adds `matrix validate` to the program's command line.
void addMatrixValidateCommand(CLI::App& app, std::function<int()>& command);

// Runs the command; returns its exit status. Messages go to `errors`.
int runValidate(const ValidateArguments& arguments, std::ostream& out, std::ostream& errors);
