#include "reports/missing_tests.h"

#include <cstdlib>

#include "database/loader.h"
#include "flow/run.h"
#include "reports/against_line.h"

// Two species differ significantly in a test when their percentages lie
// more than this many points apart.
constexpr int kSignificantDifference = 60;

static void printBlockHeading(RunState& run, const std::string& runnerUpName) {
  Console& console = run.console;
  printText(console, "*SIGNIFICANT TESTS NOT DONE TO DIFFERENTIATE ", PrintEnding::noEnd);
  printText(console, run.bestName, PrintEnding::noEnd);
  blanks(console, 1);
  printText(console, "FROM ", PrintEnding::noEnd);
  printText(console, runnerUpName, PrintEnding::noEnd);
  printText(console, "*");
}

// The tests left as "0" in which `best` and `other` differ significantly,
// shown as the difference in tens of points; "+" when `best` is the more
// often positive.
static void printSignificantTests(RunState& run, int best, int other) {
  const Database& database = run.database;
  int printed = 0;
  for (int j = 1; j <= database.testCount; ++j) {
    if (run.results[j] != "0") continue;
    int difference = database.percentPositive[best][j] - database.percentPositive[other][j];
    if (std::abs(difference) <= kSignificantDifference) continue;
    char mark = difference > 0 ? '+' : '-';
    printAgainstLine(run.console, database.testNames[j],
                     static_cast<float>(std::abs(difference) / 10.0L), mark);
    ++printed;
  }
  if (printed == 0) printNoneLine(run.console);
}

void evaluateMissingTests(RunState& run) {
  if (!run.evaluationWanted || run.candidateCount < 2) return;
  int best = speciesOf(run.candidates[1]);
  for (int c = 2; c <= run.candidateCount; ++c) {
    lineEnd(run.console);
    int other = speciesOf(run.candidates[c]);
    printBlockHeading(run, speciesName(run, other));
    printSignificantTests(run, best, other);
  }
}
