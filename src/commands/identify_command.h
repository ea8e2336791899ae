// The identify command: one isolate from the command line, or a batch from a
// CSV table, identified without the dialogue on the same database reader and
// scoring.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include "identification/record.h"

namespace CLI {
class App;
}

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

// Exit statuses of the command.
constexpr int kIdentifyAllIdentified = 0;
constexpr int kIdentifyRowsRejected = 1;
constexpr int kIdentifyUnusable = 2;  // the command line, the header row, the database

// Adds `identify` to the program's command line.
void addIdentifyCommand(CLI::App& app, std::function<int()>& command);

// Runs the command; returns its exit status. Messages go to `errors`, each
// naming the file and the row and column or line and item.
int runIdentify(const IdentifyArguments& arguments, std::streambuf& standardInput, std::ostream& out,
                std::ostream& errors);
