// Strains of known species identified against a matrix: how often the
// matrix puts each species first, alone or tied, or among the first three;
// how far each verdict can be trusted; and which species are taken for
// which.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "database/database.h"
#include "identification/candidates.h"
#include "identification/scoring_table.h"
#include "identification/verdict.h"

namespace zytaxa {

// A strain whose species the matrix holds, with its results.
struct KnownStrain {
  int species = 0;  // its number in the matrix
  Results results;
};

// Where the matrix puts a strain's own species.
enum class StrainPlace {
  first,      // alone at the top: the best candidate is right
  tiedFirst,  // at the top score together with other species
  second,     // second or third (counting tied candidates above it)
  lower,      // a candidate below the third, or no candidate at all
};

struct StrainResult {
  Verdict verdict = Verdict::noIdentification;
  StrainPlace place = StrainPlace::lower;
  int best = 0;         // the first candidate, the lowest number of those tied at the top; 0 when none
  int testsDone = 0;    // "+" or "-"
  float bestScore = 0;  // the first candidate's score; 0 when none
  bool listed = false;  // its own species among the candidates (a score of at least 0.01)
};

// Every strain identified as zytaxa identify identifies it, on `threads`
// threads; results in strain order. `done` counts the strains identified;
// once `stop` is set no further strains are begun, and fewer results than
// strains come back.
std::vector<StrainResult> identifyKnownStrains(const Database& database, const ScoringTable& table,
                                               const std::vector<KnownStrain>& strains, int threads,
                                               const std::atomic<bool>& stop, std::atomic<long>& done);

struct SpeciesTally {
  long strains = 0;
  long first = 0, tiedFirst = 0, topThree = 0;  // top three: first, tied first or second
  long listed = 0;                              // its species among the candidates
  long accepted = 0;                            // a verdict of acceptable or better
  long wrongAccepted = 0;                       // such a verdict with another species first
  std::map<int, long> takenFor;                 // the best candidate when it is another species, not tied with it
};

struct VerdictTally {
  long strains = 0;
  long first = 0;      // the best candidate right and alone
  long tiedFirst = 0;  // the species tied at the top
  long topThree = 0;   // first, tied first or second
};

// The verdicts in the order they are reported: from the most trusted down.
constexpr std::array<Verdict, 7> kVerdictOrder = {
    Verdict::excellent,       Verdict::veryGood,        Verdict::good, Verdict::acceptable, Verdict::lowDiscrimination,
    Verdict::atypicalProfile, Verdict::noIdentification};

// The strains grouped by the best candidate's score, to see whether a score
// of 0.9 is right nine times in ten: the groups start at these scores.
constexpr std::array<double, 6> kReliabilityFrom = {0, 0.5, 0.8, 0.9, 0.99, 0.999};

struct ReliabilityGroup {
  long strains = 0;
  long right = 0;       // the best candidate the strain's species, alone
  double scoreSum = 0;  // of the best candidates' scores
};

struct Confusion {
  int species = 0, takenFor = 0;
  long strains = 0;
};

struct ValidationTally {
  SpeciesTally overall;
  std::vector<SpeciesTally> species;                          // species i at i - 1
  std::array<VerdictTally, kVerdictOrder.size()> verdicts{};  // in kVerdictOrder
  long testsDone = 0;                                         // summed over the strains
  int fewestTests = 0, mostTests = 0;
  std::vector<Confusion> confusions;  // most strains first; equals by species, then by the one taken for
  std::array<ReliabilityGroup, kReliabilityFrom.size()> reliability{};  // in kReliabilityFrom
};

// The group of kReliabilityFrom a best candidate's score falls in.
std::size_t reliabilityGroup(float score);

// The expected calibration error: over the groups, the gap between the mean
// best score and the share right, weighted by the group's strains; 0 with
// no strain.
double expectedCalibrationError(const ValidationTally& tally);

// The tally of the strains and their results (in the same order).
ValidationTally tallyStrains(const Database& database, const std::vector<KnownStrain>& strains,
                             const std::vector<StrainResult>& results);

// The same in parts, for strains read and identified a block at a time:
// the tally of no strain, each block's strains added, and the confusions
// listed once the last block is in.
ValidationTally emptyTally(const Database& database);
void addToTally(ValidationTally& tally, const std::vector<KnownStrain>& strains,
                const std::vector<StrainResult>& results);
void finishTally(ValidationTally& tally);

}  // namespace zytaxa
