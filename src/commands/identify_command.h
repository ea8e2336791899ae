// The identify command: one isolate from the command line, or a batch from a
// CSV table, identified without the dialogue on the same database reader and
// scoring.
#pragma once

#include <ostream>
#include <string>

#include "identification/record.h"

struct IdentifyArguments {
  int databaseType = 1;      // 1 clinical, 2 general
  bool databaseNamed = false;  // --db given
  std::string dataDir;       // empty: the current directory
  std::string matrixDir;     // --matrix; empty: the catalogue's database
  std::string strain;
  std::string results;       // --results
  std::string tests;         // --tests
  std::string input;         // --input: a file, or "-" for standard input
  bool haveResults = false, haveInput = false;
  ReportFormat format = ReportFormat::text;
  float minScore = 0.01f;
  int nextTests = 5;
  int threads = 0;  // 0: one per core
};

// The most next tests --next may ask for.
constexpr int kMaxNextTests = 10000;

// Runs the command; returns its exit status: kExitNormal when every isolate
// was identified, kExitFailed when a row was refused. A CommandError when
// it cannot go on: kExitUsage for the results given, the header row or the
// database, kExitFailed for an input that cannot be read or an output that
// cannot be written. Messages name the file and the row and column.
int runIdentify(const IdentifyArguments& arguments, std::ostream& out, std::ostream& errors);
