/*
 * Walks the tests from number 1 and keeps those still "0" whose percentages lie far enough apart.
 */
#include "reports/separating_tests.h"

#include <cstdlib>

std::vector<SeparatingTest> separatingTests(const Database& database, const Results& results, int best,
                                            int other) {
  std::vector<SeparatingTest> tests;
  for (int j = 1; j <= database.testCount; ++j) {
    if (results[static_cast<size_t>(j)] != "0") continue;
    int difference = database.percentPositive[best][j] - database.percentPositive[other][j];
    // Exactly 60 is left out; 61 and -61 are kept, sign included.
    if (std::abs(difference) > kSignificantDifference) tests.push_back(SeparatingTest{j, difference});
  }
  return tests;
}
