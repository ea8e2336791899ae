// The isolate's results and the ranked candidates that scoring makes of them.
#pragma once

#include <string>
#include <vector>

// One one-character text per test: "+", "-" or "0". 1-based: element 0 is
// unused.
using Results = std::vector<std::string>;

struct CandidateRow {
  float score = 0;
  float speciesNumber = 0;  // integral; read back as the nearest integer
};

// Rows 1 to the species count; row 0 unused.
using Candidates = std::vector<CandidateRow>;

// Whether a result was entered: "+" or "-" (anything else is not done).
inline bool isDone(const std::string& result) { return result == "+" || result == "-"; }

// Results for tests 1 to testCount, every one "0" (not done).
inline Results makeResults(int testCount) { return Results(static_cast<size_t>(testCount) + 1, "0"); }
// Rows for species 1 to speciesCount.
inline Candidates makeCandidates(int speciesCount) { return Candidates(static_cast<size_t>(speciesCount) + 1); }

// The species number of a row as an integer.
inline int speciesOf(const CandidateRow& row) { return static_cast<int>(row.speciesNumber + 0.5f); }
