#include "identification/quality.h"

#include <algorithm>
#include <cmath>

int testsDone(const Database& database, const Results& results) {
  int done = 0;
  for (int j = 1; j <= database.testCount; ++j) done += results[j] == "+" || results[j] == "-";
  return done;
}

FitMeasures fitMeasures(const Database& database, const Results& results, int species) {
  int n = 0;
  double logFraction = 0, squares = 0, variance = 0, spread = 0;
  for (int j = 1; j <= database.testCount; ++j) {
    const std::string& result = results[j];
    if (result != "+" && result != "-") continue;
    double x = result == "+" ? 1 : 0;
    double p = database.percentPositive[species][j] / 100.0;
    ++n;
    logFraction += std::log(x == 1 ? p : 1 - p) - std::log(std::max(p, 1 - p));
    squares += (x - p) * (x - p);
    variance += p * (1 - p);
    spread += p * (1 - p) * (1 - 2 * p) * (1 - 2 * p);
  }
  FitMeasures measures;
  measures.modalLikelihoodFraction = std::exp(logFraction);
  if (n == 0) return measures;
  measures.distance = std::sqrt(squares / n);
  if (spread > 0) measures.distanceStandardError = (squares - variance) / std::sqrt(spread);
  return measures;
}

double logLikelihood(const Database& database, const Results& results, int species) {
  double sum = 0;
  for (int j = 1; j <= database.testCount; ++j) {
    double p = database.percentPositive[species][j] / 100.0;
    if (results[j] == "+") sum += std::log(p);
    if (results[j] == "-") sum += std::log(1 - p);
  }
  return sum;
}
