#include "reports/diagnosis_report.h"

#include "database/loader.h"
#include "flow/run.h"
#include "reports/against_line.h"

// The column at which every candidate's score stands.
constexpr int kScoreColumn = 50;

// A "+" result speaks against the best candidate when it is positive in 25
// percent or less; a "-" result when it is positive in 76 percent or more.
constexpr int kPlusAgainstAtMost = 25;
constexpr int kMinusAgainstAtLeast = 76;

// One line per candidate: its name, and its score at the score column (on
// the next line when the name reaches beyond it).
static void printCandidateList(RunState& run) {
  Console& console = run.console;
  for (int k = 1; k <= run.candidateCount; ++k) {
    const CandidateRow& row = run.candidates[k];
    const std::string& name = speciesName(run, speciesOf(row));
    if (k == 1) run.bestName = name;
    printText(console, name, PrintEnding::noEnd);
    tabTo(console, kScoreColumn);
    printFormatted(console, "#.###", {row.score});
  }
}

static void pauseForKey(Console& console) {
  lineEnd(console);
  printText(console, "Hit any key to continue ...");
  awaitKey(console);
}

static void printAgainstHeading(RunState& run) {
  Console& console = run.console;
  lineEnd(console);
  printText(console, "*ISOLATE TEST RESULTS AGAINST ", PrintEnding::noEnd);
  printText(console, run.bestName, PrintEnding::noEnd);
  printText(console, "*");
}

// The mark of test j's result when it speaks against species `best`, or 0.
static char againstMark(const RunState& run, int best, int j) {
  int p = run.database.percentPositive[best][j];
  const std::string& result = run.results[j];
  if (result == "-" && p >= kMinusAgainstAtLeast) return '-';
  if (result == "+" && p <= kPlusAgainstAtMost) return '+';
  return 0;
}

static void printAgainstList(RunState& run) {
  Console& console = run.console;
  int best = speciesOf(run.candidates[1]);
  int printed = 0;
  for (int j = 1; j <= run.database.testCount; ++j) {
    char mark = againstMark(run, best, j);
    if (mark == 0) continue;
    int p = run.database.percentPositive[best][j];
    printAgainstLine(console, run.database.testNames[j], static_cast<float>(p / 100.0L), mark);
    ++printed;
  }
  if (printed == 0) printNoneLine(console);
}

void printDiagnosisReport(RunState& run) {
  Console& console = run.console;
  printCandidateList(run);
  pauseForKey(console);
  if (run.candidateCount == 0) {
    // No best candidate to hold the results against; bestName keeps the
    // name of the last isolate that had one.
    lineEnd(console);
    printText(console, "*NO SPECIES IN DATA BASE REACHES AN IDENTIFICATION SCORE OF 0.010*");
    return;
  }
  printAgainstHeading(run);
  printAgainstList(run);
}
