#include "identification/next_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double binaryEntropy(double p) {
  if (p <= 0 || p >= 1) return 0;
  return -p * std::log2(p) - (1 - p) * std::log2(1 - p);
}

bool isDone(const std::string& result) { return result == "+" || result == "-"; }

}  // namespace

InformationTables informationTables(const Database& database) {
  InformationTables tables;
  tables.speciesCount = database.speciesCount;
  tables.testCount = database.testCount;
  std::size_t size = static_cast<std::size_t>(database.speciesCount) * database.testCount;
  tables.logPositive.resize(size);
  tables.logNegative.resize(size);
  tables.positive.resize(size);
  tables.entropy.resize(size);
  for (int j = 1; j <= database.testCount; ++j) {
    for (int i = 1; i <= database.speciesCount; ++i) {
      double p = database.percentPositive[i][j] / 100.0;
      std::size_t at = tables.at(j, i);
      tables.logPositive[at] = std::log(p);
      tables.logNegative[at] = std::log(1 - p);
      tables.positive[at] = p;
      tables.entropy[at] = binaryEntropy(p);
    }
  }
  return tables;
}

void speciesProbabilities(const InformationTables& tables, const Results& results,
                          std::vector<double>& probabilities) {
  const int species = tables.speciesCount;
  probabilities.assign(species, 0.0);
  double* logs = probabilities.data();
  for (int j = 1; j <= tables.testCount; ++j) {
    if (!isDone(results[j])) continue;
    const double* column = (results[j] == "+" ? tables.logPositive : tables.logNegative).data() + tables.at(j, 1);
    for (int i = 0; i < species; ++i) logs[i] += column[i];
  }
  double highest = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < species; ++i) highest = std::max(highest, logs[i]);
  if (highest == -std::numeric_limits<double>::infinity()) {
    probabilities.assign(species, 0.0);
    return;
  }
  double total = 0;
  for (int i = 0; i < species; ++i) total += logs[i] = std::exp(logs[i] - highest);
  for (int i = 0; i < species; ++i) logs[i] /= total;
}

double expectedInformation(const InformationTables& tables, const std::vector<double>& probabilities,
                           int test) {
  const double* positive = tables.positive.data() + tables.at(test, 1);
  const double* entropy = tables.entropy.data() + tables.at(test, 1);
  double q = 0, conditional = 0;
  for (int i = 0; i < tables.speciesCount; ++i) {
    q += probabilities[i] * positive[i];
    conditional += probabilities[i] * entropy[i];
  }
  return std::max(0.0, binaryEntropy(q) - conditional);
}

std::vector<InformativeTest> mostInformativeTests(const InformationTables& tables, const Results& results,
                                                  const std::vector<double>& probabilities, int count) {
  std::vector<InformativeTest> ranked;
  if (count <= 0) return ranked;
  for (int j = 1; j <= tables.testCount; ++j) {
    if (!isDone(results[j])) ranked.push_back({j, expectedInformation(tables, probabilities, j)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const InformativeTest& a, const InformativeTest& b) { return a.bits > b.bits; });
  if (static_cast<int>(ranked.size()) > count) ranked.resize(count);
  return ranked;
}
