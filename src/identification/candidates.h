// The isolate's results and the ranked candidates that scoring makes of them.
#pragma once

#include <array>
#include <string>

#include "database/database.h"

// One one-character text per test: "+", "-" or "0". 1-based.
using Results = std::array<std::string, kMaxTests + 1>;

struct CandidateRow {
  float score = 0;
  float speciesNumber = 0;  // integral; read back as the nearest integer
};

// Rows 1 to kMaxSpecies; row 0 unused.
using Candidates = std::array<CandidateRow, kMaxSpecies + 1>;

// The species number of a row as an integer.
inline int speciesOf(const CandidateRow& row) { return static_cast<int>(row.speciesNumber + 0.5f); }
