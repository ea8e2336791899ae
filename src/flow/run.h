// The state of one run of the program: one instance, alive for the whole run.
#pragma once

#include <string>

#include "console/console.h"
#include "console/item_reader.h"
#include "database/database.h"
#include "identification/candidates.h"

struct RunState {
  Console console;
  ItemChannels channels;   // the data-file channels 1 to 3
  BuiltInItems builtIn;    // notice lines and catalogue
  Database database;
  std::string nameHolder;  // the species name read last

  int databaseType = 0;
  bool evaluationWanted = false;
  bool printTestsVertically = false;
  std::string strainNumber;
  Results results;
  Candidates candidates;
  int candidateCount = 0;
  std::string bestName;
};
