// Identification scoring: every species scored, the candidates ranked.
#pragma once

#include <vector>

#include "database/database.h"
#include "identification/candidates.h"

// Every stored value is the 32-bit float nearest to the result formed with a
// 64-bit mantissa.

// Whether every percentage the results read (tests entered "+" or "-") lies
// within 0 to 100; the scoring below takes that as given.
bool percentagesInRange(const Database& database, const Results& results);

// Rows 1 to speciesCount get their species number and the sum of the
// logarithms of the percentages of strains that give the entered results.
// A result that no strain of a species gives makes its log score minus
// infinity: that species' likelihood is 0.
void formLogScores(const Database& database, const Results& results, Candidates& candidates);

// Moves every log score down by the same multiple of 4, 4 at a time, until the
// highest is 80 or below; the multiple is taken from the highest alone.
void shiftIntoWindow(Candidates& candidates, int speciesCount);

// Replaces every log score by its exponential; returns the sum of them.
float formLikelihoods(Candidates& candidates, int speciesCount);

// Divides every likelihood by the total (nothing when the total is 0), keeps
// the rows of 0.01 and more in database order and orders them best first;
// returns how many there are.
int rankCandidates(Candidates& candidates, int speciesCount, float total);

// Moves the rows whose score is at least 0.01 (as a 32-bit float) to the
// front, in database order; returns their count.
int collectCandidates(Candidates& candidates, int speciesCount);

// Orders rows 1 to count by non-increasing score by pairwise exchange; equal
// scores are never exchanged with each other.
void orderCandidates(Candidates& candidates, int count);

// All of the computation: scores every species against the results and
// ranks the candidates (rows 1 to the returned count, best first). The
// candidates are given room for every species when they have less. With
// `likelihoods`, it also gets every species' likelihood as formed before the
// ranking (species i at i - 1), all in the window's common shift.
int scoreIsolate(const Database& database, const Results& results, Candidates& candidates,
                 std::vector<float>* likelihoods = nullptr);
