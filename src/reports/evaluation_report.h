// The report of zytaxa matrix evaluate: the figures gathered for a matrix,
// written for a person (text) or for further work (JSON, CSV).
#pragma once

#include <string>
#include <vector>

#include "database/matrix.h"
#include "identification/matrix_evaluation.h"
#include "identification/strain_simulation.h"
#include "identification/verdict.h"

namespace zytaxa {

struct EvaluationReport {
  const Matrix* matrix = nullptr;
  std::string label;  // "clinical", "general" or the matrix directory
  SimulationSettings settings;
  std::vector<SelfIdentification> selves;  // species i at i - 1
  std::vector<SpeciesPair> identicalProfiles;
  TestSeparation separation;
  std::vector<double> bits;  // test j at j - 1
  Simulation simulation;
};

// Everything but the simulation, which takes long and is run apart.
EvaluationReport evaluateWithoutStrains(const Matrix& matrix, const ScoringTable& table, const std::string& label);

struct Shares {
  double correct = 0, wrong = 0, unidentified = 0;
};
Shares speciesShares(const EvaluationReport& report, int species);
Shares overallShares(const EvaluationReport& report);

// The species numbers, the worst identified first: fewest correct, then most
// wrong, then lowest own score; equals in species order.
std::vector<int> worstFirst(const EvaluationReport& report);

// A number with this many decimals: fixed(0.12345, 3) is "0.123".
std::string fixed(double value, int decimals);

// A share as a percentage with one decimal: "12.5%"; a share above 0 that
// would show as 0.0% is "<0.1%", one below 1 that would show as 100.0% ">99.9%".
std::string percentText(double share);

// The names of the panel's tests, in test order.
std::vector<std::string> panelTests(const Database& database, const std::vector<bool>& panel);

// The share its strains are taken for the species it is most often taken for.
double topConfusionShare(const EvaluationReport& report, int species);

// Own scores below these are listed.
constexpr float kSelfScoreLimits[] = {kExcellentScore, kVeryGoodScore};

std::string evaluationText(const EvaluationReport& report);
// One JSON object: species, tests, overall, and the settings and pairs.
std::string evaluationJson(const EvaluationReport& report);
// Three tables, each with its header row, apart by an empty line: the
// species, the tests, the overall shares.
std::string evaluationCsv(const EvaluationReport& report);

}  // namespace zytaxa
