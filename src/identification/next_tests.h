// The tests not done, ranked by the information their result is expected to
// give about the species.
#pragma once

#include <vector>

#include "database/database.h"
#include "identification/candidates.h"

// A matrix's values laid out test by test, species 1 first in each test, so
// that every sum over the species runs through adjacent values. Built once
// per matrix; `at(test, species)` finds a value, both 1-based.
struct InformationTables {
  int speciesCount = 0;
  int testCount = 0;
  std::vector<double> logPositive;  // ln p, p the percentage positive / 100
  std::vector<double> logNegative;  // ln (1 - p)
  std::vector<double> positive;     // p
  std::vector<double> entropy;      // the entropy of one result, in bits
  std::size_t at(int test, int species) const {
    return static_cast<std::size_t>(test - 1) * speciesCount + (species - 1);
  }
};

InformationTables informationTables(const Database& database);

// The normalised likelihoods of all species for the results, in double
// precision; probabilities[i - 1] is species i's. They add up to 1, or are
// all 0 when no species can give the results.
void speciesProbabilities(const InformationTables& tables, const Results& results,
                          std::vector<double>& probabilities);

// The expected information of a test about the species, in bits:
// H(P) - q H(P | +) - (1 - q) H(P | -), q the probability of a "+". It is
// taken in the equal form H(q) - sum over i of P(i) H(p_i).
double expectedInformation(const InformationTables& tables, const std::vector<double>& probabilities,
                           int test);

struct InformativeTest {
  int test = 0;
  double bits = 0;
};

// The `count` most informative tests among those not done, most first; tests
// of equal value in test order.
std::vector<InformativeTest> mostInformativeTests(const InformationTables& tables, const Results& results,
                                                  const std::vector<double>& probabilities, int count);
