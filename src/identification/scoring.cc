#include "identification/scoring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "identification/wide_float.h"

namespace {

constexpr float kWindowTop = 80;
constexpr float kWindowStep = 4;
// The smallest identification score that makes a candidate: the 32-bit float
// nearest 0.01, which is a little below it.
constexpr float kCandidateThreshold = 0.01f;

// What a result asks of the matrix: '+', '-', or 0 for a test not done.
char enteredResult(const std::string& result) {
  if (result == "+") return '+';
  if (result == "-") return '-';
  return 0;
}

// The percentage of a species' strains that give the entered result.
int strainsGiving(char result, int percentPositive) {
  return result == '-' ? 100 - percentPositive : percentPositive;
}

float highestScore(const Candidates& candidates, int speciesCount) {
  float highest = -std::numeric_limits<float>::infinity();
  for (int i = 1; i <= speciesCount; ++i) highest = std::max(highest, candidates[i].score);
  return highest;
}

// How many steps of 4 bring the highest log score to 80 or below. Each step
// subtracts 4 from the highest exactly (it lies between 80 and 2^25), so the
// count can be taken at once instead of by rescanning.
int stepsIntoWindow(float highest) {
  if (!(highest > kWindowTop)) return 0;
  return static_cast<int>(std::ceil((static_cast<long double>(highest) - kWindowTop) / kWindowStep));
}

}  // namespace

// Row by row with a mask of the tests done, so that the comparisons run
// many to an instruction.
bool percentagesInRange(const Database& database, const Results& results) {
  std::vector<int16_t> done(static_cast<size_t>(database.testCount) + 1);
  for (int j = 1; j <= database.testCount; ++j) done[static_cast<size_t>(j)] = enteredResult(results[static_cast<size_t>(j)]) != 0;
  int16_t outside = 0;
  for (int i = 1; i <= database.speciesCount; ++i) {
    const auto& row = database.percentPositive[i];
    for (int j = 1; j <= database.testCount; ++j) outside = static_cast<int16_t>(outside | (done[j] & (row[j] < 0 || row[j] > 100)));
  }
  return outside == 0;
}

// Test by test over all species, so that the species' sums, each a chain of
// roundings, are formed side by side.
void formLogScores(const Database& database, const Results& results, Candidates& candidates) {
  for (int i = 1; i <= database.speciesCount; ++i) {
    candidates[i].score = 0;
    candidates[i].speciesNumber = static_cast<float>(i);
  }
  for (int j = 1; j <= database.testCount; ++j) {
    char result = enteredResult(results[j]);
    if (result == 0) continue;
    for (int i = 1; i <= database.speciesCount; ++i)
      candidates[i].score =
          addWideLogarithm(candidates[i].score, strainsGiving(result, database.percentPositive[i][j]));
  }
}

// A float minus 4 rounded once to a float is the same as rounded to the wide
// format first: with 64 bits against 24, rounding twice a sum or difference of
// two floats never changes it.
void shiftIntoWindow(Candidates& candidates, int speciesCount) {
  int steps = stepsIntoWindow(highestScore(candidates, speciesCount));
  for (int step = 0; step < steps; ++step) {
    for (int i = 1; i <= speciesCount; ++i) candidates[i].score -= kWindowStep;
  }
}

float formLikelihoods(Candidates& candidates, int speciesCount) {
  float total = 0;
  for (int i = 1; i <= speciesCount; ++i) {
    float& score = candidates[i].score;
    score = wideExponential(score);
    total = static_cast<float>(static_cast<long double>(total) + static_cast<long double>(score));
  }
  return total;
}

int collectCandidates(Candidates& candidates, int speciesCount) {
  int count = 0;
  for (int i = 1; i <= speciesCount; ++i) {
    if (candidates[i].score >= kCandidateThreshold) candidates[++count] = candidates[i];
  }
  return count;
}

void orderCandidates(Candidates& candidates, int count) {
  for (int a = 1; a < count; ++a) {
    for (int b = a + 1; b <= count; ++b) {
      if (candidates[a].score < candidates[b].score) std::swap(candidates[a], candidates[b]);
    }
  }
}

int rankCandidates(Candidates& candidates, int speciesCount, float total) {
  if (total != 0) {
    for (int i = 1; i <= speciesCount; ++i) {
      float& score = candidates[i].score;
      score = static_cast<float>(static_cast<long double>(score) / static_cast<long double>(total));
    }
  }
  int count = collectCandidates(candidates, speciesCount);
  orderCandidates(candidates, count);
  return count;
}

int scoreIsolate(const Database& database, const Results& results, Candidates& candidates,
                 std::vector<float>* likelihoods) {
  if (candidates.size() < static_cast<size_t>(database.speciesCount) + 1) {
    candidates.resize(static_cast<size_t>(database.speciesCount) + 1);
  }
  formLogScores(database, results, candidates);
  shiftIntoWindow(candidates, database.speciesCount);
  float total = formLikelihoods(candidates, database.speciesCount);
  if (likelihoods != nullptr) {
    likelihoods->resize(static_cast<size_t>(database.speciesCount));
    for (int i = 1; i <= database.speciesCount; ++i) (*likelihoods)[i - 1] = candidates[i].score;
  }
  return rankCandidates(candidates, database.speciesCount, total);
}
