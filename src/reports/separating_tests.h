// The tests not done that would tell two candidates apart.
#pragma once

#include <vector>

#include "database/database.h"
#include "identification/candidates.h"

// Two species differ significantly in a test when their percentages lie
// more than this many points apart.
constexpr int kSignificantDifference = 60;

struct SeparatingTest {
  int test = 0;
  int difference = 0;  // the percentage of `best` minus that of `other`
};

// The tests left as "0" in which `best` and `other` differ significantly,
// in test order.
std::vector<SeparatingTest> separatingTests(const Database& database, const Results& results, int best,
                                            int other);
